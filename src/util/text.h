// Small text helpers: fields of separated lists, numbers inside texts, blanks, words,
// and sorting lines. Texts are UTF-8; positions and lengths count bytes, and a blank is
// any byte below 33 (space and control characters), so multi-byte characters are never blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/locale.h"

namespace util {

// The characters after the first `open` up to (not including) the next `close`; empty
// when `open` is missing or no `close` follows it. With open == close it gives the text
// between the first two occurrences: TextBetween('%', '%', "x%Topic%y") is "Topic".
std::string TextBetween(char open, char close, std::string_view text);

// Field `index` (0-based) of a `separator`-separated list with double-quote quoting:
// a separator inside quotes belongs to the field, "" stands for one quote, a field
// wholly enclosed in quotes loses them, and blanks at both ends are removed.
// GetField("a;\"b;c\";d", ';', 1) is "b;c". Empty past the last field or for a negative index.
std::string GetField(std::string_view text, char separator, int index);

// 0 for an empty text, else 1 + the number of separators outside double quotes
// (each double quote switches between inside and outside).
int CountFields(std::string_view text, char separator);
// All CountFields(text) fields, each as GetField gives it, in one pass over the text.
std::vector<std::string> SplitFields(std::string_view text, char separator);

// The first whole number written in the text, 0 when there is none: "30 minutes" gives
// 30, "Room -5" gives -5, "12-5" gives 12, "- 7" gives 7. Throws std::out_of_range
// (naming the digits) when the number does not fit in 32 bits.
int FirstInteger(std::string_view text);

// True when the text reads as a decimal number (parseDecimal) with the locale's decimal
// separator or "."; the overload without a locale accepts "." only. Never throws.
bool IsNumber(std::string_view text, const LocaleSettings& locale);
bool IsNumber(std::string_view text);
// The decimal number of the text as IsNumber reads it, or 0 when it is none. Never throws.
double TextToNumberOrZero(std::string_view text, const LocaleSettings& locale);
double TextToNumberOrZero(std::string_view text);

// True when the text is not empty and every character is 0 to 9.
bool IsDigits(std::string_view text);
// True when every character is blank, also for the empty text.
bool IsBlank(std::string_view text);
// first + separator + second when both are non-empty, else first + second.
std::string JoinWith(std::string_view first, std::string_view separator, std::string_view second);

// Sorts the lines in place without regard to the case of ASCII letters; lines that
// differ only in case, and non-ASCII characters, are ordered by their bytes.
void SortLines(std::vector<std::string>& lines);

// The word that begins at the first non-blank character at or after `start` (1-based;
// values below 1 count as 1) and ends before the next blank or at the end of the text;
// empty when only blanks follow. WordAt("  Board meeting", 1) is "Board", and a word may
// begin at the last character.
std::string WordAt(std::string_view text, int start);

}  // namespace util
