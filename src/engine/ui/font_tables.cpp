#include "engine/ui/font_tables.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace engine {

namespace {

struct Table {
  std::uint64_t offset = 0, length = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Has(std::uint64_t at, std::uint64_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  std::uint32_t U16(std::uint64_t at) const {
    return static_cast<std::uint32_t>(bytes_[at] << 8 | bytes_[at + 1]);
  }
  std::uint32_t U32(std::uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::string Tag(std::uint32_t tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((tag >> shift) & 0xFF);
  return "'" + s + "'";
}

constexpr std::uint32_t MakeTag(std::string_view t) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[3]));
}

// The segments of a format 4 map as the rasteriser's binary search assumes them: the search
// fields agreeing with the count, ends ascending to 0xFFFF, each start within its end, and every
// glyph index a segment looks up inside the map.
std::string CheckSegments(const Reader& r, std::uint64_t at, std::uint64_t length) {
  if (length < 16) return "an encoding of 'cmap' is shorter than its header";
  const std::uint64_t segments = r.U16(at + 6) / 2;
  if (segments == 0 || 16 + 8 * segments > length)
    return "an encoding of 'cmap' is shorter than its segments";
  std::uint64_t range = 2;
  std::uint32_t selector = 0;
  while (range * 2 <= 2 * segments) {
    range *= 2;
    ++selector;
  }
  if (r.U16(at + 8) != range || r.U16(at + 10) != selector || r.U16(at + 12) != 2 * segments - range)
    return "an encoding of 'cmap' has search fields that disagree with its segments";
  const std::uint64_t ends = at + 14, starts = ends + 2 * segments + 2, rangeOffsets = starts + 4 * segments;
  for (std::uint64_t i = 0; i < segments; ++i) {
    const std::uint32_t end = r.U16(ends + 2 * i), start = r.U16(starts + 2 * i);
    if (start > end || (i > 0 && end <= r.U16(ends + 2 * i - 2)))
      return "an encoding of 'cmap' has segments out of order";
    const std::uint32_t offset = r.U16(rangeOffsets + 2 * i);
    if (offset != 0 && rangeOffsets + 2 * i + offset + 2ull * (end - start) + 2 > at + length)
      return "an encoding of 'cmap' looks glyphs up outside it";
  }
  if (r.U16(ends + 2 * segments - 2) != 0xFFFF) return "an encoding of 'cmap' does not end at 0xFFFF";
  return {};
}

// The encoding subtables the rasteriser may pick, each whole inside 'cmap'.
std::string CheckCmap(const Reader& r, const Table& cmap) {
  if (cmap.length < 4) return "table 'cmap' is too short";
  const std::uint32_t count = r.U16(cmap.offset + 2);
  if (4 + 8ull * count > cmap.length) return "table 'cmap' lists more encodings than it holds";
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = cmap.offset + 4 + 8ull * i;
    const std::uint64_t sub = r.U32(at + 4);
    if (sub + 4 > cmap.length) return "an encoding of 'cmap' lies outside it";
    const std::uint32_t format = r.U16(cmap.offset + sub);
    // The maps the rasteriser may pick (Unicode ones) must be of a form it reads.
    const std::uint32_t platform = r.U16(at), encoding = r.U16(at + 2);
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (unicode && format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
      return "an encoding of 'cmap' has form " + std::to_string(format) + ", which cannot be read";
    std::uint64_t length = r.U16(cmap.offset + sub + 2);
    if (format == 12 || format == 13) {
      if (sub + 16 > cmap.length) return "an encoding of 'cmap' is cut";
      length = r.U32(cmap.offset + sub + 4);
    }
    if (sub + length > cmap.length) return "an encoding of 'cmap' runs past its end";
    if (format == 4) {
      if (std::string damage = CheckSegments(r, cmap.offset + sub, length); !damage.empty()) return damage;
    }
    // The other forms' lookups: 256 bytes, a run of entries, or groups, all inside the map.
    const std::uint64_t at0 = cmap.offset + sub;
    const bool whole = format == 0    ? length >= 6 + 256
                       : format == 6  ? length >= 10 && 10 + 2ull * r.U16(at0 + 8) <= length
                       : format >= 12 ? length >= 16 && 16 + 12ull * r.U32(at0 + 12) <= length
                                      : true;
    if (!whole) return "an encoding of 'cmap' is shorter than its entries";
  }
  return {};
}

// A simple outline: contour ends, instructions, then one flag per point (with repeats) and the
// x and y coordinates they size, all before `end`.
std::string CheckSimpleGlyph(const Reader& r, std::uint64_t at, std::uint64_t end, std::uint32_t contours) {
  if (at + 2ull * contours + 2 > end) return "is cut in its contours";
  std::uint64_t points = 0;
  for (std::uint32_t c = 0; c < contours; ++c) {
    const std::uint64_t last = r.U16(at + 2ull * c);
    if (c > 0 && last + 1 < points) return "has contours out of order";
    points = last + 1;
  }
  at += 2ull * contours;
  at += 2 + r.U16(at);  // instructions
  std::uint64_t xBytes = 0, yBytes = 0;
  for (std::uint64_t p = 0; p < points;) {
    if (at >= end) return "is cut in its flags";
    const std::uint32_t flag = r.bytes()[at++];
    std::uint64_t count = 1;
    if (flag & 8) {
      if (at >= end) return "is cut in its flags";
      count += r.bytes()[at++];
    }
    if (p + count > points) count = points - p;
    xBytes += count * ((flag & 2) ? 1 : (flag & 16) ? 0 : 2);
    yBytes += count * ((flag & 4) ? 1 : (flag & 32) ? 0 : 2);
    p += count;
  }
  if (at + xBytes + yBytes > end) return "is cut in its points";
  return {};
}

// A composite outline: parts, each a flag word, a glyph and its placement, before `end`.
std::string CheckCompositeGlyph(const Reader& r, std::uint64_t at, std::uint64_t end, std::uint64_t glyphs,
                                std::vector<std::uint32_t>& parts) {
  for (;;) {
    if (at + 4 > end) return "is cut in its parts";
    const std::uint32_t flags = r.U16(at);
    const std::uint32_t part = r.U16(at + 2);
    if (part >= glyphs) return "is made of a glyph the font does not have";
    // Parts placed by matching points rather than by offsets are not drawn by the rasteriser.
    if (!(flags & 2)) return "places a part by its points, which cannot be drawn";
    parts.push_back(part);
    at += 4 + ((flags & 1) ? 4 : 2);
    if (flags & 8)
      at += 2;
    else if (flags & 0x40)
      at += 4;
    else if (flags & 0x80)
      at += 8;
    if (at > end) return "is cut in its parts";
    if (!(flags & 0x20)) return {};
  }
}

constexpr int kMaxPartDepth = 8;

// How deeply `g`'s parts nest (0: no parts), past kMaxPartDepth reported as one more; the
// recursion stops there, so it stays shallow whatever the font says.
int PartDepth(const std::vector<std::vector<std::uint32_t>>& parts, std::vector<int>& depth, std::uint32_t g,
              int level) {
  if (level > kMaxPartDepth) return kMaxPartDepth + 1;
  if (depth[g] >= 0) return depth[g];
  int deepest = 0;
  for (std::uint32_t p : parts[g]) deepest = std::max(deepest, 1 + PartDepth(parts, depth, p, level + 1));
  deepest = std::min(deepest, kMaxPartDepth + 1);
  depth[g] = deepest;
  return deepest;
}

}  // namespace

