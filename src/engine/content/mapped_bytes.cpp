/*
 * Holds a file's bytes either as a read-only mapping or in an owned vector, with data_ and size_
 * describing whichever is in use. Open tries the mapping first and falls back to reading. Moving
 * hands the bytes over and leaves the source empty, so a mapping is unmapped once, by its last
 * holder.
 */
#include "engine/content/mapped_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <utility>

namespace engine {

// data_ and size_ are declared before owned_, so they are initialised from `bytes` before it is
// moved away.
MappedBytes::MappedBytes(std::vector<std::uint8_t> bytes)
    : data_(bytes.data()), size_(bytes.size()), owned_(std::move(bytes)) {}

MappedBytes::MappedBytes(MappedBytes&& other) noexcept { *this = std::move(other); }

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
  if (this == &other) return *this;
  Release();
  // A vector's storage stays where it is when the vector moves, so data_ still points into it.
  owned_ = std::move(other.owned_);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  // Clearing this flag keeps the source's destructor from unmapping pages that now belong here.
  mapped_ = std::exchange(other.mapped_, false);
  return *this;
}

MappedBytes::~MappedBytes() { Release(); }

void MappedBytes::Release() {
  if (mapped_) munmap(const_cast<std::uint8_t*>(data_), size_);
  mapped_ = false;
  data_ = nullptr;
  size_ = 0;
  owned_.clear();
}

std::optional<MappedBytes> MappedBytes::Open(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // mmap rejects a length of zero, so an empty file goes on to the reading path.
  if (regular && st.st_size > 0) {
    void* at = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // A mapping outlives its descriptor, which can be closed straight away.
    if (at != MAP_FAILED) {
      ::close(fd);
      MappedBytes out;
      out.data_ = static_cast<const std::uint8_t*>(at);
      out.size_ = static_cast<std::size_t>(st.st_size);
      out.mapped_ = true;
      return out;
    }
  }
  ::close(fd);
  if (!regular) return std::nullopt;
  // No mapping here (an empty file, or a file system without it): read the bytes.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  if (!bytes.empty() &&
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return std::nullopt;
  return MappedBytes(std::move(bytes));
}

}  // namespace engine
