// The command line's token commands: `quorval token create` and `quorval token revoke`,
// which an administrator runs beside (or without) the server to manage programs' tokens.
#pragma once

#include <iosfwd>

namespace app {

// Runs `token create --home DIR --login ID [--name TEXT] [--database URL]` or
// `token revoke --home DIR TOKEN-OR-NAME [--login ID] [--database URL]`; argv[0] is
// "token". Create writes the new token, and nothing else, as one line on `out`; revoke
// writes which token it revoked. A refusal or failure is one line on `err`, never with a
// token in it. Answers the exit code: 0 done, 1 refused or failed, 2 a bad command line.
int runTokenCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace app
