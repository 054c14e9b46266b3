// Who may book a resource, and how many people it holds.
#include "config/config.h"
#include "data/blocks.h"
#include "data/lookups.h"
#include "db/connection.h"
#include "engine/booking_rights.h"
#include "engine/schedule.h"

namespace engine {

bool TSchedule::CanBookResource(std::string_view resource) {
  const std::string security =
      db_.queryValue("SELECT Security FROM Resources WHERE Resource=?", {db::Value(resource)}).asText();
  return levelMayBook(config_.AccessLevel, security);
}

std::int32_t TSchedule::ResourceCapacity(std::string_view resource) {
  return data::MinimumCapacity(db_, data::BlockFile::load(config_), resource);
}

}  // namespace engine
