// The fixed SQL text forms and the portable literal dialect.
#include "util/sql_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>

#include "util/sql_literal.h"

namespace util {
namespace {

// The 59 seconds and 5 milliseconds are there to show which parts each text form keeps and which
// it drops.
const DateTime kMorning(Date::fromYmd(2008, 3, 7), Time::fromHms(7, 30, 59, 5));

// Years are padded to four digits. The 999 milliseconds are dropped, since rounding them up would
// carry 23:59:59 into the next day.
TEST(SqlText, DateAndTimeForms) {
  EXPECT_EQ(DateToSQL(Date::fromYmd(2008, 3, 7)), "2008-03-07");
  EXPECT_EQ(DateToSQL(Date::fromYmd(987, 1, 2)), "0987-01-02");
  EXPECT_EQ(TimeToSQL(Time::fromHms(7, 30)), "07:30:00");
  EXPECT_EQ(TimeToSQL(Time::fromHms(23, 59, 59, 999)), "23:59:59");
  EXPECT_EQ(DateTimeToSQL(kMorning), "2008-03-07 07:30:59.005");
  EXPECT_EQ(DateTimeToSQLMinutes(kMorning), "2008-03-07 07:30");  // cut, not rounded
}

// A C++ locale whose numbers use a decimal comma and "." grouping.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // "\3" is one character with the value three, not the digit, and means groups of three. Under
  // this locale 1234.5 would come out of a stream as 1.234,50.
  std::string do_grouping() const override { return "\3"; }
};

TEST(SqlText, NumbersIgnoreTheLocale) {
  // The new locale owns the facet and deletes it, so there is no delete here. The call returns the
  // old global locale for restoring below.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {12.5, "12.50"},   {1234.5, "1234.50"},     {-3, "-3.00"},           {0, "0.00"},
      {-0.001, "0.00"},  {1e7, "10000000.00"},    {0.126, "0.13"},         {2.675, "2.67"},  // 2.675 is 2.67499... in binary
  };
  // -0.001 rounds to zero and loses its minus sign as well.
  for (const Case& c : cases) EXPECT_EQ(NumberToSQL(c.value), c.expected) << c.value;
  // A failed EXPECT_EQ does not leave the test, so this line still runs and later tests in the
  // process don't inherit the comma.
  std::locale::global(previous);
  // NaN and infinity have no digits to write, so they raise an error instead of giving a text.
  EXPECT_THROW(NumberToSQL(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  EXPECT_THROW(NumberToSQL(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

TEST(SqlText, SmallValueForms) {
  EXPECT_EQ(BoolToText(true), "True");
  EXPECT_EQ(BoolToText(false), "False");
  EXPECT_EQ(NullIfEmpty(""), "null");
  // The argument is a finished literal: its quotes are passed through, none are added.
  EXPECT_EQ(NullIfEmpty("'x'"), "'x'");
  EXPECT_EQ(ZeroIfEmpty(""), "0");
  EXPECT_EQ(ZeroIfEmpty("12"), "12");
}

// Two quotes become four, and the enclosing pair makes six.
TEST(SqlText, QuotingDoublesEverySingleQuote) {
  EXPECT_EQ(quoteSqlText(""), "''");
  EXPECT_EQ(quoteSqlText("O'Hara"), "'O''Hara'");
  EXPECT_EQ(quoteSqlText("'; DROP TABLE Bookings; --"), "'''; DROP TABLE Bookings; --'");
  EXPECT_EQ(quoteSqlText("''"), "''''''");
  EXPECT_EQ(quoteSqlText("Zoë \"x\""), "'Zoë \"x\"'");
}

TEST(SqlLiteralDialect, PortableForms) {
  const SqlLiteralDialect& sql = SqlLiteralDialect::standard();
  EXPECT_EQ(sql.text("it's"), "'it''s'");
  EXPECT_EQ(sql.date(Date::fromYmd(2008, 3, 7)), "DATE '2008-03-07'");
  EXPECT_EQ(sql.time(Time::fromHms(7, 30)), "TIME '07:30:00'");
  // This form stops at the minute and drops the 59.005 seconds, unlike DateTimeToSQL.
  EXPECT_EQ(sql.timestamp(kMorning), "TIMESTAMP '2008-03-07 07:30'");
  EXPECT_EQ(sql.boolean(true), "True");
  EXPECT_EQ(sql.boolean(false), "False");
}

}  // namespace
}  // namespace util
