// CStExif, the Explorer context-menu handler of JPEG files: takes the selection through
// IShellExtInit, offers one command through IContextMenu and, when it is chosen, hands the files to
// the viewer. The shell creates and calls each object on one thread (apartment model), so its
// reference count is plain.
#pragma once

#include <windows.h>
// shlobj.h needs windows.h first.
#include <shlobj.h>

#include <string>
#include <vector>

class CStExif final : public IShellExtInit, public IContextMenu {
 public:
  // The class object's instance creator: a plain object, or, with outer given, one aggregated into
  // outer whose own IUnknown is what riid (then IID_IUnknown) yields.
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object);

  // Reached through IShellExtInit and IContextMenu; inside an aggregate they go to the outer object.
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE pidlFolder, IDataObject* pdtobj, HKEY hkeyProgID) override;

  STDMETHODIMP QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast,
                                UINT uFlags) override;
  STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* pici) override;
  STDMETHODIMP GetCommandString(UINT_PTR idCmd, UINT uType, UINT* pReserved, CHAR* pszName,
                                UINT cchMax) override;

 private:
  // The object's own IUnknown. Inside an aggregate it is the one the outer object holds, answering
  // IUnknown with itself; outside one the identity is the IShellExtInit interface instead.
  class InnerUnknown final : public IUnknown {
   public:
    explicit InnerUnknown(CStExif& owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    CStExif& m_owner;
  };

  explicit CStExif(IUnknown* outer);
  ~CStExif();

  // The interface table: IShellExtInit, then IContextMenu.
  HRESULT InternalQueryInterface(REFIID riid, void** object);
  void SendToViewer();

  InnerUnknown m_inner{*this};
  IUnknown* m_outer;  // the controlling object of an aggregate; not referenced, it owns us
  LONG m_refs = 0;
  std::vector<std::string> m_selectedFiles;
};
