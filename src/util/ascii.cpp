// Byte-level case folding and searching.
#include "util/ascii.h"

namespace util {

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toLowerAscii(c);
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // The length check turns the prefix match into a whole-text comparison; without it "Anna" would
  // equal "Ann".
  return a.size() == b.size() && matchesNoCaseAt(a, 0, b);
}

bool matchesNoCaseAt(std::string_view text, std::size_t at, std::string_view prefix) {
  // The offset is tested first because the subtraction is unsigned and would wrap when `at` lies
  // past the end.
  if (at > text.size() || text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (toLowerAscii(text[at + i]) != toLowerAscii(prefix[i])) return false;
  }
  return true;
}

std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // An empty needle matches at once, so a search within the text then returns `from` itself.
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (matchesNoCaseAt(text, i, needle)) return i;
  }
  return std::string_view::npos;
}

// The result is a view into the caller's text, valid only as long as that text is; a text of
// blanks alone gives an empty view.
std::string_view trimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlankChar(text[begin])) ++begin;
  while (end > begin && isBlankChar(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace util
