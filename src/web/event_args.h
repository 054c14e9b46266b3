// The arguments a browser event carries (a grid row, a menu item, a tab index).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace web {

class EventArgs {
 public:
  EventArgs() : json_(nlohmann::json::object()) {}
  explicit EventArgs(nlohmann::json json) : json_(json.is_object() ? std::move(json) : nlohmann::json::object()) {}

  // The text under `key`; numbers are written out; "" when missing.
  std::string text(std::string_view key) const;
  // The integer under `key` (a number or a decimal text); nullopt when missing or not one.
  std::optional<long long> integer(std::string_view key) const;
  // True only for a JSON true under `key`.
  bool flag(std::string_view key) const;
  const nlohmann::json& json() const { return json_; }

 private:
  nlohmann::json json_;
};

}  // namespace web
