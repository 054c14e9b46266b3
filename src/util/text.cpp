// Small text helpers over separated lists, numbers, blanks and words.
#include "util/text.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "util/ascii.h"

namespace util {

// Stateless helpers that read a text and return new values; only SortLines changes its argument.
// The field functions share one quoting rule: GetField and SplitFields both cut fields with
// fieldFrom, and CountFields counts separators by the same rule, so their numbers agree. The
// decimal helpers all rest on parseDecimal, while FirstInteger collects its digits itself.
std::string TextBetween(char open, char close, std::string_view text) {
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  // Starting one past `open` lets the same character serve as both ends.
  const std::size_t end = text.find(close, start + 1);
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(start + 1, end - start - 1));
}

namespace {

// The field that starts at `i` (outside quotes), with `i` left on the separator that ends
// it (or at the end of the text).
std::string fieldFrom(std::string_view text, char separator, std::size_t& i) {
  const std::size_t n = text.size();
  bool quoted = false;
  std::string field;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      // A doubled quote adds one quote character and leaves the quoted state alone.
      if (i + 1 < n && text[i + 1] == '"') ++i;
      else quoted = !quoted;
      field += '"';
    } else if (c == separator && !quoted) {
      break;
    } else {
      field += c;
    }
  }
  // The outer quotes are removed before trimming, so a blank outside them keeps them in place,
  // while blanks just inside them are trimmed. An empty quoted field "" has become a single quote
  // by now and ends up empty.
  if (!field.empty() && field.front() == '"' && field.back() == '"') {
    field = field.size() >= 2 ? field.substr(1, field.size() - 2) : std::string();
  }
  return std::string(trimBlanks(field));
}

}  // namespace

std::string GetField(std::string_view text, char separator, int index) {
  if (index < 0) return {};
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool quoted = false;
  // Pass `index` separators that stand outside quotes.
  for (int passed = 0; passed < index && i < n; ++i) {
    if (text[i] == '"') {
      if (i + 1 < n && text[i + 1] == '"') ++i;  // "" is a quote character, no switch
      else quoted = !quoted;
    } else if (text[i] == separator && !quoted) {
      ++passed;
    }
  }
  return fieldFrom(text, separator, i);
}

std::vector<std::string> SplitFields(std::string_view text, char separator) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  std::size_t i = 0;
  for (;;) {
    fields.push_back(fieldFrom(text, separator, i));
    if (i >= text.size()) return fields;
    ++i;  // past the separator; a text ending in one has an empty last field
  }
}

int CountFields(std::string_view text, char separator) {
  if (text.empty()) return 0;
  int count = 1;
  bool quoted = false;
  for (const char c : text) {
    // A doubled quote switches twice and so changes nothing, which matches fieldFrom.
    if (c == '"') quoted = !quoted;
    else if (c == separator && !quoted) ++count;
  }
  return count;
}

int FirstInteger(std::string_view text) {
  std::string digits;
  std::size_t i = 0;
  while (i < text.size() && !isDigitChar(text[i]) && text[i] != '-') ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // A minus counts only as the first character, so "12-5" stops after 12.
    if (isDigitChar(c) || (c == '-' && digits.empty())) {
      digits += c;
    } else if (digits == "-" && c == ' ') {
      // "- 7": the minus belonged to no number; the number starts at the next digit.
      digits.clear();
      while (i + 1 < text.size() && !isDigitChar(text[i + 1])) ++i;
    } else {
      break;
    }
  }
  if (digits.empty() || digits == "-") return 0;
  int value = 0;
  // from_chars takes a leading minus, ignores the locale and reports overflow as a result code,
  // which is turned into the exception here.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc::result_out_of_range) {
    throw std::out_of_range("the number " + digits + " does not fit in 32 bits");
  }
  return value;
}

bool IsNumber(std::string_view text, const LocaleSettings& locale) {
  return parseDecimal(text, locale).has_value();
}

bool IsNumber(std::string_view text) { return IsNumber(text, LocaleSettings::englishUnitedStates()); }

double TextToNumberOrZero(std::string_view text, const LocaleSettings& locale) {
  return parseDecimal(text, locale).value_or(0.0);
}

double TextToNumberOrZero(std::string_view text) {
  return TextToNumberOrZero(text, LocaleSettings::englishUnitedStates());
}

bool IsDigits(std::string_view text) {
  // all_of is true for an empty range, hence the separate test; IsBlank relies on that same result
  // for the empty text.
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigitChar);
}

bool IsBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isBlankChar); }

std::string JoinWith(std::string_view first, std::string_view separator, std::string_view second) {
  std::string out(first);
  if (!first.empty() && !second.empty()) out += separator;
  out += second;
  return out;
}

void SortLines(std::vector<std::string>& lines) {
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    // Bytes are compared as unsigned, so those of non-ASCII characters come after all ASCII ones.
    const auto folded = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          return static_cast<unsigned char>(toLowerAscii(x)) <=> static_cast<unsigned char>(toLowerAscii(y));
        });
    if (folded != 0) return folded < 0;
    // std::sort may reorder equal elements; this tie-break makes the result definite, with "Abc"
    // before "abc".
    return a < b;
  });
}

std::string WordAt(std::string_view text, int start) {
  std::size_t begin = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  while (begin < text.size() && isBlankChar(text[begin])) ++begin;
  std::size_t end = begin;
  while (end < text.size() && !isBlankChar(text[end])) ++end;
  // A `start` beyond the end passes both loops untouched, and substr would throw for it, so the
  // position is tested first.
  return begin < text.size() ? std::string(text.substr(begin, end - begin)) : std::string();
}

}  // namespace util
