// The server-wide web settings, fixed at start-up and only read afterwards.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace server {

struct TIWServerController {
  std::string AppName = "QuorvalSite";
  std::string Description = "Quorval Web Application";
  // The listening port: this default, else port.ini, else --port; the bound port once listening.
  int Port = 8888;
  std::chrono::minutes SessionTimeout{10};
  // Requests handled at once; the rest wait their turn.
  int ThreadPoolSize = 32;
  // The database engine's configuration folder: the program folder's Data folder, which is
  // where every session finds database PL.
  std::filesystem::path DatabaseFolder;
};

}  // namespace server
