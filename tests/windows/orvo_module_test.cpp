// Orvo.dll as COM and the shell use it, loaded from the build and called through its exports: the
// class object and the lock count behind DllCanUnloadNow, creation and aggregation, the handler's
// menu item, help text and refused commands, and the resources. No registration and no window
// search here (that is orvo_prefix_test, in a prefix of its own).
#include <windows.h>
// shlobj.h and oleauto.h need windows.h first.
#include <oleauto.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "owners/com_ptr.h"
#include "shellext/orvo_ids.h"
#include "tests/windows/orvo_test_support.h"

namespace {

using orvotest::Orvo;
using orvotest::SelectionDataObject;

// An outer object for aggregation: answers IUnknown itself and counts the references it is given.
class OuterObject final : public IUnknown {
 public:
  // Answers IUnknown and refuses the rest, counting the request before looking at it, so refused
  // requests count too. The AddRef on success follows the COM rule that a pointer handed out
  // carries a reference.
  STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
    ++queries;
    if (IsEqualIID(riid, IID_IUnknown)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Reaching zero destroys nothing here, because the object belongs to the test's stack frame; the
  // count is there to be read.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }

  ULONG refs = 1;  // lives on the stack; the test holds it
  // Shows whether a request made on an inner interface was passed on to this object or answered by
  // the inner object itself.
  int queries = 0;
};

// Brackets a test with two checks that the module could be unloaded, so a reference that leaks is
// reported by the test that leaked it. Tests built on it must give back what they take, including
// LockServer calls, which no ComPtr undoes.
class OrvoModuleTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, whose own lock checks would mean nothing if the
  // count did not start at zero.
  void SetUp() override {
    ASSERT_EQ(Orvo::Dll().CanUnloadNow(), S_OK) << "a lock left over from an earlier test";
  }
  // Runs after the test body has returned, so the ComPtr locals of the body have already released
  // what they held.
  void TearDown() override { EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK) << "a lock left over by this test"; }

  // The returned pointer is itself an outside reference that keeps the module loaded, so callers
  // reset it before they expect S_OK from CanUnloadNow. The check is an EXPECT because gtest's
  // ASSERT macros need a function returning void; after a failure callers may get a null pointer.
  static ComPtr<IClassFactory> Factory() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(Orvo::Dll().GetClassObject(kClsidStExif, IID_IClassFactory, factory.OutVoid()), S_OK);
    return factory;
  }
};

TEST_F(OrvoModuleTest, ClassObjectOnlyForCStExif) {
  // A non-null start value, so that finding nullptr afterwards proves the call cleared the
  // pointer. It is set again before the next refusal for the same reason.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(Orvo::Dll().GetClassObject(kLibidOrvo, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(Orvo::Dll().GetClassObject(kClsidStExif, IID_IClassFactory, nullptr), E_POINTER);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(Orvo::Dll().GetClassObject(kClsidStExif, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  // The cache hands out the same object each time.
  ComPtr<IUnknown> first, second;
  ASSERT_EQ(Orvo::Dll().GetClassObject(kClsidStExif, IID_IUnknown, first.OutVoid()), S_OK);
  ASSERT_EQ(Orvo::Dll().GetClassObject(kClsidStExif, IID_IClassFactory, second.OutVoid()), S_OK);
  // COM promises equal pointers for one object only when both are asked for as IUnknown, so the
  // IClassFactory pointer is converted before the comparison.
  ComPtr<IUnknown> secondIdentity;
  ASSERT_EQ(second->QueryInterface(IID_IUnknown, secondIdentity.OutVoid()), S_OK);
  EXPECT_EQ(first.Get(), secondIdentity.Get());
}

TEST_F(OrvoModuleTest, LiveObjectHoldsTheModule) {
  ComPtr<IContextMenu> menu;
  ASSERT_EQ(Orvo::Dll().Create(IID_IContextMenu, menu), S_OK);
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE);
  // A second interface of the same object, with a reference of its own: releasing the menu pointer
  // must not end the object, and releasing this one must.
  ComPtr<IShellExtInit> init;
  ASSERT_EQ(menu->QueryInterface(IID_IShellExtInit, init.OutVoid()), S_OK);
  menu.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE) << "one reference is still out";
  init.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK);
}

