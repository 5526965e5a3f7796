#include "engine/ui/font_tables.h"

#include <map>
#include <string_view>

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
    std::uint64_t length = r.U16(cmap.offset + sub + 2);
    if (format == 12 || format == 13) {
      if (sub + 16 > cmap.length) return "an encoding of 'cmap' is cut";
      length = r.U32(cmap.offset + sub + 4);
    }
    if (sub + length > cmap.length) return "an encoding of 'cmap' runs past its end";
    if (format == 4 && (length < 14 || 16 + 4ull * r.U16(cmap.offset + sub + 6) > length))
      return "an encoding of 'cmap' is shorter than its segments";
  }
  return {};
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

  if (version == MakeTag("OTTO")) return {};  // outlines in 'CFF ', read with their own bounds
  const auto loca = tables.find(MakeTag("loca"));
  const auto glyf = tables.find(MakeTag("glyf"));
  if (loca == tables.end() || glyf == tables.end()) return "no 'loca' or 'glyf' table";
  const bool longOffsets = r.U16(head.offset + 50) != 0;
  const std::uint64_t entry = longOffsets ? 4 : 2;
  if ((glyphs + 1) * entry > loca->second.length) return "table 'loca' is shorter than its glyphs";
  // Every glyph's outline lies inside 'glyf', in order, with at least its header.
  std::uint64_t previous = 0;
  for (std::uint64_t g = 0; g <= glyphs; ++g) {
    const std::uint64_t at = loca->second.offset + g * entry;
    const std::uint64_t offset = longOffsets ? r.U32(at) : 2ull * r.U16(at);
    if (offset > glyf->second.length) return "glyph " + std::to_string(g) + " lies outside table 'glyf'";
    if (g > 0 && offset < previous) return "table 'loca' is out of order";
    if (g > 0 && offset != previous && offset - previous < 10)
      return "glyph " + std::to_string(g - 1) + " is shorter than its header";
    previous = offset;
  }
  return {};
}

}  // namespace engine
