// The one lookup every shown text passes through on its way to the user. Without an
// installed table a text comes back unchanged; installing a table translates every
// caller at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace util {

// Texts as written in the program, mapped to what is shown instead.
using TranslationTable = std::unordered_map<std::string, std::string>;

// The text to show for `text`: its entry in the installed table, else `text` itself.
// Thread-safe; TranslateText("All") is "All" while no table says otherwise.
std::string TranslateText(std::string_view text);

// Replaces the table for every later lookup (nullptr removes it). Thread-safe; lookups
// already running finish with the table they started with.
void installTranslationTable(std::shared_ptr<const TranslationTable> table);

}  // namespace util
