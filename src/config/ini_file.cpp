// Reading and in-place editing of settings (INI) files.
#include "config/ini_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

#include "util/ascii.h"
#include "util/encoding.h"
#include "util/files.h"

namespace config {

namespace {

// Holds a settings file as plain lines and parses them afresh on each lookup, so no index has to
// be kept in step with edits. The constructor reads, decodes and splits the file; findKey then
// scans the lines through parseLine, and the typed readers convert the text it finds. The typed
// writers turn their values into text and hand it to writeString, which edits the lines in memory.
// updateFile joins the lines and puts them on disk, so edits without a later call to it are lost.
enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

// The name and value returned are views into `line`, so the caller's text must outlive the result
// and stay unchanged while it is used.
ParsedLine parseLine(std::string_view line) {
  const std::string_view trimmed = util::trimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';') return {};
  if (trimmed.front() == '[') {
    std::string_view name = trimmed.substr(1);
    // Without a closing bracket find gives npos and the whole rest is the name: "[Server" opens
    // the same section as "[Server]". Text after the bracket is ignored.
    name = name.substr(0, name.find(']'));
    return {LineKind::kSection, util::trimBlanks(name), {}};
  }
  // The first equals sign splits the line, so a value may hold more of them: "a=b=c" is key "a"
  // with value "b=c".
  const std::size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view name = util::trimBlanks(trimmed.substr(0, equals));
  if (name.empty()) return {};
  return {LineKind::kKey, name, util::trimBlanks(trimmed.substr(equals + 1))};
}

// Accepts LF and CR LF ends, even mixed. A break at the end of the text adds no empty line:
// "a\r\nb\r\n" gives "a" and "b", so reading and writing a file again does not make it grow.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

void checkName(std::string_view name, std::string_view what) {
  // The emptiness test has to come first: front() on an empty view is undefined.
  const bool storable = !util::trimBlanks(name).empty() && name.find_first_of("=[]\r\n") == std::string_view::npos &&
                        name.front() != ';';
  if (!storable) throw std::invalid_argument("cannot store the " + std::string(what) + " name '" + std::string(name) + "'");
}

std::string oneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// Takes a sign before either base, so "-0x10" and "-$10" both give -16. A prefix without digits
// ("0x", "$") gives nullopt.
std::optional<long long> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // Unsigned parsing refuses a second sign; the range check leaves room for INT_MIN.
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // from_chars stops at the first character it cannot use, so comparing `end` with the end of the
  // text is what refuses "12abc".
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The limit of 2^40 keeps the cast and the negation below from overflowing. It is wider than
  // int: readInteger narrows the range itself, while readBool takes 4294967296 as true.
  if (magnitude > (1ULL << 40)) return std::nullopt;
  const auto value = static_cast<long long>(magnitude);
  return negative ? -value : value;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  const auto bytes = util::readFileBytes(path_);
  // With no lines held, reads give their defaults and writes build the file from nothing.
  if (!bytes) return;
  // Tested on the raw bytes, before decoding. KeyReader hands this flag on when it reads a stored
  // mail password.
  decodedFromWindows1252_ = !util::isValidUtf8(*bytes);
  lines_ = splitLines(util::decodeTextBytes(*bytes));
}

// Sets inSection anew at each header, so keys above the first header match no section, and a key
// in a later section of the same name is still found. The value returned points into lines_ and
// must be used or copied before the lines change.
std::optional<IniFile::KeyLine> IniFile::findKey(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine line = parseLine(lines_[i]);
    if (line.kind == LineKind::kSection) {
      inSection = util::equalsNoCase(line.name, section);
    } else if (line.kind == LineKind::kKey && inSection && util::equalsNoCase(line.name, key)) {
      return KeyLine{i, line.value};
    }
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const auto found = findKey(section, key);
  if (!found) return std::nullopt;
  return std::string(found->value);
}

bool IniFile::sectionExists(std::string_view section) const {
  for (const auto& text : lines_) {
    const ParsedLine line = parseLine(text);
    if (line.kind == LineKind::kSection && util::equalsNoCase(line.name, section)) return true;
  }
  return false;
}

std::string IniFile::describe(std::string_view section, std::string_view key, std::string_view value,
                              std::string_view kind) const {
  return "'" + std::string(value) + "' is not a valid " + std::string(kind) + " for key " + std::string(key) +
         " in section [" + std::string(section) + "] of " + path_.string();
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  // A key that is present but empty gives an empty string, not the default, unlike the number and
  // logical readers below.
  const auto found = findKey(section, key);
  return std::string(found ? found->value : defaultValue);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto found = findKey(section, key);
  if (!found || found->value.empty()) return defaultValue;
  const auto number = parseInteger(found->value);
  // The sign is already applied here, so -2147483648 is taken while 2147483648 is refused.
  if (!number || *number < INT_MIN || *number > INT_MAX) {
    throw IniConversionError(describe(section, key, found->value, "integer"));
  }
  return static_cast<int>(*number);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
  const auto found = findKey(section, key);
  if (!found || found->value.empty()) return defaultValue;
  // Numbers are tried first, so "2" is true and "0x0" is false. Other words, such as "yes", end in
  // the default without an error, where readInteger would throw.
  if (const auto number = parseInteger(found->value)) return *number != 0;
  if (util::equalsNoCase(found->value, "true")) return true;
  if (util::equalsNoCase(found->value, "false")) return false;
  return defaultValue;
}

