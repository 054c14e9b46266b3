// Text files, line appending, listing, moving and safe replacement of files.
#include "util/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/encoding.h"

namespace util {

namespace fs = std::filesystem;

namespace {

// Reads, writes, appends, moves and lists files through POSIX calls and std::filesystem.
// Whole-file writes pass through writeFileAtomically, which fills a temporary file beside the
// target and renames it into place; WriteTextFile and the cross-device branch of MoveFileReplacing
// build on it. Reads pass through readFileBytes, which tells a missing file (nullopt) from a
// failed read (FileError). AppendLine and MoveFileReplacing report an ordinary failure as false,
// and AppendLine can also tell the operator. The operator message hook is shared by all threads
// and is touched only under this mutex.
std::mutex& hookMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hold hookMutex while using the returned reference. The static is built on first use, so the hook
// can be set even during static initialization elsewhere.
OperatorMessageHook& hookSlot() {
  static OperatorMessageHook hook;
  return hook;
}

std::string errnoText(int error) { return std::generic_category().message(error); }

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    // A failed open leaves -1 here, and there is nothing to close.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error of close (which can carry a delayed write error).
  int close() {
    const int result = ::close(fd_);
    // Cleared even when close fails, so the destructor does not close the number again; by then
    // another thread may have been given it.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Writes everything, retrying short writes; errno is set when it returns false.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The process id separates processes and the counter separates calls within one, across threads.
// The random part lowers the chance of meeting a leftover name after a process id is reused.
std::string uniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937 random{std::random_device{}()};
  return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
         std::to_string(random() % 1000000);
}

void syncFolder(const fs::path& folder) {
  // Makes the rename itself durable; a failure here loses nothing already written.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The characters of a name: each one a whole UTF-8 sequence (or a single stray byte).
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(text, at));
    out.push_back(text.substr(at, length));
    at += length;
  }
  return out;
}

// Only ASCII letters are compared without case; "É" and "é" differ.
bool sameCharacter(std::string_view a, std::string_view b) {
  if (a.size() == 1 && b.size() == 1) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a[0]) == lower(b[0]);
  }
  return a == b;
}

}  // namespace

void setOperatorMessageHook(OperatorMessageHook hook) {
  std::lock_guard lock(hookMutex());
  // An empty hook brings back the output to stderr.
  hookSlot() = std::move(hook);
}

void showOperatorMessage(const std::string& text, const std::string& title) {
  OperatorMessageHook hook;
  {
    std::lock_guard lock(hookMutex());
    // The hook is copied under the lock and called after its release, so a hook that shows a
    // message or sets another hook does not deadlock.
    hook = hookSlot();
  }
  if (hook) {
    hook(text, title);
  } else {
    std::cerr << title << ": " << text << std::endl;
  }
}

bool AppendLine(const fs::path& path, std::string_view text, bool silent) {
  std::string line(text);
  line += "\r\n";
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  // One write per line: concurrent appenders never interleave inside a line.
  const bool ok = fd.get() >= 0 && writeAll(fd.get(), line) && fd.close() == 0;
  if (!ok && !silent) showOperatorMessage("Could not access " + path.string(), "Access Error");
  return ok;
}