TEST_F(OrvoModuleTest, OutsideReferencesToTheClassObjectHoldTheModule) {
  ComPtr<IClassFactory> factory = Factory();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE);
  // Outside references go from 1 to 3 with these two calls, then to 2 and 1 with the two releases,
  // and to 0 with the Reset. The answer must stay S_FALSE until that last step.
  factory->AddRef();
  factory->AddRef();
  factory->Release();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE);
  factory->Release();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE) << "the first outside reference is still held";
  factory.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK) << "the module's own cached reference counts no lock";
}

TEST_F(OrvoModuleTest, LockServerCountsEachCall) {
  ComPtr<IClassFactory> factory = Factory();
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  // The factory is let go before each check, since its own reference would give S_FALSE and hide
  // what the locks do. The lock count stays at 2 here, drops to 1 after the first FALSE and to 0
  // after the second.
  factory.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE);
  factory = Factory();
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE);
  factory = Factory();
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK);
}

TEST_F(OrvoModuleTest, CreateInstanceRefusals) {
  ComPtr<IClassFactory> factory = Factory();
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, nullptr), E_POINTER);

  OuterObject outer;
  void* object = reinterpret_cast<void*>(1);
  // COM lets an aggregating caller ask for nothing but IUnknown at creation, because the outer
  // object needs the inner one's own IUnknown to control its lifetime.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IContextMenu, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);

  // An interface the class lacks: the new object is destroyed again, and with it its lock.
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // Without this the factory's reference would hold the module, and a lock leaked by the failed
  // creation could not be told from it.
  factory.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK);
}

TEST_F(OrvoModuleTest, IdentityIsTheShellExtInitInterface) {
  ComPtr<IUnknown> identity;
  ASSERT_EQ(Orvo::Dll().Create(IID_IUnknown, identity), S_OK);
  ComPtr<IShellExtInit> init;
  ComPtr<IContextMenu> menu;
  ComPtr<IUnknown> again;
  ASSERT_EQ(identity->QueryInterface(IID_IShellExtInit, init.OutVoid()), S_OK);
  ASSERT_EQ(identity->QueryInterface(IID_IContextMenu, menu.OutVoid()), S_OK);
  ASSERT_EQ(menu->QueryInterface(IID_IUnknown, again.OutVoid()), S_OK);
  // The casts compare bare addresses, as the two pointers have unrelated interface types. Here the
  // object's IUnknown is the one at the start of its IShellExtInit interface.
  EXPECT_EQ(static_cast<void*>(identity.Get()), static_cast<void*>(init.Get()));
  EXPECT_EQ(again.Get(), identity.Get());
  // The menu interface sits at another address within the same object, so its pointer cannot serve
  // as the identity; asking it for IUnknown, as above, leads back to the common one.
  EXPECT_NE(static_cast<void*>(menu.Get()), static_cast<void*>(init.Get()));

  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(menu->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST_F(OrvoModuleTest, AggregatedObjectDelegatesToItsOuter) {
  // Declared first so that it is destroyed last: the pointers below may still release through it
  // when a failed ASSERT leaves the test early.
  OuterObject outer;
  ComPtr<IClassFactory> factory = Factory();
  ComPtr<IUnknown> inner;
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, inner.OutVoid()), S_OK);
  EXPECT_EQ(outer.refs, 1u) << "creation takes no reference on the outer object";

  ComPtr<IUnknown> innerAgain;
  ASSERT_EQ(inner->QueryInterface(IID_IUnknown, innerAgain.OutVoid()), S_OK);
  EXPECT_EQ(innerAgain.Get(), inner.Get()) << "the inner IUnknown answers IUnknown with itself";
  EXPECT_NE(static_cast<void*>(inner.Get()), static_cast<void*>(&outer));

  ComPtr<IContextMenu> menu;
  ASSERT_EQ(inner->QueryInterface(IID_IContextMenu, menu.OutVoid()), S_OK);
  EXPECT_EQ(outer.refs, 2u) << "a reference through an interface of the aggregate is the outer's";
  ComPtr<IUnknown> fromMenu;
  // Goes to the outer object, which answers with itself and takes a reference, bringing refs from
  // 2 to 3. The two Resets below return it to 1.
  ASSERT_EQ(menu->QueryInterface(IID_IUnknown, fromMenu.OutVoid()), S_OK);
  // The earlier requests were made on the inner IUnknown, which answers them without asking the
  // outer object; the one made through the menu is the first to arrive there.
  EXPECT_EQ(outer.queries, 1);
  EXPECT_EQ(static_cast<void*>(fromMenu.Get()), static_cast<void*>(&outer));
  fromMenu.Reset();
  menu.Reset();
  EXPECT_EQ(outer.refs, 1u);

  innerAgain.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_FALSE) << "the aggregated object is alive";
  inner.Reset();
  // The class object's outside reference holds the module as well, so it has to go along with the
  // inner object before S_OK can be expected.
  factory.Reset();
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK);
}

