// TConfig: reading the main settings file and the templates, and writing them back.
#include "config/config.h"

#include <optional>

#include "config/ini_file.h"
#include "config/locale_section.h"
#include "config/settings.h"
#include "util/files.h"

namespace config {

// Moves settings and templates between the data folder and the object. ReadOptions does nothing
// while the settings file is no newer than LoadedStamp; otherwise readOptionsFrom takes the
// locale, the settings and the values derived from them, and readTemplates follows. SaveOptions
// goes the other way and leaves LoadedStamp alone, so the next ReadOptions notices the newer file
// and reads it back.
void TConfig::ReadOptions() {
  // A missing file takes the current time as its stamp, so defaults are applied again on a later
  // call. With a LoadedStamp of 10:00, a file stamped 10:00 is skipped and one stamped 10:05 is
  // read.
  const util::DateTime stamp = util::fileModifiedTime(MainIniFile).value_or(clock_.now());
  if (LoadedStamp >= stamp) return;
  std::optional<IniFile> ini;
  try {
    ini.emplace(MainIniFile);
  } catch (const std::exception& failure) {
    // Unreadable: keep what we hold and try again at the next re-read.
    AppendErrorLog(failure.what());
    return;
  }
  // Set only once the file has been read, and to the stamp taken before reading, so a change made
  // in between shows up as newer next time.
  LoadedStamp = stamp;
  TimeFormat = "h:nn AMPM";
  readOptionsFrom(*ini);
  readTemplates();
  // Must follow readOptionsFrom, which settles the kind of clock.
  if (UseTwentyFourHourClock) TimeFormat = "h:nn";
}

void TConfig::readOptionsFrom(const IniFile& ini) {
  // The locale first: times and decimals below are read in its forms.
  locale = readLocaleSection(ini, processLocale_);
  locale.shortDateFormat = numericMonthDateFormat(locale.shortDateFormat);
  UseTwentyFourHourClock = locale.twentyFourHourClock;
  ReadSettings(ReadWith::kOptions, ini, *this);
  applyDerivedTimes();
}

// Assigning StartTime or EndTime directly would leave DayStartHour and DayWrapsMidnight at their
// old values.
void TConfig::SetDayTimes(util::Time start, util::Time end) {
  StartTime = start;
  EndTime = end;
  applyDerivedTimes();
}

void TConfig::applyDerivedTimes() {
  // Dividing by 60.0 keeps the fraction: 07:30 gives 7 + 30 / 60.0 = 7.5.
  DayStartHour = StartTime.hour() + StartTime.minute() / 60.0;
  // 22:00 to 06:00 wraps; equal times do not.
  DayWrapsMidnight = StartTime > EndTime;
}

void TConfig::readTemplates() {
  // A template file that cannot be read is logged; what we hold stays.
  const auto readFile = [this](std::string_view name) -> std::optional<std::string> {
    const std::filesystem::path path = DataFolder / name;
    try {
      // A missing file gives the same empty result as a failed read, but without a line in the
      // log.
      if (!std::filesystem::exists(path)) return std::nullopt;
      return util::ReadTextFile(path);
    } catch (const std::exception& failure) {
      AppendErrorLog(failure.what());
      return std::nullopt;
    }
  };

  const auto readItemScript = [&](std::string_view name, std::vector<std::string>& lines, std::string_view fallback) {
    if (const auto text = readFile(name)) lines = splitLines(*text);
    // Tests whatever is held now, from the file or from before, so a blank script always gives way
    // to the built-in one.
    if (isBlankText(joinLines(lines))) lines = splitLines(fallback);
  };
  readItemScript(kScheduleItemScriptFile, ScheduleItemLines, kDefaultScheduleItemScript);
  readItemScript(kMonthlyScheduleItemScriptFile, MonthlyScheduleItemLines, kDefaultMonthlyScheduleItemScript);

  EMailTemplate* const templates[] = {&RejectionEMailScript, &DeletionEMailScript, &RequestEMailScript,
                                      &ApprovedEMailScript,  &ChangedEMailScript,  &AddedEMailScript,
                                      &CateringEMailScript};
  for (std::size_t i = 0; i < kEMailTemplateDefaults.size(); ++i) {
    const EMailTemplateDefault& defaults = kEMailTemplateDefaults[i];
    EMailTemplate& current = *templates[i];
    if (const auto text = readFile(defaults.fileName)) {
      const EMailTemplate fromFile = splitEMailTemplate(*text);
      // A file without lines leaves the subject as it was, while the body is taken from it
      // regardless. The checks below then replace whichever part is blank.
      if (!splitLines(*text).empty()) current.Subject = fromFile.Subject;
      current.Body = fromFile.Body;
    }
    if (isBlankText(current.Subject)) current.Subject = defaults.subject;
    if (isBlankText(current.Body)) current.Body = defaults.body;
  }
}

std::string TConfig::SaveOptions() {
  std::string firstFailure;
  // Logs each failure but keeps the first message, which is what the caller gets back.
  const auto failed = [this, &firstFailure](const std::exception& failure) {
    AppendErrorLog(failure.what());
    if (firstFailure.empty()) firstFailure = failure.what();
  };
  try {
    // Loaded from disk first, so settings not marked as written keep the entries they have in the
    // file.
    IniFile ini(MainIniFile);
    for (const Setting& setting : Settings()) {
      if (setting.written) WriteSetting(setting, *this, ini);
    }

    // A template that cannot be written is logged; the settings are still saved.
    const auto saveLines = [this, &failed](std::string_view name, const std::vector<std::string>& lines) {
      // Its own try block lets the second template and the settings file follow when one template
      // fails.
      try {
        util::WriteTextFile(joinLines(lines), DataFolder / name);
      } catch (const std::exception& failure) {
        failed(failure);
      }
    };
    saveLines(kScheduleItemScriptFile, ScheduleItemLines);
    saveLines(kMonthlyScheduleItemScriptFile, MonthlyScheduleItemLines);
    ini.updateFile(util::FileAccess::kOwnerOnly);
  } catch (const std::exception& failure) {
    failed(failure);
  }
  return firstFailure;
}

}  // namespace config
