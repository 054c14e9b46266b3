// The string grid and the text table over delimited files.
#include "util/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"
#include "util/files.h"

namespace util {
namespace {

using testing_support::TempDir;

// insertRow takes a position, the text of the first cell and a row number. The cell calls take the
// column first and then the row.
TEST(StrGrid, RowsCellsAndNumbers) {
  TStrGrid grid;
  EXPECT_EQ(grid.DivChar(), '\t');
  // Without columns there is no cell for the text, so the insert is refused.
  EXPECT_THROW(grid.insertRow(0, "x", 1), std::logic_error);
  grid.setColCount(2);
  grid.insertRow(0, "b", 20);
  // Inserting at 0 pushes "b" down to position 1. The next insert at 2, the current row count,
  // appends.
  grid.insertRow(0, "a", 10);
  grid.insertRow(2, "c", 30);
  grid.setCell(1, 1, "b2");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.cell(0, 0), "a");
  EXPECT_EQ(grid.cell(1, 1), "b2");
  EXPECT_EQ(grid.cell(1, 2), "");
  EXPECT_EQ(grid.findRow(30), 2);
  EXPECT_EQ(grid.findRow(99), -1);
  grid.deleteRow(0);
  EXPECT_EQ(grid.cell(0, 0), "b");
  // Row numbers travel with their rows: "b" moved up from position 1 to 0 and still carries 20.
  EXPECT_EQ(grid.rowNumber(0), 20);
  // Position 1 is "c", which had 30. findRow looks up the number and returns the position.
  grid.setRowNumber(1, 7);
  EXPECT_EQ(grid.findRow(7), 1);
  // Two rows and two columns are left, so 2 is just outside in either direction. An insert may go
  // one past the last row, at 2, but not at 3.
  EXPECT_THROW(grid.cell(2, 0), std::out_of_range);
  EXPECT_THROW(grid.cell(0, 2), std::out_of_range);
  EXPECT_THROW(grid.insertRow(3, "x", 1), std::out_of_range);
  EXPECT_THROW(grid.deleteRow(-1), std::out_of_range);
}

TEST(StrGrid, FileForm) {
  TempDir dir;
  // Short rows are filled, extra cells dropped, lines cut at 4096 characters, and the
  // first empty line ends the grid. Old single-byte files are read as Windows-1252.
  const std::string longCell(5000, 'x');
  // The first line fixes two columns. "1" lacks its second cell, the third line has one too many,
  // and "after" stands behind the empty line and is not read.
  dir.write("t.txt", "A\tB\r\n1\r\nCaf\xE9\tb\tc\n" + longCell + "\tlost\r\n\r\nafter\r\n");
  TStrGrid grid;
  grid.loadFromFile(dir / "t.txt");
  ASSERT_EQ(grid.ColCount(), 2);
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.cell(1, 1), "");
  EXPECT_EQ(grid.cell(0, 2), "Caf\xC3\xA9");
  EXPECT_EQ(grid.cell(1, 2), "b");
  EXPECT_EQ(grid.cell(0, 3), std::string(4096, 'x'));
  // The cut is made on the line before it is split: the first 4096 characters are all x, so the
  // tab and "lost" are gone and this cell is filled in empty.
  EXPECT_EQ(grid.cell(1, 3), "");
  // Here the number of a loaded row is its position, counted from 0.
  EXPECT_EQ(grid.rowNumber(3), 3);

  grid.saveToFile(dir / "out.txt");
  // Saving writes UTF-8, both cells of each row even when empty, and a line break after the last
  // row too.
  EXPECT_EQ(dir.read("out.txt"), "A\tB\r\n1\t\r\nCaf\xC3\xA9\tb\r\n" + std::string(4096, 'x') + "\t\r\n");

  // A load that fails must leave the earlier contents in place.
  TStrGrid untouched;
  untouched.setColCount(1);
  untouched.insertRow(0, "kept", 1);
  EXPECT_THROW(untouched.loadFromFile(dir / "missing.txt"), FileError);
  EXPECT_EQ(untouched.cell(0, 0), "kept");
}

class TextTableTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const { return dir_.write(name, bytes).string(); }
  std::string read(const std::string& name) const { return dir_.read(name); }

  // The values of the first field, in cursor order from the first row.
  static std::vector<std::string> firstColumn(TTextTable& table) {
    std::vector<std::string> values;
    // Stepping onto the last row leaves eof() false; the next() that fails there sets it, so the
    // last value is collected too. The cursor is left at the end afterwards.
    for (table.first(); !table.eof(); table.next()) values.push_back(table.fieldValue(0).value_or("<null>"));
    return values;
  }

  TempDir dir_;
};

TEST_F(TextTableTest, HeaderOnlyOpensWithFieldsAndNoRecords) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\tRoom\r\n"));
  table.open();
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.fields().size(), 2u);
  EXPECT_EQ(table.recordCount(), 0);
  // Record numbers start at 1, so 0 means that the cursor stands on no row. Both ends are reported
  // at once in that state.
  EXPECT_EQ(table.recNo(), 0);
  EXPECT_TRUE(table.bof());
  EXPECT_TRUE(table.eof());
  EXPECT_FALSE(table.next());
  EXPECT_EQ(table.fieldValue("Name"), std::nullopt);
  EXPECT_EQ(table.bookmark(), std::nullopt);
  // The message is checked as well as the type, which EXPECT_THROW cannot do. FAIL covers the case
  // where nothing is thrown.
  try {
    table.edit();
    FAIL() << "edit of an empty table";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.what(), "No Records");
  }
  EXPECT_THROW(table.deleteRecord(), DatabaseError);
}

// "Alice" has 5 characters and gives 10, "Blue Room" has 9 and gives 14. The header text counts as
// well when it is the longest.
TEST_F(TextTableTest, FieldSizesAreTheLongestTextPlusFive) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\tRoom\r\nAlice\tBlue Room\r\n"));
  table.open();
  ASSERT_EQ(table.fields().size(), 2u);
  EXPECT_EQ(table.fields()[0].FieldName, "Name");
  EXPECT_EQ(table.fields()[0].Size, 10);
  EXPECT_EQ(table.fields()[1].FieldName, "Room");
  EXPECT_EQ(table.fields()[1].Size, 14);
  EXPECT_EQ(table.recNo(), 1);  // standing on the first row
  // Field names are found whatever their letter case.
  EXPECT_EQ(table.fieldValue("room"), "Blue Room");
}

TEST_F(TextTableTest, AnEmptyLineEndsTheTable) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\nA\n\nB\nC\n"));
  table.open();
  EXPECT_EQ(firstColumn(table), std::vector<std::string>{"A"});
}

// Opening succeeds without fields, but a row has nowhere to go, so append is refused. Closing
// writes nothing, since nothing was changed.
TEST_F(TextTableTest, MissingFileOpensWithoutFields) {
  TTextTable table;
  table.setFileName(path("missing.txt"));
  table.open();
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(table.fields().empty());
  EXPECT_TRUE(table.eof());
  EXPECT_THROW(table.append(), DatabaseError);
  table.close();
  EXPECT_FALSE(std::filesystem::exists(path("missing.txt")));
}

TEST_F(TextTableTest, NavigationAndNulls) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\tNote\r\nA\tx\r\nB\t\r\nC\tz\r\n"));
  table.open();
  EXPECT_TRUE(table.bof());
  EXPECT_TRUE(table.next());
  EXPECT_EQ(table.fieldValue("Name"), "B");
  EXPECT_EQ(table.fieldValue("Note"), std::nullopt);  // an empty text reads as NULL
  EXPECT_EQ(table.recNo(), 2);
  // last() sets eof() at once while the cursor stands on C, so the following next() fails without
  // moving.
  table.last();
  EXPECT_TRUE(table.eof());
  EXPECT_FALSE(table.next());
  EXPECT_EQ(table.fieldValue(0), "C");
  EXPECT_TRUE(table.prior());
  EXPECT_TRUE(table.prior());
  // The step that fails on the first row is the one that sets bof(); the cursor stays on A.
  EXPECT_FALSE(table.prior());
  EXPECT_TRUE(table.bof());
  EXPECT_EQ(table.fieldValue(0), "A");
  table.setRecNo(3);
  EXPECT_EQ(table.fieldValue(0), "C");
  table.setRecNo(4);  // out of range: ignored
  table.setRecNo(0);
  EXPECT_EQ(table.recNo(), 3);
  // An unknown field name is an error, while the row numbers out of range above were ignored.
  EXPECT_THROW(table.fieldValue("Missing"), DatabaseError);
}

