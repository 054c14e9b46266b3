// Filter conditions and orderings for report queries. Table names are found in the query's
// text as it is, so a query naming "EquipmentBookings" also counts as naming "bookings".
#include "data/report_sql.h"

#include <initializer_list>

#include "util/ascii.h"
#include "util/encoding.h"
#include "util/sql_clause.h"
#include "util/sql_literal.h"

namespace data {
namespace {

// Derives the filters and the sort order of a report from the text of its query, without running
// it. reportFilterSwitchesFor tells which filters suit the query, reportFilterCondition turns the
// user's choice into one condition, and reportSortOrder adds an ORDER BY where the query allows
// it. The searches are plain substring searches on a copy in one letter case, so the words given
// to this helper must be lower case. The util functions that look for qualifiers and the select
// list get the query as it was written.
bool containsAny(const std::string& lower, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = util::toUpperAscii(c);
  return upper;
}

}  // namespace

ReportFilterSwitches reportFilterSwitchesFor(std::string_view sql) {
  const std::string s = util::toLowerAscii(sql);
  const bool empty = s.empty();
  // An empty query switches on the resource, contact and date filters but not the category.
  ReportFilterSwitches on;
  on.resource = empty || containsAny(s, {"resource", "bookings", "archive", "equipmentbookings", "raag",
                                         "resourcesunavailable", "bookingtmp", "waitinglist"});
  on.category = !empty && containsAny(s, {"category", "resources"});
  // "contacts" is also part of "emailcontacts", so it counts only when the longer name is absent.
  // A query naming both gets the contact filter only if one of the booking tables is found as
  // well.
  on.contact = empty || containsAny(s, {"bookingtmp", "archive", "bookings", "waitinglist"}) ||
               (s.find("contacts") != std::string::npos && s.find("emailcontacts") == std::string::npos);
  on.dates = empty || containsAny(s, {"bookingtmp", "bookings", "archive", "recur", "peopleunavailable", "waitinglist"});
  return on;
}

std::string reportFilterCondition(const util::SqlLiteralDialect& dialect, std::string_view sql,
                                  const ReportFilterChoice& choice) {
  const std::string s = util::toLowerAscii(sql);
  // Puts the qualifier that the query calls for before the column name.
  const auto prefixed = [&](std::string_view column) { return util::ColumnQualifier(sql, column) + std::string(column); };
  std::string condition;
  const auto add = [&](const std::string& part) { condition = util::AndJoin(condition, part); };

  // An empty choice adds no condition, so it means all resources; category and contact work alike.
  if (choice.enabled.resource && !choice.resource.empty() &&
      containsAny(s, {"archive", "bookings", "bookingtmp", "equipmentbookings", "resources", "raag",
                      "resourcesunavailable", "waitinglist"})) {
    // The value becomes part of the SQL text and is not bound, so it has to pass through
    // dialect.text to be written as a literal.
    add(prefixed("Resource") + " = " + dialect.text(choice.resource));
  }
  // A chosen resource sets the category aside, even while the resource filter is switched off.
  if (choice.enabled.category && !choice.category.empty() && choice.resource.empty() &&
      containsAny(s, {"categories", "resources"})) {
    add(prefixed("Category") + " = " + dialect.text(choice.category));
  }
  if (choice.enabled.contact && !choice.contact.empty() &&
      containsAny(s, {"archive", "bookings", "bookingtmp", "contacts", "waitinglist"})) {
    add(prefixed("Contact") + " = " + dialect.text(choice.contact));
  }

  const std::string from = dialect.date(choice.from);
  // The end of the range is the day after the last one, compared with "<", so times during the
  // last day still count: up to 31 March becomes before 1 April.
  const std::string afterTo = dialect.date(choice.to.addDays(1));
  const auto range = [&](std::string_view first, std::string_view last) {
    return std::string(first) + ">=" + from + " And " + std::string(last) + "<" + afterTo;
  };
  // The first match decides, so a query naming both bookingtmp and bookings is limited by
  // MeetingDate alone. The first three branches add their range whatever enabled.dates says; only
  // the last two ask it.
  if (s.find("bookingtmp") != std::string::npos) {
    add(range("MeetingDate", "MeetingDate"));
  } else if (containsAny(s, {"archive", "bookings"})) {
    // Tests for overlap, not for lying inside the period: a booking from 28 March to 2 April is
    // found for 1 to 30 April, since it ends on or after the 1st and starts before 1 May.
    add(range("EndDate", "StartDate"));
  } else if (s.find("resourcesunavailable") != std::string::npos) {
    add(range("DateTo", "DateFrom"));
  } else if (s.find("recur") != std::string::npos) {
    if (choice.enabled.dates) add(range("RecurDate", "RecurDate"));
  } else if (s.find("waitinglist") != std::string::npos) {
    if (choice.enabled.dates) add(range("RequestDate", "RequestDate"));
  }

  if (s.find("bookingtmp") != std::string::npos) {
    // Only the rows of the report's own expansion: the same user's schedule and search
    // rows share the table and would otherwise be printed as well.
    add("UserID=" + dialect.text(util::cutToCodePoints(choice.userKey, 30)) + " AND Type=1");
  }
  return condition;
}

ReportOrdering reportSortOrder(std::string_view sql, ReportSort sort, bool schedule) {
  static constexpr std::string_view kColumns[] = {"Resource", "MeetingDate", "Contact", "StartTime", "Description"};
  const std::string upper = upperAscii(sql);
  std::string column;
  // The sort value is used as an index, so the order of kColumns must follow that of the
  // ReportSort values.
  const std::string_view sortColumn = kColumns[static_cast<int>(sort)];
  // Finding the name anywhere in the query is enough here; whether the column is really selected
  // is tested further down.
  if (schedule && upper.find(upperAscii(sortColumn)) != std::string::npos) {
    column = sortColumn;
  } else if (sort == ReportSort::kDate && upper.find("MOYR") != std::string::npos) {
    // A date sort falls back to MoYr when MeetingDate was not taken, also for reports that are no
    // schedule.
    column = "MoYr";
  }
  ReportOrdering ordering{std::string(sql), column};
  if (column.empty()) return ordering;
  const std::string qualified = util::ColumnQualifier(sql, column) + column;
  const std::string selectList = util::toLowerAscii(util::SelectList(sql));
  // A column missing from the select list leaves the query as it was, yet its name is still
  // returned to the caller.
  if (selectList.find(util::toLowerAscii(qualified)) == std::string::npos) return ordering;
  std::string orderBy = qualified;
  // Meetings of the same day would otherwise come in no fixed order, so the start time decides
  // among them.
  if (column == "MeetingDate") orderBy += "," + util::ColumnQualifier(sql, "StartTime") + "StartTime";
  ordering.sql = util::AddOrderBy(sql, orderBy);
  return ordering;
}

}  // namespace data
