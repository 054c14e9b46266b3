// Reading mail addresses out of recipient texts.
#include "mail/recipients.h"

#include <algorithm>

namespace mail {
namespace {

// Splits a recipient text at commas and semicolons, trims each entry, unwraps an address in angle
// brackets and collects the distinct entries holding an "@". The work is done on views into the
// caller's text; an entry is copied once it is accepted.
std::string_view trim(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<std::string> ParseRecipients(std::string_view text) {
  std::vector<std::string> addresses;
  std::size_t at = 0;
  // For "a@x;" the last pass starts at 4, the text's size, and finds an empty entry, which has no
  // "@"; at then becomes 5 and the loop ends.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(",;", at), text.size());
    std::string_view entry = trim(text.substr(at, end - at));
    const std::size_t open = entry.find('<');
    const std::size_t close = entry.rfind('>');
    if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
      entry = trim(entry.substr(open + 1, close - open - 1));
    }
    const bool address = entry.find('@') != std::string_view::npos &&
                         std::none_of(entry.begin(), entry.end(), [](char c) { return c == ' ' || c == '<' || c == '>'; });
    if (address && std::find(addresses.begin(), addresses.end(), entry) == addresses.end()) {
      addresses.emplace_back(entry);
    }
    at = end + 1;
  }
  return addresses;
}

}  // namespace mail
