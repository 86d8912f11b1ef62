#include "handoff/drop_block.h"

#include <cstdint>

namespace {

void PutLittleEndian32(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

std::vector<unsigned char> BuildDropBlock(const std::vector<std::string>& names) {
  std::vector<unsigned char> block;
  std::size_t size = kDropHeaderSize + 1;
  for (const std::string& name : names) size += name.size() + 1;
  block.reserve(size);
  PutLittleEndian32(block, kDropHeaderSize);  // pFiles: the list follows the header
  PutLittleEndian32(block, 0);                // pt.x
  PutLittleEndian32(block, 0);                // pt.y
  PutLittleEndian32(block, 0);                // fNC
  PutLittleEndian32(block, 0);                // fWide: code page 932 names, not UTF-16
  for (const std::string& name : names) {
    block.insert(block.end(), name.begin(), name.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

std::size_t DropBlockAllocation(std::size_t size) {
  return (size + kDropBlockStep - 1) / kDropBlockStep * kDropBlockStep;
}
