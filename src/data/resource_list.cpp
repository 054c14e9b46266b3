// The resource list, read with a handful of queries however many resources there are.
#include "data/resource_list.h"

#include <algorithm>
#include <map>
#include <set>

#include "config/config.h"
#include "data/availability.h"
#include "data/blocks.h"
#include "data/lookups.h"
#include "data/record_store.h"
#include "db/connection.h"
#include "util/text.h"

namespace data {
namespace {

// Builds the sorted names that a schedule or booking page offers for one category and date.
// ResourceList takes its base names either from the RAAG selection, filtered in memory, or from a
// query on Resources. It then drops the names unavailable that day, sorts, and merges in the
// blocks whose members pass the same category test. The category map is read once and shared by
// the RAAG filter and the block test, so neither needs a query per resource.
constexpr std::string_view kEquipment = "Equipment";

// Resources.Category of every resource.
std::map<std::string, std::string, std::less<>> categoriesOfResources(db::Connection& db) {
  std::map<std::string, std::string, std::less<>> categories;
  auto query = db.prepare("SELECT Resource,Category FROM Resources");
  while (query->step()) categories[query->column(0).asText()] = query->column(1).asText();
  return categories;
}

// ResourceInCategory answered from the categories read in one go.
bool inCategory(const std::map<std::string, std::string, std::less<>>& categories, std::string_view resource,
                std::string_view category) {
  if (category.empty()) return false;
  // "All" is accepted before the lookup, so it matches even a resource that has no row in
  // Resources; for a named category such a resource never matches.
  if (isAllCategory(category)) return true;
  const auto found = categories.find(resource);
  return found != categories.end() && found->second == category;
}

// The resources of the RAAG selection in `category`, in table order.
std::vector<std::string> raagResourcesIn(db::Connection& db, std::string_view category,
                                         const std::map<std::string, std::string, std::less<>>& categories) {
  std::vector<std::string> resources = raagResources(db);
  std::erase_if(resources, [&](const std::string& resource) { return !inCategory(categories, resource, category); });
  return resources;
}

std::vector<std::string> tableResources(db::Connection& db, const config::TConfig& config,
                                        std::string_view category) {
  // The WHERE text and the bindings below both depend on this flag and on the same HideEquipment
  // test, so a change to one needs the same change to the other.
  const bool named = !category.empty() && !isAllCategory(category);
  std::string sql = "SELECT Resource,Category FROM Resources";
  if (named) sql += " WHERE Active=? AND Category=?";
  // A resource without a category is no equipment: it stays in the list.
  if (config.HideEquipment && category != kEquipment) {
    sql += named ? " AND " : " WHERE ";
    sql += "(Category IS NULL OR Category<>?)";
  }
  auto query = db.prepare(sql);
  // Positions follow the markers in the text: a named category takes 1 and 2 and puts the
  // equipment exclusion at 3, while without one the exclusion is at 1.
  int position = 1;
  if (named) {
    query->bind(position++, true);
    query->bind(position++, category);
  }
  if (config.HideEquipment && category != kEquipment) query->bind(position++, kEquipment);

  std::vector<std::string> resources;
  while (query->step()) {
    // When equipment itself is asked for, the query carries no exclusion, so this check discards
    // every row and the list comes back empty.
    if (config.HideEquipment && (category == kEquipment || query->column(1).asText() == kEquipment)) continue;
    resources.push_back(query->column(0).asText());
  }
  return resources;
}

}  // namespace

std::vector<std::string> ResourceList(db::Connection& db, const config::TConfig& config,
                                      const ResourceListRequest& request) {
  // The plain table list filters by category in its own SQL, so the map stays empty unless RAAG or
  // blocks need it.
  const bool needCategories = request.raagOnly || request.withBlocks;
  const auto categories = needCategories ? categoriesOfResources(db) : std::map<std::string, std::string, std::less<>>();

  std::vector<std::string> list = request.raagOnly ? raagResourcesIn(db, request.category, categories)
                                                   : tableResources(db, config, request.category);
  // Runs before blocks are added, so only resource names are compared with the unavailable ones; a
  // block is not dropped here.
  const std::vector<std::string> unavailable = resourcesUnavailableOn(db, request.date);
  if (!unavailable.empty()) {
    const std::set<std::string, std::less<>> hidden(unavailable.begin(), unavailable.end());
    std::erase_if(list, [&](const std::string& resource) { return hidden.contains(resource); });
  }
  util::SortLines(list);

  if (request.withBlocks) {
    const BlockFile blocks = BlockFile::load(config);
    if (blocks.exists()) {
      const auto memberInCategory = [&](std::string_view member) {
        return inCategory(categories, member, request.category);
      };
      for (const std::string& block : blocks.blockNames()) {
        if (BlockInCategory(blocks, block, memberInCategory)) list.push_back(block);
      }
      // Blocks were appended after the first sort, so a second one places them among the
      // resources.
      util::SortLines(list);
    }
  }
  // Added after all sorting to keep it last, whatever its spelling.
  if (!request.extraEntry.empty()) list.push_back(request.extraEntry);
  return list;
}

}  // namespace data
