// Per-session published files.
#include "web/session_files.h"

#include <system_error>

#include "web/random_token.h"

namespace web {
namespace {

// Keeps the name readable in the address but free of anything a URL or a path would interpret.
std::string safeFileName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    // Bytes are tested one by one, so a two-byte UTF-8 letter becomes two underscores, and "a
    // b/c.pdf" becomes "a_b_c.pdf".
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
    out += ok ? c : '_';
  }
  // Dots pass the filter above, so "." and ".." would survive as directory steps; they and the
  // empty name become "file".
  if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "file";
  return out;
}

}  // namespace

std::string SessionFiles::publish(std::string bytes, std::string contentType, std::string_view fileName) {
  return add(PublishedFile{std::move(contentType), std::move(bytes), {}}, fileName);
}

std::string SessionFiles::publish(const std::filesystem::path& file, std::string contentType) {
  return add(PublishedFile{std::move(contentType), {}, file}, file.filename().string());
}

std::string SessionFiles::add(PublishedFile file, std::string_view fileName) {
  const std::string token = randomToken();
  {
    std::lock_guard lock(mutex_);
    // Keyed by the token alone: files published under the same name do not replace each other, and
    // the name in the address plays no part in find().
    files_[token] = std::move(file);
  }
  return std::string(kSessionFilesPrefix) + token + "/" + safeFileName(fileName);
}

std::optional<PublishedFile> SessionFiles::find(std::string_view token) const {
  std::lock_guard lock(mutex_);
  const auto it = files_.find(token);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

void SessionFiles::clear() {
  std::map<std::string, PublishedFile, std::less<>> gone;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock makes find() miss at once, while the slower disk deletions run
    // without blocking other threads.
    gone.swap(files_);
  }
  for (const auto& [token, file] : gone) {
    // The destructor calls this, so a failed deletion must not throw; the error_code overload
    // reports it here instead.
    std::error_code ignored;
    if (!file.path.empty()) std::filesystem::remove(file.path, ignored);
  }
}

std::size_t SessionFiles::size() const {
  std::lock_guard lock(mutex_);
  return files_.size();
}

}  // namespace web
