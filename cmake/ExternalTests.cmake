# Tests whose programs come from the project's other builds (sanitizer, fuzzer, Windows cross builds).
# scripts/test builds those first and passes their locations, so one ctest run reports everything.
set(KAMVISTA_SANITIZED_TESTS "" CACHE FILEPATH "Unit-test binary built with ASan and UBSan")
set(KAMVISTA_FUZZ_SMOKE "" CACHE FILEPATH "Script that runs the fuzzer briefly")
set(KAMVISTA_WINDOWS_BUILDS "" CACHE STRING "Windows build folders, arch=folder;arch=folder")

if(KAMVISTA_SANITIZED_TESTS)
  add_test(NAME sanitizers.native_unit_tests COMMAND ${KAMVISTA_SANITIZED_TESTS})
  set_tests_properties(sanitizers.native_unit_tests PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

if(KAMVISTA_FUZZ_SMOKE)
  add_test(NAME fuzz.exif_reader_smoke COMMAND ${KAMVISTA_FUZZ_SMOKE})
endif()

# A cross build that stopped compiling or linking fails scripts/test before ctest; these check that
# each program is there for the right machine.
foreach(build IN LISTS KAMVISTA_WINDOWS_BUILDS)
  string(REPLACE "=" ";" parts "${build}")
  list(GET parts 0 arch)
  list(GET parts 1 folder)
  if(arch STREQUAL "i686")
    set(format "pei-i386")
  else()
    set(format "pei-x86-64")
  endif()
  add_test(NAME windows.${arch}.dump_tool_is_${format}
           COMMAND sh -c "${arch}-w64-mingw32-objdump -f '${folder}/tools/kamvista-dump.exe' | grep -q 'file format ${format}'")
endforeach()
