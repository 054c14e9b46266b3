// Writing the answers' JSON. An answer carries the markup of whole planners (hundreds of
// kilobytes for a week of a hundred resources), and the general writer escapes text byte
// by byte through a UTF-8 decoder; this one copies the long runs that need no escape.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace web {

// `value` as compact JSON text, the same text as value.dump() with invalid UTF-8 replaced
// by U+FFFD (nlohmann::json::error_handler_t::replace).
std::string jsonText(const nlohmann::json& value);

}  // namespace web
