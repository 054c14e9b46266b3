// Statement texts for messages, UTF-8 lengths and PostgreSQL's text conversions.
#include "db/sql_text.h"

#include <gtest/gtest.h>

#include "db/postgres/pg_sql.h"

namespace {

TEST(StatementForMessage, ElidesQuotedValuesAndKeepsTheShape) {
  EXPECT_EQ(db::statementForMessage("UPDATE Security SET Password='$argon2id$x''y' WHERE LoginID='Ann'"),
            "UPDATE Security SET Password='\xE2\x80\xA6' WHERE LoginID='\xE2\x80\xA6'");
  EXPECT_EQ(db::statementForMessage("SELECT 1\nFROM t"), "SELECT 1 FROM t");
  const std::string longText(1000, 'x');
  EXPECT_LT(db::statementForMessage(longText).size(), 260u);
}

TEST(Utf8Length, CountsCodePoints) {
  EXPECT_EQ(db::utf8Length(""), 0u);
  EXPECT_EQ(db::utf8Length("Zürich"), 6u);
  EXPECT_EQ(db::utf8Length("\xE6\x97\xA5\xE6\x9C\xAC"), 2u);   // two CJK characters
  EXPECT_EQ(db::utf8Length("\xF0\x9F\x98\x80!"), 2u);           // an emoji and "!"
  EXPECT_EQ(db::utf8Length("a\xC3"), 2u);                       // a cut sequence counts one
  EXPECT_EQ(db::utf8Length("\x80\x80"), 2u);
}

TEST(PgParameters, TranslatesMarkersOutsideQuotesAndComments) {
  struct Case {
    const char* sql;
    const char* expected;
    int count;
  };
  const Case cases[] = {
      {"SELECT * FROM t WHERE a = ? AND b = ?", "SELECT * FROM t WHERE a = $1 AND b = $2", 2},
      {"WHERE a = :v OR b = :w OR c = :v", "WHERE a = $1 OR b = $2 OR c = $1", 2},
      {"SELECT '?:x', \"a?b\", x::int FROM t WHERE y = ?", "SELECT '?:x', \"a?b\", x::int FROM t WHERE y = $1", 1},
      {"SELECT 'it''s ?' -- what?\n, ?", "SELECT 'it''s ?' -- what?\n, $1", 1},
      {"SELECT /* ? */ ?2, ?1", "SELECT /* ? */ $2, $1", 2},
      {"SELECT a:b FROM t", "SELECT a:b FROM t", 0},
  };
  for (const Case& c : cases) {
    const auto translated = db::pg::translateParameters(c.sql);
    EXPECT_EQ(translated.text, c.expected) << c.sql;
    EXPECT_EQ(translated.parameterCount, c.count) << c.sql;
  }
  EXPECT_EQ(db::pg::translateParameters("a = :v AND b = ?").names, (std::vector<std::string>{"v", ""}));
}

TEST(PgUrl, RedactsPasswords) {
  EXPECT_EQ(db::pg::redactUrl("postgresql://ann:s3cret@db.example:5432/pl"), "postgresql://ann:***@db.example:5432/pl");
  EXPECT_EQ(db::pg::redactUrl("postgresql://db/pl?user=ann&password=s3cret&sslmode=require"),
            "postgresql://db/pl?user=ann&password=***&sslmode=require");
  EXPECT_EQ(db::pg::redactUrl("postgresql:///pl?host=/tmp/x&port=5"), "postgresql:///pl?host=/tmp/x&port=5");
  EXPECT_EQ(db::pg::redactUrl("postgresql://ann@db/pl"), "postgresql://ann@db/pl");
}

TEST(PgText, CopyFieldsEscapeWhatTheFormatReserves) {
  std::string row;
  db::pg::appendCopyField(row, db::Value("a\tb\\c\nd\re"));
  row += '|';
  db::pg::appendCopyField(row, db::Value());
  row += '|';
  db::pg::appendCopyField(row, db::Value(db::Blob{0x01, 0xAB}));
  EXPECT_EQ(row, "a\\tb\\\\c\\nd\\re|\\N|\\\\x01ab");
}

TEST(PgText, ResultTextReadsBackByColumnType) {
  using db::pg::fromResultText;
  EXPECT_EQ(fromResultText(16, "t"), db::Value(true));
  EXPECT_EQ(fromResultText(20, "-42"), db::Value(-42));
  EXPECT_EQ(fromResultText(701, "2.5"), db::Value(2.5));
  EXPECT_EQ(fromResultText(1082, "2008-03-07"), db::Value(util::Date::fromYmd(2008, 3, 7)));
  EXPECT_EQ(fromResultText(1083, "07:30:00.5"), db::Value(util::Time::fromHms(7, 30, 0, 500)));
  EXPECT_EQ(fromResultText(1114, "2008-03-07 07:30:00.123456"),
            db::Value(util::DateTime(util::Date::fromYmd(2008, 3, 7), util::Time::fromHms(7, 30, 0, 123))));
  EXPECT_EQ(fromResultText(1184, "2008-03-07 07:30:00+01"),
            db::Value(util::DateTime(util::Date::fromYmd(2008, 3, 7), util::Time::fromHms(7, 30))));
  EXPECT_EQ(fromResultText(17, "\\x01ab"), db::Value(db::Blob{0x01, 0xAB}));
  EXPECT_EQ(fromResultText(1043, "text"), db::Value("text"));
  EXPECT_EQ(fromResultText(1082, "infinity"), db::Value("infinity"));
}

}  // namespace
