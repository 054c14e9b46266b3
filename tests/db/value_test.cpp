// Conversions between the kinds of db::Value.
#include "db/value.h"

#include <gtest/gtest.h>

#include "db/error.h"

namespace {

using db::Value;
using util::Date;
using util::DateTime;
using util::Time;

// Reading is lenient where the meaning is clear: blanks around a number are ignored, a null reads
// as 0, and a date and time yields either part. A date alone becomes midnight of that day.
TEST(Value, ConvertsBetweenKindsLikeColumnReadersNeed) {
  EXPECT_EQ(Value("42").asInteger(), 42);
  EXPECT_EQ(Value(" -7 ").asInteger(), -7);
  EXPECT_EQ(Value(3.0).asInteger(), 3);
  EXPECT_EQ(Value(true).asInteger(), 1);
  EXPECT_EQ(Value().asInteger(), 0);
  EXPECT_DOUBLE_EQ(Value("12.5").asDecimal(), 12.5);
  EXPECT_TRUE(Value("True").asBoolean());
  EXPECT_TRUE(Value("t").asBoolean());
  EXPECT_FALSE(Value("0").asBoolean());
  EXPECT_EQ(Value("2008-03-07").asDate(), Date::fromYmd(2008, 3, 7));
  EXPECT_EQ(Value("2008-03-07 07:30:00").asDate(), Date::fromYmd(2008, 3, 7));
  EXPECT_EQ(Value("07:30:15.250").asTime(), Time::fromHms(7, 30, 15, 250));
  EXPECT_EQ(Value(DateTime(Date::fromYmd(2008, 3, 7), Time::fromHms(7, 30))).asTime(), Time::fromHms(7, 30));
  EXPECT_EQ(Value(Date::fromYmd(2008, 3, 7)).asDateTime(), DateTime(Date::fromYmd(2008, 3, 7), Time()));
}

TEST(Value, RefusesConversionsThatWouldInventAValue) {
  EXPECT_THROW(Value("abc").asInteger(), db::Error);
  EXPECT_THROW(Value("12abc").asInteger(), db::Error);
  // 3.0 converts to 3 because nothing is lost; 2.5 has no whole value and is refused rather than
  // rounded.
  EXPECT_THROW(Value(2.5).asInteger(), db::Error);
  EXPECT_THROW(Value("maybe").asBoolean(), db::Error);
  // 2009 is not a leap year, so the text has the right form but names no day.
  EXPECT_THROW(Value("2009-02-29").asDate(), db::Error);
  EXPECT_THROW(Value("25:00").asTime(), db::Error);
  EXPECT_THROW(Value(7).asBlob(), db::Error);
  // Checks only the wording, which must quote the refused text; that the call throws at all is
  // checked above.
  try {
    Value("abc").asInteger();
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
  }
}

TEST(Value, TextFormsAreTheStoredForms) {
  const Date day = Date::fromYmd(2008, 3, 7);
  EXPECT_EQ(Value(day).asText(), "2008-03-07");
  EXPECT_EQ(Value(Time::fromHms(7, 30)).asText(), "07:30:00");
  EXPECT_EQ(Value(DateTime(day, Time::fromHms(7, 30))).asText(), "2008-03-07 07:30:00");
  // Milliseconds appear only when they are not zero, padded to three digits: 5 becomes ".005".
  EXPECT_EQ(Value(DateTime(day, Time::fromHms(7, 30, 1, 5))).asText(), "2008-03-07 07:30:01.005");
  EXPECT_EQ(Value(0.1).asText(), "0.1");
  EXPECT_EQ(Value(false).asText(), "False");
  // This is one beyond 2 to the power of 53 in size, which a double cannot hold, so passing
  // through one would change the last digit.
  EXPECT_EQ(Value(std::int64_t{-9007199254740993}).asText(), "-9007199254740993");
}

TEST(Value, EqualityComparesKindAndContent) {
  EXPECT_EQ(Value("a"), Value(std::string("a")));
  // The numbers are equal but the kinds differ, an integer against a decimal, and no conversion
  // takes place.
  EXPECT_NE(Value(1), Value(1.0));
  EXPECT_NE(Value(), Value(""));
  EXPECT_TRUE(Value(nullptr).isNull());
}

}  // namespace
