// The memory block of the WM_DROPFILES that Orvo posts to the viewer, byte for byte. The viewer reads
// it with DragQueryFileA like any drop, so the layout is the platform's DROPFILES header (five
// little-endian 32-bit fields, 20 bytes on 32- and 64-bit Windows alike) and an ANSI name list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "handoff/contract.h"

using handoff::kDropHeaderSize;
// The block grows in steps of this size; the bytes after the list stay zero.
constexpr std::size_t kDropBlockStep = 4096;

// Header (pFiles 20, pt 0,0, fNC 0, fWide 0), then every name's bytes and a NUL, then one more NUL.
std::vector<unsigned char> BuildDropBlock(const std::vector<std::string>& names);

// The smallest multiple of the growth step that holds size bytes: what the block is allocated as.
std::size_t DropBlockAllocation(std::size_t size);
