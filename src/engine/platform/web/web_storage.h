#pragma once
// A folder of the browser's virtual file system kept in IndexedDB, so the preference store
// survives reloads with the same files and the same atomic writes as on a desktop. Files are
// written in memory (temporary file + rename, as everywhere); a change is copied to IndexedDB
// whole, in one transaction, so a stored file is always a complete one or the previous one.
#include <functional>
#include <string>

namespace engine::platform::web {

// Mounts IndexedDB at `folder` (created if needed) and reads what was stored there, then calls
// `ready` with true; with false when the browser refuses storage (private mode, blocked): the
// folder then only lives in memory. Returns at once; `ready` runs later, from the browser.
void MountPersistentFolder(const std::string& folder, std::function<void(bool persistent)> ready);

// Copies the folder's changes to IndexedDB when any file changed since the last copy. Cheap when
// nothing did (a look at names, sizes and times); a change seen while a copy runs is copied next.
void PersistIfChanged();

// True while a copy to IndexedDB is under way.
bool PersistInFlight();
// How many copies finished, and whether the last one failed (for tests and the page's hook).
int PersistCount();
bool PersistFailed();

}  // namespace engine::platform::web
