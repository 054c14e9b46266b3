// Temporary folders for tests.
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testing_support {

// Creates a uniquely named folder, reads and writes files below it, and deletes it with its
// content when the object goes.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorval-test-XXXXXX").string();
  // mkdtemp replaces the six X's in the string itself, so path_ can be taken from it only
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("could not create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Passing an error code keeps file system errors from being thrown out of the destructor.
  std::error_code ignored;
  // Read-only folders made by a test must not stop the clean-up.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("could not write " + file.string());
  return file;
}

std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  // A file that could not be opened adds nothing, which gives the empty result.
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
