// The expansions that searches and reports run: they set the engine's fields and view
// letter for the purpose, expand, and put the view letter back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/schedule.h"
#include "util/date.h"

namespace db {
class Dialect;
}

namespace engine {

// Deletes the logged-in user's scratch rows of `purpose`.
void ClearExpansion(TSchedule& engine, ExpansionPurpose purpose);

// The bounds of a search and of a report: the longest period either may cover (From to To,
// both included) and the most rows either keeps, so that one request can neither run for
// minutes nor hold the memory of the whole server.
inline constexpr std::int32_t kMaxSearchDays = 366;
inline constexpr std::size_t kMaxSearchResults = 1'000;
inline constexpr std::int32_t kMaxReportDays = 366;
inline constexpr std::size_t kMaxReportRows = 10'000;

struct ExpansionRequest {
  bool search = false;         // a search (purpose kSearch), else a report (kReport)
  std::string resource;        // a resource, or "Any Resource" / "Find available" (search),
                               // or "All Resources" / empty (report)
  std::string category;        // reports only: the category of the resource list
  bool withAttendees = false;  // reports only: one row per attendee
  util::Date first;            // the period, inclusive
  util::Date last;
  // Searches only: texts looked for, without regard to the case of ASCII letters, in
  // the topic, the notes, the contact and the attendees; empty ones are not looked for.
  std::string topic;
  std::string notes;
  std::string contact;
  std::string attendee;
  // At most this many rows are written, the earliest first (0: no limit).
  std::size_t rowLimit = 0;
};

struct ExpansionOutcome {
  bool any = false;  // the user now has at least one row of the purpose
  bool cut = false;  // rows were left out at the request's row limit
};

// Expands for a search or a report: sets Resource, RangeStart and RangeEnd (a report also
// Category and the scheduler day) and, for a search, Criteria; expands all resources or
// just the one named; restores the view letter and clears ContactFilter whatever
// happens.
ExpansionOutcome RunExpansion(TSchedule& engine, const ExpansionRequest& request);

// The search condition for the texts of `request`: each non-empty one as
// "<column in upper case> LIKE '%<TEXT>%'", joined by " AND ". Letters are compared
// ASCII-folded on every database, so a search finds the same rows on each.
std::string searchCriteria(const db::Dialect& dialect, const ExpansionRequest& request);

}  // namespace engine
