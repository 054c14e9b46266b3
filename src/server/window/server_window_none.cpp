// A build without GTK 3: the console is the only front-end.
#include <iostream>

#include "server/window/server_window.h"

namespace server {

bool windowBuilt() { return false; }

bool openWindowDisplay(int&, char**&) { return false; }

int runWindowFrontEnd(ServerHostOptions) {
  std::cerr << "quorval: this build has no server window (GTK 3 was not found when it was built)\n";
  return 1;
}

}  // namespace server
