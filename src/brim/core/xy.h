/*
 * Gives grid cells value semantics, so they can be compared, added and used as keys in unordered
 * containers. Equality looks at x and y only, while the hash is computed on first request and then
 * travels with copies. Two cells that compare equal therefore hash alike as long as their
 * coordinates stay fixed.
 */
#pragma once
// An integer grid coordinate with a cached hash, neighbourhoods and range walks. The grid lies in
// the ground plane: (x, y) maps to the world's (x, 0, y).
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Brim::Core {

struct XY {
  // Multiplies x in the hash: nearby cells get different values, while (1, 0) and (0, 10000000)
  // share one.
  static constexpr std::int32_t DEFAULT_NUMBER = 10000000;
  static constexpr std::int32_t kUncomputed = std::numeric_limits<std::int32_t>::min();

  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr XY() = default;
  constexpr XY(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

  static const XY zero;
  static const XY Empty;

  // Both coordinates must hold the minimum value; one alone is an ordinary cell.
  bool isEmpty() const { return Equals(Empty); }
  bool Equals(const XY& other) const { return x == other.x && y == other.y; }
  bool operator==(const XY& other) const { return Equals(other); }
  bool operator!=(const XY& other) const { return !Equals(other); }

  std::int32_t GetHashCode() const;
  static std::int32_t GetHashCodeByXY(std::int32_t x, std::int32_t y);
  static std::int32_t GetHashCodeByXY(const XY& address) { return GetHashCodeByXY(address.x, address.y); }

  std::string ToString() const;
  bool Adjacent(const XY& other) const;
  glm::vec2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  glm::vec3 ToVector3() const { return {static_cast<float>(x), 0.0f, static_cast<float>(y)}; }
  XY operator+(const XY& other) const;

  static XY Delta(const XY& a, const XY& b);
  static std::int32_t Step(const XY& a, const XY& b);
  static std::vector<XY> SurroundingXYs(const XY& xy);
  std::vector<XY> GetGrid(int rangeHeightFront, int rangeHeightBack, int rangeWidth) const;
  std::vector<XY> GetGrid(int rangeHeightFront, int rangeHeightBack, int rangeWidth, const XY& min, const XY& max,
                          bool includeMax = true) const;

 private:
  // Mutable so that the const GetHashCode can fill it. Nothing clears it when x or y is assigned,
  // so don't change a cell after its hash has been taken, above all one used as a key.
  mutable std::int32_t _hashCode = kUncomputed;
};

}  // namespace Brim::Core

template <>
struct std::hash<Brim::Core::XY> {
  std::size_t operator()(const Brim::Core::XY& xy) const { return static_cast<std::size_t>(xy.GetHashCode()); }
};
