// How a path travels to the viewer in WM_PATHCHUNK messages, both halves: the sender packs it into
// slots, the viewer stores each slot and takes the path on the commit. The cleared slots supply the
// terminating NUL. Portable, so both halves are tested natively against each other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handoff/contract.h"

namespace path_chunks {

using handoff::kClear;
using handoff::kCommit;
using handoff::kMaxPathBytes;

// The viewer's receiving buffer.
using Buffer = char[handoff::kPathBufferBytes];

// The slot values for path, slot 0 first, least significant byte first in each; bytes past the path
// in the last slot are 0. Nothing when the path is empty, longer than the slots hold, or holds a NUL
// (the viewer would take only the part before it).
std::optional<std::vector<std::uint32_t>> Pack(std::string_view path);

// The receiving half. Store puts a slot's four bytes in place; a slot beyond the buffer stores
// nothing, for the sender has no way to learn of a refusal. Committed is the path the buffer holds:
// up to its first NUL, or the whole buffer and never a byte past it when it has none.
void Store(Buffer& buffer, std::int32_t slot, std::uint32_t bytes);
std::string Committed(const Buffer& buffer);
void Clear(Buffer& buffer);

// A drive path ("C:\\..." or "C:/...") or a UNC path ("\\\\server\\..."): sent as it stands. Anything
// else is relative to the sender's folder and must be made full first.
bool IsAbsolute(std::string_view path);

}  // namespace path_chunks
