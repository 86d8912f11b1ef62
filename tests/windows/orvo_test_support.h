// What the Orvo suites share: Orvo.dll loaded and called as the shell does, a data object that
// offers a selection of files as CF_HDROP, and the Windows paths of the build's programs.
#pragma once

#include <windows.h>
// objidl.h and shlobj.h need windows.h first.
#include <objidl.h>
#include <shlobj.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "owners/com_ptr.h"
#include "shellext/orvo_ids.h"
#include "tests/windows/drop_block.h"

namespace orvotest {

// A path of this machine as Wine shows it to programs: the root is drive Z:.
inline std::string WinePath(std::string unixPath) {
  for (char& c : unixPath) {
    if (c == '/') c = '\\';
  }
  return "Z:" + unixPath;
}

inline std::string OrvoPath() { return WinePath(ORVO_DLL); }

// Orvo.dll and its four exports, looked up by name as COM and regsvr32 do. Loaded once and kept: a
// test's objects may outlive any one test.
class Orvo {
 public:
  static Orvo& Dll() {
    static Orvo dll;
    return dll;
  }

  HMODULE Module() const { return module_; }
  HRESULT CanUnloadNow() const { return canUnloadNow_(); }
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) const {
    return getClassObject_(clsid, riid, object);
  }
  HRESULT RegisterServer() const { return registerServer_(); }
  HRESULT UnregisterServer() const { return unregisterServer_(); }

  // A new CStExif through the class object, as CoCreateInstance makes one.
  template <class T>
  HRESULT Create(REFIID riid, ComPtr<T>& object) const {
    ComPtr<IClassFactory> factory;
    HRESULT result = GetClassObject(kClsidStExif, IID_IClassFactory, factory.OutVoid());
    if (FAILED(result)) return result;
    return factory->CreateInstance(nullptr, riid, object.OutVoid());
  }

 private:
  using NoArguments = HRESULT(STDAPICALLTYPE*)();
  using ClassObjectGetter = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

  Orvo() : module_(LoadLibraryA(OrvoPath().c_str())) {
    if (!module_) throw std::runtime_error("Orvo.dll did not load from " + OrvoPath());
    canUnloadNow_ = Export<NoArguments>("DllCanUnloadNow");
    getClassObject_ = Export<ClassObjectGetter>("DllGetClassObject");
    registerServer_ = Export<NoArguments>("DllRegisterServer");
    unregisterServer_ = Export<NoArguments>("DllUnregisterServer");
  }

  template <class F>
  F Export(const char* name) const {
    FARPROC address = GetProcAddress(module_, name);
    if (!address) throw std::runtime_error(std::string("Orvo.dll does not export ") + name);
    return reinterpret_cast<F>(reinterpret_cast<void*>(address));
  }

  HMODULE module_;
  NoArguments canUnloadNow_ = nullptr;
  ClassObjectGetter getClassObject_ = nullptr;
  NoArguments registerServer_ = nullptr;
  NoArguments unregisterServer_ = nullptr;
};

// A data object holding a selection of files, as Explorer hands one to IShellExtInit: CF_HDROP in
// a global block, each GetData a new copy of it unless it shares one. Without names given as offered
// it has no CF_HDROP at all.
class SelectionDataObject final : public IDataObject {
 public:
  // UTF-16 names, as Explorer offers them.
  static ComPtr<IDataObject> Make(const std::vector<std::wstring>& names, bool offersDrop = true) {
    return OfBlock(wintest::WideDropBytes(names), offersDrop);
  }
  // Any block, byte for byte: code page names, or a malformed one. Its memory is exactly this size.
  static ComPtr<IDataObject> OfBlock(std::string block, bool offersDrop = true) {
    ComPtr<IDataObject> object;
    *object.Out() = new SelectionDataObject(std::move(block), offersDrop, false);
    return object;
  }
  // One block handed out by every GetData and released through the object (pUnkForRelease), as a
  // data object keeping its own data does: the receiver's reading alone, for timing it.
  static ComPtr<IDataObject> SharingBlock(std::string block) {
    ComPtr<IDataObject> object;
    *object.Out() = new SelectionDataObject(std::move(block), true, true);
    return object;
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG refs = --refs_;
    if (refs == 0) delete this;
    return refs;
  }

  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!offersDrop_ || format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
      return DV_E_FORMATETC;
    HGLOBAL memory = shared_ ? shared_ : wintest::GlobalCopy(block_);
    if (!memory) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    if (shared_) {
      medium->pUnkForRelease = this;
      AddRef();
    }
    return S_OK;
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  SelectionDataObject(std::string block, bool offersDrop, bool shares)
      : block_(std::move(block)),
        offersDrop_(offersDrop),
        shared_(shares ? wintest::GlobalCopy(block_) : nullptr) {}
  ~SelectionDataObject() {
    if (shared_) GlobalFree(shared_);
  }

  ULONG refs_ = 1;
  std::string block_;
  bool offersDrop_;
  HGLOBAL shared_;
};

}  // namespace orvotest
