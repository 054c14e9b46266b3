// A settings (INI) file held as its lines: reads look keys up without regard to case,
// writes change one line in place and keep every other line as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"
#include "util/files.h"
#include "util/locale.h"

namespace config {

// A key holds a value that is not of the form its type needs (an integer key holding
// "abc"); the message names the file, section, key and value.
class IniConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rules, as the files written by earlier versions expect them:
// - "[Name]" starts a section; "Key=Value" lines belong to the section above them;
//   lines starting with ";" are comments; any other line is ignored but kept.
// - Section and key names are compared without regard to letter case; the first
//   matching key wins; names and values are trimmed of blanks (codes below 33).
// - A write replaces the value of the first matching key in place; a missing key is
//   added after the last line of its section, a missing section at the end of the file.
// - The file is read as UTF-8 (a byte order mark is dropped) or, when it is not valid
//   UTF-8, as Windows-1252; it is written as UTF-8 with CR LF line ends.
// Not thread-safe; each user holds its own object.
class IniFile {
 public:
  // Reads the file; a missing file gives an empty one. Throws util::FileError when the
  // file exists but cannot be read.
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }
  // True when the file was not valid UTF-8 and was decoded as Windows-1252.
  bool decodedFromWindows1252() const { return decodedFromWindows1252_; }

  // The trimmed value of the key; nullopt when the section or key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  bool sectionExists(std::string_view section) const;

  // The value, or `defaultValue` when the key is missing.
  std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal digits with an optional sign (or "0x"/"$" hexadecimal) in 32 bits; a missing
  // or empty value gives `defaultValue`; anything else throws IniConversionError.
  int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // True when the value is a number other than 0 (or the word "true"); a missing, empty
  // or unreadable value gives `defaultValue`.
  bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // A decimal number in the locale's form (or with "."); a missing or empty value gives
  // `defaultValue`; anything else throws IniConversionError.
  double readDecimal(std::string_view section, std::string_view key, double defaultValue,
                     const util::LocaleSettings& locale) const;
  // A time or date as the locale writes and reads it; a missing value or one of the
  // wrong form gives `defaultValue`.
  util::Time readTime(std::string_view section, std::string_view key, util::Time defaultValue,
                      const util::LocaleSettings& locale) const;
  util::Date readDate(std::string_view section, std::string_view key, util::Date defaultValue,
                      const util::LocaleSettings& locale) const;

  // Writes change the lines held here only; updateFile stores them. Line breaks in a
  // value become spaces, so a value can never add lines (keys) of its own. Throws
  // std::invalid_argument for a section or key name that cannot be stored.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, long long value);
  void writeBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"
  void writeDecimal(std::string_view section, std::string_view key, double value, const util::LocaleSettings& locale);
  void writeTime(std::string_view section, std::string_view key, util::Time value, const util::LocaleSettings& locale);
  void writeDate(std::string_view section, std::string_view key, util::Date value, const util::LocaleSettings& locale);

  // The file's content as updateFile writes it: every line ended by CR LF.
  std::string text() const;
  // Stores the lines safely (temporary file + rename); a file that already holds them is not
  // rewritten (only made owner-only when asked). Throws util::FileError on failure.
  void updateFile(util::FileAccess access = util::FileAccess::kKeepOrDefault) const;

 private:
  struct KeyLine {
    std::size_t index;      // line index
    std::string_view value;  // trimmed value within that line
  };
  std::optional<KeyLine> findKey(std::string_view section, std::string_view key) const;
  std::string describe(std::string_view section, std::string_view key, std::string_view value,
                       std::string_view kind) const;

  std::filesystem::path path_;
  std::vector<std::string> lines_;
  bool decodedFromWindows1252_ = false;
};

}  // namespace config
