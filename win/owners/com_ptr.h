// Owners for COM's own kinds of resource: an interface pointer, a storage medium, a shell item list.
#pragma once

#include <windows.h>
// objidl.h and shlobj.h need windows.h first.
#include <objidl.h>
#include <shlobj.h>

#include <utility>

// One reference to an interface, released once; Out() hands a fresh slot to a function that fills it.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// A medium from IDataObject::GetData, given back with ReleaseStgMedium once filled.
class StorageMedium {
 public:
  StorageMedium() = default;
  ~StorageMedium() {
    if (filled_) ReleaseStgMedium(&medium_);
  }
  StorageMedium(const StorageMedium&) = delete;
  StorageMedium& operator=(const StorageMedium&) = delete;

  // For GetData; call MarkFilled when it succeeded.
  STGMEDIUM* Out() { return &medium_; }
  void MarkFilled() { filled_ = true; }
  const STGMEDIUM& Get() const { return medium_; }

 private:
  STGMEDIUM medium_ = {};
  bool filled_ = false;
};

// An item identifier list the shell allocated for us.
class ItemIdList {
 public:
  ItemIdList() = default;
  ~ItemIdList() { CoTaskMemFree(list_); }
  ItemIdList(const ItemIdList&) = delete;
  ItemIdList& operator=(const ItemIdList&) = delete;

  PIDLIST_ABSOLUTE* Out() { return &list_; }
  PCIDLIST_ABSOLUTE Get() const { return list_; }

 private:
  PIDLIST_ABSOLUTE list_ = nullptr;
};
