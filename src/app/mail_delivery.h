// The background delivery of the notices that saves and deletions leave in the outbox.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace util {
class Clock;
}

namespace app {

class MailDelivery {
 public:
  virtual ~MailDelivery() = default;
};

// Starts the sender on its own database connection and its own copy of the settings,
// which it re-reads when the settings file changes. Stops when the result is destroyed.
// Throws db::Error when the database cannot be opened.
std::unique_ptr<MailDelivery> startMailDelivery(const std::filesystem::path& home, const std::string& databaseLocation,
                                                const std::string& databaseOverride, const util::Clock& clock);

}  // namespace app
