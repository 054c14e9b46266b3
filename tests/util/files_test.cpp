// Text files, line appending, listing, moving and the safe replacement of files.
#include "util/files.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/clock.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Collects operator messages for the duration of a test.
class OperatorMessages {
 public:
  OperatorMessages() {
    // The hook captures this object, so it must be removed before the object goes; the destructor
    // does that.
    util::setOperatorMessageHook(
        [this](const std::string& text, const std::string& title) { shown.emplace_back(text, title); });
  }
  // This clears the hook rather than restoring an earlier one, so two collectors must not be
  // nested.
  ~OperatorMessages() { util::setOperatorMessageHook(nullptr); }
  // Text and title of each message, in the order they were shown.
  std::vector<std::pair<std::string, std::string>> shown;
};

// Returns the nine permission bits without the file type. If stat fails, the test is marked as
// failed and the zeroed struct yields 0.
unsigned permissionBits(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 0777;
}

TEST(Files, AppendLineCreatesAndAppendsWithCrLf) {
  TempDir dir;
  OperatorMessages messages;
  EXPECT_TRUE(util::AppendLine(dir / "log.txt", "first", false));
  EXPECT_TRUE(util::AppendLine(dir / "log.txt", "second", false));
  EXPECT_EQ(dir.read("log.txt"), "first\r\nsecond\r\n");
  // Neither call was silent, so this shows that success sends no message.
  EXPECT_TRUE(messages.shown.empty());
}

TEST(Files, AppendLineFailureTellsTheOperatorUnlessSilent) {
  TempDir dir;
  dir.write("plain", "x");
  // A path below a regular file cannot be created by anyone, root included.
  const fs::path bad = dir / "plain" / "log.txt";
  OperatorMessages messages;
  // The silent call comes first, while the list is still empty; after the loud one an unwanted
  // message would be harder to tell apart.
  EXPECT_FALSE(util::AppendLine(bad, "lost", true));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(util::AppendLine(bad, "lost", false));
  // Asserts rather than expects, because the next lines index the first entry.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].first, "Could not access " + bad.string());
  EXPECT_EQ(messages.shown[0].second, "Access Error");
}

TEST(Files, WriteTextFileEndsEveryLineWithCrLf) {
  // CR LF, a lone LF and a lone CR each count as one line end. A missing final line end is added,
  // but empty text stays empty instead of becoming a blank line.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n"},
      {"a\rb", "a\r\nb\r\n"},
      {"\n", "\r\n"},
  };
  TempDir dir;
  for (const auto& [text, bytes] : cases) {
    // Each round writes to the same file, so bytes left over from a longer earlier text would show
    // up in the comparison.
    util::WriteTextFile(text, dir / "t.txt");
    EXPECT_EQ(dir.read("t.txt"), bytes) << text;
  }
}

TEST(Files, SafeWriteKeepsModeOrLocksDownAndLeavesNoTemporaryFiles) {
  TempDir dir;
  const fs::path shared = dir.write("shared.txt", "old");
  fs::permissions(shared, fs::perms(0640));
  util::writeFileAtomically(shared, "new");
  EXPECT_EQ(dir.read("shared.txt"), "new");
  // Without an access argument, the replacement takes over the mode of the file it replaces.
  EXPECT_EQ(permissionBits(shared), 0640u);

  const fs::path secret = dir.write("secret.ini", "old");
  fs::permissions(secret, fs::perms(0644));
  util::writeFileAtomically(secret, "pw", util::FileAccess::kOwnerOnly);
  // kOwnerOnly wins over the old mode: 0644 is narrowed to 0600.
  EXPECT_EQ(permissionBits(secret), 0600u);

  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  // Only the two target files may remain; a temporary file left by either write would make it
  // three.
  EXPECT_EQ(entries, 2);
}

