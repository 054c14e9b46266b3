// The desktop front-end: the server window TFormCustom, where this build has GTK 3.
#pragma once

#include "server/server_host.h"

namespace server {

// Whether this build has the server window.
bool windowBuilt();

// Connects to the desktop's display; false when there is none or the build has no window.
// Must be called (and succeed) before runWindowFrontEnd.
bool openWindowDisplay(int& argc, char**& argv);

// Shows the server window with the host started in it and runs until the window is closed
// or SIGINT/SIGTERM arrives; then stops the host (ending every session). Returns the exit
// status (1 when the server cannot start).
int runWindowFrontEnd(ServerHostOptions options);

}  // namespace server
