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
    ".heic",  // HEIF with HEVC pictures: iPhones and many Android phones
    ".heif",  // HEIF
    ".hif",   // HEIF as cameras name it (Canon, Fujifilm, Sony)
    ".avif",  // HEIF with AV1 pictures
    ".tif",   // TIFF
    ".tiff",  // TIFF
    ".dng",   // Adobe's raw format, and many phones' raw files
    ".cr2",   // Canon raw (TIFF-based)
    ".cr3",   // Canon raw (ISO base media)
    ".nef",   // Nikon raw
    ".nrw",   // Nikon raw of compact cameras
    ".arw",   // Sony raw
    ".srw",   // Samsung raw
    ".rw2",   // Panasonic raw
    ".orf",   // Olympus / OM System raw
    ".pef",   // Pentax raw
    ".raf",   // Fujifilm raw: the EXIF of its JPEG preview
    ".png",   // PNG with an eXIf chunk
    ".webp",  // WebP with an EXIF chunk
};
