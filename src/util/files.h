// Text files, the error-log line writer, file listing and moving, and the safe
// (temporary file + rename) write that every settings and template file goes through.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "util/date.h"

namespace util {

// A file could not be read or written; the message names the file and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Messages for the person running the server (not for a browser user). The program's
// front-end sets the hook once at start to route them to its log or window; until
// then, and after setting an empty hook, they go to standard error. Thread-safe.
using OperatorMessageHook = std::function<void(const std::string& text, const std::string& title)>;
void setOperatorMessageHook(OperatorMessageHook hook);
void showOperatorMessage(const std::string& text, const std::string& title);

// Appends `text` and CR LF to the file in one write, creating the file when missing.
// True on success. On an input/output error: false, and unless `silent` the operator is
// shown "Could not access " + path, titled "Access Error". Thread-safe.
bool AppendLine(const std::filesystem::path& path, std::string_view text, bool silent);

// Moves a file, replacing an existing target, copying when source and target lie on
// different file systems. True on success; never throws.
bool MoveFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// The whole text of the file, decoded to UTF-8 (see decodeTextBytes); empty when the
// file does not exist. Throws FileError when it exists but cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

// Replaces the file with the lines of `text` (split at CR LF, LF or CR), each ended by
// CR LF; an empty text gives an empty file. Written safely (writeFileAtomically).
// Throws FileError on failure, leaving any old file as it was.
void WriteTextFile(std::string_view text, const std::filesystem::path& path);

// The system's temporary folder; its text form ends with "/".
std::filesystem::path TempFolder();

// The names of the entries of `folder` that match `mask` ("*" any run of characters,
// "?" one character, letters compared without regard to case; "*.*" matches every
// name), one per line joined by CR LF with no line end after the last, sorted by name.
// Folders are listed only when `includeFolders`; names keep their extension only when
// `withExtension` (else NameWithoutExtension). Empty for a missing folder; throws
// FileError when the folder cannot be read.
std::string ListFiles(const std::filesystem::path& folder, std::string_view mask, bool withExtension,
                      bool includeFolders);

// The file name of `path`, cut before the first occurrence of its extension
// ("Rooms.fr3" gives "Rooms"); a name without extension is returned whole.
std::string NameWithoutExtension(const std::filesystem::path& path);

// True when `name` matches the wildcard `mask` as ListFiles matches it.
bool matchesFileMask(std::string_view name, std::string_view mask);

// Who may read a file written by writeFileAtomically.
enum class FileAccess {
  kKeepOrDefault,  // the mode of the file it replaces, else the default for new files
  kOwnerOnly,      // mode 0600: the file holds a secret
};

// Writes `bytes` to a new temporary file in the target's folder, flushes it to disk and
// renames it over `path`, so readers see either the old or the new file, never half of
// one. Throws FileError on failure; the old file is then left untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         FileAccess access = FileAccess::kKeepOrDefault);

// The raw bytes of a file; nullopt when it does not exist. Throws FileError when it
// exists but cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// The local date and time the file was last modified; nullopt when it does not exist.
std::optional<DateTime> fileModifiedTime(const std::filesystem::path& path);

}  // namespace util
