// Reading addresses out of the recipient texts users type.
#include "mail/recipients.h"

#include <gtest/gtest.h>

namespace mail {
namespace {

using Addresses = std::vector<std::string>;

// Runs ParseRecipients over typed lists and expects the bare addresses in order: a comma inside a
// quoted name costs no address, a repeated one is kept once, and entries without an address or
// with a blank inside it are dropped.
TEST(Recipients, AddressesOutOfTypedLists) {
  const std::vector<std::pair<std::string, Addresses>> cases = {
      {"", {}},
      {"ann@example.org", {"ann@example.org"}},
      {" ann@example.org ; bob@example.org,carl@example.org ", {"ann@example.org", "bob@example.org", "carl@example.org"}},
      {"Ann Lee <ann@example.org>, \"Lee, Bob\" <bob@example.org>", {"ann@example.org", "bob@example.org"}},
      {"Ann,Bob Lee,,;", {}},
      {"ann@example.org;ann@example.org", {"ann@example.org"}},
      {"bad address@example.org; <>; ok@example.org", {"ok@example.org"}},
  };
  for (const auto& [text, addresses] : cases) EXPECT_EQ(ParseRecipients(text), addresses) << text;
}

}  // namespace
}  // namespace mail