TEST_F(TextTableTest, NewRowsGetTheNextIdentifiersAndGoAtTheCursor) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\r\nA\r\nB\r\nC\r\n"));
  table.open();
  table.next();  // on B
  // A, B and C got the identifiers 1 to 3 on opening. The new row takes 4 and goes in before B.
  table.insert();
  table.setFieldValue("Name", "new1");
  table.post();
  // The bookmark is the identifier and recNo the position, so the two differ here.
  EXPECT_EQ(table.bookmark(), 4);
  EXPECT_EQ(table.recNo(), 2);
  // append goes to the end wherever the cursor stands.
  table.append();
  table.setFieldValue(0, "new2");
  table.post();
  EXPECT_EQ(table.bookmark(), 5);
  EXPECT_EQ(firstColumn(table), (std::vector<std::string>{"A", "new1", "B", "C", "new2"}));
  EXPECT_TRUE(table.modified());
}

TEST_F(TextTableTest, EditCancelAndDelete) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\r\nA\r\nB\r\nC\r\n"));
  table.open();
  table.edit();
  table.setFieldValue("Name", "A2");
  EXPECT_EQ(table.fieldValue("Name"), "A2");  // the edited row is read while editing
  table.cancel();
  EXPECT_EQ(table.fieldValue("Name"), "A");
  // A cancelled edit leaves no trace, so closing would not rewrite the file.
  EXPECT_FALSE(table.modified());

  table.edit();
  table.setFieldValue("Name", "A2");
  table.next();  // moving posts the edit
  EXPECT_EQ(table.state(), DataSetState::kBrowse);
  // The cursor is on B here; the bookmark is used after the rows around it have gone.
  const TTextTable::Bookmark b = *table.bookmark();
  table.last();
  table.deleteRecord();  // the last row: the cursor moves to the new last row
  EXPECT_EQ(table.fieldValue(0), "B");
  EXPECT_EQ(table.recNo(), 2);
  table.first();
  table.deleteRecord();  // not the last: the next row takes its place
  EXPECT_EQ(table.fieldValue(0), "B");
  // B has moved from position 2 to 1, but the bookmark holds its identifier and still finds it.
  table.gotoBookmark(b);
  EXPECT_EQ(table.fieldValue(0), "B");
  table.deleteRecord();
  EXPECT_EQ(table.recordCount(), 0);
  EXPECT_TRUE(table.eof());
  try {
    table.gotoBookmark(b);
    FAIL() << "bookmark of a deleted row";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.what(), "Bookmark not found");
  }
}

TEST_F(TextTableTest, ValuesTheFileCannotHoldAreRefusedAndLongOnesCut) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\tNo\r\nAl\t1\r\n"));
  table.open();
  EXPECT_THROW(table.setFieldValue("Name", "x"), DatabaseError);  // not editing
  table.edit();
  EXPECT_THROW(table.setFieldValue("Name", "a\tb"), DatabaseError);
  EXPECT_THROW(table.setFieldValue("Name", "a\r\nb"), DatabaseError);
  // The limit counts characters, not bytes: "Zoë Water" is 9 characters but 10 bytes in UTF-8. The
  // 4 comes from the header, which is longer than "Al".
  table.setFieldValue("Name", "Zoë Waterhouse");  // the field holds 4 + 5 characters
  EXPECT_EQ(table.fieldValue("Name"), "Zoë Water");
  // Clearing a value stores an empty text, which reads back as NULL.
  table.setFieldValue("No", std::nullopt);
  table.post();
  EXPECT_EQ(table.fieldValue("No"), std::nullopt);
}

