// Opening the server's start page in the machine's default browser.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace server {

// The browser could not be started; the message gives the system's reason and code.
class BrowserLaunchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The start page of a server listening on `port`, at the loopback address: no port part
// for port 80 ("http://127.0.0.1/"), else "http://127.0.0.1:8888/"; with `https`, likewise
// for port 443 ("https://127.0.0.1/", "https://127.0.0.1:8443/").
std::string startUrl(int port, bool https = false);

// Called once with a message when the opener ran but reported failure.
using LaunchFailure = std::function<void(const std::string& message)>;

// Runs `program url` directly (no shell, so the address is one argument whatever it holds)
// and returns at once. Throws BrowserLaunchError when the program cannot be started. The
// program is waited for on a background thread, which calls `onFailure` (if any) when it
// ends with a non-zero status or by a signal.
void launchProgram(const std::string& program, const std::string& url, LaunchFailure onFailure);

// launchProgram("xdg-open", url, onFailure): the desktop's "open" action.
void openInBrowser(const std::string& url, LaunchFailure onFailure);

}  // namespace server
