// Records by key, field values and the RAAG rewrite, on every database backend.
#include "data/record_store.h"

#include <gtest/gtest.h>

#include "db/error.h"
#include "lookup_fixture.h"
#include "util/locale.h"

namespace data::testing {
namespace {

using Names = std::vector<std::string>;

// A RecordTable pairs a table with its key column. The record functions take this pair, so the
// same calls serve Topics here and Categories below.
constexpr RecordTable kTopics{"Topics", "Topic"};
constexpr RecordTable kCategories{"Categories", "Category"};

class RecordStore : public LookupTest {};

TEST_P(RecordStore, InsertReadUpdateRenameAndDelete) {
  // A default db::Value is written as NULL, which the read below must return as null and not as 0.
  insertRecord(db(), kTopics, {{"Topic", "Board"}, {"Duration", db::Value()}, {"Color", 255}});
  EXPECT_EQ(countRecords(db(), kTopics, "Board"), 1);
  EXPECT_EQ(countRecords(db(), kTopics, "board"), 0);  // keys compare exactly
  // Values come back in the order the columns are asked for, so [0] is Duration and [1] is Color.
  const auto row = readRecord(db(), kTopics, "Board", {"Duration", "Color"});
  ASSERT_TRUE(row);
  EXPECT_TRUE((*row)[0].isNull());
  EXPECT_EQ((*row)[1].asInteger(), 255);
  // A key without a row gives an empty result rather than an error, so callers must test it before
  // dereferencing.
  EXPECT_FALSE(readRecord(db(), kTopics, "Nothing", {"Color"}));

  // A rename moves the row; a quote in a key is a plain character.
  updateRecord(db(), kTopics, "Board", {{"Topic", "O'Board"}, {"Duration", 45}, {"Color", 0}});
  EXPECT_EQ(countRecords(db(), kTopics, "Board"), 0);
  EXPECT_EQ((*readRecord(db(), kTopics, "O'Board", {"Duration"}))[0].asInteger(), 45);

  deleteRecord(db(), kTopics, "O'Board");
  EXPECT_EQ(countRecords(db(), kTopics, "O'Board"), 0);
}

// The new key B collides with an existing row. The update has to fail as a whole: A keeps its key
// and "first", and B is not overwritten with "x".
TEST_P(RecordStore, RenamingOntoATakenKeyFailsAndChangesNothing) {
  insertRecord(db(), kCategories, {{"Category", "A"}, {"Description", "first"}});
  insertRecord(db(), kCategories, {{"Category", "B"}, {"Description", "second"}});
  EXPECT_THROW(updateRecord(db(), kCategories, "A", {{"Category", "B"}, {"Description", "x"}}), db::Error);
  EXPECT_EQ((*readRecord(db(), kCategories, "A", {"Description"}))[0].asText(), "first");
  EXPECT_EQ((*readRecord(db(), kCategories, "B", {"Description"}))[0].asText(), "second");
}

TEST_P(RecordStore, RAAGIsReplacedWholeInListOrder) {
  // A row from before the call, which must be gone after the replacement.
  db().execute("INSERT INTO RAAG (Resource) VALUES ('Old')");
  // This order is neither alphabetical nor numeric, so a read that sorted the names would fail the
  // next check.
  replaceRaag(db(), {"Room2", "Room10", "Room1"});
  EXPECT_EQ(raagResources(db()), (Names{"Room2", "Room10", "Room1"}));
  // An empty list is valid and clears the table.
  replaceRaag(db(), {});
  EXPECT_TRUE(raagResources(db()).empty());
}

TEST_P(RecordStore, AllResourceNamesInKeyOrderActiveOrNot) {
  addResource("b", "Rooms", false);
  addResource("B");
  addResource("a", "Equipment");
  // Byte order puts "B" before "a" before "b". The two names that differ only in case are separate
  // keys, and the inactive "b" is listed too.
  EXPECT_EQ(allResourceNames(db()), (Names{"B", "a", "b"}));
}

QUORVAL_ON_ALL_BACKENDS(RecordStore);

// Parsing needs no database, so this is a plain TEST that runs once and not per backend.
TEST(ParseFieldText, TextsOfEachKind) {
  util::LocaleSettings comma;
  comma.decimalSeparator = ',';
  struct Case {
    std::string text;
    FieldKind kind;
    std::optional<db::Value> expected;  // nullopt: refused
  };
  // Empty text means null for the number kinds, while text keeps its blanks. An integer is refused
  // when it has a fraction, is no number or is too large. With a comma as separator, "12,5" and
  // "12.5" both give 12.5, but "1,2,3" is refused.
  const Case cases[] = {
      {" x ", FieldKind::kText, db::Value(" x ")},
      {"", FieldKind::kInteger, db::Value()},
      {"42", FieldKind::kInteger, db::Value(42)},
      {"-7", FieldKind::kInteger, db::Value(-7)},
      {"536870911", FieldKind::kInteger, db::Value(536870911)},
      {"4.5", FieldKind::kInteger, std::nullopt},
      {"red", FieldKind::kInteger, std::nullopt},
      {"99999999999", FieldKind::kInteger, std::nullopt},
      {"12,5", FieldKind::kDecimal, db::Value(12.5)},
      {"12.5", FieldKind::kDecimal, db::Value(12.5)},
      {"", FieldKind::kDecimal, db::Value()},
      {"1,2,3", FieldKind::kDecimal, std::nullopt},
      {"True", FieldKind::kBoolean, db::Value(true)},
      {"False", FieldKind::kBoolean, db::Value(false)},
  };
  for (const Case& c : cases) {
    if (c.expected) {
      EXPECT_EQ(parseFieldText(c.text, c.kind, "Col", comma), *c.expected) << c.text;
    } else {
      EXPECT_THROW(parseFieldText(c.text, c.kind, "Col", comma), db::Error) << c.text;
    }
  }
  // The reverse direction writes the locale's own separator, so 12.5 becomes "12,5", and null
  // becomes empty text.
  EXPECT_EQ(fieldText(db::Value(12.5), comma), "12,5");
  EXPECT_EQ(fieldText(db::Value(), comma), "");
  EXPECT_EQ(fieldText(db::Value(7), comma), "7");
}

}  // namespace
}  // namespace data::testing
