// The option lists of the booking page's selector windows: one HTML text of <OPTION>
// elements, the current value marked SELECTED, every name escaped.
#pragma once

#include <string>
#include <string_view>

namespace config {
class TConfig;
}
namespace db {
class Connection;
}

namespace data {

// Each list starts with an option holding one blank, then one option per entry whose
// value and text are the entry; the entry equal to `current` (exactly) is SELECTED.
// Every option is preceded by six tab characters; nothing separates them.

// Every resource in name order; resources of category "Equipment" left out while the
// HideEquipment setting is on.
std::string ResourceOptions(db::Connection& db, const config::TConfig& config, std::string_view current);
// Every contact's mail address, in the order of the contacts' names.
std::string ContactEMailOptions(db::Connection& db, std::string_view current);
// Every active resource of category "Equipment", in name order.
std::string EquipmentOptions(db::Connection& db, std::string_view current);

}  // namespace data