double IniFile::readDecimal(std::string_view section, std::string_view key, double defaultValue,
                            const util::LocaleSettings& locale) const {
  const auto found = findKey(section, key);
  if (!found || found->value.empty()) return defaultValue;
  const auto number = util::parseDecimal(found->value, locale);
  if (!number) throw IniConversionError(describe(section, key, found->value, "decimal number"));
  return *number;
}

util::Time IniFile::readTime(std::string_view section, std::string_view key, util::Time defaultValue,
                             const util::LocaleSettings& locale) const {
  const auto found = findKey(section, key);
  if (!found) return defaultValue;
  return util::parseTime(found->value, locale).value_or(defaultValue);
}

util::Date IniFile::readDate(std::string_view section, std::string_view key, util::Date defaultValue,
                             const util::LocaleSettings& locale) const {
  const auto found = findKey(section, key);
  if (!found) return defaultValue;
  return util::parseDate(found->value, locale).value_or(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  // Both names are checked before a line is touched, so a refused name leaves the held lines as
  // they were.
  checkName(section, "section");
  checkName(key, "key");
  // Trimming comes first, so line breaks at either end vanish instead of turning into spaces.
  // Inside the value each break character gives its own space: CR LF becomes two.
  const std::string stored = oneLine(util::trimBlanks(value));
  if (const auto found = findKey(section, key)) {
    // Keeps the key's spelling from the file, not the caller's, but drops blanks around it: "
    // Port = 1" becomes "Port=2". The view points into the line being replaced, which works
    // because the new string is complete before it is assigned.
    const std::string_view existingName = parseLine(lines_[found->index]).name;
    lines_[found->index] = std::string(existingName) + "=" + stored;
    return;
  }
  std::string line = std::string(util::trimBlanks(key)) + "=" + stored;
  // The new key goes after the last non-blank line of the first section of that name.
  std::optional<std::size_t> insertAfter;
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine parsed = parseLine(lines_[i]);
    if (parsed.kind == LineKind::kSection) {
      // Stops at the next header, so a second section of the same name does not move the insertion
      // point.
      if (inSection) break;
      inSection = util::equalsNoCase(parsed.name, section);
      // The header itself counts, so a section without any lines gets the key directly below it.
      if (inSection) insertAfter = i;
    } else if (inSection && !util::trimBlanks(lines_[i]).empty()) {
      insertAfter = i;
    }
  }
  if (insertAfter) {
    // Blank lines that part two sections stay below the new key: with "[A]", "x=1", "", "[B]",
    // insertAfter is 1 and "y=2" goes in at index 2, before the blank line.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1), std::move(line));
  } else {
    lines_.push_back("[" + std::string(util::trimBlanks(section)) + "]");
    lines_.push_back(std::move(line));
  }
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value) {
  writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void IniFile::writeDecimal(std::string_view section, std::string_view key, double value,
                           const util::LocaleSettings& locale) {
  char buffer[64];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, with
  // "." whatever the C locale. The loop below then puts in the locale's separator: 0.5 is stored
  // as "0,5" where that is a comma.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc() ? end : buffer);
  for (char& c : text) {
    if (c == '.') c = locale.decimalSeparator;
  }
  writeString(section, key, text);
}

void IniFile::writeTime(std::string_view section, std::string_view key, util::Time value,
                        const util::LocaleSettings& locale) {
  // The formatter takes a date and a time together, so a default date fills the place. The value
  // should be read back with the same locale, as its format shapes the text.
  writeString(section, key, util::formatDateTime(locale.longTimeFormat, util::DateTime(util::Date(), value), locale));
}

void IniFile::writeDate(std::string_view section, std::string_view key, util::Date value,
                        const util::LocaleSettings& locale) {
  writeString(section, key, util::formatDate(value, locale));
}

std::string IniFile::text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void IniFile::updateFile(util::FileAccess access) const {
  // Compared byte for byte with the file as it is on disk now, not as it was loaded. A file with
  // LF ends or a byte order mark is therefore rewritten once even if no value changed, and a
  // rewrite replaces the whole content with the lines held here.
  const std::string content = text();
  // Sessions store settings they did not change (each one starts by writing some back): an
  // unchanged file is left as it is, saving a synced rewrite per session.
  if (util::readFileBytes(path_) == content) {
    // The early return skips the write that would have applied `access`, so the mode has to be set
    // here.
    if (access == util::FileAccess::kOwnerOnly && ::chmod(path_.c_str(), 0600) != 0) {
      throw util::FileError("could not make " + path_.string() + " private: " + std::strerror(errno));
    }
    return;
  }
  util::writeFileAtomically(path_, content, access);
}

}  // namespace config
