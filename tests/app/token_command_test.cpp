// The token commands run as an operator runs them: the program with --home (and
// --database for a server), its standard output, standard error and exit code.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/api_tokens.h"
#include "data/migrations.h"
#include "db/connection.h"
#include "db/open.h"
#include "support/temp_dir.h"
#include "support/test_database.h"
#include "util/clock.h"

// Starts the built program with its token commands as a separate process and checks the exit code,
// both output streams and the effect on the database. The fixture prepares a program folder and a
// migrated database with two logins, token() runs one command against them, and authenticate() or
// the list functions look at the result through the test's own connection. The child inherits this
// process's environment through the variable declared here.
extern char** environ;

namespace {

// The exit code stays -1 when the program could not be started or did not end by itself, so it
// matches no expected code.
struct CommandRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Counts line ends, not pieces of text: a message without its final '\n' counts as 0, so a result
// of 1 also shows that the line was finished.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class TokenCommandTest : public testing_support::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped()) return;
    // The program accepts a folder as its home only if this is there; the last test covers a
    // folder without it.
    std::filesystem::create_directories(home_ / "Data");
    // SQLite: the program folder's own database; PostgreSQL: the server named by --database.
    if (GetParam() == testing_support::Backend::kSqlite) {
      db_ = db::open((home_ / "Data" / "PL.sqlite").string());
    } else {
      db_ = database().connect();
      databaseArgs_ = {"--database", database().location()};
    }
    // Creates the tables that the inserts below and the program's commands need.
    data::migrate(*db_);
    for (const char* login : {"alice", "bob"}) {
      db_->execute("INSERT INTO Security (LoginID, Password, Level) VALUES (?, 'x', 'U')", {db::Value(login)});
    }
  }

  // Runs `quorval token <args> --home HOME [--database URL]`.
  CommandRun token(std::vector<std::string> args) {
    std::vector<std::string> all{QUORVAL_PROGRAM, "token"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--home", home_.path().string()});
    all.insert(all.end(), databaseArgs_.begin(), databaseArgs_.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so it is filled only after the last insertion;
    // growing the vector later would leave the pointers dangling.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string outFile = (output_ / "out").string();
    const std::string errFile = (output_ / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files, so the child cannot block on a full pipe while the parent waits.
    // Truncating matters because each run of a test uses the same two files again.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, and takes the program's path as given
    // without searching PATH.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CommandRun run;
    if (failed != 0) {
      ADD_FAILURE() << "could not start " << QUORVAL_PROGRAM;
      return run;
    }
    int status = 0;
    // The files are read only after the child has ended, when its output is complete.
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = output_.read("out");
    run.err = output_.read("err");
    return run;
  }

  // Checks the text in this process but against the database the program wrote to, so a token
  // counts only if the command really stored it.
  std::optional<data::ApiTokenIdentity> authenticate(const std::string& text) {
    return data::authenticateApiToken(*db_, text, util::SystemClock::instance());
  }
  // The token printed: the one line of standard output, without its line end.
  static std::string printedToken(const CommandRun& run) { return run.out.substr(0, run.out.find('\n')); }

  testing_support::TempDir home_;
  // Kept apart from the home so that captured output does not appear in the program folder.
  testing_support::TempDir output_;
  std::unique_ptr<db::Connection> db_;
  std::vector<std::string> databaseArgs_;
};

// Standard output must hold the token and nothing else, so that a script can capture it directly.
// Revoking the same name again fails because no such token is left.
TEST_P(TokenCommandTest, CreatePrintsOneTokenThatSignsInUntilItsNameIsRevoked) {
  const CommandRun created = token({"create", "--login", "alice", "--name", "door panel"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(lineCount(created.out), 1u) << created.out;
  EXPECT_EQ(created.err, "");
  const std::string text = printedToken(created);
  EXPECT_TRUE(data::looksLikeApiToken(text)) << text;
  const auto identity = authenticate(text);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->loginId, "alice");
  EXPECT_EQ(identity->tokenName, "door panel");

  const CommandRun revoked = token({"revoke", "door panel"});
  EXPECT_EQ(revoked.exitCode, 0) << revoked.err;
  EXPECT_FALSE(authenticate(text)) << "the revoked token still signs in";
  EXPECT_EQ(token({"revoke", "door panel"}).exitCode, 1) << "revoked twice";
}

TEST_P(TokenCommandTest, ATokenWithoutANameGetsOneAndIsRevokedByItsText) {
  const CommandRun created = token({"create", "--login", "bob"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  const std::string text = printedToken(created);
  const std::vector<data::ApiToken> bobs = data::listApiTokens(*db_, "bob");
  // Has to stop the test when the count is wrong, since the next line reads the first element.
  ASSERT_EQ(bobs.size(), 1u);
  EXPECT_TRUE(bobs[0].name.starts_with("token-2")) << bobs[0].name;

  const CommandRun revoked = token({"revoke", text});
  EXPECT_EQ(revoked.exitCode, 0) << revoked.err;
  // The text is a credential, so neither stream may repeat it, even after it was revoked.
  EXPECT_EQ(revoked.out.find(text), std::string::npos) << "the revocation echoed the token";
  EXPECT_EQ(revoked.err.find(text), std::string::npos);
  EXPECT_FALSE(authenticate(text));
}

TEST_P(TokenCommandTest, RefusalsExitNonZeroWithOneLineOnStandardError) {
  // The same name is allowed under different logins, which is what makes revoking "shared" by name
  // alone ambiguous below.
  for (const char* login : {"alice", "bob"}) {
    ASSERT_EQ(token({"create", "--login", login, "--name", "shared"}).exitCode, 0);
  }
  // The exit code is 2 when the command is incomplete or unknown and 1 when a well-formed request
  // is refused. `says` needs to be only a part of the message.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{"create", "--login", "nobody"}, 1, "There is no login \"nobody\"."},
      {{"create", "--login", "alice", "--name", "shared"}, 1, "already has a token named \"shared\""},
      {{"create", "--login", "alice", "--name", ""}, 1, "A token needs a name."},
      {{"create"}, 2, "needs --login"},
      {{"revoke", "shared"}, 1, "several logins have a token named \"shared\""},
      {{"revoke", "unknown"}, 1, "no token is named \"unknown\""},
      {{"revoke", "shared", "--login", "carol"}, 1, "has no token named"},
      {{"revoke", "qvt_" + std::string(64, '0')}, 1, "no such token"},
      {{"revoke"}, 2, "needs a token or its name"},
      {{"rename"}, 2, "'create' or 'revoke'"},
  };
  for (const Case& c : cases) {
    const CommandRun run = token(c.args);
    const std::string what = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << what << ": " << run.err;
    EXPECT_EQ(lineCount(run.err), 1u) << what << ": " << run.err;
    EXPECT_EQ(run.out, "") << what;
  }
  // The two tokens made at the start are still the only ones, so no refused command stored or
  // removed anything.
  EXPECT_EQ(data::listAllApiTokens(*db_).size(), 2u) << "a refusal changed the tokens";
  // Naming the login settles the ambiguity: bob's token goes and alice's of the same name stays.
  EXPECT_EQ(token({"revoke", "shared", "--login", "bob"}).exitCode, 0);
  EXPECT_EQ(data::listApiTokens(*db_, "alice").size(), 1u);
}

QUORVAL_ON_ALL_BACKENDS(TokenCommandTest);

// Needs no database, so it is a plain TEST run through the shell. The folder "typo" does not
// exist, and the program must report that without creating it, or a mistyped path would leave a
// new, empty home behind.
TEST(TokenCommandOnSqlite, AFolderWithoutDataIsNotMadeAProgramFolder) {
  testing_support::TempDir nowhere;
  testing_support::TempDir output;
  const std::string home = (nowhere / "typo").string();
  const std::string err = (output / "err").string();
  const std::string command =
      std::string(QUORVAL_PROGRAM) + " token create --login alice --home '" + home + "' 2>'" + err + "' >/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_NE(output.read("err").find("no program folder"), std::string::npos) << output.read("err");
  EXPECT_FALSE(std::filesystem::exists(home));
}

}  // namespace
