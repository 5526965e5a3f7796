/*
 * Implements the grid arithmetic, hashing and cell listings of XY. Sums and differences are taken
 * in 64 bits and then wrapped to 32, so extreme coordinates, including those of Empty, stay
 * defined.
 */
#include "brim/core/xy.h"

#include <cstdlib>

namespace Brim::Core {

const XY XY::zero{0, 0};
const XY XY::Empty{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};

// For example, (1, 2) gives 2 + 1 * 10000000 = 10000002.
std::int32_t XY::GetHashCodeByXY(std::int32_t x, std::int32_t y) {
  // Wrapping 32-bit arithmetic, done unsigned to stay defined.
  const std::uint32_t h = static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(DEFAULT_NUMBER);
  return static_cast<std::int32_t>(h);
}

std::int32_t XY::GetHashCode() const {
  // A hash that happens to equal kUncomputed is just worked out again on each call, with the same
  // result.
  if (_hashCode == kUncomputed) _hashCode = GetHashCodeByXY(x, y);
  return _hashCode;
}

std::string XY::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

namespace {
std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
}  // namespace

// True for the four side neighbours only; a diagonal cell or the cell itself gives false.
bool XY::Adjacent(const XY& other) const {
  const std::int64_t dx = Abs64(static_cast<std::int64_t>(x) - other.x);
  const std::int64_t dy = Abs64(static_cast<std::int64_t>(y) - other.y);
  return (dx == 1 && dy == 0) || (dx == 0 && dy == 1);
}

XY XY::operator+(const XY& other) const {
  return {Wrap(static_cast<std::int64_t>(x) + other.x), Wrap(static_cast<std::int64_t>(y) + other.y)};
}

XY XY::Delta(const XY& a, const XY& b) {
  return {Wrap(Abs64(static_cast<std::int64_t>(a.x) - b.x)), Wrap(Abs64(static_cast<std::int64_t>(a.y) - b.y))};
}

// Counts moves along the axes, so (1, 2) to (4, 0) is 3 + 2 = 5. The -1 for an empty end cannot be
// mistaken for an ordinary short distance.
std::int32_t XY::Step(const XY& a, const XY& b) {
  if (a.isEmpty() || b.isEmpty()) return -1;
  const XY d = Delta(a, b);
  return Wrap(static_cast<std::int64_t>(d.x) + d.y);
}

// Goes round the ring from (x, y - 1) towards x + 1, so even indices are side neighbours and odd
// ones diagonals.
std::vector<XY> XY::SurroundingXYs(const XY& c) {
  return {{c.x, c.y - 1}, {c.x + 1, c.y - 1}, {c.x + 1, c.y},     {c.x + 1, c.y + 1},
          {c.x, c.y + 1}, {c.x - 1, c.y + 1}, {c.x - 1, c.y},     {c.x - 1, c.y - 1}};
}

// Both ranges leave out their upper end: from (5, 5), GetGrid(1, 2, 1) covers x 4 to 6 and y 4 to
// 5, six cells.
std::vector<XY> XY::GetGrid(int rangeHeightFront, int rangeHeightBack, int rangeWidth) const {
  std::vector<XY> out;
  for (int i = -rangeHeightFront; i < rangeHeightBack; ++i) {
    for (int j = -rangeWidth; j < rangeWidth; ++j) out.push_back({x + i, y + j});
  }
  return out;
}

std::vector<XY> XY::GetGrid(int rangeHeightFront, int rangeHeightBack, int rangeWidth, const XY& min, const XY& max,
                            bool includeMax) const {
  std::vector<XY> out;
  for (const XY& p : GetGrid(rangeHeightFront, rangeHeightBack, rangeWidth)) {
    if (p.x < min.x || p.y < min.y) continue;
    // The lower bound is always inclusive; includeMax decides only whether cells lying on max are
    // kept.
    if (includeMax ? (p.x > max.x || p.y > max.y) : (p.x >= max.x || p.y >= max.y)) continue;
    out.push_back(p);
  }
  return out;
}

}  // namespace Brim::Core
