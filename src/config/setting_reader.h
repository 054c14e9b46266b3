// Defaulting and reading the members of a settings struct by its table of declarations
// (config/setting.h): the member's type picks how its key is read.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/key_reader.h"
#include "config/setting.h"

namespace config {
namespace setting_detail {

// The member `field` names: of `target`, or of the mail settings `target` holds.
template <class Target, class T, class Owner>
decltype(auto) memberOf(Target& target, T Owner::*field) {
  // Const is stripped for the comparison so that a const target, as WriteSetting passes, matches
  // too. The result is a reference into `target`, const when `target` is, so callers can assign
  // through it.
  if constexpr (std::is_same_v<std::remove_const_t<Target>, Owner>) {
    return (target.*field);
  } else {
    // Compiled only when the owner is another type, so a settings struct without a Mail member can
    // still use this header.
    return (target.Mail.*field);
  }
}

inline std::size_t wordIndex(std::span<const std::string_view> words, std::string_view word) {
  // The match is exact, case included, since both sides come from the declarations. A miss is
  // therefore a mistake in a table, not a bad value in a file.
  const auto found = std::find(words.begin(), words.end(), word);
  if (found == words.end()) throw std::logic_error("a choice's default is not one of its words");
  return static_cast<std::size_t>(found - words.begin());
}

template <class T>
constexpr bool kIsWholeNumber = std::is_same_v<T, int> || std::is_same_v<T, std::uint16_t> ||
                                std::is_same_v<T, std::size_t> || std::is_same_v<T, std::chrono::hours>;

template <class Target, class Field>
int highestOf(const BasicSetting<Target, Field>& setting, const Target& target) {
  // `atMost` can only lower the declared bound, and it looks at members of `target`, so the
  // settings it depends on must come earlier in the table.
  return setting.atMost ? std::min(setting.highest, setting.atMost(target)) : setting.highest;
}

// The declared default as the member's type `T`, for `target` as read so far.
template <class T, class Target, class Field>
T defaultOf(const BasicSetting<Target, Field>& setting, const Target& target) {
  const SettingDefault& fallback = setting.fallback;
  if constexpr (kIsWholeNumber<T>) {
    // The default of every whole-number type is declared as a plain int; another alternative, such
    // as 1.0, would make std::get throw.
    const int declared = std::get<int>(fallback);
    return T(setting.atMost ? std::min(declared, setting.atMost(target)) : declared);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(std::get<std::string_view>(fallback));
  } else if constexpr (std::is_enum_v<T>) {
    // The word's position becomes the enumerator's value, so the enumerators must count up from 0
    // in the order of the words.
    return static_cast<T>(wordIndex(setting.words, std::get<std::string_view>(fallback)));
  } else if constexpr (std::is_same_v<T, std::vector<std::string>> || std::is_same_v<T, std::optional<int>>) {
    return T{};
  } else if constexpr (std::is_same_v<T, util::Date>) {
    // A date is declared either as a fixed day or as a ClockDefault, where kYesterday gives
    // today's date less one day.
    if (const auto* date = std::get_if<util::Date>(&fallback)) return *date;
    return target.clock().today().addDays(std::get<ClockDefault>(fallback) == ClockDefault::kYesterday ? -1 : 0);
  } else if constexpr (std::is_same_v<T, util::DateTime>) {
    // The declared default is not looked at: a date-time starts at the clock's present moment.
    return target.clock().now();
  } else {
    return std::get<T>(fallback);
  }
}

}  // namespace setting_detail

// Sets every member `settings` declare in `target` to its default.
template <class Target, class Field>
void applySettingDefaults(std::span<const BasicSetting<Target, Field>> settings, Target& target) {
  for (const auto& setting : settings) {
    std::visit(
        [&](auto field) {
          // Members are set in table order, so a default capped by `atMost` sees the defaults
          // given before it.
          auto& member = setting_detail::memberOf(target, field);
          member = setting_detail::defaultOf<std::remove_reference_t<decltype(member)>>(setting, target);
        },
        setting.field);
  }
}

// Reads `setting` through `read` into `target`; a refused value gives the default (or, for a
// choice, its `unknownGives`) when `read` logs, and throws when it throws.
template <class Target, class Field>
void readSetting(const BasicSetting<Target, Field>& setting, const KeyReader& read, Target& target) {
  std::visit(
      [&](auto field) {
        auto& member = setting_detail::memberOf(target, field);
        using T = std::remove_reference_t<decltype(member)>;
        // Taken before the key is read and assigned by the branches below, so the member needs no
        // default beforehand; readServerSection relies on this.
        const T fallback = setting_detail::defaultOf<T>(setting, target);
        const std::string_view section = setting.section, key = setting.key;
        const int highest = setting_detail::highestOf(setting, target);
        // The condition sees only what has been read so far, so the setting it tests must be
        // declared earlier.
        if (setting.applies && !setting.applies(target)) {
          member = fallback;
        } else if constexpr (std::is_same_v<T, bool>) {
          member = read.boolean(section, key, fallback);
        } else if constexpr (std::is_same_v<T, std::chrono::hours>) {
          member = T(read.integer(section, key, static_cast<int>(fallback.count()), setting.lowest, highest,
                                  setting.refusal));
        } else if constexpr (setting_detail::kIsWholeNumber<T>) {
          // The cast loses nothing only if the declared range fits T, as 0 to 65535 does for the
          // 16-bit SMTPPort.
          member = static_cast<T>(
              read.integer(section, key, static_cast<int>(fallback), setting.lowest, highest, setting.refusal));
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          member = read.optionalInteger(section, key, setting.lowest, highest, setting.refusal);
        } else if constexpr (std::is_same_v<T, double>) {
          member = read.decimal(section, key, fallback);
        } else if constexpr (std::is_same_v<T, std::string>) {
          member = read.text(section, key, fallback, setting.rule);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          member = read.names(section, key);
        } else if constexpr (std::is_enum_v<T>) {
          // Works on positions in `words`: for SMTPSecurity a missing key gives 0 ("None") and an
          // unknown word gives 1 ("STARTTLS").
          member = static_cast<T>(read.choice(section, key, setting.words, static_cast<std::size_t>(fallback),
                                              setting_detail::wordIndex(setting.words, setting.unknownGives)));
        } else if constexpr (std::is_same_v<T, util::Time>) {
          member = read.time(section, key, fallback);
        } else if constexpr (std::is_same_v<T, util::Date>) {
          member = read.dayNumber(section, key, fallback);
        } else {
          // A member type with no branch of its own stops the build here instead of being read as
          // a day fraction.
          static_assert(std::is_same_v<T, util::DateTime>);
          member = read.dayFraction(section, key, fallback);
        }
      },
      setting.field);
}

}  // namespace config
