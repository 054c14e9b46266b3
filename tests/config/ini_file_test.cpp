// Reading and in-place writing of settings files.
#include "config/ini_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

using config::IniFile;
using testing_support::TempDir;

const char* const kStoredFile =
    "; settings of the booking server\r\n"
    "orphan=before any section\r\n"
    "[Options]\r\n"
    "  Contact = 1  \r\n"
    "contact=0\r\n"
    "Term=a=b\r\n"
    "this line is garbage\r\n"
    "\r\n"
    "[Custom]\r\n"
    "Kept=yes\r\n"
    "[options]\r\n"
    "Late=from a second section of the same name\r\n";

// Looks up keys in a file that has repeated keys, a repeated section, a line without an equals
// sign and a key above the first header. An absent key gives nullopt, which is different from a
// key with an empty value.
TEST(IniFile, ReadRules) {
  TempDir dir;
  const IniFile ini(dir.write("a.ini", kStoredFile));
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Options", "Contact", "1"},       // trimmed; the first of two keys that differ only in case wins
      {"OPTIONS", "CONTACT", "1"},       // names compared without regard to case
      {"Options", "Term", "a=b"},        // the value runs past a second "="
      {"Options", "Late", "from a second section of the same name"},
      {"Custom", "Kept", "yes"},
      {"Options", "orphan", std::nullopt},  // keys before the first section belong to none
      {"Options", "this line is garbage", std::nullopt},
      {"Missing", "Contact", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << "/" << c.key;
  EXPECT_TRUE(ini.sectionExists("custom"));
  EXPECT_FALSE(ini.sectionExists("Nothing"));
  EXPECT_EQ(ini.readString("Options", "Missing", "fallback"), "fallback");
}

// The first file starts with a byte order mark, which must be skipped or "[S]" would not be
// recognised as a header. Its value of 1,048,576 characters shows that lines are not cut to a
// fixed length. In the second file a lone E9 is not valid UTF-8, so the Windows-1252 reading is
// used and reported.
TEST(IniFile, AcceptsLfBomWindows1252AndHugeLines) {
  TempDir dir;
  const std::string huge(1 << 20, 'x');
  const IniFile utf8(dir.write("u.ini", "\xEF\xBB\xBF[S]\nName=caf\xC3\xA9\nBig=" + huge + "\n"));
  EXPECT_EQ(utf8.value("S", "Name"), "caf\xC3\xA9");
  EXPECT_EQ(utf8.value("S", "Big"), huge);
  EXPECT_FALSE(utf8.decodedFromWindows1252());

  const IniFile old(dir.write("w.ini", "[S]\r\nName=caf\xE9\r\n"));
  EXPECT_EQ(old.value("S", "Name"), "caf\xC3\xA9");
  EXPECT_TRUE(old.decodedFromWindows1252());
}

// Writes are held in memory until updateFile, which creates the file with the section and its key.
TEST(IniFile, MissingFileReadsEmptyAndIsCreatedOnUpdate) {
  TempDir dir;
  IniFile ini(dir / "new.ini");
  EXPECT_EQ(ini.readInteger("S", "K", 7), 7);
  ini.writeInteger("S", "K", 8);
  ini.updateFile();
  EXPECT_EQ(dir.read("new.ini"), "[S]\r\nK=8\r\n");
}

// The changed line loses the blanks around its name and value, so "  Contact = 1  " becomes
// "Contact=0", while the second contact line below it stays as it was. A new key goes into the
// first of two sections with the same name, ahead of the blank line that separates it from the
// next.
TEST(IniFile, WritesChangeOneLineInPlaceAndKeepTheRest) {
  TempDir dir;
  IniFile ini(dir.write("a.ini", kStoredFile));
  ini.writeString("options", "CONTACT", "0");        // in place, keeping the stored spelling
  ini.writeString("Options", "Added", "new key");    // after the last non-blank line of the first [Options]
  ini.writeString("Fresh", "Key", "v");              // a new section at the end
  ini.updateFile();
  EXPECT_EQ(dir.read("a.ini"),
            "; settings of the booking server\r\n"
            "orphan=before any section\r\n"
            "[Options]\r\n"
            "Contact=0\r\n"
            "contact=0\r\n"
            "Term=a=b\r\n"
            "this line is garbage\r\n"
            "Added=new key\r\n"
            "\r\n"
            "[Custom]\r\n"
            "Kept=yes\r\n"
            "[options]\r\n"
            "Late=from a second section of the same name\r\n"
            "[Fresh]\r\n"
            "Key=v\r\n");
}

// The file is written out whole, so the Name line is converted too although only Other was
// changed, and the bare line feeds become CR LF.
TEST(IniFile, OldFilesAreRewrittenAsUtf8WithCrLf) {
  TempDir dir;
  IniFile ini(dir.write("w.ini", "[S]\nName=caf\xE9\nOther=1\n"));
  ini.writeInteger("S", "Other", 2);
  ini.updateFile();
  EXPECT_EQ(dir.read("w.ini"), "[S]\r\nName=caf\xC3\xA9\r\nOther=2\r\n");
}

// Each CR and each LF in a value becomes a space, so "Room" is followed by two spaces and the rest
// stays on the same line. Otherwise the text after it would be read as a section and a setting of
// its own.
TEST(IniFile, AValueCannotAddLinesOfItsOwn) {
  TempDir dir;
  IniFile ini(dir / "a.ini");
  ini.writeString("Options", "ResourceTerm", "Room\r\n[Options]\r\nRestrictViewing=0");
  ini.updateFile();
  const IniFile back(dir / "a.ini");
  EXPECT_EQ(back.value("Options", "RestrictViewing"), std::nullopt);
  EXPECT_EQ(back.value("Options", "ResourceTerm"), "Room  [Options]  RestrictViewing=0");
  // Names are refused, not altered: a "]" would end the header early, and a "=" would move the
  // point where key and value divide.
  EXPECT_THROW(ini.writeString("Bad]", "Key", "v"), std::invalid_argument);
  EXPECT_THROW(ini.writeString("S", "a=b", "v"), std::invalid_argument);
}

// Both 0x and $ mark hexadecimal, so 0x1F is 31 and $10 is 16. An empty or missing value gives the
// default, but text that is no integer throws, and so does 99999999999, which is more than a
// 32-bit integer can hold.
TEST(IniFile, Integers) {
  TempDir dir;
  const IniFile ini(dir.write("a.ini",
                              "[S]\nPlain=42\nNegative=-7\nHex=0x1F\nDollar=$10\nEmpty=\nWord=abc\n"
                              "Huge=99999999999\nFraction=1.5\nDoubleSign=--5\n"));
  EXPECT_EQ(ini.readInteger("S", "Plain", 0), 42);
  EXPECT_EQ(ini.readInteger("S", "Negative", 0), -7);
  EXPECT_EQ(ini.readInteger("S", "Hex", 0), 31);
  EXPECT_EQ(ini.readInteger("S", "Dollar", 0), 16);
  EXPECT_EQ(ini.readInteger("S", "Empty", 5), 5);
  EXPECT_EQ(ini.readInteger("S", "Missing", 5), 5);
  for (const char* bad : {"Word", "Huge", "Fraction", "DoubleSign"}) {
    EXPECT_THROW(ini.readInteger("S", bad, 0), config::IniConversionError) << bad;
  }
  // The loop above has shown that this value throws; here the message is checked for the value,
  // key, section and file.
  try {
    ini.readInteger("S", "Word", 0);
  } catch (const config::IniConversionError& error) {
    const std::string message = error.what();
    for (const std::string& part : {std::string("'abc'"), std::string("Word"), std::string("[S]"),
                                   (dir / "a.ini").string()}) {
      EXPECT_NE(message.find(part), std::string::npos) << message << " lacks " << part;
    }
  }
}

// Unlike readInteger, a value that is not a number does not throw here but gives the default. This
// holds for the word True as well, since only numbers are understood.
TEST(IniFile, BooleansAreTrueWhenNotZero) {
  TempDir dir;
  const IniFile ini(dir.write("a.ini", "[S]\nOne=1\nZero=0\nTwo=2\nMinus=-1\nEmpty=\nWord=abc\nTrue=True\n"));
  const std::pair<const char*, bool> cases[] = {{"One", true},   {"Zero", false}, {"Two", true}, {"Minus", true},
                                                {"Empty", true}, {"Word", true},  {"True", true}};
  // With true as the default, only Zero comes out false; Empty, Word and True give back the
  // default, which is why Word is read again below with false.
  for (const auto& [key, expected] : cases) EXPECT_EQ(ini.readBool("S", key, true), expected) << key;
  EXPECT_FALSE(ini.readBool("S", "Word", false));  // unreadable: the default
  EXPECT_FALSE(ini.readBool("S", "Zero", true));
}

// Checks the stored text as well as the value read back, since a round trip alone would also pass
// with a wrong but consistent format. A bad time quietly gives the default, while a bad decimal
// throws, so callers have to treat them differently.
TEST(IniFile, TimesDatesAndDecimalsInTheLocaleForm) {
  util::LocaleSettings german = util::LocaleSettings::englishUnitedStates();
  german.shortDateFormat = "dd.MM.yyyy";
  german.dateSeparator = '.';
  german.longTimeFormat = "HH:mm:ss";
  german.decimalSeparator = ',';
  german.twentyFourHourClock = true;

  TempDir dir;
  IniFile ini(dir / "a.ini");
  ini.writeTime("S", "Start", util::Time::fromHms(22, 15), german);
  ini.writeDate("S", "Day", util::Date::fromYmd(2024, 3, 7), german);
  ini.writeDecimal("S", "Range", 1.5, german);
  ini.writeString("S", "BadTime", "25:99");
  ini.writeString("S", "BadNumber", "1.5.5");
  EXPECT_EQ(ini.value("S", "Start"), "22:15:00");
  EXPECT_EQ(ini.value("S", "Day"), "07.03.2024");
  EXPECT_EQ(ini.value("S", "Range"), "1,5");
  // Nothing has been written to disk at this point: reads on the same object already see the
  // values waiting to be saved.
  EXPECT_EQ(ini.readTime("S", "Start", util::Time(), german), util::Time::fromHms(22, 15));
  EXPECT_EQ(ini.readDate("S", "Day", util::Date(), german), util::Date::fromYmd(2024, 3, 7));
  EXPECT_DOUBLE_EQ(ini.readDecimal("S", "Range", 0, german), 1.5);
  EXPECT_EQ(ini.readTime("S", "BadTime", util::Time::fromHms(7, 0), german), util::Time::fromHms(7, 0));
  EXPECT_THROW(ini.readDecimal("S", "BadNumber", 0, german), config::IniConversionError);
}

// The inode number tells whether the file was replaced, because a rewrite puts a new file in its
// place while an untouched file keeps its number.
TEST(IniFile, AnUnchangedFileIsNotRewritten) {
  TempDir dir;
  const auto file = dir / "settings.ini";
  const auto inode = [&] {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_ino;
  };
  IniFile ini(file);
  ini.writeString("Options", "Interval", "30");
  ini.updateFile();
  const auto first = inode();

  // A second object reads the file from disk and then writes the value that is already there, so
  // the text comes out the same.
  IniFile same(file);
  same.writeString("Options", "Interval", "30");
  same.updateFile(util::FileAccess::kOwnerOnly);
  EXPECT_EQ(inode(), first);  // a rewrite renames a new file over the old one
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // still made private

  same.writeString("Options", "Interval", "15");
  same.updateFile();
  // The new file exists beside the old one until the rename, so the two cannot share an inode
  // number.
  EXPECT_NE(inode(), first);
  EXPECT_EQ(IniFile(file).readString("Options", "Interval", ""), "15");
}

// Here the file is new, so the private mode has to come from its creation and not from tightening
// a file that already exists.
TEST(IniFile, SecretFilesAreOwnerOnly) {
  TempDir dir;
  IniFile ini(dir / "secret.ini");
  ini.writeString("Options", "DBPassword", "x");
  ini.updateFile(util::FileAccess::kOwnerOnly);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "secret.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
