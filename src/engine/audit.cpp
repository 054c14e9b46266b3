// Writing audit rows.
#include "engine/audit.h"

#include "config/config.h"
#include "db/connection.h"
#include "engine/schedule.h"
#include "util/encoding.h"

namespace engine {

void TSchedule::WriteAudit(AuditAction action) {
  // The column holds 15 characters, as login names do.
  db_.execute("INSERT INTO Audit (LoginID,ActionTime,ActionCode) VALUES (?,?,?)",
              {util::cutToCodePoints(config_.LoginID, 15), config_.clock().now(), static_cast<int>(action)});
}

}  // namespace engine
