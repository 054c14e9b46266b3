// iCalendar text of bookings. How each recurrence code is written:
//   "s"            one VEVENT, no rule
//   "d"            FREQ=DAILY
//   "d" + digit    FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR (a series starting on a weekend lists its dates)
//   "w" n          FREQ=WEEKLY;INTERVAL=n
//   "w" n "-" mask FREQ=WEEKLY;INTERVAL=n;BYDAY=...;WKST=SU, DTSTART on the first selected day of
//                  the start's week (the series of each day begins in that week)
//   "md" n         FREQ=MONTHLY;INTERVAL=n while the start is on day 1 to 28; from the 29th on a
//                  shorter month moves every later date to the shorter day, which no rule says,
//                  so the dates are listed as RDATEs
//   "m" k-d-n      FREQ=MONTHLY;INTERVAL=n;BYDAY=1MO..4MO or -1MO, when the start date is itself
//                  that weekday of its month (else the dates are listed)
// Every rule ends with UNTIL at the end of the series' last day; cancelled dates are EXDATEs.
// An interval of 0 or a weekday digit outside 1..7 lists the dates too.
#include "engine/ical_writer.h"

#include <algorithm>
#include <cstdio>

#include "engine/occurrences.h"
#include "engine/recurrence.h"

namespace engine {
namespace {

using util::Date;
using util::DateTime;
using util::Time;

constexpr std::size_t kFoldOctets = 75;
constexpr std::int64_t kLongestRuleInterval = 1200;
constexpr const char* kDayNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string dateText(Date date) {
  char text[16];
  const util::YearMonthDay ymd = date.ymd();
  std::snprintf(text, sizeof text, "%04d%02d%02d", ymd.year, ymd.month, ymd.day);
  return text;
}

std::string dateTimeText(DateTime at) {
  char text[16];
  std::snprintf(text, sizeof text, "T%02d%02d%02d", at.time().hour(), at.time().minute(), at.time().second());
  return dateText(at.date()) + text;
}

// TZID values holding ":", ";" or "," must be quoted.
std::string zoneParameter(const std::string& zone) {
  const bool quoted = zone.find_first_of(":;,") != std::string::npos;
  return ";TZID=" + (quoted ? "\"" + zone + "\"" : zone);
}

IcalRecurrence listedDates(std::string_view code, Date startDate, Date seriesEnd, std::span<const Date> cancelled,
                           Date from, Date to) {
  IcalRecurrence result;
  for (Date date : seriesDates(code, startDate, seriesEnd, cancelled)) {
    if (date < from || date > to) continue;
    if (!result.first) {
      result.first = date;
    } else {
      result.listed.push_back(date);
    }
  }
  return result;
}

std::string weekdayList(int mask) {
  std::string days;
  for (int weekday = 1; weekday <= 7; ++weekday) {
    if ((mask & (1 << (weekday - 1))) == 0) continue;
    if (!days.empty()) days += ',';
    days += kDayNames[weekday - 1];
  }
  return days;
}

std::string withInterval(std::string rule, std::int64_t interval) {
  return interval == 1 ? rule : rule + ";INTERVAL=" + std::to_string(interval);
}

// The rule giving exactly the code's dates from `startDate`, with its first date; none where no rule does.
std::optional<std::pair<std::string, Date>> exactRule(const Recurrence& recurrence, Date startDate) {
  const RecurrenceStep& step = recurrence.step;
  const bool steps = step.interval >= 1 && step.interval <= kLongestRuleInterval;
  switch (step.kind) {
    case RecurrenceStep::Kind::kDay:
      return std::pair{std::string("FREQ=DAILY"), startDate};
    case RecurrenceStep::Kind::kWorkingDay:
      // The first date counts even on a weekend; the rule's first date would not.
      if (startDate.weekday() == 1 || startDate.weekday() == 7) return std::nullopt;
      return std::pair{std::string("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"), startDate};
    case RecurrenceStep::Kind::kWeeks: {
      if (!steps) return std::nullopt;
      if (!recurrence.dayMask) return std::pair{withInterval("FREQ=WEEKLY", step.interval), startDate};
      const int mask = *recurrence.dayMask & 0x7F;
      if (mask == 0) return std::nullopt;
      int firstDay = 1;
      while ((mask & (1 << (firstDay - 1))) == 0) ++firstDay;
      return std::pair{withInterval("FREQ=WEEKLY", step.interval) + ";BYDAY=" + weekdayList(mask) + ";WKST=SU",
                       weekdaySeriesStart(startDate, firstDay)};
    }
    case RecurrenceStep::Kind::kMonthsByDate:
      if (!steps || startDate.day() > 28) return std::nullopt;
      return std::pair{withInterval("FREQ=MONTHLY", step.interval), startDate};
    case RecurrenceStep::Kind::kMonthsByWeekday: {
      if (!steps || step.weekday < 1 || step.weekday > 7) return std::nullopt;
      RecurrenceStep sameMonth = step;
      sameMonth.interval = 0;
      if (stepDate(startDate, sameMonth) != startDate) return std::nullopt;
      const std::string ordinal = step.ordinal >= 4 ? "-1" : std::to_string(step.ordinal + 1);
      return std::pair{withInterval("FREQ=MONTHLY", step.interval) + ";BYDAY=" + ordinal + kDayNames[step.weekday - 1],
                       startDate};
    }
    case RecurrenceStep::Kind::kStay:
      return std::nullopt;
  }
  return std::nullopt;
}

void addLine(std::string& out, std::string_view line) { out += foldIcalLine(line); }

}  // namespace

std::string escapeIcalText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ';':
        out += "\\;";
        break;
      case ',':
        out += "\\,";
        break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) break;
        out += c;
    }
  }
  return out;
}

