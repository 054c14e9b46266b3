// The audit trail: one row in table Audit per booking added, changed or deleted, with
// the login name and the moment; the booking itself is not named.
#pragma once

namespace engine {

enum class AuditAction : int { kAdded = 0, kChanged = 1, kDeleted = 3 };

}  // namespace engine
