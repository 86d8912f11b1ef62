#include "picture/bgra_reduce.h"

namespace picture {
namespace {

// Output rows turned over together into columns: a band of a few tens of kilobytes for a wide picture.
constexpr int kBandRows = 16;

}  // namespace

BgraReducer::BgraReducer(int width, int height, int factor, std::uint32_t background, TurnedTarget& target)
    : m_width(width),
      m_height(height),
      m_factor(factor < 1 ? 1 : factor),
      m_background{background & 0xFF, background >> 8 & 0xFF, background >> 16 & 0xFF},
      m_target(target),
      m_outWidth((width + m_factor - 1) / m_factor),
      m_outHeight((height + m_factor - 1) / m_factor),
      m_sums(static_cast<std::size_t>(m_outWidth) * 4) {
  if (!KeepsRowsWhole(target.orientation())) m_band.resize(3 * static_cast<std::size_t>(m_outWidth) * kBandRows);
}

void BgraReducer::Take(const std::uint8_t* rows, std::size_t rowBytes, int count) {
  for (int r = 0; r < count && m_taken < m_height; ++r, ++m_taken) {
    const std::uint8_t* pixel = rows + rowBytes * static_cast<std::size_t>(r);
    std::uint64_t* sum = m_sums.data();
    for (int x = 0; x < m_width; x += m_factor, sum += 4) {
      const int end = x + m_factor < m_width ? x + m_factor : m_width;
      for (int i = x; i < end; ++i, pixel += 4) {
        const unsigned alpha = pixel[3];
        sum[0] += pixel[0] * alpha;
        sum[1] += pixel[1] * alpha;
        sum[2] += pixel[2] * alpha;
        sum[3] += alpha;
      }
    }
    if (++m_blockRows == m_factor || m_taken + 1 == m_height) Emit();
  }
}

// With n pixels in the block, the colour is the alpha-weighted sum plus the background under what the
// pixels leave uncovered, over 255 n, rounded. A row that stays a row upright is written in its place.
void BgraReducer::Emit() {
  const int outRow = m_taken / m_factor;
  std::uint8_t* out = m_target.DirectRow(outRow);
  if (!out) {
    if (m_bandRows == 0) m_bandFirst = outRow;
    out = m_band.data() + 3 * static_cast<std::size_t>(m_outWidth) * m_bandRows++;
  }
  std::uint64_t* sum = m_sums.data();
  for (int column = 0; column < m_outWidth; ++column, sum += 4, out += 3) {
    const int x = column * m_factor;
    const std::uint64_t across = static_cast<std::uint64_t>(x + m_factor < m_width ? m_factor : m_width - x);
    const std::uint64_t full = 255 * across * static_cast<std::uint64_t>(m_blockRows);
    for (int c = 0; c < 3; ++c) {
      out[c] = static_cast<std::uint8_t>((sum[c] + m_background[c] * (full - sum[3]) + full / 2) / full);
      sum[c] = 0;
    }
    sum[3] = 0;
  }
  m_blockRows = 0;
  if (!m_band.empty() && (m_bandRows == kBandRows || outRow + 1 == m_outHeight)) Flush();
}

void BgraReducer::Flush() {
  m_target.PutRows(m_bandFirst, m_bandRows, m_band.data(), 3 * static_cast<std::size_t>(m_outWidth));
  m_bandRows = 0;
}

}  // namespace picture
