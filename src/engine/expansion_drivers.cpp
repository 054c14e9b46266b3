// Search and report expansions.
#include "engine/expansion_drivers.h"

#include "config/config.h"
#include "db/connection.h"
#include "engine/expansion_rows.h"
#include "engine/view_kind.h"
#include "util/ascii.h"
#include "util/encoding.h"
#include "util/sql_clause.h"
#include "util/translate.h"

namespace engine {
namespace {

// The login is cut to 30 code points here for both clearing and reading scratch rows, so the two
// look for the same UserID even when the configured login is longer.
std::string loginOf(TSchedule& engine) {
  return util::cutToCodePoints(engine.configuration().LoginID, 30);
}

std::string upperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = util::toUpperAscii(c);
  return upper;
}

// "Contains `text`" as a LIKE pattern for ESCAPE '!': a "%" or "_" typed into a search matches
// itself, not any text (PostgreSQL's default escape, the backslash, is then plain text too).
std::string containsPattern(std::string_view text) {
  // The text is upper-cased first and then escaped character by character. The escape character
  // "!" is itself escaped, or it would swallow the character after it: "5%_a!" becomes
  // "%5!%!_A!!%".
  std::string pattern = "%";
  for (const char c : upperText(text)) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  return pattern + "%";
}

// Puts the view letter back and clears the contact filter when the expansion ends.
class ViewRestorer {
 public:
  // The view letter is copied at construction, so this object must exist before GridState is
  // changed.
  explicit ViewRestorer(TSchedule& engine) : engine_(engine), view_(engine.configuration().GridState) {}
  ~ViewRestorer() {
    engine_.configuration().GridState = view_;
    engine_.ContactFilter.clear();
  }
  // A copy would run the destructor a second time and could put back the letter after a later
  // change to it.
  ViewRestorer(const ViewRestorer&) = delete;
  ViewRestorer& operator=(const ViewRestorer&) = delete;

 private:
  TSchedule& engine_;
  std::string view_;
};

}  // namespace

void ClearExpansion(TSchedule& engine, ExpansionPurpose purpose) {
  // Rows of the user's other purpose stay. The result, which tells whether the table was emptied
  // whole, is not needed here.
  clearScratchRows(engine.connection(), loginOf(engine), purpose);
}

std::string searchCriteria(const db::Dialect& dialect, const ExpansionRequest& request) {
  std::string criteria;
  // The pairs refer to the request's strings without copying them, and their order is the order of
  // the conditions.
  const std::pair<std::string_view, const std::string&> searched[] = {
      {"Description", request.topic}, {"Notes", request.notes}, {"Contact", request.contact},
      {"Attendees", request.attendee}};
  for (const auto& [column, text] : searched) {
    if (text.empty()) continue;
    const std::string condition =
        dialect.upperAscii(column) + " LIKE " + dialect.text(containsPattern(text)) + " ESCAPE '!'";
    // With topic "tea" and contact "lee" this gives the Description condition, " AND ", then the
    // Contact one. With all four texts empty the criteria stay empty.
    criteria = criteria.empty() ? condition : criteria + " AND " + condition;
  }
  return criteria;
}

ExpansionOutcome RunExpansion(TSchedule& engine, const ExpansionRequest& request) {
  config::TConfig& config = engine.configuration();
  db::Connection& db = engine.connection();
  const ExpansionPurpose purpose = request.search ? ExpansionPurpose::kSearch : ExpansionPurpose::kReport;
  ExpansionOutcome outcome;
  {
    // The inner block ends the restorer's life before the scratch rows are queried, and an
    // exception from Expand still restores the view letter.
    ViewRestorer restore(engine);
    engine.Resource = request.resource;
    engine.RangeStart = request.first;
    engine.RangeEnd = request.last;
    if (request.search) {
      engine.Criteria = searchCriteria(db.dialect(), request);
      // The name is compared with the translated labels, so the request must carry them in the
      // current language. Other text is taken as the name of one resource.
      const bool all = request.resource == util::TranslateText("Any Resource") ||
                       request.resource == util::TranslateText("Find available");
      config.GridState = all ? kAllResourcesCode : kOneResourceCode;
      // A search passes false for the attendee rows, whatever the request's withAttendees says.
      outcome.cut = engine.Expand(purpose, false, request.rowLimit);
    } else {
      const bool all = request.resource.empty() || request.resource == util::TranslateText("All Resources");
      config.GridState = all ? kAllResourcesCode : kOneResourceCode;
      engine.DayStart = config.StartTime;
      engine.DayEnd = config.EndTime;
      engine.Category = request.category;
      outcome.cut = engine.Expand(purpose, request.withAttendees, request.rowLimit);
    }
  }
  // Expand's result only tells whether rows were cut, so the table itself is asked whether there
  // are rows. One step is enough, as only existence matters.
  auto rows = db.prepare("SELECT ID FROM bookingtmp WHERE UserID=? AND Type=?");
  rows->bind(1, loginOf(engine));
  rows->bind(2, static_cast<int>(purpose));
  outcome.any = rows->step();
  return outcome;
}

}  // namespace engine
