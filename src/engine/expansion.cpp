// Expand: the bookings, equipment bookings and unavailable periods of a view written as
// the user's scratch rows of bookingtmp, or handed straight to the schedule page. The
// bookings of all the view's resources are read in one query per pass and shared out in
// memory; occurrence dates are computed, not walked, wherever the code allows; scratch
// rows go through one bulk insert.
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

#include "config/config.h"
#include "data/availability.h"
#include "data/blocks.h"
#include "data/resource_list.h"
#include "data/schema.h"
#include "data/sql_list.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "engine/expansion_rows.h"
#include "engine/fill_template.h"
#include "engine/occurrences.h"
#include "engine/recurrence.h"
#include "engine/schedule.h"
#include "engine/series_cache.h"
#include "engine/stored_values.h"
#include "engine/view_kind.h"
#include "util/encoding.h"
#include "util/text.h"
#include "util/translate.h"

namespace engine {
namespace {

using util::Date;
using util::Time;

// A booking as the expansion reads it: for the equipment pass, `resource` is the
// equipment resource of the EquipmentBookings row.
struct Candidate {
  std::int64_t id = 0;
  std::string resource;
  util::DateTime startTime;  // orders the bookings of one resource
  Date startDate;
  Date seriesEnd;
  Time start;                // time of day of the first occurrence's start and end
  Time end;
  int extraDays = 0;         // 1 when the booking runs past midnight
  bool valid = false;
  Recurrence rule;
  std::vector<db::Value> attendees;  // Attendee values: the first only, or one per attendee
  BookingDetails details;            // read only when the rows go to the page
  bool restRead = false;             // attendees and details are read
};
// Moved, not copied, when the vector of candidates grows.
static_assert(std::is_nothrow_move_constructible_v<Candidate>);

// The bookings of one pass, ordered by resource (bytes) and start, with the rows of each
// resource name found by binary search. The order is kept as pointers: a candidate is
// too large to move around in a sort.
class CandidateSet {
 public:
  explicit CandidateSet(std::vector<Candidate> candidates) : all_(std::move(candidates)) {
    order_.reserve(all_.size());
    for (const Candidate& c : all_) order_.push_back(&c);
    std::sort(order_.begin(), order_.end(), [](const Candidate* a, const Candidate* b) {
      if (a->resource != b->resource) return a->resource < b->resource;
      if (a->startTime != b->startTime) return a->startTime < b->startTime;
      return a->id < b->id;
    });
  }
  std::span<const Candidate* const> ofResource(std::string_view resource) const {
    const auto [first, last] = std::equal_range(order_.begin(), order_.end(), resource, ByResource{});
    return {first, last};
  }

 private:
  struct ByResource {
    bool operator()(const Candidate* c, std::string_view r) const { return c->resource < r; }
    bool operator()(std::string_view r, const Candidate* c) const { return r < c->resource; }
  };
  std::vector<Candidate> all_;
  std::vector<const Candidate*> order_;
};

// The cancelled dates of every booking inside the period, read in one query.
class CancelledOccurrences {
 public:
  CancelledOccurrences(db::Connection& db, Date from, Date to) {
    auto query = db.prepare("SELECT ID,RecurDate FROM Recur WHERE RecurDate>=? AND RecurDate<=?");
    query->bind(1, from);
    query->bind(2, to);
    std::vector<std::pair<std::int64_t, Date>> rows;
    while (query->step()) rows.emplace_back(query->column(0).asInteger(), query->column(1).asDate());
    std::sort(rows.begin(), rows.end());
    ids_.reserve(rows.size());
    dates_.reserve(rows.size());
    for (const auto& [id, date] : rows) {
      ids_.push_back(id);
      dates_.push_back(date);
    }
  }
  CancelledDates of(std::int64_t id) const {
    const auto [first, last] = std::equal_range(ids_.begin(), ids_.end(), id);
    return CancelledDates(dates_).subspan(static_cast<std::size_t>(first - ids_.begin()),
                                          static_cast<std::size_t>(last - first));
  }