// Gives the text in the ANSI code page, cut to 127 bytes. A position without an item leaves the
// zeroed buffer as it was and yields an empty string.
std::string MenuString(HMENU menu, UINT position) {
  char text[128] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

struct MenuCase {
  UINT flags;
  const char* text;  // nullptr: no item
};

// gtest finds this by argument-dependent lookup and uses it to name a failing case; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << "flags 0x" << std::hex << c.flags; }

// Built on the module fixture, so the lock checks also run around each set of flags.
class OrvoMenuTest : public OrvoModuleTest, public ::testing::WithParamInterface<MenuCase> {};

// On a real menu that already holds two items, at position 1, as the shell asks for it.
TEST_P(OrvoMenuTest, QueryContextMenuInsertsTheItem) {
  const MenuCase& c = GetParam();
  ComPtr<IContextMenu> handler;
  ASSERT_EQ(Orvo::Dll().Create(IID_IContextMenu, handler), S_OK);
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "first");
  AppendMenuA(menu, MF_STRING, 2, "second");

  // First and last identifier are both 100, which leaves the handler room for a single item.
  const HRESULT result = handler->QueryContextMenu(menu, 1, 100, 100, c.flags);
  if (c.text) {
    // QueryContextMenu reports the largest identifier offset it used plus one: the item has
    // identifier 100, offset 0, so the result is 1. The shell uses this number to give the next
    // handler its range.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_EQ(MenuString(menu, 1), c.text);
    EXPECT_EQ(GetMenuItemID(menu, 1), 100u);
    // The old second item has moved from position 1 to 2, which shows an insertion and not a
    // replacement.
    EXPECT_EQ(MenuString(menu, 2), "second");
  } else {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
  }
  DestroyMenu(menu);
}

// CMF_VERBSONLY decides the text even together with CMF_EXPLORE; CMF_EXPLORE without it gives the
// text with a space. CMF_DEFAULTONLY and CMF_NOVERBS each suppress the item, and CMF_EXTENDEDVERBS
// and CMF_CANRENAME change nothing.
INSTANTIATE_TEST_SUITE_P(Flags, OrvoMenuTest,
                         ::testing::Values(MenuCase{CMF_NORMAL, "かむびすた起動"},
                                           MenuCase{CMF_EXTENDEDVERBS, "かむびすた起動"},
                                           MenuCase{CMF_CANRENAME, "かむびすた起動"},
                                           MenuCase{CMF_VERBSONLY, "Shortcut Item ATL"},
                                           MenuCase{CMF_VERBSONLY | CMF_EXPLORE, "Shortcut Item ATL"},
                                           MenuCase{CMF_EXPLORE, "かむびすた 起動"},
                                           MenuCase{CMF_EXPLORE | CMF_CANRENAME, "かむびすた 起動"},
                                           MenuCase{CMF_DEFAULTONLY, nullptr}, MenuCase{CMF_NOVERBS, nullptr},
                                           MenuCase{CMF_DEFAULTONLY | CMF_NOVERBS, nullptr}));

