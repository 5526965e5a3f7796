#pragma once
// Whole-file reads and crash-safe whole-file writes for small data files the game must not lose.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Writes `content` to `path` so that a crash or kill at any instant leaves either the old or the
// new file, never a torn one: a temporary file in the same folder is written and synced, renamed
// over `path`, and the folder is synced. On failure says why in `error` (naming the path).
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& content, std::string& error);

// The prefix of the temporary files WriteFileAtomically leaves behind if it is killed.
std::string AtomicTempPrefix(const std::filesystem::path& path);
// Removes temporary files a killed writer of `path` left behind.
void RemoveStaleTempFiles(const std::filesystem::path& path);

enum class ReadStatus { Ok, Missing, Failed };
// Reads a whole file of at most `maxBytes`; a larger file is a failure.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& content,
                         std::string& error);

// Moves (or copies, keeping the original in place) `path` to a free name beside it,
// "<name>.<tag>-<UTC time>[-N]". Returns the new path; on failure nothing and `error`.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path, const std::string& tag,
                                              bool copy, std::string& error);

}  // namespace engine
