// The entries of the booking page's selector windows: the names each list offers, in the
// order it shows them. The booking page writes them out as the option list, marking the
// field's current text (pages::booking::SelectorOptions).
#pragma once

#include <string>
#include <vector>

namespace config {
class TConfig;
}
namespace db {
class Connection;
}

namespace data {

// Every resource in name order; resources of category "Equipment" left out while the
// HideEquipment setting is on.
std::vector<std::string> ResourceOptions(db::Connection& db, const config::TConfig& config);
// Every contact's mail address, in the order of the contacts' names.
std::vector<std::string> ContactEMailOptions(db::Connection& db);
// Every active resource of category "Equipment", in name order.
std::vector<std::string> EquipmentOptions(db::Connection& db);

}  // namespace data
