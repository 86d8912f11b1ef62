// 32-bit Windows only: COM and regsvr32 call Orvo's exports as __stdcall functions, which take
// their arguments off the stack themselves. An export built with another convention still links,
// still exports the right name and may even work under a caller that keeps a frame pointer, but
// leaves the stack of a caller that does not (as optimised system code often does) off by its
// arguments. Each export is called here through a bare stack frame, and what it left behind is
// measured.
#include <windows.h>
// objidl.h needs windows.h first.
#include <objidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shellext/com_ptr.h"
#include "shellext/orvo_ids.h"
#include "tests/windows/orvo_test_support.h"

#if !defined(__i386__)
#error "orvo_stack_test is for the 32-bit build: 64-bit Windows has one calling convention"
#endif

// Pushes argc arguments (argv[argc - 1] first), calls fn, stores its EAX in *result and returns the
// number of bytes the call left on the stack: 0 for a __stdcall callee, 4 * argc for a __cdecl one.
extern "C"
    __attribute__((naked)) int __cdecl OrvoStackLeftByCall(const void* /*fn*/, int /*argc*/,
                                                           const void* const* /*argv*/, HRESULT* /*result*/) {
  asm(R"(
    pushl %ebx
    pushl %esi
    movl %esp, %esi
    movl 16(%esi), %ecx
    movl 20(%esi), %ebx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%ebx,%ecx,4)
    jmp 1b
2:  call *12(%esi)
    movl 24(%esi), %ecx
    movl %eax, (%ecx)
    movl %esi, %eax
    subl %esp, %eax
    movl %esi, %esp
    popl %esi
    popl %ebx
    ret
)");
}

namespace {

using orvotest::Orvo;

struct Call {
  const char* name;
  std::vector<const void*> arguments;
  HRESULT expected;
};

void PrintTo(const Call& call, std::ostream* out) {
  *out << call.name << " with " << call.arguments.size() << " arguments";
}

class OrvoStackTest : public ::testing::TestWithParam<Call> {};

IUnknown* g_object = nullptr;
const CLSID kUnknownClsid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

TEST_P(OrvoStackTest, ExportTakesItsArgumentsOffTheStack) {
  const Call& call = GetParam();
  const FARPROC fn = GetProcAddress(Orvo::Dll().Module(), call.name);
  ASSERT_NE(fn, nullptr) << call.name;
  HRESULT result = E_UNEXPECTED;
  const int left =
      OrvoStackLeftByCall(reinterpret_cast<const void*>(fn), static_cast<int>(call.arguments.size()),
                          call.arguments.data(), &result);
  EXPECT_EQ(left, 0) << call.name << " left " << left << " bytes of its arguments on the caller's stack";
  EXPECT_EQ(result, call.expected);
  if (g_object) {
    g_object->Release();
    g_object = nullptr;
  }
  EXPECT_EQ(Orvo::Dll().CanUnloadNow(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, OrvoStackTest,
    ::testing::Values(
        Call{"DllGetClassObject", {&kClsidStExif, &IID_IClassFactory, &g_object}, S_OK},
        Call{"DllGetClassObject", {&kUnknownClsid, &IID_IClassFactory, &g_object}, CLASS_E_CLASSNOTAVAILABLE},
        Call{"DllCanUnloadNow", {}, S_OK}));

}  // namespace
