// Reading event arguments without trusting their types.
#include "web/event_args.h"

#include <charconv>

namespace web {

// Looks up a key in the event's JSON object and converts what it finds, giving an empty result,
// nullopt or false for a missing key or an unsuitable type.
std::string EventArgs::text(std::string_view key) const {
  const auto it = json_.find(key);
  if (it == json_.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  return {};
}

std::optional<long long> EventArgs::integer(std::string_view key) const {
  const auto it = json_.find(key);
  if (it == json_.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_string()) {
    const auto& s = it->get_ref<const std::string&>();
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so the end check rejects "12x". "-3"
    // gives -3, while "+3", " 3" and a number too large for long long give nullopt.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return value;
  }
  return std::nullopt;
}

bool EventArgs::flag(std::string_view key) const {
  const auto it = json_.find(key);
  return it != json_.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace web
