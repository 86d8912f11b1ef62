# Every literal the user sees is code page 932 text written as UTF-8 in the sources. GCC and mingw-w64
# convert them; clang only knows UTF-8 as execution charset, so a clang build (the fuzzers) keeps UTF-8
# literals, which changes the bytes of labels but none of the parsing.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP932)
  set(KAMVISTA_CP932_LITERALS ON)
else()
  set(KAMVISTA_CP932_LITERALS OFF)
endif()
