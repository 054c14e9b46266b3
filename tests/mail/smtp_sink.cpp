// The SMTP sink: a child process on a free port, the files of what it received and
// the commands it read.
#include "smtp_sink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs a mail server as a child process and learns what it did from the files it leaves behind.
// The constructor picks a port; start() makes a certificate if TLS is asked for, spawns the server
// and polls the port; stop() ends the child and reaps it. The readers take no part in the
// protocol: messages() reads the mail folder and commands() filters the log, so both still answer
// after stop(). A non-zero pid_ marks a child that has yet to be reaped.
extern char** environ;

namespace mail::testing {
namespace {

sockaddr_in localAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binding to port 0 lets the kernel choose a port; getsockname() then tells which one it gave, in
// network byte order.
std::uint16_t freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = localAddress(0);
  socklen_t length = sizeof(address);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("could not find a free port for the SMTP sink");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// A bare probe: it connects and hangs up without sending a byte, so it adds no command line to the
// log that commands() reads.
bool accepts(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = localAddress(port);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

// The pointers lead into the strings of `args`, which must outlive the result and stay unchanged
// while it is in use. The closing null ends the list for posix_spawn().
std::vector<char*> argumentList(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts `args` with its output and errors appended to `log`.
pid_t spawn(std::vector<std::string> args, const std::string& log) {
  std::vector<char*> argv = argumentList(args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in the order they were added: standard output must already be the log when
  // standard error becomes a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  // posix_spawn() does not search PATH, so the first argument has to be a full path. It returns
  // the error number itself.
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("could not start " + args.front());
  return pid;
}

// Runs `args` to its end; throws when it fails.
void run(std::vector<std::string> args, const std::string& log) {
  // Copied before `args` is moved away, as the error text below still needs it.
  const std::string program = args.front();
  const pid_t pid = spawn(std::move(args), log);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(program + " failed; see " + log);
}

}  // namespace

SmtpSink::SmtpSink() : port_(freePort()) {}

SmtpSink::~SmtpSink() { stop(); }

void SmtpSink::start(Tls tls, const std::string& names) {
  if (pid_ != 0) return;
  const std::string listen = "127.0.0.1:" + std::to_string(port_);
  const std::string mailbox = (folder_ / "mail").string();
  const std::string log = (folder_ / "sink.log").string();
  // -d: the server logs each command line it reads.
  std::vector<std::string> args = {"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-d", "-l", listen};
  if (tls != Tls::kNone) {
    const std::string key = (folder_ / "key.pem").string();
    // run() waits for openssl to end, so both files exist before the server is told to load them.
    // -nodes leaves the key without a passphrase, which nobody could type here.
    run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", certificate().string(), "-days", "2", "-subj", "/CN=quorval test", "-addext",
         "subjectAltName=" + names},
        (folder_ / "openssl.log").string());
    const std::vector<std::string> files = {tls == Tls::kSsl ? "--smtpscert" : "--tlscert", certificate().string(),
                                            tls == Tls::kSsl ? "--smtpskey" : "--tlskey", key};
    args.insert(args.end(), files.begin(), files.end());
  }
  for (const std::string& arg : {std::string("-c"), std::string("aiosmtpd.handlers.Mailbox"), mailbox}) {
    args.push_back(arg);
  }
  pid_ = spawn(args, log);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!accepts(port_)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // This waitpid() has reaped the child. Clearing pid_ keeps stop() from signalling a number
      // the system may have given to another process.
      pid_ = 0;
      throw std::runtime_error("the SMTP sink ended at its start: " + folder_.read("sink.log"));
    }
    // pid_ stays set on this way out, so stop() or the destructor still ends the slow child.
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the SMTP sink does not listen on " + listen);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void SmtpSink::stop() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = 0;
}

std::vector<std::string> SmtpSink::messages() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code given, a folder that does not exist yet yields an empty range instead of
  // an exception, so asking before the first mail returns no messages.
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "mail" / "new", error)) {
    files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes repeated calls agree.
  std::sort(files.begin(), files.end());
  std::vector<std::string> texts;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

std::vector<std::string> SmtpSink::commands() const {
  // aiosmtpd logs "('127.0.0.1', 40000) >> b'MAIL FROM:<ann@example.org>'" per
  // command line.
  std::istringstream log(folder_.read("sink.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) {
    const std::size_t at = line.find(") >> b");
    // The mark is six characters long; skipping five keeps its "b", so a line ending in ") >>
    // b'DATA'" gives "b'DATA'".
    if (at != std::string::npos) lines.push_back(line.substr(at + 5));
  }
  return lines;
}

bool SmtpSink::waitFor(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The folder is read before the clock, so even a timeout of zero finds messages that are already
  // there.
  while (messages().size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace mail::testing
