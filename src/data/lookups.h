// Single values read from the record tables: a resource's colour, capacity, category,
// cost and defaults; a contact's mail address and extension; a topic's colour and
// duration; status and category descriptions; cancelled occurrences. A value that is not
// found gives the empty result (empty text, 0, false); where noted, an empty argument
// gives it at once without a query. Names are compared exactly (case and blanks count).
// Database errors pass through as db::Error.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "util/date.h"

namespace db {
class Connection;
}

namespace data {

class BlockFile;

// Resources.EmailContacts, DefaultContact, DefaultTopic of a resource; empty guard.
std::string ResourceEmailContacts(db::Connection& db, std::string_view resource);
std::string ResourceDefaultContact(db::Connection& db, std::string_view resource);
std::string ResourceDefaultTopic(db::Connection& db, std::string_view resource);
// Resources.Category of a resource.
std::string ResourceCategory(db::Connection& db, std::string_view resource);
// Resources.Cost of a resource as text ("12.5"); empty guard.
std::string ResourceCost(db::Connection& db, std::string_view resource);
// Resources.Color of a resource; 0 when none; empty guard.
std::int32_t ResourceColor(db::Connection& db, std::string_view resource);
// The smallest capacity among BlockMembers(name) (a block's members, then the name
// itself), read member by member: a capacity replaces the running value when that is 0
// or the capacity is smaller, so a 0 met after other values is replaced by the next
// member's. 0 for an empty or unknown name.
std::int32_t MinimumCapacity(db::Connection& db, const BlockFile& blocks, std::string_view name);
// The capacity of every row of Resources, by name: for answering MinimumCapacity of many
// resources from one read.
using Capacities = std::map<std::string, std::int32_t, std::less<>>;
Capacities resourceCapacities(db::Connection& db);
// MinimumCapacity with the rows taken from `capacities`.
std::int32_t MinimumCapacity(const Capacities& capacities, const BlockFile& blocks, std::string_view name);

// Contacts.EMail and Extension of a contact; empty guard.
std::string ContactEMail(db::Connection& db, std::string_view contact);
std::string ContactExtension(db::Connection& db, std::string_view contact);

// Security.Color of a login; 0 when none.
std::int32_t LoginColor(db::Connection& db, std::string_view login);

// Topics.Color of a topic; 0 when none; empty guard.
std::int32_t TopicColor(db::Connection& db, std::string_view topic);
// Topics.Duration of a topic in minutes; 0 when the topic is unknown or its duration
// null; empty guard.
std::int32_t TopicDuration(db::Connection& db, std::string_view topic);

// Status.Description of a status value; empty guard.
std::string StatusDescription(db::Connection& db, std::string_view status);
// The status value with that description (the first by description order, then by
// value, when several share it); empty guard.
std::string StatusForDescription(db::Connection& db, std::string_view description);
// The category with that description; empty guard.
std::string CategoryForDescription(db::Connection& db, std::string_view description);

// False for an empty category; true for "All" (translated); otherwise whether the
// resource exists and its category equals `category` exactly.
bool ResourceInCategory(db::Connection& db, std::string_view resource, std::string_view category);
// True when `category` is the "All" entry (translated), which every resource is in.
bool isAllCategory(std::string_view category);

// True when table Recur cancels the occurrence of booking `bookingId` on `date`;
// false at once for an ID of 0 or below.
bool IsCancelledOccurrence(db::Connection& db, std::int64_t bookingId, util::Date date);

// True when table RAAG (the "Resources At A Glance" selection) has no rows.
bool raagIsEmpty(db::Connection& db);

}  // namespace data
