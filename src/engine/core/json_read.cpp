/*
 * Turns JSON text or CBOR bytes into a JsonRead, and describes foreign values briefly for
 * messages. ReadJson and ReadCbor both go through Read, which drives a SAX handler that passes
 * values on to nlohmann's DOM builder while counting open containers. When the handler returns
 * false the parse ends, and its stored error text becomes the error of the result.
 */
#include "engine/core/json_read.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Builds the value as nlohmann's own reader does, but stops at the first container that would
// go deeper than the limit: both readers descend only after start_object / start_array agree.
class DepthLimitedSax {
 public:
  // The false turns off exceptions in the DOM builder, which writes straight into `result`, so
  // that value must outlive the parse.
  DepthLimitedSax(json& result, int maxDepth) : dom_(result, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool key(json::string_t& k) { return dom_.key(k); }
  bool end_object() {
    // Leaving a container lowers the count, so siblings don't add up: [[],[]] reaches depth 2, not
    // 3.
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  // Not forwarded to dom_: the stored text and the false returned here are what Read looks at.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // nlohmann's message names the byte and the token; keep it short.
    std::string what = e.what();
    if (const auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    if (what.size() > 120) what = what.substr(0, 120) + "...";
    error_ = "not valid JSON (" + what + ")";
    (void)position;
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  bool Enter() {
    // Counts before the builder sees the container, so with a limit of 2 the third bracket of [[[
    // is refused and not built.
    if (++depth_ > maxDepth_) {
      error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    return true;
  }
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int maxDepth_;
  int depth_ = 0;
  std::string error_;
};

template <class Iterator>
JsonRead Read(Iterator first, Iterator last, nlohmann::json::input_format_t format, int maxDepth) {
  JsonRead read;
  DepthLimitedSax sax(read.value, maxDepth);
  bool done = false;
  try {
    done = json::sax_parse(first, last, &sax, format, /*strict=*/true);
  } catch (const json::exception& e) {
    // Reached only through reader paths that throw instead of reporting (none known).
    read.error = std::string("not valid JSON (") + e.what() + ")";
  }
  if (!done || !sax.error().empty()) {
    if (read.error.empty()) read.error = sax.error().empty() ? "not valid JSON" : sax.error();
    // A failed parse may have left a half-built value behind, so it is replaced by the discarded
    // marker.
    read.value = json(json::value_t::discarded);
  }
  return read;
}

}  // namespace

JsonRead ReadJson(std::string_view text, int maxDepth) {
  return Read(text.begin(), text.end(), json::input_format_t::json, maxDepth);
}

JsonRead ReadCbor(std::span<const std::uint8_t> bytes, int maxDepth) {
  JsonRead read = Read(bytes.begin(), bytes.end(), json::input_format_t::cbor, maxDepth);
  // Swaps just the 14 characters of "not valid JSON", so the detail in brackets survives; a depth
  // error lacks that prefix and passes unchanged.
  if (!read.ok() && read.error.starts_with("not valid JSON")) {
    read.error = "not valid CBOR" + read.error.substr(14);
  }
  return read;
}

std::string JsonExcerpt(const nlohmann::json& value, std::size_t maxChars) {
  switch (value.type()) {
    case json::value_t::object:
      return "an object of " + std::to_string(value.size()) + (value.size() == 1 ? " member" : " members");
    case json::value_t::array:
      return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " item" : " items");
    case json::value_t::binary:
      return "binary data";
    case json::value_t::discarded:
      return "nothing";
    default:
      break;
  }
  std::string text;
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    // The cut counts bytes and can split a UTF-8 character; the replace handler then writes a
    // substitute where a strict dump would throw.
    text = json(s.size() > maxChars ? s.substr(0, maxChars) : s).dump(-1, ' ', false, json::error_handler_t::replace);
    // Puts the dots inside the closing quote: with maxChars 3, abcdef becomes "abc...". Quotes,
    // escapes and dots come on top of the limit.
    if (s.size() > maxChars) text.insert(text.size() - 1, "...");
    return text;
  }
  text = value.dump();
  if (text.size() > maxChars) text = text.substr(0, maxChars) + "...";
  return text;
}

}  // namespace engine
