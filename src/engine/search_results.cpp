// Opening the search results.
#include "engine/search_results.h"

#include "config/config.h"
#include "db/query.h"
#include "engine/schedule.h"
#include "util/encoding.h"

namespace engine {

void openSearchResults(TSchedule& engine, db::Query& query) {
  query.setSql(
      "SELECT BT.ID,BT.Resource,MeetingDate FROM bookingtmp BT LEFT JOIN Bookings B ON(BT.ID=B.ID) "
      "WHERE UserID=? AND Type=?");
  // The scratch rows carry the login name as the expansion wrote it: at most 30 characters.
  query.bind(1, util::cutToCodePoints(engine.configuration().LoginID, 30));
  query.bind(2, static_cast<int>(ExpansionPurpose::kSearch));
  query.open();
}

}  // namespace engine
