// Statement texts for messages and UTF-8 lengths.
#include "db/sql_text.h"

namespace db {

std::string statementForMessage(std::string_view sql) {
  constexpr std::size_t kMaxShown = 240;
  std::string out;
  bool inLiteral = false;
  // The limit counts output bytes, so a long literal uses up little of it. It is tested before
  // each step, and an opening quote with its ellipsis can overshoot by three bytes.
  for (std::size_t i = 0; i < sql.size() && out.size() < kMaxShown; ++i) {
    const char c = sql[i];
    if (c == '\'') {
      // Without this, 'O''Brien' would appear as two literals; it comes out as one.
      if (inLiteral && i + 1 < sql.size() && sql[i + 1] == '\'') {
        ++i;  // a doubled quote inside the literal
        continue;
      }
      if (!inLiteral) out += "'\xE2\x80\xA6";  // the opening quote and an ellipsis
      else out += '\'';
      inLiteral = !inLiteral;
      continue;
    }
    if (inLiteral) continue;
    out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  }
  // Closes a literal that the length limit or the end of the text cut off.
  if (inLiteral) out += '\'';
  if (out.size() >= kMaxShown) out += " ...";
  return out;
}

std::size_t utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t width = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A character cut off at the end counts by bytes, which also keeps the loop below inside the
    // text.
    if (i + width > text.size()) width = 1;
    for (std::size_t k = 1; k < width; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        // Just the lead byte is consumed, so C3 A9 counts one but C3 41 counts two.
        width = 1;
        break;
      }
    }
    i += width;
    ++count;
  }
  return count;
}

}  // namespace db
