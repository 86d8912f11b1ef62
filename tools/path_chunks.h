// How a path travels to the viewer in WM_PATHCHUNK messages: the viewer keeps 66 slots of four bytes,
// and the cleared slots supply the terminating NUL. Portable, so the packing is tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace path_chunks {

// 264 bytes in the viewer, one of them the NUL.
constexpr std::size_t kMaxPathBytes = 263;
constexpr std::int32_t kCommit = -1;
constexpr std::int32_t kClear = -2;

// The slot values for path, slot 0 first, least significant byte first in each; bytes past the path
// in the last slot are 0. Nothing when the path is empty, longer than the slots hold, or holds a NUL
// (the viewer would take only the part before it).
std::optional<std::vector<std::uint32_t>> Pack(std::string_view path);

// A drive path ("C:\\..." or "C:/...") or a UNC path ("\\\\server\\..."): sent as it stands. Anything
// else is relative to the sender's folder and must be made full first.
bool IsAbsolute(std::string_view path);

}  // namespace path_chunks
