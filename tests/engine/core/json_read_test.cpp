// Reading outside JSON and CBOR: depth limits, clear errors, short excerpts.
#include "engine/core/json_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts depth opening and closing characters around inner: Nested(2, '[', ']', "1") gives [[1]].
std::string Nested(int depth, char open, char close, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), open) + inner + std::string(static_cast<std::size_t>(depth), close);
}

// The same for objects, where each level also needs a key: a depth of 2 gives {"a":{"a":1}}.
std::string NestedObjects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"a\":";
  s += "1";
  s += std::string(static_cast<std::size_t>(depth), '}');
  return s;
}

TEST(JsonRead, TextTable) {
  struct Case {
    std::string text;
    const char* error;  // prefix; nullptr when the read succeeds
  };
  // The limit itself is allowed: 128 levels pass and 129 fail. The text that is never closed must
  // report its depth and not its missing end. "[1, 2" has five characters, so its end is noticed
  // at column 6.
  const Case cases[] = {
      {R"({"a": [1, 2.5, "x", null, true]})", nullptr},
      {Nested(engine::kJsonMaxDepth, '[', ']', "1"), nullptr},
      {Nested(engine::kJsonMaxDepth + 1, '[', ']', "1"), "nested deeper than 128 levels"},
      {Nested(50000, '[', ']', ""), "nested deeper than 128 levels"},
      {NestedObjects(50000), "nested deeper than 128 levels"},
      {std::string(200000, '['), "nested deeper than 128 levels"},  // and never closed
      {"[1, 2", "not valid JSON (parse error at line 1, column 6"},
      {"", "not valid JSON"},
      {"{} trailing", "not valid JSON"},
  };
  for (const auto& c : cases) {
    const auto read = engine::ReadJson(c.text);
    // Only the start of the text is shown on failure, because some rows are hundreds of thousands
    // of characters long.
    SCOPED_TRACE(c.text.substr(0, 40));
    if (!c.error) {
      EXPECT_TRUE(read.ok()) << read.error;
      EXPECT_FALSE(read.value.is_discarded());
    } else {
      EXPECT_TRUE(read.error.starts_with(c.error)) << read.error;
      EXPECT_TRUE(read.value.is_discarded());
      // The message must stay short however long the input is, so it can't quote the whole text.
      EXPECT_LT(read.error.size(), 200u);
    }
  }
}

TEST(JsonRead, CborIsLimitedToo) {
  const auto ok = nlohmann::json::to_cbor(nlohmann::json{{"k", {1, 2, 3}}});
  EXPECT_TRUE(engine::ReadCbor(ok).ok());
  std::vector<std::uint8_t> deep(100000, 0x81);  // arrays of one item, nested
  // Ends the nesting with a plain number, so the data is well formed and only its depth is at
  // fault.
  deep.push_back(0x01);
  const auto read = engine::ReadCbor(deep);
  EXPECT_EQ(read.error, "nested deeper than 128 levels");
  std::vector<std::uint8_t> cut = ok;
  // Without its last byte the inner array is one item short, so the data ends too early.
  cut.pop_back();
  EXPECT_TRUE(engine::ReadCbor(cut).error.starts_with("not valid CBOR")) << engine::ReadCbor(cut).error;
}

TEST(JsonRead, ExcerptsStayShort) {
  nlohmann::json big = nlohmann::json::array();
  for (int i = 0; i < 1000; ++i) big.push_back(i);
  // Containers are described by their size alone, with "item" or "member" in the singular for one.
  EXPECT_EQ(engine::JsonExcerpt(big), "an array of 1000 items");
  EXPECT_EQ(engine::JsonExcerpt(nlohmann::json{{"a", 1}}), "an object of 1 member");
  // Keeps the first 40 characters and puts the dots inside the quotes, so 5000 characters shrink
  // to 45.
  EXPECT_EQ(engine::JsonExcerpt(nlohmann::json(std::string(5000, 'x'))), "\"" + std::string(40, 'x') + "...\"");
  EXPECT_EQ(engine::JsonExcerpt(nlohmann::json(7)), "7");
  EXPECT_EQ(engine::JsonExcerpt(nlohmann::json("v")), "\"v\"");
}

}  // namespace
