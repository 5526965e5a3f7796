#pragma once
// The content validator behind `skywheel assets check`: every JSON file under the assets folder
// is parsed and handed to the checker of its kind, and every fault is collected (not just the
// first). A file's kind is its "asset" key, or else the top folder it lives in.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class AssetChecks {
 public:
  // Adds faults ("Prefabs/X.json: /children/0: ...") for one file; `resourcePath` has no extension.
  using Checker = std::function<void(const std::string& resourcePath, const nlohmann::json& data,
                                     std::vector<std::string>& faults)>;
  // Files that say "asset": `kind`, or say nothing and sit under `folder`/ (empty: by kind only).
  // Registering a kind again adds another folder to it.
  static void Register(const std::string& kind, const std::string& folder, Checker checker);

  // Files of another kind by extension (".ogg", ".frag"): `file` is the path under the assets
  // folder with its extension; the checker reads it itself (Resources::ReadBytes).
  using FileChecker = std::function<void(const std::string& file, std::vector<std::string>& faults)>;
  static void RegisterFileKind(const std::string& extension, FileChecker checker);

  struct Report {
    std::vector<std::string> faults;
    int filesChecked = 0;
  };
  // Checks every .json file under Resources::Root(), and every file of a registered extension.
  static Report CheckAll();
  // Checks one file by resource path.
  static void CheckFile(const std::string& resourcePath, std::vector<std::string>& faults);
};

}  // namespace engine
