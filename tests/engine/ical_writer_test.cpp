// The iCalendar writer: text escaping and folding that readers undo exactly, each recurrence
// code's rule (or its listed dates where no rule is exact), and a booking's VEVENT lines.
#include "engine/ical_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/occurrences.h"

namespace engine {
namespace {

using util::Date;
using util::DateTime;
using util::Time;

Date d(const char* iso) { return *Date::parseIso(iso); }

// What a reader does: join continuation lines, then undo the escapes of a TEXT value.
std::string unfold(const std::string& folded) {
  std::string out;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (folded.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    out += folded[i];
  }
  if (out.size() >= 2 && out.ends_with("\r\n")) out.resize(out.size() - 2);
  return out;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
      out += text[i] == 'n' || text[i] == 'N' ? '\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(IcalText, EscapesWhatTextValuesReserve) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain text", "plain text"},
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"one\ntwo", "one\\ntwo"},
      {"one\r\ntwo\rthree", "one\\ntwo\\nthree"},
      {"tab\tkept, bell\a dropped", "tab\tkept\\, bell dropped"},
      {"\\n is not a line break", "\\\\n is not a line break"},
      {"Caf\xc3\xa9 \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeIcalText(c.text), c.escaped) << c.text;
}

TEST(IcalText, FoldsAt75OctetsWithoutSplittingACharacter) {
  const std::string a75(75, 'a');
  const struct {
    std::string line;
    std::string folded;
  } cases[] = {
      {a75, a75 + "\r\n"},
      {a75 + "b", a75 + "\r\n b\r\n"},
      // A two-octet character that would straddle octet 75 moves to the next line whole.
      {std::string(74, 'a') + "\xc3\xa9", std::string(74, 'a') + "\r\n \xc3\xa9\r\n"},
      // Continuation lines hold 74 octets after their blank.
      {a75 + std::string(74, 'c') + "d", a75 + "\r\n " + std::string(74, 'c') + "\r\n d\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(foldIcalLine(c.line), c.folded) << c.line;
}

TEST(IcalText, HostileTextComesBackExactly) {
  std::string hostile = "Line 1\nLine 2; with, commas \\ and \xf0\x9f\x98\x80 emoji\n";
  while (hostile.size() < 10000) hostile += "\xe6\x97\xa5\xf0\x9f\x8e\x89;,\\x";
  const std::string folded = foldIcalLine("DESCRIPTION:" + escapeIcalText(hostile));
  std::size_t start = 0;
  while (start < folded.size()) {
    const std::size_t end = folded.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - start, 75u);
    // No line begins inside a UTF-8 sequence.
    if (end + 3 < folded.size()) {
      EXPECT_NE(static_cast<unsigned char>(folded[end + 3]) & 0xC0, 0x80);
    }
    start = end + 2;
  }
  EXPECT_EQ(unescape(unfold(folded).substr(12)), hostile);
}

TEST(IcalRecurrence, EachCodeGetsTheRuleThatGivesItsDates) {
  // 1 March 2027 is a Monday; 6 March a Saturday; 26 March the last Friday; 9 March the
  // second Tuesday; 10 March the second Wednesday.
  const struct {
    const char* code;
    const char* start;
    const char* first;  // nullptr: no date at all
    const char* rule;   // "": the dates are listed
  } cases[] = {
      {"d", "2027-03-01", "2027-03-01", "FREQ=DAILY"},
      {"d1", "2027-03-01", "2027-03-01", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
      {"d1", "2027-03-06", "2027-03-06", ""},  // a weekend start counts once, which no rule says
      {"w1", "2027-03-03", "2027-03-03", "FREQ=WEEKLY"},
      {"w2", "2027-03-03", "2027-03-03", "FREQ=WEEKLY;INTERVAL=2"},
      {"w1-42", "2027-03-03", "2027-03-01", "FREQ=WEEKLY;BYDAY=MO,WE,FR;WKST=SU"},
      {"w3-65", "2027-03-03", "2027-02-28", "FREQ=WEEKLY;INTERVAL=3;BYDAY=SU,SA;WKST=SU"},
      {"md1", "2027-03-15", "2027-03-15", "FREQ=MONTHLY"},
      {"md3", "2027-03-28", "2027-03-28", "FREQ=MONTHLY;INTERVAL=3"},
      {"md1", "2027-01-31", "2027-01-31", ""},  // the 28th of February carries on
      {"md2", "2027-03-29", "2027-03-29", ""},
      {"m4-6-1", "2027-03-26", "2027-03-26", "FREQ=MONTHLY;BYDAY=-1FR"},
      {"m1-3-2", "2027-03-09", "2027-03-09", "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU"},
      {"m3-5-1", "2027-03-25", "2027-03-25", "FREQ=MONTHLY;BYDAY=4TH"},
      {"m0-2-1", "2027-03-10", "2027-03-10", ""},  // not the first Monday itself
      {"m0-9-1", "2027-03-01", "2027-03-01", ""},  // weekday digit outside 1..7
      {"w0", "2027-03-03", "2027-03-03", ""},      // an interval that does not advance
      {"s", "2027-03-03", "2027-03-03", ""},
      {"w1-0", "2027-03-03", nullptr, ""},  // no day selected: no date
      {"x", "2027-03-03", nullptr, ""},     // not a code: left out, as on the schedule
  };
  const Date seriesEnd = d("2028-12-31");
  const std::vector<Date> none;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " from " + c.start);
    const IcalRecurrence written = icalRecurrenceOf(c.code, d(c.start), seriesEnd, none, d("2027-01-01"), seriesEnd);
    if (c.first == nullptr) {
      EXPECT_FALSE(written.first.has_value());
      continue;
    }
    ASSERT_TRUE(written.first.has_value());
    EXPECT_EQ(written.first->iso(), c.first);
    EXPECT_EQ(written.rule, c.rule);
    if (written.rule.empty()) {
      // Listed dates are the engine's own, whole.
      std::vector<Date> listed{*written.first};
      listed.insert(listed.end(), written.listed.begin(), written.listed.end());
      const Date last = std::string(c.code) == "s" ? d(c.start) : seriesEnd;
      EXPECT_EQ(listed, seriesDates(c.code, d(c.start), last, none));
    }
  }
}

TEST(IcalRecurrence, ListedDatesKeepToThePeriodAndLeaveCancelledOnesOut) {
  const std::vector<Date> cancelled{d("2027-04-28")};
  const IcalRecurrence written =
      icalRecurrenceOf("md1", d("2027-01-31"), d("2028-12-31"), cancelled, d("2027-03-01"), d("2027-06-30"));
  ASSERT_TRUE(written.first.has_value());
  EXPECT_EQ(written.first->iso(), "2027-03-28");
  std::vector<std::string> listed;
  for (Date date : written.listed) listed.push_back(date.iso());
  EXPECT_EQ(listed, (std::vector<std::string>{"2027-05-28", "2027-06-28"}));
}

TEST(IcalCalendar, BookingBecomesOneEventWithItsTimesRuleAndCancelledDates) {
  IcalBooking booking;
  booking.id = 42;
  booking.code = "w1-42";
  booking.startDate = d("2027-03-03");
  booking.seriesEnd = d("2027-06-30");
  booking.start = Time::fromHms(22, 30);
  booking.end = Time::fromHms(1, 15);
  booking.extraDays = 1;
  booking.cancelled = {d("2027-02-01"), d("2027-03-08")};  // the first is before the series: not written
  booking.topic = "Night shift; ops, infra";
  booking.resource = "Room 1";
  booking.notes = "";
  booking.tentative = true;
  booking.stamp = DateTime(d("2027-02-20"), Time::fromHms(8, 0, 5));
  booking.sequence = 3;
  const IcalCalendarHead head{
      "quorval.example", "Europe/Berlin", "", [](DateTime local) { return local.addMinutes(-60); },
      d("2027-01-01"),   d("2028-12-31")};
  const std::string text = writeIcalCalendar(head, std::vector<IcalBooking>{booking});
  const char* expected =
      "BEGIN:VCALENDAR\r\nPRODID:-//Quorval//Quorval Web//EN\r\nVERSION:2.0\r\nCALSCALE:GREGORIAN\r\n"
      "METHOD:PUBLISH\r\nBEGIN:VEVENT\r\nUID:42@quorval.example\r\nDTSTAMP:20270220T080005Z\r\n"
      "LAST-MODIFIED:20270220T080005Z\r\nSEQUENCE:3\r\nDTSTART;TZID=Europe/Berlin:20270301T223000\r\n"
      "DTEND;TZID=Europe/Berlin:20270302T011500\r\n"
      "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;WKST=SU;UNTIL=20270630T225959Z\r\n"
      "EXDATE;TZID=Europe/Berlin:20270308T223000\r\nSUMMARY:Night shift\\; ops\\, infra\r\n"
      "LOCATION:Room 1\r\nSTATUS:TENTATIVE\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace engine
