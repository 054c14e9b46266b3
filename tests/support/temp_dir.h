// A folder under the system temporary folder that lives as long as the object.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes (replacing) a file below the folder, creating parent folders; returns its path.
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const;
  // The whole content of a file below the folder; empty when it is missing.
  std::string read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
