/*
 * Finds files under the assets root and runs the checker registered for each, gathering faults as
 * text instead of stopping at the first bad file. Register and RegisterFileKind fill two
 * function-local maps, one by asset kind and one by file extension, so registration has to happen
 * before CheckAll. CheckAll lists and sorts the files, sends JSON through CheckFile, which picks a
 * checker from the content or the folder, and hands other files straight to their extension's
 * checker.
 */
#include "engine/content/asset_check.h"

#include "engine/core/json_read.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/content/resources.h"

namespace engine {

using nlohmann::json;

namespace {
struct Entry {
  std::vector<std::string> folders;
  AssetChecks::Checker checker;
};
// A function-local static is built on first use, so registration works even during static
// initialisation of another source file.
std::map<std::string, Entry>& Checkers() {
  static std::map<std::string, Entry> checkers;
  return checkers;
}
}  // namespace

std::map<std::string, AssetChecks::FileChecker>& FileCheckers() {
  static std::map<std::string, AssetChecks::FileChecker> checkers;
  return checkers;
}

void AssetChecks::RegisterFileKind(const std::string& extension, FileChecker checker) {
  FileCheckers()[extension] = std::move(checker);
}

void AssetChecks::Register(const std::string& kind, const std::string& folder, Checker checker) {
  Entry& e = Checkers()[kind];
  // The latest checker replaces the earlier one for all folders of the kind, while folders add up
  // without duplicates.
  e.checker = std::move(checker);
  if (!folder.empty() && std::find(e.folders.begin(), e.folders.end(), folder) == e.folders.end())
    e.folders.push_back(folder);
}

void AssetChecks::CheckFile(const std::string& resourcePath, std::vector<std::string>& faults) {
  const std::string file = resourcePath + ".json";
  auto located = Resources::Locate(resourcePath, {".json"});
  if (!located) {
    faults.push_back(file + ": not found");
    return;
  }
  std::ifstream in(*located, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const JsonRead read = ReadJson(text);
  if (!read.ok()) {
    faults.push_back(file + ": " + read.error);
    return;
  }
  const json& data = read.value;
  const Entry* entry = nullptr;
  if (data.is_object() && data.contains("asset")) {
    if (!data["asset"].is_string()) {
      faults.push_back(file + ": /asset: expected the name of an asset kind");
      return;
    }
    auto it = Checkers().find(data["asset"].get<std::string>());
    if (it == Checkers().end()) {
      faults.push_back(file + ": /asset: unknown asset kind '" + data["asset"].get<std::string>() + "'");
      return;
    }
    entry = &it->second;
  } else {
    const std::string top = resourcePath.substr(0, resourcePath.find('/'));
    for (const auto& [kind, e] : Checkers()) {
      // "Prefabs/X" has the top folder "Prefabs" and can match; a file directly in the root has no
      // slash, so top equals the whole path and no folder applies.
      if (resourcePath.size() > top.size() &&
          std::find(e.folders.begin(), e.folders.end(), top) != e.folders.end())
        entry = &e;
    }
  }
  // A file that matches no kind passes once its JSON parses.
  if (entry) entry->checker(resourcePath, data, faults);
}

AssetChecks::Report AssetChecks::CheckAll() {
  Report report;
  const auto& root = Resources::Root();
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    report.faults.push_back(root.string() + ": the assets folder does not exist");
    return report;
  }
  std::vector<std::string> paths;
  std::vector<std::string> others;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string rel = std::filesystem::relative(it->path(), root, ec).generic_string();
    const std::string ext = it->path().extension().string();
    if (ext == ".json") {
      // Drops the five characters of ".json", since CheckFile expects a path without extension and
      // adds it back.
      rel.resize(rel.size() - 5);
      paths.push_back(rel);
    } else if (auto c = FileCheckers().find(ext); c != FileCheckers().end() && c->second) {
      others.push_back(rel);
    }
  }
  if (ec) report.faults.push_back(root.string() + ": " + ec.message());
  // Directory iteration has no specified order; sorting keeps the report the same from run to run.
  std::sort(paths.begin(), paths.end());
  std::sort(others.begin(), others.end());
  for (const auto& p : paths) {
    CheckFile(p, report.faults);
    ++report.filesChecked;
  }
  for (const auto& file : others) {
    FileCheckers()[std::filesystem::path(file).extension().string()](file, report.faults);
    ++report.filesChecked;
  }
  return report;
}

}  // namespace engine
