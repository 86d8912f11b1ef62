# libwebp: Debian's shared library natively (decoder and encoder), for Windows our static cross build
# of its decoder alone (libwebpdecoder, scripts/build-deps). Defines the target WebP::WebP.
include(FindPackageHandleStandardArgs)
find_path(WebP_INCLUDE_DIR NAMES webp/decode.h)
if(WIN32)
  find_library(WebP_LIBRARY NAMES webpdecoder)
else()
  find_library(WebP_LIBRARY NAMES webp)
endif()
find_package_handle_standard_args(WebP REQUIRED_VARS WebP_INCLUDE_DIR WebP_LIBRARY)
if(WebP_FOUND AND NOT TARGET WebP::WebP)
  add_library(WebP::WebP UNKNOWN IMPORTED)
  set_target_properties(WebP::WebP PROPERTIES
    IMPORTED_LOCATION ${WebP_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${WebP_INCLUDE_DIR})
endif()