TEST_F(OrvoModuleTest, GetCommandStringNeverWritesPastTheBuffer) {
  ComPtr<IContextMenu> handler;
  ASSERT_EQ(Orvo::Dll().Create(IID_IContextMenu, handler), S_OK);
  struct Case {
    const char* label;
    UINT_PTR command;
    UINT type;
    // Counted in characters with room for the NUL, so 5 keeps four letters, "Your", and means 10
    // bytes in a W request.
    UINT capacity;
    std::wstring wide;  // what the buffer holds afterwards (as UTF-16 for the W requests)
    std::string ansi;
    // True where the call must succeed without writing, as opposed to writing an empty string,
    // which puts a NUL at the start.
    bool untouched;
  };
  const Case cases[] = {
      {"help A", 0, GCS_HELPTEXTA, 64, L"", "Your Help String Here", false},
      {"help W", 0, GCS_HELPTEXTW, 64, L"Your Help String Here", "", false},
      {"other offset A", 1, GCS_HELPTEXTA, 64, L"", "", false},
      {"other offset W", 1, GCS_HELPTEXTW, 64, L"", "", false},
      {"cut A", 0, GCS_HELPTEXTA, 5, L"", "Your", false},
      {"cut W", 0, GCS_HELPTEXTW, 5, L"Your", "", false},
      {"no room A", 0, GCS_HELPTEXTA, 0, L"", "", true},
      {"no room W", 0, GCS_HELPTEXTW, 0, L"", "", true},
      {"verb A", 0, GCS_VERBA, 64, L"", "", true},
      {"verb W", 0, GCS_VERBW, 64, L"", "", true},
      {"validate", 0, GCS_VALIDATEA, 64, L"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The largest request covers 64 wide characters, 128 bytes, so at least 128 bytes of fill lie
    // beyond it. The fill is not zero, so that a stray NUL shows up too.
    std::vector<unsigned char> buffer(256, 0xCC);
    EXPECT_EQ(handler->GetCommandString(c.command, c.type, nullptr, reinterpret_cast<char*>(buffer.data()),
                                        c.capacity),
              S_OK);
    const bool wide = (c.type & GCS_UNICODE) != 0;
    const std::size_t unit = wide ? sizeof(wchar_t) : 1;
    // Starts at the first byte the handler may not touch: 5 for "cut A", 10 for "cut W", and 0
    // where there is no room, which checks the whole buffer.
    for (std::size_t i = c.capacity * unit; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], 0xCC) << "byte " << i << " is past the buffer";
    }
    if (c.untouched) {
      EXPECT_EQ(buffer[0], 0xCC);
    } else if (wide) {
      EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(buffer.data())), c.wide);
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), c.ansi);
    }
  }
}

TEST_F(OrvoModuleTest, InvokeCommandRefusesStringVerbsAndOtherOffsets) {
  ComPtr<IContextMenu> handler;
  ASSERT_EQ(Orvo::Dll().Create(IID_IContextMenu, handler), S_OK);
  EXPECT_EQ(handler->InvokeCommand(nullptr), E_INVALIDARG);
  CMINVOKECOMMANDINFO invoke = {};
  invoke.cbSize = sizeof invoke;
  // lpVerb holds either a string pointer or, when the bits above the low word are zero, the offset
  // of a menu item. The handler has one item, at offset 0, and takes no verb by name.
  invoke.lpVerb = "open";
  EXPECT_EQ(handler->InvokeCommand(&invoke), E_INVALIDARG);
  invoke.lpVerb = MAKEINTRESOURCEA(1);
  EXPECT_EQ(handler->InvokeCommand(&invoke), E_INVALIDARG);
  // The low word alone would read as offset 0, the valid command, so the handler has to look at
  // the higher bits before it accepts the value.
  invoke.lpVerb = reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(0x10000));
  EXPECT_EQ(handler->InvokeCommand(&invoke), E_INVALIDARG) << "offset 0 in the low bits, a string above";
}