TEST(Files, FailedWriteThrowsNamingTheFileAndKeepsTheOldOne) {
  TempDir dir;
  const fs::path missingFolder = dir / "nowhere" / "t.txt";
  try {
    util::WriteTextFile("x", missingFolder);
    // Reached only when nothing was thrown, which means a missing parent folder was accepted or
    // created.
    FAIL() << "expected FileError";
  } catch (const util::FileError& error) {
    EXPECT_NE(std::string(error.what()).find(missingFolder.string()), std::string::npos) << error.what();
  }
  // Renaming over a folder fails after the data was written: the folder stays as it was.
  fs::create_directories(dir / "busy" / "inside");
  EXPECT_THROW(util::writeFileAtomically(dir / "busy", "x"), util::FileError);
  EXPECT_TRUE(fs::is_directory(dir / "busy" / "inside"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file left behind
}

TEST(Files, ReadTextFileDecodesAndTreatsMissingAsEmpty) {
  TempDir dir;
  // Only absence reads as empty text; a path that exists but cannot be read as a file, like the
  // folder below, throws.
  EXPECT_EQ(util::ReadTextFile(dir / "missing.txt"), "");
  dir.write("old.txt", "caf\xE9\r\n");
  // A lone E9 byte is not valid UTF-8, so the file is taken as Windows-1252 and é becomes two
  // bytes. Line ends are left as they are.
  EXPECT_EQ(util::ReadTextFile(dir / "old.txt"), "caf\xC3\xA9\r\n");
  dir.write("bom.txt", "\xEF\xBB\xBFhello");
  EXPECT_EQ(util::ReadTextFile(dir / "bom.txt"), "hello");
  fs::create_directories(dir / "folder");
  EXPECT_THROW(util::ReadTextFile(dir / "folder"), util::FileError);
}

TEST(Files, MoveFileReplacing) {
  TempDir dir;
  dir.write("a.txt", "A");
  dir.write("b.txt", "B");
  EXPECT_TRUE(util::MoveFileReplacing(dir / "a.txt", dir / "b.txt"));
  EXPECT_FALSE(fs::exists(dir / "a.txt"));
  EXPECT_EQ(dir.read("b.txt"), "A");
  // The first move took a.txt away, so a missing source is reported by false and not by an
  // exception.
  EXPECT_FALSE(util::MoveFileReplacing(dir / "a.txt", dir / "c.txt"));
}

TEST(Files, MaskMatching) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // Case is ignored, "?" takes one character even when it is two bytes long, and "*.*" also
  // accepts a name with no dot. "abcabd" against "*abd" needs backtracking: the first "ab" is
  // followed by c, so the star has to take in more and try again.
  const Case cases[] = {
      {"Rooms.fr3", "*.fr3", true},    {"ROOMS.FR3", "*.fr3", true},  {"Rooms.fr3x", "*.fr3", false},
      {"a.txt", "?.txt", true},        {"ab.txt", "?.txt", false},    {"\xC3\xA9.txt", "?.txt", true},
      {"noext", "*.*", true},          {"abcabd", "*abd", true},      {"abc", "a*b*c*", true},
      {"abc", "a*d", false},           {"", "*", true},               {"x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(util::matchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(Files, ListFilesSortsFiltersAndJoinsWithCrLf) {
  TempDir dir;
  dir.write("b.txt", "");
  dir.write("A.TXT", "");
  dir.write("c.dat", "");
  // A folder whose name fits the mask, to show that it is listed only when the last argument is
  // true.
  fs::create_directories(dir / "d.txt");
  EXPECT_EQ(util::ListFiles(dir.path(), "*.txt", true, false), "A.TXT\r\nb.txt");
  EXPECT_EQ(util::ListFiles(dir.path(), "*.txt", true, true), "A.TXT\r\nb.txt\r\nd.txt");
  // With the third argument false the names lose their extensions.
  EXPECT_EQ(util::ListFiles(dir.path(), "*", false, false), "A\r\nb\r\nc");
  EXPECT_EQ(util::ListFiles(dir.path(), "*.none", true, false), "");
  EXPECT_EQ(util::ListFiles(dir / "missing", "*", true, true), "");
}

TEST(Files, NameWithoutExtension) {
  // A repeated extension is removed as a whole, so "a.fr3.fr3" gives "a", while "archive.tar.gz"
  // loses only its last part. A leading dot belongs to the name.
  const std::pair<const char*, const char*> cases[] = {
      {"/data/Reports/Rooms.fr3", "Rooms"}, {"Rooms", "Rooms"}, {"a.fr3.fr3", "a"},
      {"archive.tar.gz", "archive.tar"},    {"dir/.hidden", ".hidden"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(util::NameWithoutExtension(path), name) << path;
}

TEST(Files, TempFolderEndsWithSeparatorAndExists) {
  const std::string text = util::TempFolder().string();
  // back() on an empty string is undefined, so the test must stop here if the text is empty.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '/');
  EXPECT_TRUE(fs::is_directory(util::TempFolder()));
}

TEST(Files, ModifiedTimeIsLocalWallClock) {
  TempDir dir;
  EXPECT_EQ(util::fileModifiedTime(dir / "missing"), std::nullopt);
  // Read before the write, so that the file's time can be compared with it.
  const auto before = util::SystemClock::instance().now();
  dir.write("f.txt", "x");
  const auto stamp = util::fileModifiedTime(dir / "f.txt");
  ASSERT_TRUE(stamp.has_value());
  // Same clock, same zone: within a couple of seconds of the write.
  EXPECT_LT(std::abs(stamp->totalMillis() - before.totalMillis()), 2000);
}

}  // namespace
