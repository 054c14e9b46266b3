// Separated lists, numbers inside texts, blanks, words and line sorting.
#include "util/text.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace util {
namespace {

// The closing character is looked for behind the first opening one, so the } in "a}b{" does not
// count. When both are the same character, the second occurrence closes. A missing partner gives
// an empty text.
TEST(Text, TextBetween) {
  EXPECT_EQ(TextBetween('{', '}', "a{b}c{d}"), "b");
  EXPECT_EQ(TextBetween('{', '}', "a{b"), "");
  EXPECT_EQ(TextBetween('{', '}', "a}b{"), "");
  EXPECT_EQ(TextBetween('{', '}', "{}"), "");
  EXPECT_EQ(TextBetween('%', '%', "x%Topic%y"), "Topic");
  EXPECT_EQ(TextBetween('%', '%', "x%Topic"), "");
}

// Fields count from 0, and an index outside the list gives an empty text rather than an error. A
// separator between quotes belongs to the field: the list in nine has three fields, not four.
TEST(Text, GetFieldWithQuotes) {
  const std::string nine = "a;\"b;c\";d";
  struct Case {
    std::string text;
    int index;
    const char* expected;
  } cases[] = {
      {nine, 0, "a"},
      {nine, 1, "b;c"},
      {nine, 2, "d"},
      {nine, 3, ""},
      {nine, -1, ""},
      {"", 0, ""},
      {"", 2, ""},
      {" a ; b ", 1, "b"},                  // blanks trimmed
      {"a;\"x\"\"y\";z", 1, "x\"y"},        // "" inside quotes is one quote
      {"a;\"\";z", 1, ""},                  // an empty quoted field
      {"\"\"\"\";b", 0, ""},               // two doubled quotes, then taken as enclosing
      {"\"x\"\"\";b", 0, "x\""},           // a quoted field ending in a quote
      {"x\"\"y;z", 0, "x\"y"},              // "" outside quotes switches nothing
      {"\"a;b\"\"c\";d", 1, "d"},           // the "" is skipped while passing fields
      {"a \"b;c\" d;e", 0, "a \"b;c\" d"},  // quotes kept unless they enclose the field
      {"a;b;", 2, ""},
      {"a;\"b", 1, "\"b"},
  };
  // The message shows the list and the index, since several cases share the same list.
  for (const Case& c : cases) {
    EXPECT_EQ(GetField(c.text, ';', c.index), c.expected) << c.text << " #" << c.index;
  }
}

// A separator at the end opens one more, empty field, so "a;b;" has three. Only the empty text has
// none; a single blank is already a field.
TEST(Text, CountFields) {
  EXPECT_EQ(CountFields("", ';'), 0);
  EXPECT_EQ(CountFields("a", ';'), 1);
  EXPECT_EQ(CountFields("a;b;", ';'), 3);
  EXPECT_EQ(CountFields("a;\"b;c\";d", ';'), 3);
  EXPECT_EQ(CountFields("a;\"b;c;d", ';'), 2);  // an open quote runs to the end
  EXPECT_EQ(CountFields(" ", ';'), 1);
}

// The one-pass split agrees with field-by-field reading on every list, quotes included.
TEST(Text, SplitFieldsGivesWhatGetFieldGives) {
  // These are the lists of the two tests above, with ";;" added for three empty fields in a row.
  const char* lists[] = {"",
                         "a",
                         " ",
                         "a;b;",
                         "a;\"b;c\";d",
                         "a;\"b;c;d",
                         " a ; b ",
                         "a;\"x\"\"y\";z",
                         "a;\"\";z",
                         "\"\"\"\";b",
                         "\"x\"\"\";b",
                         "x\"\"y;z",
                         ";;",
                         "\"a;b\"\"c\";d",
                         "a \"b;c\" d;e",
                         "a;\"b"};
  for (const std::string list : lists) {
    const std::vector<std::string> fields = SplitFields(list, ';');
    // A wrong count stops the test here, before fields are compared by position. The empty list
    // must give an empty vector.
    ASSERT_EQ(static_cast<int>(fields.size()), CountFields(list, ';')) << list;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i], GetField(list, ';', static_cast<int>(i))) << list << " #" << i;
    }
  }
}

