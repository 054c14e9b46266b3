// TTextTable: a read-write table over a delimited text file (tab-separated by default).
// The first line names the fields, each later line is a row; rows live in a TStrGrid
// while the table is open and go back to the file when it is closed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/database_error.h"
#include "util/str_grid.h"

namespace util {

// What a table is doing: closed, browsing rows, or holding an edited or new row.
enum class DataSetState { kInactive, kBrowse, kEdit, kInsert };

// A text field: named after its column, as wide as the longest text in the column
// (its name included) plus 5 characters.
struct TextField {
  std::string FieldName;
  int Size = 0;
};

class TTextTable;

// The usual table events. Handlers run on the caller's thread, inside the operation.
struct TextTableEvents {
  enum class ErrorAction { kFail, kAbort, kRetry };
  using Notify = std::function<void(TTextTable&)>;
  // The table, the error and what to do about it (kFail passes it on, kAbort ends the
  // operation quietly, kRetry runs it again).
  using Error = std::function<void(TTextTable&, const std::exception&, ErrorAction&)>;

  Notify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Notify BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  Notify BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  Notify OnNewRecord;
  Error OnDeleteError, OnEditError, OnPostError;
};

// Not thread-safe: one table belongs to one session.
class TTextTable {
 public:
  using Bookmark = int;

  TTextTable() = default;
  // Closes the table; a failure to write the file is lost here, so call close() first.
  ~TTextTable();
  TTextTable(const TTextTable&) = delete;
  TTextTable& operator=(const TTextTable&) = delete;

  // Properties. DivChar defaults to tab, KeepData to true, FileName to empty.
  char DivChar() const { return grid_.DivChar(); }
  void setDivChar(char divChar) { grid_.setDivChar(divChar); }
  bool KeepData() const { return keepData_; }
  void setKeepData(bool keep) { keepData_ = keep; }
  const std::string& FileName() const { return fileName_; }
  void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
  bool Active() const { return state_ != DataSetState::kInactive; }
  // open() or close().
  void setActive(bool active);

  TextTableEvents events;

  // Reads FileName (a missing or unreadable file, or no file name, leaves the rows and
  // field names kept from before), numbers the rows 1, 2, 3, ... and stands on the first
  // row. Without field names the table is open without fields. Nothing when already open.
  void open();
  // Cancels a pending edit or insert; when there are field names, a file name and changes,
  // writes the field names and rows to the file (CR LF line ends, UTF-8); then, without
  // KeepData, drops rows and field names. Throws FileError when the file cannot be
  // written: the table then stays open with its changes, so nothing is lost.
  void close();

  DataSetState state() const { return state_; }
  // True after any post or delete not yet written to the file.
  bool modified() const { return modified_; }
  const std::vector<TextField>& fields() const { return fields_; }
  // The index of the field named `name` (without regard to case); -1 when none.
  int fieldIndex(std::string_view name) const;

  // Navigation. Each posts a pending edit or insert first.
  void first();
  void last();
  // False (and eof()) when there is no following row.
  bool next();
  // False (and bof()) when there is no earlier row.
  bool prior();
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool isEmpty() const { return grid_.RowCount() == 0; }

  // The value of a field of the current row (or of the row being edited); nullopt for an
  // empty text and when there is no current row. Throws DatabaseError for an unknown field.
  std::optional<std::string> fieldValue(std::string_view name) const;
  std::optional<std::string> fieldValue(int fieldIndex) const;
  // Sets a field of the row being edited or inserted; the value is cut to the field's
  // size. Throws DatabaseError outside edit or insert, for an unknown field, and for a
  // value holding DivChar or a line break, which the file could not keep apart.
  void setFieldValue(std::string_view name, std::optional<std::string_view> value);
  void setFieldValue(int fieldIndex, std::optional<std::string_view> value);

  // A new empty row, posted before the current row (insert) or after the last (append).
  void insert();
  void append();
  // Starts editing the current row. Throws DatabaseError("No Records") without one.
  void edit();
  // Writes the row being edited or inserted; a new row gets the next identifier.
  void post();
  void cancel();
  // Deletes the current row (cancels a pending insert instead); the cursor stays at the
  // same place, or on the new last row when the last was deleted.
  // Throws DatabaseError("No Records") without a current row.
  void deleteRecord();

  // The current row's identifier; nullopt without a current row.
  std::optional<Bookmark> bookmark() const;
  // Moves to the row with that identifier. Throws DatabaseError("Bookmark not found").
  void gotoBookmark(Bookmark bookmark);
  // The current row's position from 1; 0 for an empty table.
  int recNo() const;
  // Moves to row `recNo` (1..recordCount()); other numbers are ignored.
  void setRecNo(int recNo);
  int recordCount() const { return grid_.RowCount(); }

 private:
  bool hasCurrentRow() const { return current_ >= 0 && current_ < grid_.RowCount(); }
  void checkActive(std::string_view operation) const;
  void checkBrowseMode();
  void startRow(bool atEnd);
  void scrollTo(int row, bool bof, bool eof);
  void runHandled(const TextTableEvents::Error& handler, const std::function<void()>& operation);

  TStrGrid grid_;
  std::vector<TextField> fields_;
  std::vector<std::string> fieldNames_;
  std::vector<std::string> buffer_;  // the row being edited or inserted
  std::string fileName_;
  bool keepData_ = true;
  bool modified_ = false;
  DataSetState state_ = DataSetState::kInactive;
  int current_ = -1;       // row index of the cursor
  int insertAt_ = -1;      // where a pending insert goes
  bool bof_ = true;
  bool eof_ = true;
  int nextIdentifier_ = 1;
};

}  // namespace util
