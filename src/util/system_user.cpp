// Account name lookup through the password database.
#include "util/system_user.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "util/ascii.h"
#include "util/encoding.h"

namespace util {

namespace {

constexpr std::size_t kMaxUserNameLength = 30;  // this long or longer counts as a failed lookup

}  // namespace

std::string WindowsUserName() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int result = 0;
  while ((result = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (result != 0 || found == nullptr || found->pw_name == nullptr) return "Error";
  const std::string name(trimBlanks(found->pw_name));
  if (countCodePoints(name) >= kMaxUserNameLength) return "Error";
  if (name.empty()) return "Blank";
  return name;
}

}  // namespace util