TEST_F(OrvoModuleTest, InitializeSucceedsWithoutASelection) {
  ComPtr<IShellExtInit> init;
  ASSERT_EQ(Orvo::Dll().Create(IID_IShellExtInit, init), S_OK);
  // The shell gives up on a handler whose Initialize fails, so a missing or unusable selection
  // still has to return S_OK for the menu item to appear.
  EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), S_OK);
  ComPtr<IDataObject> noDrop = SelectionDataObject::Make({L"C:\\a.jpg"}, false);
  EXPECT_EQ(init->Initialize(nullptr, noDrop.Get(), nullptr), S_OK);
  ComPtr<IDataObject> selection = SelectionDataObject::Make({L"C:\\a.jpg"});
  EXPECT_EQ(init->Initialize(nullptr, selection.Get(), nullptr), S_OK);
}

// The menu depends on the shell's flags alone: a selection of any size, or a broken one, changes
// nothing in it.
TEST_F(OrvoModuleTest, MenuIsTheSameWhateverTheSelection) {
  std::vector<std::wstring> many;
  for (int i = 0; i < 20000; ++i) many.push_back(L"C:\\photos\\DSC" + std::to_wstring(i) + L".JPG");
  std::string cut = wintest::DropBytes({"C:\\a.jpg"});
  // A code page drop list closes with two NULs, one ending the last name and one ending the list.
  // Both are taken off, so nothing inside the block says where the name stops.
  cut.pop_back();
  cut.pop_back();
  struct Case {
    const char* label;
    ComPtr<IDataObject> data;
  };
  const Case cases[] = {
      {"none", ComPtr<IDataObject>()},
      {"no CF_HDROP", SelectionDataObject::Make({L"C:\\a.jpg"}, false)},
      {"one name", SelectionDataObject::Make({L"C:\\a.jpg"})},
      {"20,000 names", SelectionDataObject::Make(many)},
      {"a block without its end", SelectionDataObject::OfBlock(cut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ComPtr<IShellExtInit> init;
    ASSERT_EQ(Orvo::Dll().Create(IID_IShellExtInit, init), S_OK);
    EXPECT_EQ(init->Initialize(nullptr, c.data.Get(), nullptr), S_OK);
    ComPtr<IContextMenu> handler;
    ASSERT_EQ(init->QueryInterface(IID_IContextMenu, handler.OutVoid()), S_OK);
    // One handler is queried three times in a row, so an earlier query must not affect a later one
    // either.
    for (const MenuCase& flags :
         {MenuCase{CMF_NORMAL, "かむびすた起動"}, MenuCase{CMF_EXPLORE, "かむびすた 起動"},
          MenuCase{CMF_DEFAULTONLY, nullptr}}) {
      // A new menu for each query keeps the expected count at 1 or 0, whatever the query before it
      // inserted.
      HMENU menu = CreatePopupMenu();
      EXPECT_EQ(handler->QueryContextMenu(menu, 0, 100, 100, flags.flags), flags.text ? 1 : 0);
      ASSERT_EQ(GetMenuItemCount(menu), flags.text ? 1 : 0);
      if (flags.text) {
        EXPECT_EQ(MenuString(menu, 0), flags.text);
      }
      DestroyMenu(menu);
    }
  }
}

// Converts through the process's ANSI code page, so comparing the result with a narrow literal
// works only where that page is also the literal's encoding. The length of -1 includes the NUL in
// the conversion.
std::string Utf16ToAnsi(const wchar_t* text) {
  char bytes[256] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

TEST(OrvoResources, TypeLibraryDescribesTheClass) {
  const std::string path = orvotest::OrvoPath();  // ASCII
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library from the file without writing to the registry. Widening the
  // path byte by byte is right for ASCII alone.
  ASSERT_EQ(LoadTypeLibEx(std::wstring(path.begin(), path.end()).c_str(), REGKIND_NONE, library.Out()), S_OK);
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, kLibidOrvo));
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  EXPECT_EQ(attributes->lcid, 0u);
  // The test loads the same DLL into its own process, so its pointer size tells which kind of
  // library to expect.
  EXPECT_EQ(attributes->syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
  // The structure belongs to the type library and has to go back through the interface that gave
  // it out; the same holds for the TYPEATTR structures below.
  library->ReleaseTLibAttr(attributes);

  BSTR name = nullptr, help = nullptr;
  // Index -1 asks for the documentation of the library itself instead of one of its types.
  ASSERT_EQ(library->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(name), L"ORVOLib");
  EXPECT_EQ(std::wstring(help), L"orvo 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ");
  EXPECT_EQ(Utf16ToAnsi(help), "orvo 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ");  // the code page 932 bytes
  // The caller owns these strings. They are freed here because the same two variables receive the
  // class's strings further down.
  SysFreeString(name);
  SysFreeString(help);

  // widl puts a description of IUnknown beside the class; the class is the one coclass.
  int coclasses = 0;
  for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
    TYPEKIND kind = TKIND_MAX;
    ASSERT_EQ(library->GetTypeInfoType(i, &kind), S_OK);
    if (kind == TKIND_COCLASS) ++coclasses;
  }
  EXPECT_EQ(coclasses, 1);
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(library->GetTypeInfoOfGuid(kClsidStExif, coclass.Out()), S_OK);
  ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(name), L"CStExif");
  EXPECT_EQ(std::wstring(help), L"CStExif Class");
  SysFreeString(name);
  SysFreeString(help);
  TYPEATTR* type = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&type), S_OK);
  EXPECT_EQ(type->typekind, TKIND_COCLASS);
  EXPECT_TRUE(type->wTypeFlags & TYPEFLAG_FCANCREATE);
  EXPECT_EQ(type->cImplTypes, 1);
  coclass->ReleaseTypeAttr(type);

  INT implFlags = 0;
  ASSERT_EQ(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
  EXPECT_TRUE(implFlags & IMPLTYPEFLAG_FDEFAULT);
  HREFTYPE reference = 0;
  // The reference is a handle that has meaning only for the type info that issued it, so it is
  // resolved through coclass in the next step.
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &reference), S_OK);
  ComPtr<ITypeInfo> implemented;
  ASSERT_EQ(coclass->GetRefTypeInfo(reference, implemented.Out()), S_OK);
  ASSERT_EQ(implemented->GetTypeAttr(&type), S_OK);
  EXPECT_TRUE(IsEqualGUID(type->guid, IID_IUnknown));
  implemented->ReleaseTypeAttr(type);
}

