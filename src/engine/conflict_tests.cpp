// The three conflict tests of a save. Each reads the candidate bookings of its query in
// one statement and their cancelled dates by key, then walks each candidate's
// occurrences together with the occurrences of the booking being saved.
#include <algorithm>
#include <map>
#include <span>
#include <unordered_set>
#include <utility>

#include "config/config.h"
#include "data/blocks.h"
#include "data/sql_list.h"
#include "db/connection.h"
#include "engine/conflicts.h"
#include "engine/schedule.h"
#include "util/text.h"

namespace engine {
namespace {

using util::Date;

// What a conflict test asks for besides the common conditions.
struct CandidateQuery {
  std::string prefix;     // "" or "B.": the qualifier of the Bookings columns
  std::string from;       // "Bookings" or "Bookings B, EquipmentBookings E"
  std::string join;       // a condition joining the tables, or empty
  std::string condition;  // the test's own condition, with `?` parameters
  std::vector<db::Value> params;
  std::string extraColumn{};  // one more column (an expression) read for each candidate
};

struct Candidate {
  std::int64_t id = 0;
  Date startDate;
  Date endDate;
  OccurrenceSpan span;
  std::string freq;
  std::string extra;  // the query's extra column, when it asks for one
};

std::string likePattern(std::string_view name) {
  std::string pattern = "%";
  for (const char c : name) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  return pattern + "%";
}

class ConflictSearch {
 public:
  explicit ConflictSearch(TSchedule& engine) : engine_(engine), db_(engine.connection()) {}

  bool run(const CandidateQuery& query) {
    engine_.ConflictDetail.clear();
    bool found = false;
    forEachMeeting(query, [&](const Candidate& candidate, Date date) {
      engine_.ConflictDetail = describe(candidate, date);
      found = true;
      return false;
    });
    return found;
  }

  // Calls `meets(candidate, date)` for each candidate that meets the booking, by ID, with
  // its first meeting date, until it returns false.
  template <typename Meets>
  void forEachMeeting(const CandidateQuery& query, Meets&& meets) {
    const std::vector<Date> saved = savedOccurrences();
    if (saved.empty()) return;
    // Occurrences on the day before the first and after the last can still meet across midnight.
    first_ = saved.front().addDays(-1);
    last_ = saved.back().addDays(1);
    const OccurrenceSpan span = occurrenceSpanOf(engine_.BookStart.time(), engine_.BookEnd.time());
    const std::string where = whereClause(query, span);
    const std::vector<Candidate> candidates = readCandidates(query, where);
    if (candidates.empty()) return;
    const auto cancelled = readCancelled(candidates);
    for (const Candidate& candidate : candidates) {
      // A stored code that cannot be stepped has no occurrences (the schedule leaves it out too).
      if (!IsValidFreq(candidate.freq)) continue;
      const OverlapOffsets offsets = overlapOffsetsOf(candidate.span, span);
      if (!offsets.any()) continue;
      const SeriesWindow window{candidate.startDate, candidate.freq == "s" ? candidate.startDate : candidate.endDate,
                                first_, last_};
      const auto found = cancelled.find(candidate.id);
      const CancelledDates none;
      const auto date =
          firstMeetingOccurrence(decodeRecurrence(candidate.freq), window,
                                 found == cancelled.end() ? none : CancelledDates(found->second), saved, offsets);
      if (date && !meets(candidate, *date)) return;
    }
  }

  std::string describe(const Candidate& candidate, Date date) const {
    return engine_.DescribeOccurrence(std::to_string(date.dayNumber()), candidate.freq, engine_.Resource);
  }

 private:
  // The occurrences of the booking being saved, without the cancelled dates of the
  // stored booking it replaces.
  std::vector<Date> savedOccurrences() {
    std::vector<Date> cancelled;
    if (engine_.EditID > 0) {
      auto query = db_.prepare("SELECT RecurDate FROM Recur WHERE ID=?");
      query->bind(1, engine_.EditID);
      while (query->step()) cancelled.push_back(query->column(0).asDate());
      std::sort(cancelled.begin(), cancelled.end());
    }
    return bookingOccurrences(engine_.Freq, engine_.SeriesStart, engine_.SeriesEnd, cancelled);
  }

  std::string whereClause(const CandidateQuery& query, OccurrenceSpan span) const {
    const db::Dialect& sql = db_.dialect();
    const std::string& p = query.prefix;
    std::string where = query.join.empty() ? std::string() : query.join + " AND ";
    where += sql.castToDate(p + "StartTime") + "<=" + sql.date(last_) + " AND " + p + "EndDate>=" + sql.date(first_);
    // When the booking stays within its day, a stored booking that also does can only
    // meet it on the same date at overlapping times of day; one past midnight is kept
    // for the exact test.
    if (span.end < 86'400'000) {
      const std::string start = sql.castToTime(p + "StartTime");
      const std::string end = sql.castToTime(p + "EndTime");
      where += " AND ((" + start + "<" + sql.time(engine_.BookEnd.time()) + " AND " + end + ">" +
               sql.time(engine_.BookStart.time()) + ") OR " + end + "<" + start + ")";
    }
    where += " AND (" + query.condition + ")";
    if (engine_.EditID >= 0) where += " AND " + p + "ID<>" + std::to_string(engine_.EditID);
    return where;
  }

