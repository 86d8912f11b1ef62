# Tests whose programs come from the project's other builds (sanitizer, fuzzer, Windows cross builds).
# scripts/test builds those first and passes their locations, so one ctest run reports everything.
set(KAMVISTA_SANITIZED_TESTS "" CACHE FILEPATH "Unit-test binary built with ASan and UBSan")
set(KAMVISTA_FUZZ_SMOKE "" CACHE FILEPATH "The fuzzing script, run briefly as a smoke test")
set(KAMVISTA_WINDOWS_BUILDS "" CACHE STRING "Windows build folders, arch=folder;arch=folder")
set(KAMVISTA_INSTALLERS "" CACHE STRING "The installers scripts/package made, arch=file;arch=file")

if(KAMVISTA_SANITIZED_TESTS)
  add_test(NAME sanitizers.native_unit_tests COMMAND ${KAMVISTA_SANITIZED_TESTS})
  set_tests_properties(sanitizers.native_unit_tests PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Every fuzzer, the EXIF reader's, the JPEG decoder's, the three container locators' and the cleaner's, 10 s
# each.
if(KAMVISTA_FUZZ_SMOKE)
  add_test(NAME fuzz.smoke COMMAND ${KAMVISTA_FUZZ_SMOKE} all 60)
endif()

# A cross build that stopped compiling or linking fails scripts/test before ctest; these check that
# each shipped program is there for the right machine and needs no DLL beyond Windows' own.
set(KAMVISTA_SHIPPED_PROGRAMS Kamvista.exe shellext/Orvo.dll tools/kamvista-send.exe tools/kamvista-dump.exe
                              tools/kamvista-clean.exe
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

# The programs of both builds also run, under Wine: the x86_64 ones under the system's wine64
# (scripts/wine-run), the i686 ones, the shipped build, under the 32-bit Wine emulated by qemu-i386
# (scripts/wine32-run). scripts/test provides the display and makes the prefixes first. Emulated code
# runs several times slower, so the i686 tests get longer timeouts and a shorter soak.
foreach(build IN LISTS KAMVISTA_WINDOWS_BUILDS)
  string(REPLACE "=" ";" parts "${build}")
  list(GET parts 0 arch)
  list(GET parts 1 folder)
  if(arch STREQUAL "i686")
    set(wine_run ${PROJECT_SOURCE_DIR}/scripts/wine32-run)
    set(timeout 900)
    set(soak_steps 300)
    set(soak_timeout 1200)
  else()
    set(wine_run ${PROJECT_SOURCE_DIR}/scripts/wine-run)
    set(timeout 300)
    set(soak_steps 2000)
    set(soak_timeout 900)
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
    add_test(NAME windows.${arch}.${name} COMMAND ${wine_run} ${program})
    set_tests_properties(windows.${arch}.${name} PROPERTIES TIMEOUT ${timeout} RUN_SERIAL ${serial})
    # Both builds' prefixes share the one X display's clipboard: a suite that copies and reads it back
    # must not run beside its twin of the other build.
    if(name STREQUAL "tag_list_test" OR name STREQUAL "tag_menu_test")
      set_tests_properties(windows.${arch}.${name} PROPERTIES RESOURCE_LOCK kamvista_clipboard)
    endif()
  endforeach()

  # The frame's suite takes the viewer's HEIF and WebP photos from the native build (tools/).
  string(REPLACE "/" "\\" viewer_pictures "Z:${CMAKE_BINARY_DIR}/viewer-pictures")
  set_tests_properties(windows.${arch}.pic_frame_test PROPERTIES ENVIRONMENT "KAMVISTA_VIEWER_PICTURES=${viewer_pictures}")

  add_test(NAME windows.${arch}.dump_matches_native
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/dump_matches_native.sh ${wine_run}
                   ${folder}/tools/kamvista-dump.exe $<TARGET_FILE:kamvista-dump> ${CMAKE_BINARY_DIR}/samples)
  set_tests_properties(windows.${arch}.dump_matches_native PROPERTIES TIMEOUT ${timeout})

  # The cross-built HEIF and WebP libraries on pictures the native ones encoded, given as Z:\...
  string(REPLACE "/" "\\" decoder_pictures "Z:${CMAKE_BINARY_DIR}/decoder-pictures")
  add_test(NAME windows.${arch}.picture_libraries
           COMMAND ${wine_run} ${folder}/tests/windows/picture_libraries_test.exe ${decoder_pictures})
  set_tests_properties(windows.${arch}.picture_libraries PROPERTIES TIMEOUT ${timeout})
  add_test(NAME windows.${arch}.clean_matches_native
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/clean_matches_native.sh ${wine_run}
                   ${folder}/tools/kamvista-clean.exe $<TARGET_FILE:kamvista-clean>
                   $<TARGET_FILE:kamvista-write-located-photo>)
  set_tests_properties(windows.${arch}.clean_matches_native PROPERTIES TIMEOUT ${timeout})

  add_test(NAME windows.${arch}.gdi_balance
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/gdi_balance.sh ${wine_run}
                   ${folder}/tests/windows/gdi_balance.exe)
  set_tests_properties(windows.${arch}.gdi_balance PROPERTIES TIMEOUT ${timeout})

  # Orvo registered, used and unregistered in a Wine prefix of its own (made by the script); on i686
  # by the 32-bit regsvr32, as the 32-bit installer's registration does.
  add_test(NAME windows.${arch}.orvo_prefix
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/orvo_prefix.sh ${wine_run} ${folder}/shellext/Orvo.dll
                   ${folder}/tests/windows/orvo_prefix_test.exe)
  set_tests_properties(windows.${arch}.orvo_prefix PROPERTIES TIMEOUT ${timeout})

  # The build's installer, silent, in a Wine prefix of its own, over what an earlier version left in
  # the registry: install, start the viewer, uninstall; the command's keys checked for every photo
  # extension.
  # The 32-bit one installs on 32-bit Windows (a 32-bit prefix) and must refuse 64-bit Windows, leaving
  # nothing there.
  set(installer "")
  foreach(entry IN LISTS KAMVISTA_INSTALLERS)
    if(entry MATCHES "^${arch}=(.*)$")
      set(installer ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(installer)
    add_test(NAME windows.${arch}.installer
             COMMAND ${PROJECT_SOURCE_DIR}/tests/installer/installer_test.sh ${wine_run}
                     ${installer} ${folder}/tools/kamvista-send.exe ${CMAKE_BINARY_DIR}/samples
                     $<TARGET_FILE:print_photo_extensions>)
    set_tests_properties(windows.${arch}.installer PROPERTIES TIMEOUT ${timeout})
  endif()
  if(installer AND arch STREQUAL "i686")
    set_tests_properties(windows.${arch}.installer PROPERTIES ENVIRONMENT KAMVISTA_WINE_ARCH=win32)
    add_test(NAME windows.${arch}.installer_refuses_64bit
             COMMAND ${PROJECT_SOURCE_DIR}/tests/installer/installer_refuses_64bit.sh ${wine_run} ${installer}
                     $<TARGET_FILE:print_photo_extensions>)
    set_tests_properties(windows.${arch}.installer_refuses_64bit PROPERTIES TIMEOUT ${timeout})
  elseif(installer)
    # Installed by its pages: Finish with the box ticked starts the viewer through the desktop's shell.
    add_test(NAME windows.${arch}.installer_finish_page
             COMMAND ${PROJECT_SOURCE_DIR}/tests/installer/finish_page_test.sh ${wine_run}
                     ${installer} ${PROJECT_SOURCE_DIR}/installer/kamvista.nsi
                     ${folder}/tests/windows/installer_finish_driver.exe)
    set_tests_properties(windows.${arch}.installer_finish_page PROPERTIES TIMEOUT ${timeout})
  endif()

  # The dialog, its list and the enlarged window at 96, 144 and 192 DPI, in a prefix and on screens of
  # their own; screenshots of the viewer at each go to dpi-shots/. The layout rules are the same for
  # both builds, so the 64-bit one stands for them (three prefixes under the emulator would cost
  # minutes).
  if(arch STREQUAL "x86_64")
    add_test(NAME windows.${arch}.dpi_layout
             COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/dpi_layout.sh ${wine_run}
                     ${folder}/tests/windows/dpi_layout_test.exe ${folder}/Kamvista.exe
                     ${folder}/tools/kamvista-send.exe ${CMAKE_BINARY_DIR}/samples ${CMAKE_BINARY_DIR}/dpi-shots)
    set_tests_properties(windows.${arch}.dpi_layout PROPERTIES TIMEOUT 600)
  endif()

  add_test(NAME windows.${arch}.picframe_soak
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/picframe_soak.sh ${wine_run}
                   ${folder}/tests/windows/picframe_soak.exe ${soak_steps})
  # In a prefix of its own (made by the script), beside the other tests. The two builds' soaks are the
  # longest tests of the run: started first, and one after the other, they do not keep the run
  # waiting at its end, and neither slows the other down.
  set_tests_properties(windows.${arch}.picframe_soak PROPERTIES TIMEOUT ${soak_timeout} COST 1000
                                                                RESOURCE_LOCK kamvista_soak)
endforeach()

# Orvo.dll of every Windows build, i686 included: its machine and its four exports by name.
foreach(build IN LISTS KAMVISTA_WINDOWS_BUILDS)
  string(REPLACE "=" ";" parts "${build}")
  list(GET parts 0 arch)
  list(GET parts 1 folder)
  add_test(NAME windows.${arch}.orvo_exports
           COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/orvo_exports.sh ${arch} ${folder}/shellext/Orvo.dll)
endforeach()
