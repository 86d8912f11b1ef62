// The extensions of the files the viewer reads: one row an extension, lower case, with its dot. A
// file whose name ends in one, in any case, is a photo to the viewer (photo_name.h); Orvo offers its
// command on each, under HKEY_CLASSES_ROOT\SystemFileAssociations\<extension>, so that the command is
// there whatever program owns the type, and takes every row away again when it is unregistered. A
// format the reader learns is a row here, and nothing else changes for the names.
#pragma once

#include <string_view>

inline constexpr std::string_view kPhotoExtensions[] = {
    ".jpg",   // JPEG
    ".jpeg",  // JPEG
    ".jpe",   // JPEG
    ".jfif",  // JPEG with a JFIF segment, as browsers save it
    ".mpo",   // several JPEG pictures in one file (3D and panorama cameras): the first one's EXIF
};