// The path names the string table by language and code page in hexadecimal: 0411 and 04b0, which
// is 1200, the pair that the Translation entry is checked for. The placeholder keeps an absent
// name from passing for a value.
std::string VersionString(const std::vector<char>& block, const std::string& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::string path = "\\StringFileInfo\\041104b0\\" + name;
  if (!VerQueryValueA(block.data(), path.c_str(), &value, &length)) return "<missing>";
  return std::string(static_cast<const char*>(value));
}

TEST(OrvoResources, VersionBlockAndModuleName) {
  const std::string path = orvotest::OrvoPath();
  DWORD ignored = 0;
  // The size is 0 when the file has no version information or cannot be read; the vector is then
  // empty and the next check stops the test.
  std::vector<char> block(GetFileVersionInfoSizeA(path.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The pointer leads into block, so there is nothing to free, and it is valid only while block
  // lives.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // Four bytes are one pair of WORDs, language and code page, so a single translation is listed
  // and both reads below stay inside it.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0411);
  EXPECT_EQ(translation[1], 1200);

  const std::pair<const char*, const char*> strings[] = {
      {"FileDescription", "orvo Module"},
      {"ProductName", "orvo Module"},
      {"InternalName", "orvo"},
      {"OriginalFilename", "orvo.DLL"},
      {"FileVersion", "1, 0, 0, 1"},
      {"ProductVersion", "1, 0, 0, 1"},
      {"CompanyName", ""},
      {"OLESelfRegister", ""},
  };
  for (const auto& [name, value] : strings) {
    SCOPED_TRACE(name);
    EXPECT_EQ(VersionString(block, name), value);
  }
  EXPECT_NE(VersionString(block, "LegalCopyright").find("Copyright"), std::string::npos);

  char moduleName[32] = {};
  // LoadStringA returns the characters copied without the NUL, 4 for "orvo"; a missing string
  // would give 0.
  EXPECT_EQ(LoadStringA(Orvo::Dll().Module(), 100, moduleName, sizeof moduleName), 4);
  EXPECT_STREQ(moduleName, "orvo");
}

}  // namespace