TEST_F(TextTableTest, CloseWritesChangesWithCrLf) {
  // The file starts with bare line feeds, so a rewrite would show in its line ends.
  const std::string file = write("t.txt", "Name\tRoom\nAlice\tBlue Room\n");
  TTextTable table;
  table.setFileName(file);
  table.open();
  table.close();
  EXPECT_EQ(read("t.txt"), "Name\tRoom\nAlice\tBlue Room\n");  // unchanged: not rewritten

  table.open();
  table.append();
  table.setFieldValue("Name", "Bob");
  table.post();
  table.close();
  EXPECT_FALSE(table.Active());
  // One new row rewrites the whole file, so the old lines change their ends too. Bob's missing
  // room leaves the tab behind his name.
  EXPECT_EQ(read("t.txt"), "Name\tRoom\r\nAlice\tBlue Room\r\nBob\t\r\n");

  // A second table has to read from the disk; the first one could answer from the rows it kept.
  TTextTable again;
  again.setFileName(file);
  again.open();
  EXPECT_EQ(firstColumn(again), (std::vector<std::string>{"Alice", "Bob"}));
}

TEST_F(TextTableTest, AFailedWriteIsReportedAndNothingIsLost) {
  TTextTable table;
  table.setFileName(write("t.txt", "Name\r\nA\r\n"));
  table.open();
  table.append();
  table.setFieldValue("Name", "B");
  table.post();
  // The rows are already loaded, so the new name only decides where close() writes. The missing
  // folder makes that write fail.
  table.setFileName(path("no-such-folder/t.txt"));
  EXPECT_THROW(table.close(), FileError);
  // The table stays open and modified after the error, so close() can be tried again once the name
  // is right.
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(table.modified());
  table.setFileName(path("t.txt"));
  table.close();
  EXPECT_EQ(read("t.txt"), "Name\r\nA\r\nB\r\n");
}

TEST_F(TextTableTest, KeepDataDecidesWhatSurvivesClosing) {
  const std::string file = write("t.txt", "Name\r\nA\r\nB\r\n");
  // Keeping the rows is the default, so nothing is set here.
  TTextTable keeping;
  keeping.setFileName(file);
  keeping.open();
  keeping.close();
  std::filesystem::remove(file);
  keeping.open();  // the file is gone: the kept rows are the table
  EXPECT_EQ(firstColumn(keeping), (std::vector<std::string>{"A", "B"}));
  keeping.close();

  // The first half deleted the file, so it is written again.
  write("t.txt", "Name\r\nA\r\nB\r\n");
  TTextTable dropping;
  dropping.setKeepData(false);
  dropping.setFileName(file);
  dropping.open();
  dropping.close();
  std::filesystem::remove(file);
  // With no kept rows, this is the same as opening a missing file: no fields and no records.
  dropping.open();
  EXPECT_TRUE(dropping.fields().empty());
  EXPECT_EQ(dropping.recordCount(), 0);
}

TEST_F(TextTableTest, OtherDelimiterAndEvents) {
  TTextTable table;
  table.setDivChar(';');
  table.setFileName(write("t.txt", "Name;Room\r\nA;R1\r\n"));
  std::vector<std::string> seen;
  table.events.AfterOpen = [&](TTextTable&) { seen.push_back("AfterOpen"); };
  // The handler runs inside append(), before the caller sets its own values, so it can supply
  // defaults that the caller may overwrite.
  table.events.OnNewRecord = [&](TTextTable& t) {
    seen.push_back("OnNewRecord");
    t.setFieldValue("Room", "Default");
  };
  table.events.BeforePost = [&](TTextTable&) { seen.push_back("BeforePost"); };
  table.events.OnDeleteError = [&](TTextTable&, const std::exception& e, TextTableEvents::ErrorAction& action) {
    seen.push_back(std::string("OnDeleteError:") + e.what());
    // The handler's answer decides what happens to the error: with kAbort, deleteRecord() returns
    // without throwing.
    action = TextTableEvents::ErrorAction::kAbort;
  };
  table.open();
  EXPECT_EQ(table.fieldValue("Room"), "R1");
  table.append();
  table.setFieldValue("Name", "B");
  table.post();
  table.deleteRecord();
  table.deleteRecord();
  table.deleteRecord();  // empty now: the handler aborts the error
  // The two deletes that succeed log nothing; only the third one finds no row.
  EXPECT_EQ(seen, (std::vector<std::string>{"AfterOpen", "OnNewRecord", "BeforePost", "OnDeleteError:No Records"}));
  table.close();
  // The header survives the loss of all rows and is written with the chosen delimiter.
  EXPECT_EQ(read("t.txt"), "Name;Room\r\n");
}

}  // namespace
}  // namespace util
