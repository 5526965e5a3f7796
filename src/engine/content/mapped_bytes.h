#pragma once
// A file's bytes mapped read-only into memory: only the pages that are read take up memory, and
// they are the file's own (a font's glyph outlines for the few glyphs drawn, not the whole font).
// Where the file cannot be mapped, its bytes are read instead; bytes made in code are held as they are.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class MappedBytes {
 public:
  explicit MappedBytes(std::vector<std::uint8_t> bytes);
  MappedBytes(MappedBytes&& other) noexcept;
  MappedBytes& operator=(MappedBytes&& other) noexcept;
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  ~MappedBytes();

  // Nothing when the file cannot be opened.
  static std::optional<MappedBytes> Open(const std::filesystem::path& file);

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  bool mapped() const { return mapped_; }

 private:
  MappedBytes() = default;
  void Release();
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::vector<std::uint8_t> owned_;
};

}  // namespace engine
