// web_demo_server: serves the demo pages for the end-to-end tests and the load benchmark.
// Usage: web_demo_server --home DIR [--port N] [--quiet]. Prints "listening on port N" once
// listening; stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "demo_page.h"
#include "web/host.h"

namespace {

// Small pictures for the demo's toolbar, written once into the home's Files/ folder.
void writeDemoFiles(const std::filesystem::path& home) {
  const auto files = home / "Files";
  std::filesystem::create_directories(files);
  const auto put = [&files](const char* name, const char* text) {
    if (std::filesystem::exists(files / name)) return;
    std::ofstream(files / name) << text;
  };
  put("demo-add.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><rect x='3' y='5' width='18' height='16' rx='2' "
      "fill='#e8f0fd' stroke='#2f6fde' stroke-width='1.5'/><path d='M12 9v8M8 13h8' stroke='#2f6fde' "
      "stroke-width='2' stroke-linecap='round'/></svg>");
  put("demo-help.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><circle cx='12' cy='12' r='9' fill='#e8f0fd' "
      "stroke='#2f6fde' stroke-width='1.5'/><path d='M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .8-1 1.5V14' "
      "stroke='#2f6fde' stroke-width='1.8' fill='none' stroke-linecap='round'/><circle cx='12' cy='17' r='1.1' "
      "fill='#2f6fde'/></svg>");
  put("help.html", "<!DOCTYPE html><title>Help</title><h1>Demo help</h1><p>This is the help page.</p>");
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path home = std::filesystem::current_path();
  int port = 0;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) home = argv[++i];
    else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) port = std::stoi(argv[++i]);
    else if (std::strcmp(argv[i], "--quiet") == 0) quiet = true;
  }
  // Block the stop signals before any thread starts, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    writeDemoFiles(home);
    web::HostOptions options;
    options.home = home;
    options.showFirstPage = web_demo::showFirstPage;
    options.logRequests = !quiet;
    options.log = [](const std::string& line) { std::cerr << line << '\n'; };
    web::Host host(options);
    const int bound = host.start(port);
    std::cout << "listening on port " << bound << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    host.stop();
  } catch (const std::exception& e) {
    std::cerr << "web_demo_server: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
