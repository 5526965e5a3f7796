/*
 * Mirrors one in-memory folder to IndexedDB through Emscripten's IDBFS. Mounting starts an
 * asynchronous read, whose callback records the folder's signature and reports whether storage
 * works. From then on PersistIfChanged compares a fresh signature with the last one copied and
 * starts at most one write at a time. The C++ calls and the two functions entered from JavaScript
 * share one static State. Until the first read has succeeded, persisting does nothing.
 */
#include "engine/platform/web/web_storage.h"

#include <emscripten.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine::platform::web {

namespace {
struct State {
  std::string folder;
  bool mounted = false;
  bool persistent = false;
  bool inFlight = false;
  bool failed = false;
  int count = 0;
  std::string copied;     // the folder's signature at the last copy
  std::string inFlightOf;  // the signature being copied now
  std::function<void(bool)> ready;
};

State& S() {
  static State state;
  return state;
}

// Names, sizes and modification times of every file under the folder.
std::string Signature(const std::string& folder) {
  std::string out;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    const auto size = it->file_size(e2);
    const auto time = it->last_write_time(e2).time_since_epoch().count();
    out += it->path().string() + ':' + std::to_string(static_cast<unsigned long long>(size)) + ':' +
           std::to_string(static_cast<long long>(time)) + '\n';
  }
  return out;
}
}  // namespace

extern "C" {
// Called by the browser when the first read from IndexedDB is done.
EMSCRIPTEN_KEEPALIVE void skywheel_storage_loaded(int ok) {
  State& s = S();
  s.persistent = ok != 0;
  // What was just loaded counts as already copied, so the first PersistIfChanged does not write it
  // straight back.
  s.copied = Signature(s.folder);
  if (!s.persistent) Log::Warning("storage: the browser keeps no files for this page; progress lasts until it closes");
  // Moved out before the call, so the callback may itself set a new one.
  if (auto ready = std::move(s.ready)) ready(s.persistent);
}

// Called by the browser when a copy to IndexedDB is done.
EMSCRIPTEN_KEEPALIVE void skywheel_storage_saved(int ok) {
  State& s = S();
  s.inFlight = false;
  s.failed = ok == 0;
  ++s.count;
  if (ok) {
    // This is the signature from when the copy began, not a fresh one: a file changed during the
    // copy still differs from it and is copied by the next PersistIfChanged.
    s.copied = s.inFlightOf;
  } else {
    Log::Warning("storage: saving to the browser failed; trying again at the next change");
  }
}
}

EM_JS(void, skywheel_js_mount, (const char* folder), {
  var path = UTF8ToString(folder);
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    console.warn('storage: cannot mount ' + path + ': ' + e);
    _skywheel_storage_loaded(0);
    return;
  }
  FS.syncfs(true, function(err) {
    if (err) console.warn('storage: reading from IndexedDB failed: ' + err);
    _skywheel_storage_loaded(err ? 0 : 1);
  });
});

EM_JS(void, skywheel_js_persist, (), {
  FS.syncfs(false, function(err) {
    if (err) console.warn('storage: writing to IndexedDB failed: ' + err);
    _skywheel_storage_saved(err ? 0 : 1);
  });
});

void MountPersistentFolder(const std::string& folder, std::function<void(bool persistent)> ready) {
  State& s = S();
  s.folder = folder;
  s.ready = std::move(ready);
  // State is complete before the JavaScript call, because a mount that throws calls
  // skywheel_storage_loaded from inside it.
  s.mounted = true;
  skywheel_js_mount(folder.c_str());
}

void PersistIfChanged() {
  State& s = S();
  if (!s.mounted || !s.persistent || s.inFlight) return;
  std::string now = Signature(s.folder);
  if (now == s.copied) return;
  s.inFlight = true;
  s.inFlightOf = std::move(now);
  skywheel_js_persist();
}

bool PersistInFlight() { return S().inFlight; }
int PersistCount() { return S().count; }
bool PersistFailed() { return S().failed; }

}  // namespace engine::platform::web
