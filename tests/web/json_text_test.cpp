// The answers' JSON writer writes exactly what the general writer writes, for every kind of
// value and for text that needs escapes or holds invalid UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/json_text.h"

namespace {

std::string expected(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonText, WritesWhatTheGeneralWriterWrites) {
  const std::vector<std::string> texts = {
      "",
      "plain <div class=\"q-pi\" data-cap=\"Board &amp; staff\">",
      "back\\slash and \"quotes\"",
      std::string("controls \b\f\n\r\t \x01\x1f and \x7f", 23),
      std::string("a nul \0 inside", 14),
      "Zürich, 東京, 🙂",
      // Not UTF-8: overlong, surrogate, cut short, past U+10FFFF, stray continuation, bad lead.
      "over\xC0\x80long", "sur\xED\xA0\x80rogate", "cut \xE2\x82", "big \xF4\x90\x80\x80", "stray \x80 byte",
      "lead \xF5\x80\x80\x80", "end \xC3",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(web::jsonText(text), expected(text)) << text;
    const nlohmann::json nested = {{"updates", {{{"id", "Planner1"}, {"html", text}}}}, {text, 1}};
    EXPECT_EQ(web::jsonText(nested), expected(nested)) << text;
  }
  const nlohmann::json others = {{"b", true},       {"n", nullptr},         {"i", -42},
                                 {"u", 7u},         {"d", 2.5},             {"a", nlohmann::json::array()},
                                 {"o", nlohmann::json::object()}, {"l", {1, "two", {{"three", 3}}}}};
  EXPECT_EQ(web::jsonText(others), expected(others));
}

}  // namespace
