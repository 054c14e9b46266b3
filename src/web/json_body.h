// Reading a request body as JSON without letting its shape hurt the server.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace web {

// Brackets deeper than this are refused. Browser events nest three or four levels; copying,
// comparing and freeing a JSON value recurse over its depth, so a body nested a hundred
// thousand levels deep would otherwise run the server out of stack.
inline constexpr int kMaxJsonDepth = 64;

// The body as JSON; nullopt when it is not valid JSON or nests arrays and objects deeper than
// `maxDepth`. The depth is measured before anything is built, in one pass over the text.
std::optional<nlohmann::json> parseJsonBody(std::string_view body, int maxDepth = kMaxJsonDepth);

}  // namespace web
