// Files published to one session (generated pages, reports): kept in memory or on disk, served
// only to that session at an unguessable address, and deleted when the session ends.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace web {

struct PublishedFile {
  std::string contentType;
  std::string bytes;           // the content when held in memory
  std::filesystem::path path;  // the file when held on disk (bytes then empty)
};

// Thread-safe: files may be fetched while the session serves an event.
class SessionFiles {
 public:
  SessionFiles() = default;
  ~SessionFiles() { clear(); }
  SessionFiles(const SessionFiles&) = delete;
  SessionFiles& operator=(const SessionFiles&) = delete;

  // Both return the address path "/session-files/<token>/<name>".
  std::string publish(std::string bytes, std::string contentType, std::string_view fileName);
  std::string publish(const std::filesystem::path& file, std::string contentType);
  // The file under `token` (the address part after /session-files/, without the name).
  std::optional<PublishedFile> find(std::string_view token) const;
  // Forgets every file and deletes those held on disk.
  void clear();
  std::size_t size() const;

 private:
  std::string add(PublishedFile file, std::string_view fileName);
  mutable std::mutex mutex_;
  std::map<std::string, PublishedFile, std::less<>> files_;
};

// The prefix of every published file's address.
inline constexpr std::string_view kSessionFilesPrefix = "/session-files/";

}  // namespace web
