// The name of the operating-system account the server process runs under.
#pragma once

#include <string>

namespace util {

// The login name of the process's effective user, with blanks (codes below 33) trimmed
// from both ends; "Error" when the account cannot be looked up or its name has 30 or
// more characters; "Blank" when the name is empty. Thread-safe.
std::string WindowsUserName();

}  // namespace util
