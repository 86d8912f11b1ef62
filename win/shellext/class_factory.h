// The class object of a COM class this module serves. The module keeps one per class in its cache;
// that reference alone never keeps the DLL loaded, every reference from outside does.
#pragma once

#include <windows.h>
// unknwn.h needs windows.h first.
#include <unknwn.h>

#include "owners/owned.h"

// Makes a new object of the class, aggregated when outer is given, and answers riid from it.
using InstanceCreator = HRESULT (*)(IUnknown* outer, REFIID riid, void** object);

class ClassFactory final : public IClassFactory {
 public:
  // A new class object for creator, answering riid; it is gone again when that fails.
  static HRESULT Create(InstanceCreator creator, REFIID riid, void** object);

  STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  explicit ClassFactory(InstanceCreator creator);
  ~ClassFactory();

  // COM may hand the class object to several threads; the count is guarded so that its moves
  // through 2 and 1 lock and unlock the module exactly once each.
  CriticalSection m_lock;
  LONG m_refs = 0;
  InstanceCreator m_creator;
};
