// The start of every HTML document the server sends: one place for its language, character
// set, viewport and the runtime's style sheet.
#pragma once

#include <string_view>

#include "web/html.h"

namespace web {

// The product's name, shown where a page has no title of its own.
inline constexpr const char* kProductName = "Quorval Web";

// Writes the doctype, opens <html> and <head>, and writes the character set, the viewport,
// the title and the link to the runtime's style sheet. The caller adds what its head needs,
// closes the head and writes the body.
void openDocument(Html& html, std::string_view title);

}  // namespace web
