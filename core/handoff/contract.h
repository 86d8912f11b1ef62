// What the viewer and the programs that hand it photos agree on: how the viewer's window is found,
// and the message that carries a path four bytes at a time. Orvo, kamvista-send and any other program
// speak it from outside, so none of these values may change. Portable: no window type is needed to
// state them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace handoff {

// The viewer's main dialog: a top-level window of the dialog class, captioned "かむびすた" (the
// dialog template's caption says the same).
constexpr char kViewerWindowClass[] = "#32770";
constexpr char kViewerCaption[] = "かむびすた";

// WM_USER + 4000. wParam is a slot 0 to 65 whose four bytes lParam carries (least significant
// first), or one of the two commands below.
constexpr unsigned kPathChunkMessage = 0x0400 + 4000;
constexpr std::int32_t kCommit = -1;  // take the path the slots hold
constexpr std::int32_t kClear = -2;   // empty every slot

// The viewer's slots: 264 bytes, so a path of 263 bytes still ends with a NUL.
constexpr std::size_t kPathSlots = 66;
constexpr std::size_t kPathBufferBytes = kPathSlots * 4;
constexpr std::size_t kMaxPathBytes = kPathBufferBytes - 1;

// The block of a WM_DROPFILES (CF_HDROP) starts with the shell's DROPFILES header: five little-endian
// 32-bit fields (pFiles, pt.x, pt.y, fNC, fWide), 20 bytes on 32- and 64-bit Windows alike. The name
// list starts pFiles bytes into the block.
constexpr std::size_t kDropHeaderSize = 20;
constexpr std::size_t kDropFilesOffset = 0;
constexpr std::size_t kDropWideOffset = 16;

}  // namespace handoff
