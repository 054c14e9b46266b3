// FillTemplate: the fields of a notification template, filled in a fixed order.
#include "engine/fill_template.h"

#include "config/config.h"
#include "data/lookups.h"
#include "engine/schedule.h"

namespace engine {
namespace {

void removeAll(std::string& pattern, std::string_view piece) { replaceAll(pattern, piece, ""); }

}  // namespace

// The result follows the locale's pattern, so a pattern without seconds passes through unchanged.
std::string timeWithoutSeconds(util::Time time, const util::LocaleSettings& locale) {
  std::string pattern = locale.longTimeFormat;
  // The longer piece goes first: taking ":s" out of "h:mm:ss" would leave "h:mms".
  removeAll(pattern, ":ss");
  removeAll(pattern, ":s");
  // The default date only completes the DateTime that the formatter takes.
  return util::formatDateTime(pattern, util::DateTime(util::Date(), time), locale);
}

void replaceAll(std::string& text, std::string_view field, std::string_view value) {
  // An empty field is found at every position, so the loop below would not end.
  if (field.empty()) return;
  // The search resumes after the inserted value, so a value that contains the field itself cannot
  // make the loop run forever.
  for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size())) {
    text.replace(at, field.size(), value);
  }
}

// Works on a copy of `text`. The old resource and old start date come from OldMeetRec, the
// engine's own state, so that must be set before a template using those fields is filled; the rest
// comes from `booking`.
std::string TSchedule::FillTemplate(const TMeetRec& booking, std::string_view text) {
  const util::LocaleSettings& locale = config_.locale;
  std::string filled(text);
  // In this order; a value holding a field named further down is filled in as well.
  auto fill = [&](std::string_view field, auto value) {
    // The value is computed only when its field occurs, which spares templates without
    // "%BookingCost%" the call that is given the database.
    if (filled.find(field) != std::string::npos) replaceAll(filled, field, value());
  };
  fill("%BookingCost%", [&] { return data::ResourceCost(db_, booking.Resource); });
  // A topic holding "%Notes%" gets the notes put in further down, but notes holding "%Topic%" keep
  // that text, as its turn has passed.
  fill("%Topic%", [&] { return booking.Topic.str(); });
  fill("%ConflictMessage%", [&] {
    return DescribeOccurrence(std::to_string(booking.StartTime.date().dayNumber()), booking.Freq, "");
  });
  fill("%Contact%", [&] { return booking.Contact.str(); });
  fill("%Extension%", [&] { return booking.Extension.str(); });
  fill("%OldResource%", [&] { return OldMeetRec.Resource.str(); });
  // This cannot match inside "%OldResource%", because the percent sign must stand directly before
  // "Resource".
  fill("%Resource%", [&] { return booking.Resource.str(); });
  fill("%Notes%", [&] { return booking.Notes.str(); });
  fill("%OldStartDate%", [&] { return util::formatDate(OldMeetRec.StartDate, locale); });
  fill("%StartDate%", [&] { return util::formatDate(booking.StartDate, locale); });
  fill("%StartTime%", [&] { return timeWithoutSeconds(booking.StartTime.time(), locale); });
  fill("%EndTime%", [&] { return timeWithoutSeconds(booking.EndTime.time(), locale); });
  fill("%Catering%", [&] { return booking.Catering.str(); });
  return filled;
}

}  // namespace engine
