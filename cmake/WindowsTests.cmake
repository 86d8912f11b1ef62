# GoogleTest programs for Windows. The cross builds compile and link them; the native build's ctest
# runs those of both builds under Wine (cmake/ExternalTests.cmake), finding them through the manifest
# written here: ${CMAKE_BINARY_DIR}/windows_tests.txt, one program path per line, followed by
# " serial" for a suite that must run alone.
include_guard(GLOBAL)

# GoogleTest cross-built by scripts/build-deps into build/deps/<arch>.
find_package(GTest CONFIG REQUIRED)

# kamvista_add_windows_test(NAME [SERIAL] SOURCES file... [LIBRARIES lib...])
# The program is NAME.exe; under Wine its ctest name becomes windows.<arch>.NAME. SERIAL runs it with
# no other test beside it: for suites that look for the viewer's window by its caption from another
# process, where any other suite's dialog would answer as well, and for suites whose windows must keep
# the keyboard focus, which any other suite's window can take.
function(kamvista_add_windows_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SERIAL" "" "SOURCES;LIBRARIES")
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "kamvista_add_windows_test(${name}): no SOURCES")
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KAMVISTA_CP932_LITERALS=$<BOOL:${KAMVISTA_CP932_LITERALS}>)
  if(arg_SERIAL)
    set_property(GLOBAL APPEND PROPERTY KAMVISTA_WINDOWS_TESTS "$<TARGET_FILE:${name}> serial")
  else()
    set_property(GLOBAL APPEND PROPERTY KAMVISTA_WINDOWS_TESTS "$<TARGET_FILE:${name}>")
  endif()
endfunction()

# Written once every folder has been read, so suites added anywhere in the tree are listed.
function(kamvista_write_windows_test_manifest)
  get_property(programs GLOBAL PROPERTY KAMVISTA_WINDOWS_TESTS)
  list(JOIN programs "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/windows_tests.txt CONTENT "${lines}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kamvista_write_windows_test_manifest)
