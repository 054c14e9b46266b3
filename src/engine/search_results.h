// The results of a booking search: the logged-in user's search rows of the scratch table,
// read into a query object that later walks them one match at a time.
#pragma once

namespace db {
class Query;
}

namespace engine {

class TSchedule;

// Sets `query` to "SELECT BT.ID,BT.Resource,MeetingDate FROM bookingtmp BT LEFT JOIN
// Bookings B ON(BT.ID=B.ID)" limited to the logged-in user's rows of the search purpose,
// and opens it (the cursor on the first row). Throws db::Error.
void openSearchResults(TSchedule& engine, db::Query& query);

}  // namespace engine
