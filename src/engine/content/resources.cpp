/*
 * Maps resource paths to files under one assets folder and reads them as bytes or parsed JSON. A
 * JSON request looks first at content made in memory, then goes through ReadBytes to Locate, which
 * checks the path and joins it to the root. The root, the made content and the registered cache
 * clearers share one static state. Changing the root runs those clearers, so that what was built
 * from the old folder is not served for the new one.
 */
#include "engine/content/resources.h"

#include "engine/core/json_read.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/log.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {
struct ResourceState {
  std::filesystem::path root;
  bool rootSet = false;
  // Keyed by address, so registering again under the same key replaces the function instead of
  // running two.
  std::map<const void*, void (*)()> clearers;
  std::map<std::string, nlohmann::json, std::less<>> made;
};
ResourceState& State() {
  static ResourceState s;
  return s;
}

// An empty environment variable counts as unset. The search climbs from the executable: for
// /x/build/app it tries /x/build/assets, /x/assets, then /assets. The parent of the root folder is
// the root itself, so without the break the loop would not end.
std::filesystem::path DefaultRoot() {
  if (const char* env = std::getenv("SKYWHEEL_ASSETS"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
      if (dir == dir.root_path()) break;
    }
  }
  return "assets";
}

// The map is emptied before the prototypes go, while the moved-out copy keeps the names alive for
// the loop.
void ForgetMade() {
  auto made = std::move(State().made);
  State().made.clear();
  for (const auto& entry : made) Resources::ForgetTemplate(entry.first);
}

// Resource paths are relative names inside the assets folder: no absolute paths, no "..".
bool SafeResourcePath(std::string_view p) {
  // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= p.size()) {
    const std::size_t slash = p.find('/', start);
    const std::string_view part =
        p.substr(start, slash == std::string_view::npos ? p.size() - start : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}
}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
  State().root = root;
  State().rootSet = true;
  ClearCache();
}

const std::filesystem::path& Resources::Root() {
  auto& s = State();
  if (!s.rootSet) {
    s.root = DefaultRoot();
    s.rootSet = true;
  }
  return s.root;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view resourcePath,
                                                       const std::vector<std::string>& extensions) {
  if (!SafeResourcePath(resourcePath)) return std::nullopt;
  std::error_code ec;
  for (const auto& ext : extensions) {
    // The extension is appended, not replaced, so "Road.v2" becomes "Road.v2.json".
    auto candidate = Root() / (std::string(resourcePath) + ext);
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Resources::ReadBytes(std::string_view resourcePath,
                                                              const std::vector<std::string>& extensions) {
  auto file = Locate(resourcePath, extensions);
  if (!file) return std::nullopt;
  // Opened at the end so that tellg gives the size; the seek back to 0 is then needed before
  // reading.
  std::ifstream in(*file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // Read in one go at the file's size: grown as it is read, a buffer ends up to twice the file.
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view resourcePath) {
  // Made content is handed out as a copy, so a caller can change its result without touching the
  // stored one.
  if (auto it = State().made.find(resourcePath); it != State().made.end()) return it->second;
  auto bytes = ReadBytes(resourcePath, {".json"});
  if (!bytes) {
    Log::Error("Resource not found: '" + std::string(resourcePath) + "'");
    return std::nullopt;
  }
  JsonRead read =
      ReadJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!read.ok()) {
    Log::Error("Resource '" + std::string(resourcePath) + "' is " + read.error);
    return std::nullopt;
  }
  return std::move(read.value);
}

void Resources::SetMadeJson(const std::string& resourcePath, nlohmann::json json) {
  // A fresh engine (a launch, a test) starts with nothing made.
  static const bool registered = (StaticResets::Add(&State().made, ForgetMade), true);
  (void)registered;
  State().made[resourcePath] = std::move(json);
  // Dropped after the new content is stored, so the next LoadTemplate builds from it.
  ForgetTemplate(resourcePath);
}

void Resources::RemoveMadeJson(std::string_view resourcePath) {
  if (auto it = State().made.find(resourcePath); it != State().made.end()) State().made.erase(it);
  // Runs even if nothing was made under this path, so a template built from a file is dropped too.
  ForgetTemplate(resourcePath);
}

void Resources::ClearCache() {
  for (auto& [key, clear] : State().clearers) clear();
}

void Resources::AddCacheClearer(const void* key, void (*clear)()) { State().clearers[key] = clear; }

}  // namespace engine
