// Browser launch through posix_spawnp: no shell ever sees the address.
#include "server/browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

// Starts a program with an address as its sole argument and leaves a detached thread to wait for
// its end. Failure shows in two ways: an exception when the spawn itself fails, or a later
// callback on that thread when the program ends badly.
extern char** environ;

namespace server {

std::string startUrl(int port, bool https) {
  const std::string scheme = https ? "https" : "http";
  if (port == (https ? 443 : 80)) return scheme + "://127.0.0.1/";
  return scheme + "://127.0.0.1:" + std::to_string(port) + "/";
}

void launchProgram(const std::string& program, const std::string& url, LaunchFailure onFailure) {
  // The casts satisfy the C signature. The pointers borrow from both strings, which outlive the
  // spawn call.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  // The error number is the return value here, not errno.
  const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    throw BrowserLaunchError("Could not launch the browser at " + url + ": " + std::strerror(error) + " (error " +
                             std::to_string(error) + ")");
  }
  // Reaped in the background: an opener may stay until the browser it started has closed.
  std::thread([child, program, url, onFailure = std::move(onFailure)] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      // An interrupted wait is retried; another error ends the thread without a report.
      if (errno != EINTR) return;
    }
    if (!onFailure) return;
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      onFailure("Could not launch the browser at " + url + ": " + program + " ended with code " +
                std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
      onFailure("Could not launch the browser at " + url + ": " + program + " ended by signal " +
                std::to_string(WTERMSIG(status)));
    }
  }).detach();
}

void openInBrowser(const std::string& url, LaunchFailure onFailure) {
  launchProgram("xdg-open", url, std::move(onFailure));
}

}  // namespace server
