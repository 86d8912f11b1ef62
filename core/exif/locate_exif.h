// Finds the EXIF block of a file of any kind the reader knows: the first bytes say which container it
// is, and that container's locator finds the block.
#pragma once

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"

enum class ExifContainer {
  kUnknown,  // none of the others: read as a JPEG, so that what a JPEG read says of it holds as before
  kJpeg,
  kHeif,  // HEIC, HEIF, AVIF, and the .hif of cameras
  kTiff,  // TIFF and the raw formats built on it
  kRaf,
  kCr3,
  kPng,
  kWebp,
};

// The container's name for messages: "JPEG", "HEIF", "TIFF", "RAF", "CR3", "PNG", "WebP", or "" for
// kUnknown.
const char* ContainerName(ExifContainer container);

// The container the first bytes of the file name, from its first 16 bytes: FF D8 FF, a TIFF header or
// a raw format's, "FUJIFILMCCD-RAW ", an ISO base media "ftyp" box (CR3 when its major brand is
// "crx "), the PNG signature, RIFF "WEBP".
ExifContainer SniffContainer(ByteSource& source);

struct LocatedExif {
  ExifContainer container = ExifContainer::kUnknown;
  ExifLocation location;
  LocatorNote note;  // fault stays kNone for JPEG and unknown files: their failure says it all
};

LocatedExif LocateExif(ByteSource& source);