std::string foldIcalLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 70 * 3 + 2);
  std::size_t limit = kFoldOctets;
  while (line.size() > limit) {
    std::size_t cut = limit;
    while (cut > 0 && isContinuationByte(static_cast<unsigned char>(line[cut]))) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = kFoldOctets - 1;
  }
  out.append(line);
  out += "\r\n";
  return out;
}

IcalRecurrence icalRecurrenceOf(std::string_view code, Date startDate, Date seriesEnd, std::span<const Date> cancelled,
                                Date from, Date to) {
  if (!IsValidFreq(code)) return {};
  if (code == "s") return listedDates(code, startDate, startDate, cancelled, from, to);
  const std::optional<std::pair<std::string, Date>> rule = exactRule(decodeRecurrence(code), startDate);
  if (!rule) return listedDates(code, startDate, seriesEnd, cancelled, from, to);
  IcalRecurrence result;
  if (rule->second > seriesEnd) return result;
  result.first = rule->second;
  result.rule = rule->first;
  return result;
}

std::string writeIcalCalendar(const IcalCalendarHead& head, std::span<const IcalBooking> bookings) {
  std::string out;
  addLine(out, "BEGIN:VCALENDAR");
  addLine(out, "PRODID:-//Quorval//Quorval Web//EN");
  addLine(out, "VERSION:2.0");
  addLine(out, "CALSCALE:GREGORIAN");
  addLine(out, "METHOD:PUBLISH");
  out += head.vtimezone;
  const std::string zone = zoneParameter(head.zoneId);
  for (const IcalBooking& booking : bookings) {
    const IcalRecurrence dates =
        icalRecurrenceOf(booking.code, booking.startDate, booking.seriesEnd, booking.cancelled, head.from, head.to);
    if (!dates.first) continue;
    const auto local = [&](Date date) { return dateTimeText(DateTime(date, booking.start)); };
    addLine(out, "BEGIN:VEVENT");
    addLine(out, "UID:" + std::to_string(booking.id) + "@" + head.host);
    addLine(out, "DTSTAMP:" + dateTimeText(booking.stamp) + "Z");
    addLine(out, "LAST-MODIFIED:" + dateTimeText(booking.stamp) + "Z");
    addLine(out, "SEQUENCE:" + std::to_string(booking.sequence));
    addLine(out, "DTSTART" + zone + ":" + local(*dates.first));
    addLine(out, "DTEND" + zone + ":" + dateTimeText(DateTime(dates.first->addDays(booking.extraDays), booking.end)));
    if (!dates.rule.empty()) {
      const DateTime until = head.toUtc(DateTime(booking.seriesEnd, Time::fromHms(23, 59, 59)));
      addLine(out, "RRULE:" + dates.rule + ";UNTIL=" + dateTimeText(until) + "Z");
      std::string excluded;
      for (Date date : booking.cancelled) {
        if (date < *dates.first || date > booking.seriesEnd) continue;
        excluded += (excluded.empty() ? "" : ",") + local(date);
      }
      if (!excluded.empty()) addLine(out, "EXDATE" + zone + ":" + excluded);
    } else if (!dates.listed.empty()) {
      std::string listed;
      for (Date date : dates.listed) listed += (listed.empty() ? "" : ",") + local(date);
      addLine(out, "RDATE" + zone + ":" + listed);
    }
    addLine(out, "SUMMARY:" + escapeIcalText(booking.topic));
    addLine(out, "LOCATION:" + escapeIcalText(booking.resource));
    if (!booking.notes.empty()) addLine(out, "DESCRIPTION:" + escapeIcalText(booking.notes));
    addLine(out, booking.tentative ? "STATUS:TENTATIVE" : "STATUS:CONFIRMED");
    addLine(out, "END:VEVENT");
  }
  addLine(out, "END:VCALENDAR");
  return out;
}

}  // namespace engine