 private:
  std::vector<std::int64_t> ids_;
  std::vector<Date> dates_;
};

Time toMinute(Time time) { return Time(time.millis() - time.millis() % 60'000); }

std::vector<db::Value> attendeeValues(std::string_view attendees, bool withAttendees) {
  std::vector<db::Value> values;
  // The column holds 50 characters; a longer name is cut rather than failing the expansion.
  if (!withAttendees) {
    values.emplace_back(util::cutToCodePoints(util::GetField(attendees, ',', 0), 50));
    return values;
  }
  std::vector<std::string> names = util::SplitFields(attendees, ',');
  if (names.empty()) names.emplace_back();
  values.reserve(names.size());
  for (const std::string& name : names) values.emplace_back(util::cutToCodePoints(name, 50));
  return values;
}

// The conditions every pass shares, after the resource condition: contact, search
// criteria, period and time of day.
struct PassConditions {
  std::string contact;   // bound as a parameter when not empty
  std::string criteria;  // SQL text
  std::string period;    // SQL text with parameters for the dates and times
  std::vector<db::Value> periodValues;
  // The part of `period` an index answers (the end date), for a pass that tests the rest
  // itself on the values it reads: in SQL those tests are functions called per entry.
  std::string periodByEnd;
  std::vector<db::Value> periodByEndValues;
  Date lastStart;                 // the start's date at the latest
  std::optional<Time> dayStart;   // when set, a booking must end after it and start before dayEnd
  Time dayEnd;
};

// How a pass reads its rows: all its columns with the whole period tested in SQL; the
// date columns only (the rest read later by readRest) with only the end date tested in
// SQL; or all columns of kept series, whose end and start dates SeriesSet tested.
enum class PassRead { kWhole, kDatesOnly, kKept };

// A time of day to the whole second, as SQL's time() gives it.
Time toSecond(Time time) { return Time(time.millis() - time.millis() % 1000); }

// A further condition on a pass's bookings (SQL text starting with " AND ", or empty) and
// the values of its parameters. Dates go in as parameters, not literals, so that the
// texts repeat and their compiled statements are reused.
struct Narrowing {
  std::string sql;
  std::vector<db::Value> values;
};

// The columns the passes read: the dates (all in the index of series), the rest, and
// after them the page's columns.
constexpr std::string_view kDateColumns = "ID,Resource,Freq,StartDate,StartTime,EndTime,EndDate";
constexpr std::string_view kRestColumns = "Attendees";
constexpr std::string_view kPageColumns = ",Description,Contact,Notes,Color,Attendance,Catering,LoginID";
// The columns of the series kept in memory: all of the above.
constexpr std::string_view kSeriesColumns =
    "ID,Resource,Freq,StartDate,StartTime,EndTime,EndDate,Attendees,Description,Contact,Notes,Color,Attendance,"
    "Catering,LoginID";
constexpr std::string_view kEquipmentColumns =
    "B.ID,EB.Resource,B.Freq,B.StartDate,B.StartTime,B.EndTime,B.EndDate,B.Attendees";
constexpr std::string_view kEquipmentPageColumns =
    ",B.Description,B.Contact,B.Notes,B.Color,B.Attendance,B.Catering,B.LoginID";

// Views of this many resource names or more read all series afresh when they changed.
constexpr std::size_t kManyResources = 8;

class Expansion {
 public:
  // `forPage`: the rows go to the schedule page with their bookings' columns.
  Expansion(TSchedule& engine, ExpansionPurpose purpose, bool withAttendees, std::size_t rowLimit, bool forPage)
      : engine_(engine),
        config_(engine.configuration()),
        db_(engine.connection()),
        purpose_(purpose),
        withAttendees_(withAttendees),
        rowLimit_(rowLimit),
        forPage_(forPage),
        blocks_(data::BlockFile::load(config_)) {}

  // Writes the scratch rows; true when rows were left out at the row limit.
  bool writeScratchRows() {
    db::Transaction transaction(db_, db::Transaction::Kind::kRead);
    const std::string login = util::cutToCodePoints(config_.LoginID, 30);
    const bool emptied = clearScratchRows(db_, login, purpose_);
    ExpandedRows rows;
    rows.setRowLimit(rowLimit_);
    collect(rows);
    insertScratchRows(db_, login, purpose_, rows.sorted(), emptied);
    transaction.commit();
    return rows.cut();
  }

  // Hands the rows, in order, to `take`; they point into this expansion.
  void handOut(const std::function<void(std::span<const ExpandedRow>)>& take) {
    ExpandedRows rows;
    {
      // One snapshot for the bookings, their equipment and their cancelled dates.
      db::Transaction transaction(db_, db::Transaction::Kind::kRead);
      collect(rows);
      transaction.commit();
    }
    take(rows.sorted());
  }

 private:
  void collect(ExpandedRows& rows) {
    const std::vector<std::string> resources = engine_.ViewResources();
    if (resources.empty()) return;
    // The rows keep pointers to these until they are written or handed out.
    resourceValues_.assign(resources.begin(), resources.end());
    expandBookings(resources, rows);
    expandEquipment(resources, rows);
    expandUnavailable(resources, rows);
  }

  // The names whose bookings show in each resource's schedule, and all of them together.
  std::vector<std::string> termsOf(std::string_view resource) const {
    std::vector<std::string> terms = blocks_.resourceTerms(resource, false);
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    return terms;
  }

  std::vector<std::string> allTerms(const std::vector<std::string>& resources) const {
    std::vector<std::string> all;
    for (const std::string& resource : resources) {
      for (std::string& term : termsOf(resource)) all.push_back(std::move(term));
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }

  PassConditions conditions() const {
    const db::Dialect& sql = db_.dialect();
    PassConditions c;
    c.contact = engine_.ContactFilter;
    if (purpose_ == ExpansionPurpose::kSearch) c.criteria = engine_.Criteria;
    // A weekly booking with days can occur up to six days before its start date (earlier
    // in its first week), so bookings starting that much after the period are read too;
    // the occurrence rules then decide which dates fall in the period.
    c.lastStart = engine_.RangeEnd.addDays(6);
    c.period = "(" + sql.castToDate("StartTime") + "<=? AND EndDate>=?)";
    c.periodValues = {db::Value(c.lastStart), db::Value(engine_.RangeStart)};
    c.periodByEnd = "EndDate>=?";
    c.periodByEndValues = {db::Value(engine_.RangeStart)};
    if (!config_.DayWrapsMidnight) {
      c.period += " AND (" + sql.castToTime("StartTime") + "<? AND " + sql.castToTime("EndTime") + ">?)";
      c.periodValues.emplace_back(engine_.DayEnd);
      c.periodValues.emplace_back(engine_.DayStart);
      c.dayStart = engine_.DayStart;
      c.dayEnd = engine_.DayEnd;
    }
    return c;
  }

  // Reads into `candidates` the bookings of `select` (columns ID, resource, Freq, StartDate,
  // StartTime, EndTime, EndDate, Attendees) whose `resourceColumn` is one of `terms` and
  // that meet `narrowing`.
  void readCandidates(const std::string& select, const std::string& resourceColumn, const std::vector<std::string>& terms,
                      const PassConditions& c, const Narrowing& narrowing, std::vector<Candidate>& candidates,
                      PassRead read = PassRead::kWhole) const {
    const bool whole = read == PassRead::kWhole;
    data::forEachChunk(terms, [&](std::span<const std::string> chunk) {
      std::string sql = select + " AND " + resourceColumn + " IN (" + data::placeholders(chunk.size()) + ")";
      if (!c.contact.empty()) sql += " AND Contact=?";
      if (!c.criteria.empty()) sql += " AND " + c.criteria;
      sql += " AND " + (whole ? c.period : c.periodByEnd) + narrowing.sql;
      auto query = db_.prepare(sql);
      data::bindTexts(*query, 1, chunk);
      int position = static_cast<int>(chunk.size()) + 1;
      if (!c.contact.empty()) query->bind(position++, c.contact);
      for (const db::Value& value : whole ? c.periodValues : c.periodByEndValues) query->bind(position++, value);
      for (const db::Value& value : narrowing.values) query->bind(position++, value);
      while (query->step()) {
        if (std::optional<Candidate> found = candidate(*query, c, read)) candidates.push_back(std::move(*found));
      }
    });
  }

  // The bookings pass's candidates in two reads that each touch only the index entries of
  // bookings that can occur in the period: one-time bookings by their date, series among
  // the series. Both conditions only leave out bookings without an occurrence in the
  // period (a one-time booking occurs on its StartDate only; a series not before six days
  // ahead of it), so the rows are those of the pass's own condition. A series' dates come
  // from its index entry alone; the rest of its row is read only when it occurs in the
  // period, which for a short period is a few of the many series that span it.
  std::vector<Candidate> readBookingCandidates(const std::string& select, const std::vector<std::string>& terms,
                                               const PassConditions& c) const {
    const Narrowing oneTime{" AND " + std::string(data::kOneTimeBookings) + " AND StartDate>=? AND StartDate<=?",
                            {db::Value(engine_.RangeStart), db::Value(engine_.RangeEnd)}};
    const Narrowing series{" AND " + std::string(data::kSeriesBookings) + " AND (StartDate<=? OR StartDate IS NULL)",
                           {db::Value(engine_.RangeEnd.addDays(6))}};
    std::vector<Candidate> candidates;
    readCandidates(select, "Resource", terms, c, oneTime, candidates);
    std::vector<Candidate> seriesCandidates;
    // The series kept in memory answer the conditions of a period and its resources; a
    // contact or search criteria go to the database.
    const SeriesRead read = terms.size() >= kManyResources ? SeriesRead::kAfreshIfChanged : SeriesRead::kKeptOnly;
    const std::shared_ptr<const SeriesSet> kept =
        c.contact.empty() && c.criteria.empty() ? SeriesOf(db_, read, kSeriesColumns) : nullptr;
    if (kept) {
      // Kept rows are whole: the rest of those that occur is taken from them.
      for (const std::string& term : terms) {
        kept->forEachSpanning(term, engine_.RangeStart, c.lastStart, [&](const SeriesRow& row) {
          // Most do not occur in a short period: that is told from the decoded code.
          if (const auto& dates = row.occurrences; dates && !dates->occursBetween(engine_.RangeStart, engine_.RangeEnd)) {
            return;
          }
          if (std::optional<Candidate> found = candidate(row, c, PassRead::kKept)) {
            seriesCandidates.push_back(std::move(*found));
          }
        });
      }
    } else {
      readCandidates("SELECT " + std::string(kDateColumns) + " FROM Bookings WHERE 1=1", "Resource", terms, c, series,
                     seriesCandidates, PassRead::kDatesOnly);
      readRest(seriesCandidates);
    }
    candidates.reserve(candidates.size() + seriesCandidates.size());
    std::move(seriesCandidates.begin(), seriesCandidates.end(), std::back_inserter(candidates));
    return candidates;
  }

  // The booking of the row; none when its code is valid but it has no occurrence in the
  // period, so the many series that merely span a short period cost no more than a look.
  // Unless `read` is PassRead::kWhole, the period's tests on the start and the times of
  // day are made here; with kDatesOnly the rest of the row is left to readRest.
  template <typename Row>
  std::optional<Candidate> candidate(const Row& row, const PassConditions& pass, PassRead read) const {
    Candidate c;
    // The columns that tell whether it occurs first: most series of a short period do not.
    const std::string freq = row.column(2).asText();
    c.startDate = row.column(3).asDate();
    c.seriesEnd = freq == "s" ? c.startDate : row.column(6).asDate();
    if constexpr (std::is_same_v<Row, SeriesRow>) {
      if (row.occurrences) {  // decoded when kept, and already found to occur in the period
        c.valid = true;
        c.rule = row.occurrences->rule;
      }
    }
    if (!c.valid) {
      c.valid = IsValidFreq(freq);
      if (c.valid) {
        c.rule = decodeRecurrence(freq);
        if (!occursInPeriod(c.rule, c.startDate, c.seriesEnd)) return std::nullopt;
      }
    }
    std::optional<util::DateTime> startTime;
    std::optional<util::DateTime> endTime;
    if (read != PassRead::kWhole) {
      startTime = storedDateTime(row.column(4));
      endTime = storedDateTime(row.column(5));
      if (!startTime || !endTime || !withinPeriod(*startTime, *endTime, pass)) return std::nullopt;
    }
    c.id = row.column(0).asInteger();
    c.resource = row.column(1).asText();
    c.startTime = startTime ? *startTime : row.column(4).asDateTime();
    const util::DateTime end = endTime ? *endTime : row.column(5).asDateTime();
    c.start = toMinute(c.startTime.time());
    c.end = toMinute(end.time());
    c.extraDays = end.time() < c.startTime.time() ? 1 : 0;
    if (read != PassRead::kDatesOnly) takeRest(c, row, 7);
    return c;
  }

  // The tests of `pass.period` that PassRead::kDatesOnly leaves to the reader, made as SQL
  // would on the times to the second.
  static bool withinPeriod(const util::DateTime& start, const util::DateTime& end, const PassConditions& pass) {
    if (start.date() > pass.lastStart) return false;
    if (!pass.dayStart) return true;
    return toSecond(start.time()) < pass.dayEnd && toSecond(end.time()) > *pass.dayStart;
  }

  // The columns after the dates, from `first` on: Attendees, then the page's columns.
  template <typename Row>
  void takeRest(Candidate& c, const Row& row, int first) const {
    c.restRead = true;
    if (!c.valid) return;
    c.attendees = attendeeValues(row.column(first).asText(), withAttendees_);
    if (!forPage_) return;
    c.details.attendees = row.column(first).asText();
    c.details.description = row.column(first + 1).asText();
    c.details.contact = row.column(first + 2).asText();
    c.details.notes = row.column(first + 3).asText();
    const db::Value colour = row.column(first + 4);
    if (!colour.isNull()) c.details.color = colour.asInteger();
    const db::Value attendance = row.column(first + 5);
    c.details.attendance = attendance.isNull() ? 0 : static_cast<std::int32_t>(attendance.asInteger());
    c.details.catering = row.column(first + 6).asText();
    c.details.loginId = row.column(first + 7).asText();
  }

  // Reads the columns after the dates of the valid `candidates` by their IDs, and drops
  // the candidates whose booking is no longer there.
  void readRest(std::vector<Candidate>& candidates) const {
    std::vector<std::pair<std::int64_t, std::size_t>> byId;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (candidates[i].valid) byId.emplace_back(candidates[i].id, i);
      else candidates[i].restRead = true;
    }
    std::sort(byId.begin(), byId.end());
    std::vector<std::int64_t> ids;
    ids.reserve(byId.size());
    for (const auto& entry : byId) ids.push_back(entry.first);
    const std::string select =
        "SELECT ID," + std::string(kRestColumns) + std::string(forPage_ ? kPageColumns : "") + " FROM Bookings WHERE ID IN (";
    data::forEachChunk(ids, [&](std::span<const std::int64_t> chunk) {
      // Lists come in a few lengths (powers of two, the rest of the markers naming no
      // booking), so that the statements repeat and are compiled once per connection.
      std::size_t markers = 8;
      while (markers < chunk.size()) markers *= 2;
      markers = std::min(markers, std::max(chunk.size(), data::kInListChunk));
      auto query = db_.prepare(select + data::placeholders(markers) + ")");
      for (std::size_t i = 0; i < markers; ++i) {
        query->bind(static_cast<int>(i) + 1, i < chunk.size() ? chunk[i] : std::int64_t{0});
      }
      while (query->step()) {
        const std::int64_t id = query->column(0).asInteger();
        const auto found = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, std::size_t{0}));
        if (found != byId.end() && found->first == id) takeRest(candidates[found->second], *query, 1);
      }
    });
    std::erase_if(candidates, [](const Candidate& c) { return !c.restRead; });
  }

  // Whether the booking has an occurrence in the period, cancelled dates not counted.
  bool occursInPeriod(const Recurrence& rule, Date first, Date last) const {
    bool any = false;
    forEachOccurrence(rule, {first, last, engine_.RangeStart, engine_.RangeEnd}, {}, [&](Date) { any = true; });
    return any;
  }

  void expandBookings(const std::vector<std::string>& resources, ExpandedRows& writer) {
    const PassConditions c = conditions();
    const std::string select = "SELECT " + std::string(kDateColumns) + "," + std::string(kRestColumns) +
                               std::string(forPage_ ? kPageColumns : "") + " FROM Bookings WHERE 1=1";
    const CandidateSet& bookings = bookings_.emplace(readBookingCandidates(select, allTerms(resources), c));
    const bool blockRows = config_.EnableBlocks && config_.BlockBookedIfResourceBooked;
    blockValues_.resize(resources.size());
    for (std::size_t r = 0; r < resources.size(); ++r) {
      const std::string& resource = resources[r];
      if (blockRows && !blocks_.IsBlock(resource)) blockValues_[r] = db::Value(blocks_.BlockOf(resource));
      const bool hasBlock = !blockValues_[r].isNull() && !blockValues_[r].text().empty();
      writer.setResource(resourceValues_[r], hasBlock ? &blockValues_[r] : nullptr);
      for (const std::string& term : termsOf(resource)) {
        for (const Candidate* booking : bookings.ofResource(term)) {
          if (!booking->valid) {
            engine_.Message += util::TranslateText("Booking with ID:") + std::to_string(booking->id) + " " +
                               util::TranslateText("has invalid frequency") + "\r\n";
            continue;
          }
          writeOccurrences(*booking, writer, ExpandedRows::Pass::kBookings);
        }
      }
    }
  }

  void expandEquipment(const std::vector<std::string>& resources, ExpandedRows& writer) {
    PassConditions c = conditions();
    // The search criteria name the booking's columns; a resource in them is the equipment's.
    replaceAll(c.criteria, "Resource=", "EB.Resource=");
    const std::string select = "SELECT " + std::string(kEquipmentColumns) +
                               std::string(forPage_ ? kEquipmentPageColumns : "") +
                               " FROM Bookings B,EquipmentBookings EB WHERE B.ID=EB.BookingID";
    std::vector<Candidate> candidates;
    readCandidates(select, "EB.Resource", allTerms(resources), c, {}, candidates);
    const CandidateSet& equipment = equipment_.emplace(std::move(candidates));
    for (std::size_t r = 0; r < resources.size(); ++r) {
      writer.setResource(resourceValues_[r], nullptr);
      for (const std::string& term : termsOf(resources[r])) {
        for (const Candidate* booking : equipment.ofResource(term)) {
          if (booking->valid) writeOccurrences(*booking, writer, ExpandedRows::Pass::kEquipment);
        }
      }
    }
  }

  void expandUnavailable(const std::vector<std::string>& resources, ExpandedRows& writer) {
    const ViewKind& view = viewKindOf(config_.GridState);
    if (!view.unavailablePeriods) return;
    // A one-day view shows RangeStart only, whatever RangeEnd holds.
    const Date last = view.span == ViewSpan::kDay ? engine_.RangeStart : engine_.RangeEnd;
    const auto entries = data::unavailabilityOf(db_, resources);
    for (std::size_t r = 0; r < resources.size(); ++r) {
      const auto found = entries.find(resources[r]);
      if (found == entries.end()) continue;
      writer.setResource(resourceValues_[r], nullptr);
      for (Date date = engine_.RangeStart; date <= last; date = date.addDays(1)) {
        for (const data::UnavailablePeriod& period :
             data::periodsOn(found->second, date.weekday(), date, config_.StartTime, config_.EndTime)) {
          writer.addUnavailable(date, toMinute(period.from), toMinute(period.to));
        }
      }
    }
  }

  void writeOccurrences(const Candidate& booking, ExpandedRows& writer, ExpandedRows::Pass pass) {
    const SeriesWindow window{booking.startDate, booking.seriesEnd, engine_.RangeStart, engine_.RangeEnd};
    writer.setBooking(booking.id, booking.start, booking.end, booking.extraDays, forPage_ ? &booking.details : nullptr);
    forEachOccurrence(booking.rule, window, cancelled().of(booking.id), [&](Date date) {
      for (const db::Value& attendee : booking.attendees) writer.addOccurrence(date, attendee, pass);
    });
  }

  const CancelledOccurrences& cancelled() {
    if (!cancelled_) cancelled_.emplace(db_, engine_.RangeStart, engine_.RangeEnd);
    return *cancelled_;
  }

  TSchedule& engine_;
  const config::TConfig& config_;
  db::Connection& db_;
  ExpansionPurpose purpose_;
  bool withAttendees_;
  std::size_t rowLimit_;
  bool forPage_;
  data::BlockFile blocks_;
  std::optional<CancelledOccurrences> cancelled_;
  // Alive until every row is written or handed out: the rows point into them.
  std::vector<db::Value> resourceValues_;
  std::vector<db::Value> blockValues_;
  std::optional<CandidateSet> bookings_;
  std::optional<CandidateSet> equipment_;
};

}  // namespace

bool TSchedule::Expand(ExpansionPurpose purpose, bool withAttendees, std::size_t rowLimit) {
  Message.clear();
  return Expansion(*this, purpose, withAttendees, rowLimit, false).writeScratchRows();
}

void expandForPage(TSchedule& engine, const std::function<void(std::span<const ExpandedRow>)>& take) {
  engine.Message.clear();
  Expansion(engine, ExpansionPurpose::kSchedule, false, 0, true).handOut(take);
}

std::vector<std::string> TSchedule::ViewResources() {
  const ViewResourceSet resources = viewKindOf(config_.GridState).resources;
  if (resources == ViewResourceSet::kChosen) return {Resource};
  data::ResourceListRequest request;
  request.withBlocks = config_.EnableBlocks;
  request.raagOnly = resources == ViewResourceSet::kGlanceList && config_.LimitRAAG;
  request.category = Category;
  return data::ResourceList(db_, config_, request);
}

}  // namespace engine
