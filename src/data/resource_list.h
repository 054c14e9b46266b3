// The resource list of the schedule page, the booking page and the expansion: the
// resources of a category (or of the "Resources At A Glance" selection) that are
// available on a date, optionally with the blocks, sorted by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/date.h"

namespace config {
class TConfig;
}
namespace db {
class Connection;
}

namespace data {

struct ResourceListRequest {
  bool withBlocks = false;       // add the blocks of the blocks file that lie in the category
  bool raagOnly = false;         // only the resources of table RAAG
  std::string category;          // "All" (translated) or empty: every category
  std::string extraEntry;        // added last when not empty ("Find available", "All Resources")
  util::Date date;               // resources with a dated entry without times that day are left out
};

// The list, sorted with SortLines (case-insensitive) and the extra entry last:
// - with raagOnly: the resources of RAAG in the category;
// - otherwise the resources of table Resources: all of them, active or not, for an
//   empty category or "All"; only the active ones of a named category. While the
//   HideEquipment setting is on, resources of category "Equipment" are left out (and
//   asking for that category gives none).
// In both cases only resources available on `date` (IsAvailableForRange). With blocks,
// when the blocks file exists, each block whose resources all lie in the category.
std::vector<std::string> ResourceList(db::Connection& db, const config::TConfig& config,
                                      const ResourceListRequest& request);

}  // namespace data
