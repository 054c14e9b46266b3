// Typed keys with their defaults, bad values refused.
#include "config/key_reader.h"

#include <cmath>

#include "config/config.h"
#include "config/ini_file.h"
#include "config/stored_secret.h"
#include "util/ascii.h"
#include "util/encoding.h"
#include "util/text.h"

namespace config {
namespace {

// Day numbers of 0001-01-01 and 9999-12-31: the dates a day number may stand for.
constexpr int kFirstDayNumber = -693593;
constexpr int kLastDayNumber = 2958465;

// "None, STARTTLS or SSL"
std::string wordsInProse(std::span<const std::string_view> words) {
  std::string prose;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The last word gets " or ", those between get a comma: for three words, i = 1 adds ", " and i
    // = 2 adds " or ". Two words are joined by " or " alone.
    if (i > 0) prose += i + 1 == words.size() ? " or " : ", ";
    prose += words[i];
  }
  return prose;
}

}  // namespace

// Returns after logging when there is a configuration and throws when there is none. Callers must
// therefore go on to a usable result after the call, but cannot count on that code being reached.
void KeyReader::refuse(const std::string& line) const {
  if (!config_) throw IniConversionError(line);
  config_->AppendErrorLog(line);
}

const util::LocaleSettings& KeyReader::locale() const {
  // Made once, on first use, and static so that the reference returned stays valid after the call.
  static const util::LocaleSettings kEnglish = util::LocaleSettings::englishUnitedStates();
  return config_ ? config_->locale : kEnglish;
}

bool KeyReader::boolean(std::string_view section, std::string_view key, bool fallback) const {
  return ini_.readBool(section, key, fallback);
}

std::string KeyReader::text(std::string_view section, std::string_view key, std::string_view fallback) const {
  return ini_.readString(section, key, fallback);
}

std::string KeyReader::text(std::string_view section, std::string_view key, const std::string& fallback,
                            TextRule rule) const {
  switch (rule) {
    case TextRule::kScrambledMailPassword: {
      // Asks for the optional value so that a missing key gives the fallback as it is: the
      // fallback is plain text and must not go through readMailPassword.
      const auto stored = ini_.value(section, key);
      return stored ? readMailPassword(*stored, ini_.decodedFromWindows1252()) : fallback;
    }
    case TextRule::kOneCharacter: {
      std::string value = util::cutToCodePoints(text(section, key, fallback), 1);
      return value.empty() ? fallback : value;  // a key present but empty has no letter to use
    }
    case TextRule::kTrimmedNotEmpty: {
      // A value from the file arrives trimmed already, so the trimming here matters for a fallback
      // with blanks at its ends.
      std::string value(util::trimBlanks(text(section, key, fallback)));
      return value.empty() ? fallback : value;
    }
    case TextRule::kNotEmpty: {
      std::string value = text(section, key, fallback);
      return value.empty() ? fallback : value;
    }
    case TextRule::kAsIs:
      break;
  }
  return text(section, key, fallback);
}

// Runs of separators count as one, since empty names are dropped: "a, b,,c" gives "a", "b" and
// "c". Order, letter case and duplicates are kept.
std::vector<std::string> KeyReader::names(std::string_view section, std::string_view key) const {
  std::vector<std::string> names;
  std::string name;
  for (const char c : text(section, key)) {
    if (c == ',' || util::isBlankChar(c)) {
      if (!name.empty()) names.push_back(std::move(name));
      // A moved-from string has unspecified content, so it must be cleared before the next name is
      // collected.
      name.clear();
    } else {
      name += c;
    }
  }
  // The last name has no separator after it to store it in the loop.
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

util::Time KeyReader::time(std::string_view section, std::string_view key, util::Time fallback) const {
  return ini_.readTime(section, key, fallback, locale());
}

std::optional<int> KeyReader::wholeNumber(std::string_view section, std::string_view key, int fallback,
                                          int lowest, int highest, std::string_view refusal) const {
  try {
    const int value = ini_.readInteger(section, key, fallback);
    // The fallback passes through this check too: for a missing key, a fallback outside the limits
    // is refused like a stored value.
    if (value >= lowest && value <= highest) return value;
    // Without a configuration this call throws inside the try block. The handler below catches it
    // and refuses the same text again, which throws it on to the caller; with a configuration the
    // line is logged once.
    refuse("'" + std::to_string(value) + "' " + std::string(refusal) + " for key " + std::string(key) +
           " in section [" + std::string(section) + "] of " + ini_.path().string());
  } catch (const IniConversionError& error) {
    refuse(error.what());
  }
  return std::nullopt;
}

int KeyReader::integer(std::string_view section, std::string_view key, int fallback, int lowest, int highest,
                       std::string_view refusal) const {
  return wholeNumber(section, key, fallback, lowest, highest, refusal).value_or(fallback);
}

std::optional<int> KeyReader::optionalInteger(std::string_view section, std::string_view key, int lowest,
                                              int highest, std::string_view refusal) const {
  // This has to be tested first: readInteger turns an empty value into its default, which could
  // not be told from a stored 0. The 0 passed below is thus never the result of a missing key.
  if (text(section, key).empty()) return std::nullopt;
  return wholeNumber(section, key, 0, lowest, highest, refusal);
}

// `fallback` and `whenUnknown` index `words` unchecked, so both must be below its size.
std::size_t KeyReader::choice(std::string_view section, std::string_view key,
                              std::span<const std::string_view> words, std::size_t fallback,
                              std::size_t whenUnknown) const {
  // The default goes in as a word and is found again by the loop. A key that is present but empty
  // does not get it: the empty text is compared like any other and, matching no word, is refused.
  const std::string value = text(section, key, words[fallback]);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (util::equalsNoCase(value, words[i])) return i;
  }
  refuse("'" + value + "' is not " + wordsInProse(words) + " for key " + std::string(key) + " in section [" +
         std::string(section) + "] of " + ini_.path().string() + "; " + std::string(words[whenUnknown]) +
         " is used");
  return whenUnknown;
}

double KeyReader::decimal(std::string_view section, std::string_view key, double fallback) const {
  try {
    const double value = ini_.readDecimal(section, key, fallback, locale());
    // An infinite value or NaN gives the fallback without a refusal, so nothing is logged or
    // thrown for it.
    if (std::isfinite(value)) return value;
  } catch (const IniConversionError& error) {
    refuse(error.what());
  }
  return fallback;
}

util::Date KeyReader::dayNumber(std::string_view section, std::string_view key, util::Date fallback) const {
  // Being read as an integer, 2958466 is refused as out of range, one day past the last.
  return util::Date(integer(section, key, fallback.dayNumber(), kFirstDayNumber, kLastDayNumber));
}

util::DateTime KeyReader::dayFraction(std::string_view section, std::string_view key,
                                      util::DateTime fallback) const {
  const double days = decimal(section, key, fallback.toDayFraction());
  // The upper bound is open and one day further on, so that the whole last day fits: 2958465.75 is
  // taken, 2958466.0 is not. Days outside give the fallback without a refusal.
  return days >= kFirstDayNumber && days < kLastDayNumber + 1.0 ? util::DateTime::fromDayFraction(days) : fallback;
}

}  // namespace config
