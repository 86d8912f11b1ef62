// What the Orvo suites share: Orvo.dll loaded and called as the shell does, a data object that
// offers a selection of files as CF_HDROP, and the Windows paths of the build's programs.
#pragma once

#include <windows.h>
// objidl.h and shlobj.h need windows.h first.
#include <objidl.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "owners/com_ptr.h"
#include "shellext/orvo_ids.h"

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
// a global block with UTF-16 names. Without names given as offered it has no CF_HDROP at all.
class SelectionDataObject final : public IDataObject {
 public:
  static ComPtr<IDataObject> Make(const std::vector<std::wstring>& names, bool offersDrop = true) {
    ComPtr<IDataObject> object;
    *object.Out() = new SelectionDataObject(names, offersDrop);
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
    std::size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
    for (const std::wstring& name : names_) size += (name.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, size);
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    block->fWide = TRUE;
    auto* at = reinterpret_cast<wchar_t*>(block + 1);
    for (const std::wstring& name : names_) {
      std::memcpy(at, name.c_str(), name.size() * sizeof(wchar_t));
      at += name.size() + 1;
    }
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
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
  SelectionDataObject(const std::vector<std::wstring>& names, bool offersDrop)
      : names_(names), offersDrop_(offersDrop) {}
  ~SelectionDataObject() = default;

  ULONG refs_ = 1;
  std::vector<std::wstring> names_;
  bool offersDrop_;
};

}  // namespace orvotest
