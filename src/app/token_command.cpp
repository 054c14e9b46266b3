// The token commands: options, the program folder's database, and the data layer's calls.
#include "app/token_command.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/options.h"
#include "config/config.h"
#include "config/home.h"
#include "data/api_tokens.h"
#include "db/connection.h"
#include "db/open.h"
#include "session/database_location.h"
#include "util/clock.h"

namespace app {
namespace {

// Carries a token command from its arguments to an exit code. runTokenCommand parses the whole
// command line first, so a usage error ends with 2 before a folder or database is touched.
// openDatabase then settles which database is meant and hands back a connection, on which either
// create or revoke runs. Both write their result on `out` and a refusal on `err`, and an exception
// from the database work becomes exit code 1.
enum class Action { kCreate, kRevoke };

// The optional members keep "not given" apart from an empty text. Which of them must be present
// depends on the action, and parseTokenOptions checks that, so create and revoke dereference
// `login` and `target` without asking again.
struct TokenOptions {
  Action action = Action::kCreate;
  std::filesystem::path home = ".";
  // Empty means not given on the command line; openDatabase may then fill it from the environment,
  // which is why it takes the options by non-const reference.
  std::string databaseUrl;
  std::optional<std::string> login;
  std::optional<std::string> name;
  std::optional<std::string> target;  // revoke: the token or its name
};

// argv[0] is the word "token" and argv[1] the action, so the options start at index 2. They may
// come in any order, and a repeated option replaces its earlier value.
TokenOptions parseTokenOptions(int argc, const char* const* argv) {
  if (argc < 2) throw OptionError("token needs 'create' or 'revoke'");
  TokenOptions options;
  const std::string_view action = argv[1];
  if (action == "create") {
    options.action = Action::kCreate;
  } else if (action == "revoke") {
    options.action = Action::kRevoke;
  } else {
    throw OptionError("token needs 'create' or 'revoke', not '" + std::string(action) + "'");
  }
  ArgumentReader arguments(argc, argv, 2);
  while (arguments.next()) {
    const std::string_view argument = arguments.argument();
    // Called only in the branches whose option takes a value, so that other arguments do not ask
    // the reader for one.
    const auto value = [&] { return arguments.value(); };
    if (argument == "--home") {
      options.home = arguments.folder();
    } else if (argument == "--database") {
      options.databaseUrl = value();
    } else if (argument == "--login") {
      options.login = value();
    } else if (argument == "--name" && options.action == Action::kCreate) {
      // For revoke the condition fails and "--name" ends in the last branch as an unknown option,
      // since revoke takes the name as a bare word.
      options.name = value();
    } else if (options.action == Action::kRevoke && !argument.starts_with("--") && !options.target) {
      // Only the first bare word lands here; once the target is set, a second one is refused
      // below.
      options.target = std::string(argument);
    } else {
      // Not echoed: a mistyped command line may hold a token.
      throw OptionError(argument.starts_with("--") ? "unknown option " + std::string(argument)
                                                   : "one token or name only");
    }
  }
  // Checked after the loop because a required argument may be the last on the line.
  if (options.action == Action::kCreate && !options.login) throw OptionError("token create needs --login ID");
  if (options.action == Action::kRevoke && !options.target) throw OptionError("token revoke needs a token or its name");
  return options;
}

// The database the server of this program folder uses, brought to the newest schema.
std::unique_ptr<db::Connection> openDatabase(TokenOptions& options) {
  // As the server: a service passes the database in its environment.
  if (const char* url = std::getenv("QUORVAL_DATABASE"); options.databaseUrl.empty() && url != nullptr) {
    // Reached only without --database, so the command line wins over the environment.
    options.databaseUrl = url;
  }
  const std::filesystem::path home = std::filesystem::absolute(options.home);
  // A mistyped folder must not become a new, empty program folder.
  if (!std::filesystem::is_directory(home / "Data")) {
    throw std::runtime_error("no program folder at " + home.string() + " (it has no Data folder)");
  }
  // Also fills in default files that the existing home lacks, as copying never replaces a file. It
  // comes after the folder check because it would create Data itself.
  config::prepareHome(home, config::defaultsFolder());
  config::TConfig settings(home, util::SystemClock::instance());
  if (!options.databaseUrl.empty()) settings.overrideDatabaseUrl(options.databaseUrl);
  settings.LoadSettings();
  const std::string location = session::databaseLocation(options.databaseUrl, settings, home / "Data");
  // Migrating before opening means create and revoke work on the current schema. `location` is a
  // string of its own, so the connection does not depend on `settings`, which ends with this
  // function.
  session::migrateDatabase(location);
  return db::open(location);
}

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Issues a token for a login that parseTokenOptions has made sure is there. A name given with
// --name is passed on as it is, even an empty one; only a missing option gets a name made from the
// time.
int create(db::Connection& db, const TokenOptions& options, std::ostream& out, std::ostream& err) {
  const util::Clock& clock = util::SystemClock::instance();
  std::string name = options.name.value_or("");
  if (!options.name) {
    // The first 19 characters hold date and time down to the second, and index 10 is the separator
    // between them. 2030-01-05 09:07:03 gives token-2030-01-05T09:07:03; two tokens made within
    // one second get the same default name.
    std::string stamp = clock.now().iso().substr(0, 19);
    stamp[10] = 'T';  // token-YYYY-MM-DDTHH:MM:SS: one word, easy to type back to revoke it
    name = "token-" + stamp;
  }
  const data::ApiTokenCreation creation = data::createApiToken(db, *options.login, name, clock);
  if (!creation.created()) {
    err << "quorval token: " << creation.refusal << "\n";
    return 1;
  }
  // std::endl flushes, so a script reading through a pipe gets the token at once.
  out << creation.text << std::endl;
  return 0;
}

// Finds the token in one of three ways: by its own text, by login and name, or by a name that just
// one token bears. The text form is tried first, and --login plays no part in it.
int revoke(db::Connection& db, const TokenOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& target = *options.target;
  std::optional<data::ApiToken> revoked;
  if (data::looksLikeApiToken(target)) {
    revoked = data::revokeApiTokenByText(db, target);
    if (!revoked) {
      // The target is left out of this message because here it has the form of a token.
      err << "quorval token: no such token (it may have been revoked already)\n";
      return 1;
    }
  } else if (options.login) {
    revoked = data::revokeApiTokenByName(db, *options.login, target);
    if (!revoked) {
      err << "quorval token: the login " << inQuotes(*options.login) << " has no token named " << inQuotes(target)
          << "\n";
      return 1;
    }
  } else {
    // Without a login the name may fit tokens of several logins, so all matches are collected
    // before anything is revoked.
    std::vector<data::ApiToken> named;
    for (data::ApiToken& token : data::listAllApiTokens(db)) {
      if (token.name == target) named.push_back(std::move(token));
    }
    if (named.empty()) {
      err << "quorval token: no token is named " << inQuotes(target) << "\n";
      return 1;
    }
    if (named.size() > 1) {
      // Revoking nothing is better than picking one by chance. With matches for ann and bob the
      // list reads "ann", "bob".
      std::string logins;
      for (const data::ApiToken& token : named) logins += (logins.empty() ? "" : ", ") + inQuotes(token.loginId);
      err << "quorval token: several logins have a token named " << inQuotes(target) << " (" << logins
          << "); say which with --login ID\n";
      return 1;
    }
    revoked = data::revokeApiToken(db, named.front().id);
    // The token can disappear between the listing and this call, for instance through a server
    // running beside the command, so the result is checked again.
    if (!revoked) {
      err << "quorval token: no token is named " << inQuotes(target) << "\n";
      return 1;
    }
  }
  out << "revoked the token " << inQuotes(revoked->name) << " of the login " << inQuotes(revoked->loginId) << std::endl;
  return 0;
}

}  // namespace

int runTokenCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  TokenOptions options;
  try {
    // A try block of its own keeps usage errors, exit code 2, apart from failures of the work
    // itself, exit code 1.
    options = parseTokenOptions(argc, argv);
  } catch (const OptionError& error) {
    err << "quorval token: " << error.what() << " (quorval --help shows the commands)\n";
    return 2;
  }
  try {
    const std::unique_ptr<db::Connection> db = openDatabase(options);
    return options.action == Action::kCreate ? create(*db, options, out, err) : revoke(*db, options, out, err);
  } catch (const std::exception& error) {
    err << "quorval token: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace app