std::string CheckFontTables(std::span<const std::uint8_t> bytes) {
  const Reader r(bytes);
  if (!r.Has(0, 12)) return "the file is " + std::to_string(bytes.size()) + " bytes, too short for a font";
  std::uint64_t start = 0;
  if (r.U32(0) == MakeTag("ttcf")) {
    if (!r.Has(0, 16)) return "the collection's header is cut";
    start = r.U32(12);
    if (!r.Has(start, 12)) return "the collection's first font lies outside the file";
  }
  const std::uint32_t version = r.U32(start);
  if (version != 0x00010000 && version != MakeTag("true") && version != MakeTag("OTTO"))
    return "no TrueType header";
  const std::uint32_t numTables = r.U16(start + 4);
  if (!r.Has(start + 12, 16ull * numTables)) return "the table directory is cut";
  std::map<std::uint32_t, Table> tables;
  for (std::uint32_t i = 0; i < numTables; ++i) {
    const std::uint64_t at = start + 12 + 16ull * i;
    const Table t{r.U32(at + 8), r.U32(at + 12)};
    if (!r.Has(t.offset, t.length)) return "table " + Tag(r.U32(at)) + " runs past the end of the file";
    tables.emplace(r.U32(at), t);
  }
  for (const char* name : {"cmap", "head", "hhea", "hmtx", "maxp"}) {
    if (!tables.contains(MakeTag(name))) return std::string("no '") + name + "' table";
  }
  const Table& head = tables[MakeTag("head")];
  const Table& hhea = tables[MakeTag("hhea")];
  const Table& maxp = tables[MakeTag("maxp")];
  const Table& hmtx = tables[MakeTag("hmtx")];
  if (head.length < 54) return "table 'head' is too short";
  if (hhea.length < 36) return "table 'hhea' is too short";
  if (maxp.length < 6) return "table 'maxp' is too short";
  const std::uint64_t glyphs = r.U16(maxp.offset + 4);
  const std::uint64_t metrics = r.U16(hhea.offset + 34);
  if (metrics == 0 || metrics > glyphs) return "tables 'hhea' and 'maxp' disagree on the glyphs";
  if (4 * metrics + 2 * (glyphs - metrics) > hmtx.length) return "table 'hmtx' is shorter than its glyphs";
  if (std::string cmap = CheckCmap(r, tables[MakeTag("cmap")]); !cmap.empty()) return cmap;

  // The rasteriser reads outlines from 'glyf' whenever there is one, whatever the header says.
  const auto loca = tables.find(MakeTag("loca"));
  const auto glyf = tables.find(MakeTag("glyf"));
  // Outlines in 'CFF ' are refused: the rasteriser's reader of them trusts the file too far.
  if (glyf == tables.end() && tables.contains(MakeTag("CFF "))) return "outlines in 'CFF ' are not read";
  if (loca == tables.end() || glyf == tables.end()) return "no 'loca' or 'glyf' table";
  const bool longOffsets = r.U16(head.offset + 50) != 0;
  const std::uint64_t entry = longOffsets ? 4 : 2;
  if ((glyphs + 1) * entry > loca->second.length) return "table 'loca' is shorter than its glyphs";
  // Every glyph's outline lies inside 'glyf', in order, with at least its header.
  std::vector<std::uint64_t> offsets(glyphs + 1);
  for (std::uint64_t g = 0; g <= glyphs; ++g) {
    const std::uint64_t at = loca->second.offset + g * entry;
    offsets[g] = longOffsets ? r.U32(at) : 2ull * r.U16(at);
    if (offsets[g] > glyf->second.length) return "glyph " + std::to_string(g) + " lies outside table 'glyf'";
    if (g > 0 && offsets[g] < offsets[g - 1]) return "table 'loca' is out of order";
    if (g > 0 && offsets[g] != offsets[g - 1] && offsets[g] - offsets[g - 1] < 10)
      return "glyph " + std::to_string(g - 1) + " is shorter than its header";
  }
  // Each outline whole within its own bytes, and composites that end: the rasteriser follows
  // their parts without a depth limit.
  std::vector<std::vector<std::uint32_t>> parts(glyphs);
  for (std::uint64_t g = 0; g < glyphs; ++g) {
    if (offsets[g] == offsets[g + 1]) continue;
    const std::uint64_t at = glyf->second.offset + offsets[g];
    const std::uint64_t end = glyf->second.offset + offsets[g + 1];
    const std::string glyph = "glyph " + std::to_string(g);
    const auto contours = static_cast<std::int16_t>(r.U16(at));
    if (static_cast<std::int16_t>(r.U16(at + 2)) > static_cast<std::int16_t>(r.U16(at + 6)) ||
        static_cast<std::int16_t>(r.U16(at + 4)) > static_cast<std::int16_t>(r.U16(at + 8)))
      return glyph + " has a box inside out";
    std::string damage = contours >= 0
                             ? CheckSimpleGlyph(r, at + 10, end, static_cast<std::uint32_t>(contours))
                             : CheckCompositeGlyph(r, at + 10, end, glyphs, parts[g]);
    if (!damage.empty()) return glyph + " " + damage;
  }
  // Composites at most a few levels deep: a loop of parts would never end.
  std::vector<int> depth(glyphs, -1);
  for (std::uint64_t g = 0; g < glyphs; ++g) {
    if (PartDepth(parts, depth, static_cast<std::uint32_t>(g), 0) > kMaxPartDepth)
      return "glyph " + std::to_string(g) + " is made of parts nested too deep, or in a loop";
  }
  return {};
}

}  // namespace engine
