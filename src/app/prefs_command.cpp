// `skywheel prefs`: look at and change the preference store from the shell.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/commands.h"
#include "engine/prefs/prefs_folder.h"
#include "engine/prefs/prefs_store.h"

namespace skywheel {

namespace {

constexpr const char* kPrefsUsage =
    "usage: skywheel prefs list\n"
    "       skywheel prefs get KEY\n"
    "       skywheel prefs set KEY int|float|string VALUE\n"
    "       skywheel prefs delete KEY\n"
    "       skywheel prefs reset\n";

// The usage text follows only when the subcommand is missing or unknown; other errors already name
// the form or value that is wrong.
int UserError(const std::string& message, bool showUsage = false) {
  std::fprintf(stderr, "skywheel prefs: %s\n%s", message.c_str(), showUsage ? kPrefsUsage : "");
  return 1;
}

// A text as a JSON string literal, so empty texts, spaces and control characters show.
std::string Quoted(const std::string& text) {
  // The arguments keep the text on one line (-1), leave non-ASCII characters readable (false) and
  // put a replacement character for invalid UTF-8, where dump would otherwise throw.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes the shortest text that reads back as the same float: 0.1f gives "0.1", not the digits of
// its nearest double. The result goes through the suffix step below, so 3 becomes "3.0".
std::string FloatText(float value) {
  // Not-a-number and the infinities must leave before the suffix step: "inf" has neither a point
  // nor an "e" and would come out as "inf.0".
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // "-0" or "3" would read back as whole numbers (and -0 as 0): keep them floats.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Strings are quoted for list, where a tab or line break inside one would spoil the columns, and
// left raw for get, whose output a script can use as it is.
std::string ValueText(const engine::PrefsValue& value, bool quoteStrings) {
  if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&value)) return FloatText(*f);
  const auto& s = std::get<std::string>(value);
  return quoteStrings ? Quoted(s) : s;
}

// Reads a whole 32-bit number with nothing before or after it; spaces, a trailing letter or a
// value out of range give false.
bool ParseInt(const std::string& text, std::int32_t& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a minus sign but no plus, so a plus is skipped by hand. The check for a
  // second sign is needed because "+-5" would otherwise be read as -5.
  if (begin != end && *begin == '+') {
    ++begin;
    if (begin != end && (*begin == '-' || *begin == '+')) return false;
  }
  const auto result = std::from_chars(begin, end, out);
  return result.ec == std::errc() && result.ptr == end && begin != end;
}

bool ParseFloat(const std::string& text, float& out) {
  // strtof skips leading white space and would accept " 1", so that is refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  // strtof sets errno on a range error but does not clear it, so an old ERANGE would make a good
  // number fail.
  errno = 0;
  char* end = nullptr;
  // strtof in the "C" locale the command line runs in; it also reports overflow.
  out = std::strtof(text.c_str(), &end);
  // The end pointer refuses leftovers as in "1.5x", ERANGE refuses "1e39", and isfinite refuses
  // the words "inf" and "nan", which strtof accepts.
  return end == text.c_str() + text.size() && errno != ERANGE && std::isfinite(out);
}

// Returns null with the reason in error when the folder cannot be resolved. A store that is
// returned may still be locked out, so the caller has to test that too.
std::unique_ptr<engine::PrefsStore> OpenStore(const CommonOptions& options, bool readOnly,
                                              std::string& error) {
  const auto folder = engine::ResolvePrefsFolder(options.dataDir, error);
  if (!folder) return nullptr;
  return engine::PrefsStore::OpenFolder(*folder, {.readOnly = readOnly}, error);
}

// Another process kept the writers' lock past the wait: nothing was changed, and it says who.
int LockedOut(const engine::PrefsStore& store) {
  return UserError("the preferences are locked (" + store.lockedOut() + "); nothing was changed");
}

// Writes the changes and gives the exit code. A failed flush has two causes, told apart by
// lockedOut: a lock held by another process exits with 1, a failed write with 2.
int Save(engine::PrefsStore& store) {
  if (store.Flush()) return 0;
  if (!store.lockedOut().empty()) return LockedOut(store);
  std::fprintf(stderr, "skywheel prefs: could not write '%s'\n", store.location().c_str());
  return 2;
}

}  // namespace

// Works in the order words, value, store: a wrong call returns before the store is opened. The
// changing subcommands alter the store in memory and end in Save, which writes it.
int RunPrefsCommand(const std::vector<std::string>& args, const CommonOptions& options) {
  if (args.empty()) return UserError("missing subcommand", true);
  const std::string& command = args[0];
  // count leaves out the subcommand itself, hence the + 1. "prefs set K int" has 3 args where 4
  // are needed, so it reports missing arguments. The message is printed here; callers only return
  // 1.
  auto expectArgs = [&](std::size_t count, const char* form) {
    if (args.size() == count + 1) return true;
    UserError(std::string(args.size() <= count ? "missing arguments: " : "too many arguments: ") + form);
    return false;
  };

  // list and get open the store read-only; the other three need to write.
  const bool readOnly = command == "list" || command == "get";
  if (!readOnly && command != "set" && command != "delete" && command != "reset") {
    return UserError("unknown subcommand '" + command + "'", true);
  }
  if (command == "list" && !expectArgs(0, "prefs list")) return 1;
  if (command == "get" && !expectArgs(1, "prefs get KEY")) return 1;
  if (command == "set" && !expectArgs(3, "prefs set KEY int|float|string VALUE")) return 1;
  if (command == "delete" && !expectArgs(1, "prefs delete KEY")) return 1;
  if (command == "reset" && !expectArgs(0, "prefs reset")) return 1;

  // Check the value before touching the store: a typo must not change anything.
  engine::PrefsValue newValue;
  if (command == "set") {
    const std::string& type = args[2];
    const std::string& text = args[3];
    if (type == "int") {
      std::int32_t i = 0;
      if (!ParseInt(text, i)) {
        return UserError("'" + text + "' is not a whole number from " +
                         std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
                         std::to_string(std::numeric_limits<std::int32_t>::max()));
      }
      newValue = i;
    } else if (type == "float") {
      float f = 0;
      if (!ParseFloat(text, f)) return UserError("'" + text + "' is not a finite number (e.g. 0.5 or -2e3)");
      newValue = f;
    } else if (type == "string") {
      newValue = text;
    } else {
      return UserError("unknown type '" + type + "' (use int, float or string)");
    }
  }

  std::string error;
  auto store = OpenStore(options, readOnly, error);
  if (!store) return UserError(error);
  // A store can open and still be locked out, so stop before anything is changed in memory.
  if (!store->lockedOut().empty()) return LockedOut(*store);

  if (command == "list") {
    if (store->entries().empty()) {
      std::printf("no preferences stored in %s\n", store->location().c_str());
      return 0;
    }
    for (const auto& [key, value] : store->entries()) {
      std::printf("%s\t%s\t%s\n", Quoted(key).c_str(), engine::ToString(engine::TypeOf(value)),
                  ValueText(value, true).c_str());
    }
    return 0;
  }
  if (command == "get") {
    const engine::PrefsValue* value = store->Find(args[1]);
    if (!value) return UserError("no preference " + Quoted(args[1]));
    std::printf("%s\n", ValueText(*value, false).c_str());
    return 0;
  }
  if (command == "set") {
    const std::string& key = args[1];
    // A change of type is allowed but noted on stderr, since code reading the key may expect the
    // old type.
    if (const auto old = store->TypeOf(key); old && *old != engine::TypeOf(newValue)) {
      std::fprintf(stderr, "skywheel prefs: %s was a %s, now a %s\n", Quoted(key).c_str(),
                   engine::ToString(*old), engine::ToString(engine::TypeOf(newValue)));
    }
    if (!store->Set(key, newValue)) return UserError("the key " + Quoted(key) + " is not valid UTF-8");
    return Save(*store);
  }
  if (command == "delete") {
    // Deleting an absent key is a user error, and nothing is written.
    if (!store->DeleteKey(args[1])) return UserError("no preference " + Quoted(args[1]));
    return Save(*store);
  }
  // reset
  const std::size_t count = store->entries().size();
  // The count has to be taken before this call, which empties the entries it is read from.
  store->DeleteAll();
  // The success line is printed only after the emptied store has been written.
  if (const int rc = Save(*store); rc != 0) return rc;
  std::printf("removed %zu preference%s\n", count, count == 1 ? "" : "s");
  return 0;
}

}  // namespace skywheel
