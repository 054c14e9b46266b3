// The SQL of the reports page: which filters a report's query lets the user set, the
// conditions those filters add to it, and the ordering of the chosen sort.
#pragma once

#include <string>
#include <string_view>

#include "util/date.h"

namespace util {
class SqlLiteralDialect;
}

namespace data {

// The reports page's filters a query can take.
struct ReportFilterSwitches {
  bool resource = true;
  bool category = true;
  bool contact = true;
  bool dates = true;
  bool operator==(const ReportFilterSwitches&) const = default;
};

// Which filters apply to a report whose query is `sql`, by the table names the text holds
// (without regard to case). An empty text allows every filter but the category.
ReportFilterSwitches reportFilterSwitchesFor(std::string_view sql);

// The filters as the user set them.
struct ReportFilterChoice {
  ReportFilterSwitches enabled;
  std::string resource;  // empty for all resources
  std::string category;  // empty for every category
  std::string contact;   // empty for every contact
  util::Date from;       // the first and last day of the period
  util::Date to;
  std::string userKey;   // the login name the scratch rows belong to
};

// The conditions the choice adds to `sql`, joined by " AND " (empty when none applies):
// resource, category (only for all resources), contact, the period (on the occurrence
// date for the scratch table; overlapping the booking's dates for bookings and archive;
// the unavailable period's dates; a cancelled date; a request date; the last day
// included), and for the scratch table the user's report rows. Each column takes the
// table prefix the select list gives it; values are written as SQL literals of `dialect`.
std::string reportFilterCondition(const util::SqlLiteralDialect& dialect, std::string_view sql,
                                  const ReportFilterChoice& choice);

// The sort entries of the reports page, in order.
enum class ReportSort { kResource = 0, kDate = 1, kContact = 2, kStartTime = 3, kTopic = 4 };

struct ReportOrdering {
  std::string sql;          // the query, ordered by the column when its select list names it
  std::string groupColumn;  // the column the report groups by; empty when none applies
};

// The grouping and ordering of a sort: the sort's column (Resource, MeetingDate, Contact,
// StartTime or Description) applies to a query of expanded bookings (`schedule`) that
// names it; for the date sort, MoYr applies otherwise when the query names it. The query
// is ordered by the column (with its prefix; MeetingDate then StartTime) only when its
// select list names it; a select list of "*" names none.
ReportOrdering reportSortOrder(std::string_view sql, ReportSort sort, bool schedule);

}  // namespace data
