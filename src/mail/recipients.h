// Mail addresses out of the recipient texts stored in the tables, which users type as
// they like: several addresses separated by "," or ";", with or without a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mail {

// The addresses of `text` in order: each entry between "," or ";" with its blanks
// removed; "Ann Lee <ann@example.org>" gives "ann@example.org". Entries without an "@"
// (a bare name) are left out, as are repeats.
std::vector<std::string> ParseRecipients(std::string_view text);

}  // namespace mail
