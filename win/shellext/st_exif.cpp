#include "shellext/st_exif.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

#include "handoff/drop_block.h"
#include "owners/com_ptr.h"
#include "shellext/deliver_to_viewer.h"
#include "orvo_rules/menu_text.h"
#include "shellext/module.h"
#include "ansi_path/ansi_path.h"
#include "text/cp932.h"

namespace {

// The shell's help-text requests; every other kind (verbs, validation) gets nothing written.
constexpr UINT kHelpTextA = 0x1;  // GCS_HELPTEXTA
constexpr UINT kHelpTextW = 0x5;  // GCS_HELPTEXTW

// As many whole characters of text as fit capacity with their terminator; nothing without room.
void CopyHelpTextA(std::string_view text, char* out, UINT capacity) {
  if (capacity == 0) return;
  std::size_t length = 0;
  while (length < text.size()) {
    const std::size_t next = length + cp932::CharLength(text, length);
    if (next > capacity - 1) break;
    length = next;
  }
  std::copy(text.begin(), text.begin() + length, out);
  out[length] = '\0';
}

void CopyHelpTextW(std::string_view text, wchar_t* out, UINT capacity) {
  if (capacity == 0) return;
  std::wstring wide(text.size(), L'\0');  // never more UTF-16 units than code page 932 bytes
  const int written = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
  wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  const std::size_t length = std::min<std::size_t>(wide.size(), capacity - 1);
  std::copy(wide.begin(), wide.begin() + length, out);
  out[length] = L'\0';
}

}  // namespace

CStExif::CStExif(IUnknown* outer) : m_outer(outer) { LockModule(); }

CStExif::~CStExif() { UnlockModule(); }

HRESULT CStExif::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* created = new (std::nothrow) CStExif(outer);
  if (!created) return E_OUTOFMEMORY;
  const HRESULT result = created->InternalQueryInterface(riid, object);
  if (FAILED(result)) delete created;
  return result;
}

HRESULT CStExif::InternalQueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  IUnknown* answer = nullptr;
  if (IsEqualIID(riid, IID_IUnknown)) {
    answer = m_outer ? static_cast<IUnknown*>(&m_inner) : static_cast<IShellExtInit*>(this);
  } else if (IsEqualIID(riid, IID_IShellExtInit)) {
    answer = static_cast<IShellExtInit*>(this);
  } else if (IsEqualIID(riid, IID_IContextMenu)) {
    answer = static_cast<IContextMenu*>(this);
  }
  *object = answer;
  if (!answer) return E_NOINTERFACE;
  answer->AddRef();  // through an interface of an aggregate this is the outer object's reference
  return S_OK;
}

STDMETHODIMP CStExif::QueryInterface(REFIID riid, void** object) {
  return m_outer ? m_outer->QueryInterface(riid, object) : InternalQueryInterface(riid, object);
}

STDMETHODIMP_(ULONG) CStExif::AddRef() { return m_outer ? m_outer->AddRef() : m_inner.AddRef(); }

STDMETHODIMP_(ULONG) CStExif::Release() { return m_outer ? m_outer->Release() : m_inner.Release(); }

STDMETHODIMP CStExif::InnerUnknown::QueryInterface(REFIID riid, void** object) {
  return m_owner.InternalQueryInterface(riid, object);
}

STDMETHODIMP_(ULONG) CStExif::InnerUnknown::AddRef() { return static_cast<ULONG>(++m_owner.m_refs); }

STDMETHODIMP_(ULONG) CStExif::InnerUnknown::Release() {
  const LONG refs = --m_owner.m_refs;
  if (refs == 0) delete &m_owner;
  return static_cast<ULONG>(refs);
}

STDMETHODIMP CStExif::Initialize(PCIDLIST_ABSOLUTE /*pidlFolder*/, IDataObject* pdtobj, HKEY /*hkeyProgID*/) {
  if (!pdtobj) return S_OK;
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  StorageMedium medium;
  if (FAILED(pdtobj->GetData(&format, medium.Out()))) return S_OK;
  medium.MarkFilled();
  try {
    // The viewer reads code page names: one the code page cannot write goes by its short name, or
    // not at all, and never as "?"; a longer name arrives cut to 259 bytes. The shell calls this on
    // every right-click, whatever the selection's size: the block is read in one pass.
    ansi_path::AppendDroppedPaths(medium.Get().hGlobal, m_selectedFiles);
  } catch (const std::bad_alloc&) {
    // No exception may reach the shell; the names taken so far stay.
  }
  return S_OK;
}

STDMETHODIMP CStExif::QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT /*idCmdLast*/,
                                       UINT uFlags) {
  const char* text = MenuText(uFlags);
  if (!text) return 0;
  InsertMenuA(hmenu, indexMenu, MF_BYPOSITION | MF_STRING, idCmdFirst, text);
  return 1;  // one command identifier used
}

STDMETHODIMP CStExif::InvokeCommand(CMINVOKECOMMANDINFO* pici) {
  if (!pici) return E_INVALIDARG;
  // A verb with any bit above the low 16 set is a string (a canonical verb name); below them it is
  // a command offset, and the one command is offset 0.
  const auto verb = reinterpret_cast<std::uintptr_t>(pici->lpVerb);
  if ((verb >> 16) != 0) return E_INVALIDARG;
  if (verb != 0) return E_INVALIDARG;
  try {
    SendToViewer();
  } catch (const std::bad_alloc&) {
    // Out of memory for the path or the block: nothing is posted, as when the viewer can't start.
  }
  return S_OK;
}

STDMETHODIMP CStExif::GetCommandString(UINT_PTR idCmd, UINT uType, UINT* /*pReserved*/, CHAR* pszName,
                                       UINT cchMax) {
  if (!pszName) return S_OK;
  const std::string_view text = HelpText(idCmd);
  if (uType == kHelpTextA) {
    CopyHelpTextA(text, pszName, cchMax);
  } else if (uType == kHelpTextW) {
    try {
      CopyHelpTextW(text, reinterpret_cast<wchar_t*>(pszName), cchMax);
    } catch (const std::bad_alloc&) {
      // Nothing written; the shell shows no help text.
    }
  }
  return S_OK;
}

// Without a name there is nothing to show: no viewer is started and no block is sent, which the
// viewer would take as a drop that empties its list.
void CStExif::SendToViewer() {
  if (m_selectedFiles.empty()) return;
  HWND viewer = FindViewerWindow();
  if (!viewer) {
    const std::string path = InstalledViewerPath();
    if (path.empty()) return;
    viewer = StartViewer(path, kViewerStartTimeoutMs);
    if (!viewer) return;
  }
  PostDropBlock(viewer, BuildDropBlock(m_selectedFiles));
}
