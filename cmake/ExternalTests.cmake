# Tests whose programs come from the project's other builds (sanitizer, fuzzer, Windows cross builds).
# scripts/test builds those first and passes their locations, so one ctest run reports everything.
set(KAMVISTA_SANITIZED_TESTS "" CACHE FILEPATH "Unit-test binary built with ASan and UBSan")
set(KAMVISTA_FUZZ_SMOKE "" CACHE FILEPATH "The fuzzing script, run briefly as a smoke test")
set(KAMVISTA_WINDOWS_BUILDS "" CACHE STRING "Windows build folders, arch=folder;arch=folder")
set(KAMVISTA_INSTALLER "" CACHE FILEPATH "The 64-bit installer scripts/package made")

if(KAMVISTA_SANITIZED_TESTS)
  add_test(NAME sanitizers.native_unit_tests COMMAND ${KAMVISTA_SANITIZED_TESTS})
  set_tests_properties(sanitizers.native_unit_tests PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Both fuzzers, the EXIF reader's and the JPEG decoder's, 15 s each.
if(KAMVISTA_FUZZ_SMOKE)
  add_test(NAME fuzz.smoke COMMAND ${KAMVISTA_FUZZ_SMOKE} all 30)
endif()

# A cross build that stopped compiling or linking fails scripts/test before ctest; these check that
# each shipped program is there for the right machine and needs no DLL beyond Windows' own.
set(KAMVISTA_SHIPPED_PROGRAMS Kamvista.exe shellext/Orvo.dll tools/kamvista-send.exe tools/kamvista-dump.exe
                              installer/run-as-desktop-user.exe)
foreach(build IN LISTS KAMVISTA_WINDOWS_BUILDS)
  string(REPLACE "=" ";" parts "${build}")
  list(GET parts 0 arch)
  list(GET parts 1 folder)
  if(arch STREQUAL "i686")
    set(format "pei-i386")
  else()
    set(format "pei-x86-64")
  endif()
  foreach(program IN LISTS KAMVISTA_SHIPPED_PROGRAMS)
    get_filename_component(name ${program} NAME_WE)
    add_test(NAME windows.${arch}.binary.${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/check_binary.sh ${arch}-w64-mingw32-objdump ${format}
                     ${folder}/${program})
  endforeach()
endforeach()

# The x86_64 programs also run, under Wine (scripts/wine-run; scripts/test provides the display and
# makes the prefix first). The i686 ones cannot: these machines run no 32-bit code.
set(KAMVISTA_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run)
foreach(build IN LISTS KAMVISTA_WINDOWS_BUILDS)
  string(REPLACE "=" ";" parts "${build}")
  list(GET parts 0 arch)
  list(GET parts 1 folder)
  if(NOT arch STREQUAL "x86_64")
    continue()
  endif()

  # Every suite added with kamvista_add_windows_test (cmake/WindowsTests.cmake) is in the manifest.
  set(manifest ${folder}/windows_tests.txt)
  if(NOT EXISTS ${manifest})
    message(FATAL_ERROR "${manifest} is missing: build ${folder} first (scripts/test does)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(STRINGS ${manifest} programs)
  if(NOT programs)
    message(FATAL_ERROR "${manifest} lists no test program")
  endif()
  foreach(line IN LISTS programs)
    set(serial FALSE)
    set(program ${line})
    if(line MATCHES "^(.*) serial$")
      set(serial TRUE)
      set(program ${CMAKE_MATCH_1})
    endif()
    get_filename_component(name ${program} NAME_WE)
    add_test(NAME windows.${arch}.${name} COMMAND ${KAMVISTA_WINE_RUN} ${program})
    set_tests_properties(windows.${arch}.${name} PROPERTIES TIMEOUT 300 RUN_SERIAL ${serial})
  endforeach()

  add_test(NAME windows.${arch}.dump_matches_native
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/dump_matches_native.sh ${KAMVISTA_WINE_RUN}
                   ${folder}/tools/kamvista-dump.exe $<TARGET_FILE:kamvista-dump> ${CMAKE_BINARY_DIR}/samples)
  set_tests_properties(windows.${arch}.dump_matches_native PROPERTIES TIMEOUT 300)

  add_test(NAME windows.${arch}.gdi_balance
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/gdi_balance.sh ${KAMVISTA_WINE_RUN}
                   ${folder}/tests/windows/gdi_balance.exe)
  set_tests_properties(windows.${arch}.gdi_balance PROPERTIES TIMEOUT 300)

  # Orvo registered, used and unregistered in a Wine prefix of its own (made by the script).
  add_test(NAME windows.${arch}.orvo_prefix
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/orvo_prefix.sh ${KAMVISTA_WINE_RUN} ${folder}/shellext/Orvo.dll
                   ${folder}/tests/windows/orvo_prefix_test.exe)
  set_tests_properties(windows.${arch}.orvo_prefix PROPERTIES TIMEOUT 300)

  # The installer, silent, in a Wine prefix of its own: install, start the viewer, uninstall.
  if(KAMVISTA_INSTALLER)
    add_test(NAME windows.${arch}.installer
             COMMAND ${PROJECT_SOURCE_DIR}/tests/installer/installer_test.sh ${KAMVISTA_WINE_RUN}
                     ${KAMVISTA_INSTALLER} ${folder}/tools/kamvista-send.exe ${CMAKE_BINARY_DIR}/samples)
    set_tests_properties(windows.${arch}.installer PROPERTIES TIMEOUT 300)
    # Installed by its pages: Finish with the box ticked starts the viewer through the desktop's shell.
    add_test(NAME windows.${arch}.installer_finish_page
             COMMAND ${PROJECT_SOURCE_DIR}/tests/installer/finish_page_test.sh ${KAMVISTA_WINE_RUN}
                     ${KAMVISTA_INSTALLER} ${PROJECT_SOURCE_DIR}/installer/kamvista.nsi
                     ${folder}/tests/windows/installer_finish_driver.exe)
    set_tests_properties(windows.${arch}.installer_finish_page PROPERTIES TIMEOUT 300)
  endif()

  # The dialog, its list and the enlarged window at 96, 144 and 192 DPI, in a prefix and on screens of
  # their own; screenshots of the viewer at each go to dpi-shots/.
  add_test(NAME windows.${arch}.dpi_layout
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/dpi_layout.sh ${KAMVISTA_WINE_RUN}
                   ${folder}/tests/windows/dpi_layout_test.exe ${folder}/Kamvista.exe
                   ${folder}/tools/kamvista-send.exe ${CMAKE_BINARY_DIR}/samples ${CMAKE_BINARY_DIR}/dpi-shots)
  set_tests_properties(windows.${arch}.dpi_layout PROPERTIES TIMEOUT 600)

  add_test(NAME windows.${arch}.picframe_soak
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/picframe_soak.sh ${KAMVISTA_WINE_RUN}
                   ${folder}/tests/windows/picframe_soak.exe)
  # Alone: a Wine helper process (the desktop) that a test running beside it starts lives as long as
  # the soak and keeps that test's output open, so ctest would wait the soak out on a short test too.
  set_tests_properties(windows.${arch}.picframe_soak PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
endforeach()

# Orvo.dll of every Windows build, i686 included: its machine and its four exports by name.
foreach(build IN LISTS KAMVISTA_WINDOWS_BUILDS)
  string(REPLACE "=" ";" parts "${build}")
  list(GET parts 0 arch)
  list(GET parts 1 folder)
  add_test(NAME windows.${arch}.orvo_exports
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/orvo_exports.sh ${arch} ${folder}/shellext/Orvo.dll)
endforeach()
