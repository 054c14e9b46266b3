// The template line scanner.
#include "reports/template_line.h"

#include <charconv>

#include "reports/template_error.h"
#include "util/ascii.h"

namespace reports {

// Cuts a template line into words, quoted texts and bracketed expressions, each with an optional
// key, and converts number and colour texts. One position moves along the line: the quoted-text
// reader advances it itself, while the bracket search returns an index from which the splitter
// moves on. Syntax errors go to the reader's fail, and the code after such a call relies on it not
// returning. An unknown colour is instead returned as no value, for the caller to judge.
std::vector<Token> LineReader::split(std::string_view text) const {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (true) {
    while (pos < text.size() && util::isBlankChar(text[pos])) ++pos;
    if (pos >= text.size()) return tokens;
    Token token;
    // A key=value option: the key is a run of letters before "=".
    std::size_t keyEnd = pos;
    while (keyEnd < text.size() && util::isAsciiLetter(text[keyEnd])) ++keyEnd;
    // The "=" must follow the letters directly: width=20 gives the key "width" and the value "20",
    // while size2=5 stays one word without a key. Until a key is found the position has not moved,
    // so the word is read from its start.
    if (keyEnd > pos && keyEnd < text.size() && text[keyEnd] == '=') {
      token.key = util::toLowerAscii(text.substr(pos, keyEnd - pos));
      pos = keyEnd + 1;
      // Without this check, "width= 20" would yield an empty value and a separate word.
      if (pos >= text.size() || util::isBlankChar(text[pos])) fail("the option " + token.key + "= has no value");
    }
    if (text[pos] == '"') {
      token.kind = Token::Kind::kString;
      token.value = quoted(text, pos);
    } else if (text[pos] == '[') {
      token.kind = Token::Kind::kExpression;
      const std::size_t end = closingBracket(text, pos);
      token.value = std::string(text.substr(pos + 1, end - pos - 1));
      pos = end + 1;
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !util::isBlankChar(text[pos])) ++pos;
      token.value = std::string(text.substr(start, pos - start));
    }
    tokens.push_back(std::move(token));
  }
}

std::size_t LineReader::closingBracket(std::string_view text, std::size_t open) const {
  // A "]" inside quotes does not close the expression: in [a + ']'] the last bracket is the end. A
  // doubled quote closes and reopens the text at once, so it needs no case of its own.
  char quote = 0;
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ']') {
      return i;
    }
  }
  fail("an expression without its closing ']'");
}

std::string LineReader::quoted(std::string_view text, std::size_t& pos) const {
  std::string value;
  // The position comes in on the opening quote and leaves just past the closing one.
  ++pos;
  while (true) {
    if (pos >= text.size()) fail("a text without its closing '\"'");
    if (text[pos] == '"') {
      // A doubled quote stands for one quote character: "a ""b""" is read as a "b".
      if (pos + 1 < text.size() && text[pos + 1] == '"') {
        value += '"';
        pos += 2;
        continue;
      }
      ++pos;
      return value;
    }
    value += text[pos++];
  }
}

double templateNumber(const LineReader& reader, const std::string& text, const std::string& what) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12mm" is refused, as are an empty text and "-1". The
  // decimal sign is a point whatever the server's locale.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    reader.fail(what + " must be a number of 0 or more, not '" + text + "'");
  }
  return value;
}

std::optional<Rgb> colourFromName(std::string_view name) {
  struct Named {
    std::string_view name;
    unsigned rgb;
  };
  static constexpr Named kNames[] = {
      {"black", 0x000000},  {"white", 0xFFFFFF},    {"gray", 0x808080},      {"grey", 0x808080},
      {"silver", 0xC0C0C0}, {"lightgray", 0xD3D3D3}, {"lightgrey", 0xD3D3D3}, {"red", 0xFF0000},
      {"green", 0x008000},  {"blue", 0x0000FF},     {"navy", 0x000080},      {"maroon", 0x800000},
      {"yellow", 0xFFFF00}, {"orange", 0xFFA500},   {"purple", 0x800080},    {"teal", 0x008080},
  };
  for (const Named& named : kNames) {
    if (util::equalsNoCase(named.name, name)) {
      // Red is the high byte here: orange, 0xFFA500, becomes 1, 165/255 (about 0.65) and 0.
      return Rgb{((named.rgb >> 16) & 0xFF) / 255.0, ((named.rgb >> 8) & 0xFF) / 255.0, (named.rgb & 0xFF) / 255.0};
    }
  }
  if (name.size() == 7 && name[0] == '#') {
    unsigned rgb = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + 7, rgb, 16);
    // All six digits must be hexadecimal: "#12G456" stops at the G and gives no colour.
    if (error == std::errc() && end == name.data() + 7) {
      return Rgb{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    }
  }
  return std::nullopt;
}

}  // namespace reports
