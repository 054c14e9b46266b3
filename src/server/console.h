// The console front-end: log lines on standard output, operator commands on standard input
// ("port N", "open", "quit"), and a clean stop on SIGINT or SIGTERM.
#pragma once

#include <string_view>

#include "server/server_host.h"

namespace server {

// Blocks SIGINT and SIGTERM in the calling thread and in every thread started after it, so
// that runConsole receives them in order and nothing is interrupted half-way. Call it before
// any thread starts.
void blockStopSignals();

enum class ConsoleAction { kContinue, kQuit };

// Runs one operator command (blanks around it ignored): "port N" changes the port (N as
// typed), "open" launches the browser, "quit" asks to stop, an empty line does nothing and
// anything else logs the list of commands. Errors are logged, never thrown.
ConsoleAction runConsoleCommand(ServerHost& host, std::string_view line);

// Reads commands from `inputFd` until "quit", SIGINT or SIGTERM (blocked beforehand by
// blockStopSignals), then stops the host. The end of the input does not stop the server:
// one started without an input (a service) runs until it gets a signal.
void runConsole(ServerHost& host, int inputFd);

// The whole console front-end: a log on standard output, the host started, commands from
// standard input until stopped. Returns the exit status (1 when the server cannot start).
int runConsoleFrontEnd(ServerHostOptions options);

}  // namespace server
