// Small helpers on SQL and UTF-8 text used by the backends and the table objects.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace db {

// The statement as shown in error messages: quoted values replaced by '…' (a literal
// may hold a password hash or personal data that must not reach a log) and the whole
// cut to a readable length.
std::string statementForMessage(std::string_view sql);

// Characters (code points) of a UTF-8 text; bytes of invalid sequences count one each.
std::size_t utf8Length(std::string_view text);

}  // namespace db
