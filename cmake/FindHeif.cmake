# libheif: Debian's shared library natively (its decoders and encoders come with it), our static cross
# build for Windows (scripts/build-deps), which holds only the decoders and needs libde265 and dav1d
# linked after it. Defines the target Heif::Heif.
include(FindPackageHandleStandardArgs)
find_path(Heif_INCLUDE_DIR NAMES libheif/heif.h)
find_library(Heif_LIBRARY NAMES heif)
set(heif_link "")
set(heif_required Heif_INCLUDE_DIR Heif_LIBRARY)
if(WIN32)
  find_library(Heif_DE265_LIBRARY NAMES de265)
  find_library(Heif_DAV1D_LIBRARY NAMES dav1d)
  find_package(Threads REQUIRED)
  set(heif_link ${Heif_DE265_LIBRARY} ${Heif_DAV1D_LIBRARY} Threads::Threads)
  list(APPEND heif_required Heif_DE265_LIBRARY Heif_DAV1D_LIBRARY)
endif()
find_package_handle_standard_args(Heif REQUIRED_VARS ${heif_required})
if(Heif_FOUND AND NOT TARGET Heif::Heif)
  add_library(Heif::Heif UNKNOWN IMPORTED)
  set_target_properties(Heif::Heif PROPERTIES
    IMPORTED_LOCATION ${Heif_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Heif_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "${heif_link}")
endif()
