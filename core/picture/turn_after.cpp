#include "picture/turn_after.h"

#include <algorithm>
#include <memory>
#include <new>

namespace picture {
namespace {

// Stored rows handed to the turning target at a time, top down.
constexpr int kBandRows = 16;

void MirrorRow(std::uint8_t* row, int width) {
  std::uint8_t* left = row;
  std::uint8_t* right = row + 3 * static_cast<std::size_t>(width - 1);
  for (; left < right; left += 3, right -= 3) std::swap_ranges(left, left + 3, right);
}

}  // namespace

std::uint8_t* TurnAfterDecode::Allocate(int width, int height, std::size_t stride) {
  m_width = width, m_height = height, m_stride = stride;
  if (!SwapsSides(m_orientation)) return m_pixels = m_target.Allocate(width, height, stride);
  std::vector<std::uint8_t> stored;
  try {
    stored.resize(stride * static_cast<std::size_t>(height));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  m_stored = std::move(stored);
  return m_pixels = m_stored.data();
}

bool TurnAfterDecode::Finish() {
  if (!m_pixels) return false;
  const auto row = [&](int y) {  // stored row y counted from the top
    return m_pixels + m_stride * static_cast<std::size_t>(m_height - 1 - y);
  };
  const bool mirror = m_orientation == Orientation::kMirrorH || m_orientation == Orientation::kTurn180;
  const bool flip = m_orientation == Orientation::kMirrorV || m_orientation == Orientation::kTurn180;
  if (!SwapsSides(m_orientation)) {
    if (flip) {
      const std::size_t rowBytes = 3 * static_cast<std::size_t>(m_width);
      for (int y = 0; y < m_height / 2; ++y) std::swap_ranges(row(y), row(y) + rowBytes, row(m_height - 1 - y));
    }
    if (mirror) {
      for (int y = 0; y < m_height; ++y) MirrorRow(row(y), m_width);
    }
    return true;
  }
  TurnedTarget turned(m_target, m_orientation);
  if (!turned.Allocate({m_width, m_height})) return false;
  // The stored memory runs bottom up and the turning target takes rows top down: a band at a time
  // is laid the right way round first.
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(m_width);
  std::unique_ptr<std::uint8_t[]> band(new (std::nothrow) std::uint8_t[rowBytes * kBandRows]);
  if (!band) return false;
  for (int first = 0; first < m_height; first += kBandRows) {
    const int count = std::min(kBandRows, m_height - first);
    for (int i = 0; i < count; ++i)
      std::copy(row(first + i), row(first + i) + rowBytes, band.get() + rowBytes * static_cast<std::size_t>(i));
    turned.PutRows(first, count, band.get(), rowBytes);
  }
  return true;
}

}  // namespace picture