  std::vector<Candidate> readCandidates(const CandidateQuery& query, const std::string& where) {
    const std::string& p = query.prefix;
    // An item reserved twice by one booking would name it twice in the join.
    const std::string distinct = query.join.empty() ? "" : "DISTINCT ";
    const std::string extra = query.extraColumn.empty() ? std::string() : "," + query.extraColumn;
    auto statement = db_.prepare("SELECT " + distinct + p + "ID," + p + "StartDate," + p + "StartTime," + p +
                                 "EndTime," + p + "EndDate," + p + "Freq" + extra + " FROM " + query.from + " WHERE " +
                                 where + " ORDER BY " + p + "ID");
    bind(*statement, query.params);
    std::vector<Candidate> candidates;
    while (statement->step()) {
      Candidate c;
      c.id = statement->column(0).asInteger();
      c.startDate = statement->column(1).asDate();
      c.span = occurrenceSpanOf(statement->column(2).asDateTime().time(), statement->column(3).asDateTime().time());
      c.endDate = statement->column(4).asDate();
      c.freq = statement->column(5).asText();
      if (!query.extraColumn.empty()) c.extra = statement->column(6).asText();
      candidates.push_back(std::move(c));
    }
    return candidates;
  }

  // The cancelled dates of the candidates near the booking's dates, read by their keys.
  std::map<std::int64_t, std::vector<Date>> readCancelled(const std::vector<Candidate>& candidates) {
    std::vector<std::int64_t> ids;
    for (const Candidate& candidate : candidates) ids.push_back(candidate.id);
    std::map<std::int64_t, std::vector<Date>> cancelled;
    data::forEachChunk(ids, [&](std::span<const std::int64_t> chunk) {
      auto statement = db_.prepare("SELECT ID,RecurDate FROM Recur WHERE ID IN (" + data::placeholders(chunk.size()) +
                                   ") AND RecurDate>=? AND RecurDate<=?");
      int position = 1;
      for (const std::int64_t id : chunk) statement->bind(position++, id);
      statement->bind(position++, first_);
      statement->bind(position, last_);
      while (statement->step()) {
        cancelled[statement->column(0).asInteger()].push_back(statement->column(1).asDate());
      }
    });
    for (auto& [id, dates] : cancelled) std::sort(dates.begin(), dates.end());
    return cancelled;
  }

  static void bind(db::Statement& statement, const std::vector<db::Value>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) statement.bind(static_cast<int>(i) + 1, params[i]);
  }

  TSchedule& engine_;
  db::Connection& db_;
  Date first_;
  Date last_;
};

// The names whose bookings take the resource: itself, the blocks listing it and, for a
// block, its members.
CandidateQuery resourceQuery(TSchedule& engine) {
  std::vector<std::string> terms = data::BlockFile::load(engine.configuration()).resourceTerms(engine.Resource, true);
  std::sort(terms.begin(), terms.end());
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  CandidateQuery query{"", "Bookings", "", "Resource IN (" + data::placeholders(terms.size()) + ")", {}};
  for (std::string& term : terms) query.params.emplace_back(std::move(term));
  return query;
}

}  // namespace

bool TSchedule::ResourceConflict() { return ConflictSearch(*this).run(resourceQuery(*this)); }

bool TSchedule::AttendeeConflict(std::string_view attendee) {
  if (attendee.empty()) return ResourceConflict();
  // Without regard to letter case: "Ann" also finds "Joanne".
  return ConflictSearch(*this).run(
      {"", "Bookings", "", "UPPER(Attendees) LIKE UPPER(?) ESCAPE '!'", {likePattern(attendee)}});
}

bool TSchedule::attendeesConflict(std::string_view attendees) {
  ConflictDetail.clear();
  // The list in capitals as the database writes them, so that letters outside ASCII compare
  // as in the one-name test; capitals keep the commas and quotes, so the entries stay the same.
  const std::string upper =
      db_.queryValue("SELECT UPPER(CAST(? AS VARCHAR))", {db::Value(std::string(attendees))}).asText();
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (std::string& name : util::SplitFields(upper, ',')) {
    if (name.empty()) break;
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  if (names.empty()) return false;
  // The bookings that meet this one in time and list anyone, read once, by ID.
  struct Meeting {
    std::string attendees;  // in capitals
    std::string detail;
  };
  std::vector<Meeting> meetings;
  ConflictSearch search(*this);
  search.forEachMeeting({"", "Bookings", "", "Attendees<>''", {}, "UPPER(Attendees)"},
                        [&](const Candidate& candidate, Date date) {
                          meetings.push_back({candidate.extra, search.describe(candidate, date)});
                          return true;
                        });
  // A name anywhere in a booking's text counts ("Ann" is in "Joanne"); only the bookings
  // that meet this one are searched, usually none or a few.
  for (const std::string& name : names) {
    for (const Meeting& meeting : meetings) {
      if (meeting.attendees.find(name) != std::string::npos) {
        ConflictDetail = meeting.detail;
        return true;
      }
    }
  }
  return false;
}

bool TSchedule::EquipmentConflict() {
  std::vector<std::string> items;
  const int count = util::CountFields(ResourceItems, ';');
  for (int index = 0; index < count; ++index) {
    std::string item = util::GetField(ResourceItems, ';', index);
    if (!item.empty()) items.push_back(std::move(item));
  }
  if (items.empty()) {
    ConflictDetail.clear();
    return false;
  }
  CandidateQuery query{"B.", "Bookings B, EquipmentBookings E", "B.ID=E.BookingID",
                       "E.Resource IN (" + data::placeholders(items.size()) + ")", {}};
  for (std::string& item : items) query.params.emplace_back(std::move(item));
  return ConflictSearch(*this).run(query);
}

}  // namespace engine
