// The depth check runs over the raw text, so a hostile body is refused before a tree exists.
#include "web/json_body.h"

namespace web {
namespace {

// Whether arrays and objects nest no deeper than maxDepth. Brackets inside strings do not
// count; unbalanced text is left for the parser to refuse.
bool nestsWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<nlohmann::json> parseJsonBody(std::string_view body, int maxDepth) {
  if (!nestsWithin(body, maxDepth)) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

}  // namespace web
