// Reading one line of a report template: its words, "quoted texts", [expressions] and
// key=value options, and the numbers and colours written in them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_template.h"
#include "reports/template_error.h"

namespace reports {

// One piece of a line.
struct Token {
  enum class Kind { kWord, kString, kExpression };
  Kind kind = Kind::kWord;
  std::string key;    // for key=value options; empty otherwise
  std::string value;  // the word, the string without its quotes, or the expression without brackets
};

// The line being read, for its messages and its scanning.
class LineReader {
 public:
  LineReader(std::string source, int line) : source_(std::move(source)), line_(line) {}

  [[noreturn]] void fail(const std::string& what) const { throw TemplateError(source_, line_, what); }
  const std::string& source() const { return source_; }
  int line() const { return line_; }

  // The line's tokens after its first word. Throws TemplateError for an unclosed quote or
  // bracket, or an option without a value.
  std::vector<Token> split(std::string_view text) const;

  // The "]" that closes the "[" at `open`, passing over quoted texts inside.
  std::size_t closingBracket(std::string_view text, std::size_t open) const;

 private:
  std::string quoted(std::string_view text, std::size_t& pos) const;

  std::string source_;
  int line_;
};

// A number of 0 or more; TemplateError naming `what` otherwise.
double templateNumber(const LineReader& reader, const std::string& text, const std::string& what);

// A colour written as #RRGGBB or by name (black, white, gray, silver, lightgray, red, green,
// blue, navy, maroon, yellow, orange, purple, teal); nullopt for anything else.
std::optional<Rgb> colourFromName(std::string_view name);

}  // namespace reports