// A minus counts only when it touches the digits: "Room -5" gives -5, but "- 7 days" gives 7. In
// "12-5" the number ends at the minus, and "--5" and "-x5" give 0. The smallest int is written as
// a subtraction because 2147483648 does not fit an int literal.
TEST(Text, FirstInteger) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"30 minutes", 30}, {"Room -5", -5},       {"12-5", 12},        {"abc", 0},
      {"", 0},            {"-", 0},              {"a-b", 0},          {"- 7 days", 7},
      {"x - 7", 7},       {"--5", 0},            {"007", 7},          {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},           {"w2-7F", 2},        {"-x5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstInteger(c.text), c.expected) << c.text;
  // One above the largest int raises an error instead of wrapping to a negative number.
  EXPECT_THROW(FirstInteger("every 2147483648 weeks"), std::out_of_range);
  EXPECT_THROW(FirstInteger("-99999999999"), std::out_of_range);
}

// Without settings the decimal sign is the point, so "12,5" is a number only when the comma
// settings are passed.
TEST(Text, NumbersNeverThrow) {
  LocaleSettings comma;
  comma.decimalSeparator = ',';
  comma.thousandSeparator = '.';
  EXPECT_TRUE(IsNumber("12.5"));
  EXPECT_FALSE(IsNumber("12,5"));
  EXPECT_TRUE(IsNumber("12,5", comma));
  EXPECT_FALSE(IsNumber(""));
  // Well formed, but too large for a double, so it does not count as a number.
  EXPECT_FALSE(IsNumber("1e99999"));
  EXPECT_DOUBLE_EQ(TextToNumberOrZero("12,5", comma), 12.5);
  // Blanks around a number are accepted here, while IsDigits refuses them.
  EXPECT_DOUBLE_EQ(TextToNumberOrZero(" -4.25 "), -4.25);
  EXPECT_DOUBLE_EQ(TextToNumberOrZero("abc"), 0.0);
  EXPECT_TRUE(IsDigits("0123"));
  EXPECT_FALSE(IsDigits(""));
  EXPECT_FALSE(IsDigits("12 "));
  EXPECT_FALSE(IsDigits("-1"));
  EXPECT_FALSE(IsDigits("١٢"));  // Arabic-Indic digits are not 0 to 9
}

TEST(Text, BlanksAndJoins) {
  EXPECT_TRUE(IsBlank(""));
  // Control characters such as 0x1F count as blanks, not just spaces, tabs and line ends.
  EXPECT_TRUE(IsBlank(" \t\r\n\x1f"));
  EXPECT_FALSE(IsBlank(" x "));
  EXPECT_FALSE(IsBlank("\xC2\xA0"));  // a no-break space is a character, not a blank
  // The separator is written only between two texts that both hold something.
  EXPECT_EQ(JoinWith("", ";", "x"), "x");
  EXPECT_EQ(JoinWith("a", ";", ""), "a");
  EXPECT_EQ(JoinWith("a", "; ", "b"), "a; b");
  EXPECT_EQ(JoinWith("", ";", ""), "");
}

// Positions count from 1, and values below that read as 1. Blanks at the start position are
// skipped, a start inside a word gives its rest ("ard" from position 3), and a start behind the
// last word gives an empty text.
TEST(Text, WordAt) {
  struct Case {
    const char* text;
    int start;
    const char* expected;
  } cases[] = {
      {"  Board meeting", 1, "Board"},
      {"Board meeting", 3, "ard"},
      {"Board meeting", 6, "meeting"},
      {"Board\tmeeting", 6, "meeting"},
      {"x", 1, "x"},
      {"ab", 2, "b"},
      {"ab", 3, ""},
      {"ab   ", 3, ""},
      {"", 1, ""},
      {"word", 0, "word"},
      {"word", -4, "word"},
  };
  for (const Case& c : cases) EXPECT_EQ(WordAt(c.text, c.start), c.expected) << c.text << " @" << c.start;
}

TEST(Text, SortLinesIgnoresCase) {
  // Lines that differ only in case follow byte order, capitals first, so the three forms of alpha
  // have one fixed order. "Zoë" comes after "zoe" because the bytes of ë are above those of e.
  std::vector<std::string> lines = {"beta", "Alpha", "alpha", "ALPHA", "gamma", "Beta", "", "Zoë", "zoe"};
  SortLines(lines);
  const std::vector<std::string> expected = {"", "ALPHA", "Alpha", "alpha", "Beta", "beta", "gamma", "zoe", "Zoë"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace util
