// The two identifiers Orvo is known by, fixed for good: registrations and type libraries out in the
// field carry them. orvo.idl spells the same values; the registration writes them in registry form.
#pragma once

#include <windows.h>

// CStExif, the context-menu handler: {8294425F-2950-4454-BA8C-E7EFD612C2C9}
inline constexpr CLSID kClsidStExif = {
    0x8294425F, 0x2950, 0x4454, {0xBA, 0x8C, 0xE7, 0xEF, 0xD6, 0x12, 0xC2, 0xC9}};

// ORVOLib, the type library: {1CF2C57D-2C13-4058-AB4F-5BAB1EA5EB12}
inline constexpr GUID kLibidOrvo = {
    0x1CF2C57D, 0x2C13, 0x4058, {0xAB, 0x4F, 0x5B, 0xAB, 0x1E, 0xA5, 0xEB, 0x12}};