bool MoveFileReplacing(const fs::path& source, const fs::path& target) {
  if (::rename(source.c_str(), target.c_str()) == 0) return true;
  // rename cannot cross file systems. Only that error leads to the copy below; any other is a
  // plain failure.
  if (errno != EXDEV) return false;
  try {
    const auto bytes = readFileBytes(source);
    if (!bytes) return false;
    // The target is complete before the source is removed, so a failure on the way leaves the
    // source in place. True means the target holds the bytes, even if removing the source failed.
    writeFileAtomically(target, *bytes);
    std::error_code ignored;
    fs::remove(source, ignored);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> readFileBytes(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Only a missing file is nullopt; a lack of permission, for example, throws. An empty file
    // gives an empty string.
    if (errno == ENOENT) return std::nullopt;
    throw FileError("could not read " + path.string() + ": " + errnoText(errno));
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileError("could not read " + path.string() + ": " + errnoText(errno));
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::string ReadTextFile(const fs::path& path) {
  const auto bytes = readFileBytes(path);
  // A missing file reads as empty text, so callers cannot tell it from an empty file.
  return bytes ? decodeTextBytes(*bytes) : std::string();
}

// Turns CR, LF and CRLF alike into CRLF and ends the last line with one: "a\nb" is stored as
// "a\r\nb\r\n". Empty text gives an empty file.
void WriteTextFile(std::string_view text, const fs::path& path) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      out.append(text.substr(at));
      out += "\r\n";
      break;
    }
    out.append(text.substr(at, end - at));
    out += "\r\n";
    // A CR directly followed by LF is one line end, so both bytes are skipped; otherwise it would
    // add an empty line.
    at = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  writeFileAtomically(path, out);
}

fs::path TempFolder() { return fs::temp_directory_path() / ""; }

bool matchesFileMask(std::string_view name, std::string_view mask) {
  // "*.*" also accepts names without a dot, which the general matching below would refuse.
  if (mask == "*.*" || mask == "*") return true;
  // Splitting into characters lets "?" stand for one whole UTF-8 character instead of one byte.
  const auto n = characters(name);
  const auto m = characters(mask);
  // Greedy match with backtracking to the last "*".
  std::size_t ni = 0, mi = 0, starM = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (mi < m.size() && m[mi] == "*") {
      starM = mi++;
      starN = ni;
    } else if (mi < m.size() && (m[mi] == "?" || sameCharacter(m[mi], n[ni]))) {
      ++mi;
      ++ni;
    } else if (starM != std::string_view::npos) {
      // Lets the last star take one more character and retries behind it. With "*ab" and "aab",
      // the b fails against the second a, so starN becomes 1 and "ab" then matches from there.
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == "*") ++mi;
  return mi == m.size();
}

std::string ListFiles(const fs::path& folder, std::string_view mask, bool withExtension, bool includeFolders) {
  std::error_code error;
  // A folder that does not exist gives an empty list, while one that cannot be read throws below.
  if (!fs::exists(folder, error)) return {};
  std::vector<std::string> names;
  fs::directory_iterator it(folder, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError) && !includeFolders) continue;
    const std::string name = it->path().filename().string();
    // The mask sees the full name, even when the extension is left out of the result.
    if (!matchesFileMask(name, mask)) continue;
    names.push_back(withExtension ? name : NameWithoutExtension(it->path()));
  }
  // Checked after the loop because an error also ends the loop; a partial list is never returned.
  if (error) throw FileError("could not list " + folder.string() + ": " + error.message());
  // Directory order is unspecified, so sorting by bytes makes the result repeatable.
  std::sort(names.begin(), names.end());
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += names[i];
  }
  return out;
}

std::string NameWithoutExtension(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::string extension = path.filename().extension().string();
  if (extension.empty()) return name;
  return name.substr(0, name.find(extension));
}

void writeFileAtomically(const fs::path& path, std::string_view bytes, FileAccess access) {
  // The temporary file must be in the target's own folder, because rename replaces a file only
  // within one file system. A bare file name has no parent path and means the current folder.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const fs::path temp = folder / ("." + path.filename().string() + ".tmp-" + uniqueSuffix());
  // The reason is built before the call, so unlink cannot overwrite the errno it describes.
  const auto fail = [&](const std::string& reason) {
    ::unlink(temp.c_str());
    throw FileError("could not write " + path.string() + ": " + reason);
  };

  const mode_t createMode = access == FileAccess::kOwnerOnly ? 0600 : 0666;
  // O_EXCL refuses an existing name, so another writer's temporary file is never opened.
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode));
  // Throws directly instead of through fail: no file was created here, so none may be unlinked.
  if (fd.get() < 0) throw FileError("could not write " + path.string() + ": " + errnoText(errno));
  if (!writeAll(fd.get(), bytes)) fail(errnoText(errno));
  if (access == FileAccess::kOwnerOnly) {
    // The mode given to open is reduced by the umask; this sets it to exactly 0600.
    if (::fchmod(fd.get(), 0600) != 0) fail(errnoText(errno));
  } else {
    struct stat old {};
    // The rename puts a new file in place of the old one, so the old permission bits are carried
    // over first. A new target keeps the mode from open.
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd.get(), old.st_mode & 07777) != 0) fail(errnoText(errno));
  }
  // The data must reach the disk before the rename, or a power loss could leave the final name on
  // incomplete contents.
  if (::fsync(fd.get()) != 0) fail(errnoText(errno));
  if (fd.close() != 0) fail(errnoText(errno));
  if (::rename(temp.c_str(), path.c_str()) != 0) fail(errnoText(errno));
  syncFolder(folder);
}

// Gives local time, to the millisecond; nullopt when stat fails for any reason.
std::optional<DateTime> fileModifiedTime(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  std::tm local{};
  const std::time_t seconds = info.st_mtim.tv_sec;
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0. A leap second can appear as second 60 and is held
  // at 59 to stay within the minute.
  return DateTime(Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                  Time::fromHms(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                static_cast<int>(info.st_mtim.tv_nsec / 1'000'000)));
}

}  // namespace util
