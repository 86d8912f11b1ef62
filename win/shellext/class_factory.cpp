#include "shellext/class_factory.h"

#include <new>

#include "shellext/module.h"

ClassFactory::ClassFactory(InstanceCreator creator) : m_creator(creator) {}

ClassFactory::~ClassFactory() = default;

HRESULT ClassFactory::Create(InstanceCreator creator, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow) ClassFactory(creator);
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  if (FAILED(result)) delete factory;
  return result;
}

STDMETHODIMP ClassFactory::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// The cache's reference is the first one: the count reaching 2 means someone outside holds it.
STDMETHODIMP_(ULONG) ClassFactory::AddRef() {
  CriticalSectionHold hold(m_lock);
  const LONG refs = ++m_refs;
  if (refs == 2) LockModule();
  return static_cast<ULONG>(refs);
}

STDMETHODIMP_(ULONG) ClassFactory::Release() {
  LONG refs;
  {
    CriticalSectionHold hold(m_lock);
    refs = --m_refs;
    if (refs == 1) UnlockModule();
  }
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // An aggregate must hold the inner object by its own IUnknown, or it could never release it.
  if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  return m_creator(outer, riid, object);
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    LockModule();
  } else {
    UnlockModule();
  }
  return S_OK;
}
