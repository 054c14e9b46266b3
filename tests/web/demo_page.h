// The demo pages the end-to-end tests and the load benchmark drive: one of each control family.
#pragma once

#include "web/session.h"

namespace web_demo {

// Shows the demo's first page in a new session.
void showFirstPage(web::Session& session);

}  // namespace web_demo
