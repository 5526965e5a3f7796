// The renderer's shaders checked ahead of play (`skywheel assets check`): each shader and each
// variant drawing may ask for, through the same describe, variant and build steps as drawing.
#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_types.h"

namespace engine {

int GlRenderer::CheckShaders(std::vector<std::string>& faults) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Resources::Root() / "Shaders", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() == ".frag") names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  // What describing or building logged is the reason (GL's own compiler message).
  const auto errorsSince = [](std::size_t from) {
    std::string why;
    const auto& log = Log::Captured();
    for (std::size_t i = from; i < log.size(); ++i) {
      if (log[i].level == LogLevel::Error) why += (why.empty() ? "" : "; ") + log[i].message;
    }
    return why;
  };
  // Each shader read once, which also finds the passes whose define scene shaders fold in.
  std::map<std::string, std::string> unreadable;
  std::vector<Program*> passes;
  for (const auto& name : names) {
    const std::size_t before = Log::Captured().size();
    Program* p = GetProgram(name);
    if (!p) unreadable[name] = errorsSince(before);
    if (p && !p->foldsInto.empty()) passes.push_back(p);
  }
  std::size_t seen = 0;
  const auto fault = [&](const std::string& what, std::string why) {
    if (why.empty()) why = errorsSince(seen);
    faults.push_back(what + ": " + (why.empty() ? "cannot be built" : why));
  };
  int built = 0;
  for (const auto& name : names) {
    seen = Log::Captured().size();
    Program* base = GetProgram(name);
    if (!base || !Build(*base)) {
      fault("Shaders/" + name, base ? std::string() : unreadable[name]);
      continue;
    }
    ++built;
    std::vector<Program*> folds{nullptr};
    for (Program* pass : passes) {
      if (base->Knows(pass->foldsInto)) folds.push_back(pass);
    }
    for (Program* fold : folds) {
      foldProgram_ = fold;
      for (unsigned flags = 1; flags < base->variants.size(); ++flags) {
        if ((flags & kTextured && !base->Knows("TEXTURED")) ||
            (flags & kShadows && !base->Knows("SHADOWS")) || (flags & kFolded && !fold) ||
            (!(flags & kFolded) && fold))
          continue;
        seen = Log::Captured().size();
        Variant(base, flags);
        const Program* variant = base->variants[flags];
        if (!variant || variant->id == 0) {
          std::string defines = variant ? variant->defines : std::string();
          std::replace(defines.begin(), defines.end(), '\n', ' ');
          fault("Shaders/" + name + " with " + defines, {});
        } else {
          ++built;
        }
      }
    }
    foldProgram_ = nullptr;
  }
  return built;
}

}  // namespace engine
