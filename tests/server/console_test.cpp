// The console front-end's commands and its loop: the end of the input keeps the server
// running, a stop signal ends it.
#include "server/console.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "server/server_test_support.h"
#include "support/temp_dir.h"

namespace server {
namespace {

using server_testing::MemoryLogSink;

// Runs a real ServerHost on a free port and drives it the way an operator would, first by single
// command lines and then by a pipe read in a loop on a second thread. The constructor starts the
// host, so each test begins with a listening server. Results come back through two members: the
// messages through log_, and the address that would have gone to the browser through opened_. The
// loop test has a strict order: write, close the pipe's end, wait for the log, signal the thread,
// join it, and look at the final state after that.
class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() {
    ServerHostOptions options;
    options.home = home_.path();
    options.port = 0;
    options.showFirstPage = [](web::Session& session) { session.show<server_testing::BlankPage>(); };
    options.log = log_;
    options.logRequests = false;
    // Takes the place of the real opener, so "open" records its URL here and starts no program.
    // The failure callback is left unused.
    options.openUrl = [this](const std::string& url, std::function<void(const std::string&)>) { opened_ = url; };
    host_ = std::make_unique<ServerHost>(std::move(options));
    host_->start();
  }

  testing_support::TempDir home_;
  std::shared_ptr<MemoryLogSink> log_ = std::make_shared<MemoryLogSink>();
  std::string opened_;
  std::unique_ptr<ServerHost> host_;
};

TEST_F(ConsoleTest, Commands) {
  // Blanks and the newline around a command do not count, and an empty line is a command that does
  // nothing.
  EXPECT_EQ(runConsoleCommand(*host_, "  quit \n"), ConsoleAction::kQuit);
  EXPECT_EQ(runConsoleCommand(*host_, ""), ConsoleAction::kContinue);

  EXPECT_EQ(runConsoleCommand(*host_, "open"), ConsoleAction::kContinue);
  EXPECT_EQ(opened_, "http://127.0.0.1:" + std::to_string(*host_->port()) + "/");

  // Bad port text is caught inside the command and logged. The loop goes on, and the listener
  // stays open because the text is refused before anything is closed.
  EXPECT_EQ(runConsoleCommand(*host_, "port abc"), ConsoleAction::kContinue);
  EXPECT_EQ(log_->lines().back(), "Error: 'abc' is not a valid integer value");
  EXPECT_TRUE(host_->listening());

  // Two blanks before the number are accepted. The log repeats the typed 0, not the free port that
  // the system then picks.
  runConsoleCommand(*host_, "port  0");
  EXPECT_EQ(log_->lines().back(), "Port changed to: 0");

  runConsoleCommand(*host_, "help");
  EXPECT_NE(log_->lines().back().find("port N"), std::string::npos);
}

TEST_F(ConsoleTest, EndOfInputKeepsServingUntilAStopSignal) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  std::atomic<bool> finished = false;
  std::thread console([&] {
    blockStopSignals();  // this thread only: the signal below is sent to it alone
    runConsole(*host_, input[0]);
    finished = true;
  });
  const std::string commands = "port 0\n";
  ASSERT_EQ(write(input[1], commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
  // With the only write end closed, the reader gets end of input once it has read the command.
  close(input[1]);
  ASSERT_TRUE(log_->waitFor([](const std::string& line) { return line == "Port changed to: 0"; }));
  // The input has ended; give the loop time to see that, then make sure it still serves.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(finished);
  EXPECT_TRUE(host_->listening());
  EXPECT_EQ(server_testing::getStatus(*host_->port()), 200);

  // The log line awaited above came from runConsole, so the signals were blocked in that thread
  // before this one is sent. Without the block, SIGTERM would by default end the whole test
  // process.
  pthread_kill(console.native_handle(), SIGTERM);
  console.join();
  // The read end stays open until the join, since the loop may use the descriptor up to then.
  close(input[0]);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(host_->listening());
  EXPECT_EQ(host_->sessionCount(), 0u);
  EXPECT_TRUE(log_->contains("Stopping on SIGTERM"));
}

}  // namespace
}  // namespace server
