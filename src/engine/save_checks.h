// The checks a booking must pass before it is written, in the order the user meets
// their messages.
#pragma once

#include <optional>
#include <string>

namespace engine {

class TSchedule;

// The first refusal of the working booking, translated; nullopt when it may be written.
// Sets ConflictDetail for conflict and capacity refusals and CapacityRefused for the
// latter. Throws std::invalid_argument for a recurrence code that cannot be stepped.
std::optional<std::string> FirstRefusal(TSchedule& engine);

}  // namespace engine
