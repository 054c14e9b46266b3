// The console loop: poll on the operator's input and a signal descriptor in one thread.
#include "server/console.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "util/ascii.h"
#include "util/files.h"

namespace server {
namespace {

// Runs a server from a terminal or as a service, taking commands and stop signals in one thread.
// The signals are blocked first, then the host starts, and one poll loop waits on both a signal
// descriptor and the input. Complete lines become commands on the host; a quit or a signal leaves
// the loop and stops it. Errors from commands go to the host's log, so a mistyped port does not
// end the server.
constexpr std::string_view kBlanks = " \t\r\n";

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void blockStopSignals() {
  const sigset_t set = stopSignals();
  // pthread_sigmask returns its error number and does not set errno.
  if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
    throw std::system_error(error, std::generic_category(), "could not block the stop signals");
  }
}

ConsoleAction runConsoleCommand(ServerHost& host, std::string_view line) {
  const std::string_view command = util::trimBlanks(line);
  const std::string_view word = command.substr(0, command.find_first_of(kBlanks));
  try {
    if (command.empty()) return ConsoleAction::kContinue;
    if (word == "quit") return ConsoleAction::kQuit;
    // The length test demands "open" alone; "open x" gets the list of commands.
    if (word == "open" && word.size() == command.size()) {
      host.launchBrowser();
    } else if (word == "port") {
      host.changePort(util::trimBlanks(command.substr(word.size())));
    } else {
      host.log().append("Commands: port N (move the server to port N), open (open the browser), quit");
    }
  } catch (const std::exception& error) {
    host.log().append(std::string("Error: ") + error.what());
  }
  return ConsoleAction::kContinue;
}

void runConsole(ServerHost& host, int inputFd) {
  const sigset_t set = stopSignals();
  // A signalfd delivers just signals that are blocked; unblocked, SIGINT would take its default
  // action and end the process.
  const int signals = signalfd(-1, &set, SFD_CLOEXEC);
  if (signals < 0) throw std::system_error(errno, std::generic_category(), "could not watch the stop signals");
  std::string pending;
  bool inputOpen = inputFd >= 0;
  bool running = true;
  while (running) {
    // poll skips a negative descriptor, so a closed input is dropped from the wait. Left in, it
    // would report end of file at once each time and the loop would spin.
    pollfd watched[2] = {{signals, POLLIN, 0}, {inputOpen ? inputFd : -1, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signals, &info, sizeof info) == sizeof info) {
        host.log().append(std::string("Stopping on ") + (info.ssi_signo == SIGINT ? "SIGINT" : "SIGTERM"));
      }
      break;
    }
    if (watched[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char buffer[4096];
      const ssize_t count = read(inputFd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        // No more commands: keep serving until a signal says otherwise.
        inputOpen = false;
        // A last command without a newline still runs.
        if (!pending.empty() && runConsoleCommand(host, pending) == ConsoleAction::kQuit) running = false;
        pending.clear();
        continue;
      }
      pending.append(buffer, static_cast<std::size_t>(count));
      // A read may hold several lines or part of one: "po" then "rt 80\n" runs once, as "port 80".
      // Lines after a quit are not run.
      for (std::size_t end; running && (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (runConsoleCommand(host, line) == ConsoleAction::kQuit) running = false;
      }
    }
  }
  close(signals);
  host.stop();
}

int runConsoleFrontEnd(ServerHostOptions options) {
  // Must come before the host is built, because new threads inherit the signal mask.
  blockStopSignals();
  auto sink = std::make_shared<StreamLogSink>(std::cout);
  options.log = sink;
  util::setOperatorMessageHook([sink](const std::string& text, const std::string& title) {
    sink->append(title.empty() ? text : title + ": " + text);
  });
  int status = 0;
  try {
    ServerHost host(std::move(options));
    host.start();
    runConsole(host, STDIN_FILENO);
  } catch (const std::exception& error) {
    sink->append(std::string("Error: ") + error.what());
    status = 1;
  }
  // The host is already destroyed here, so messages raised during its shutdown still reached the
  // log.
  util::setOperatorMessageHook({});
  return status;
}

}  // namespace server
