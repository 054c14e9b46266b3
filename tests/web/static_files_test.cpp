// Served-file addresses: what resolves inside Files/, and every way out that is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "web/static_files.h"

namespace {

// Builds a real directory tree with symlinks in a temporary home, then runs a table of request
// paths through web::resolveServedFile: a hit must equal the canonical path of the expected file,
// a refusal must come back empty. The second test needs no files, since content types are checked
// from names alone.
TEST(WebStaticFiles, ResolvesInsideAndRefusesEveryWayOut) {
  testing_support::TempDir home;
  home.write("Files/cal-add.gif", "GIF89a");
  home.write("Files/help/index.html", "<p>help</p>");
  home.write("Files/a b.txt", "space");
  home.write("secret.txt", "do not serve");
  // Points back at the home directory, so "link-out/secret.txt" names an existing file without any
  // ".."; only following the link shows that it leaves Files/.
  std::filesystem::create_directory_symlink(home.path(), home / "Files/link-out");
  std::filesystem::create_symlink(home / "secret.txt", home / "Files/secret-link.txt");
  // The target lies inside Files/, so this link must resolve: links are judged by where they lead.
  std::filesystem::create_symlink(home / "Files/cal-add.gif", home / "Files/inner-link.gif");
  const auto root = home / "Files";

  struct Case {
    const char* path;
    const char* servedAs;  // nullptr: refused
  };
  // Some refused paths would reach a real file if decoded or normalised: "help%2findex.html"
  // becomes help/index.html, and "help/../cal-add.gif" becomes cal-add.gif. They pin refusal by
  // form, not just by destination.
  const Case cases[] = {
      {"cal-add.gif", "cal-add.gif"},
      {"help/index.html", "help/index.html"},
      {"a%20b.txt", "a b.txt"},
      {"inner-link.gif", "cal-add.gif"},
      {"../secret.txt", nullptr},
      {"%2e%2e/secret.txt", nullptr},
      {"%2E%2E%2Fsecret.txt", nullptr},
      {"help%2findex.html", nullptr},
      {"help%5cindex.html", nullptr},
      {"..%5csecret.txt", nullptr},
      {"help/../cal-add.gif", nullptr},
      {"./cal-add.gif", nullptr},
      {"/etc/passwd", nullptr},
      {"help//index.html", nullptr},
      {"link-out/secret.txt", nullptr},
      {"secret-link.txt", nullptr},
      {"cal-add.gif%00.txt", nullptr},
      {"%zz", nullptr},
      {"cal-add.gif%2", nullptr},
      {"help", nullptr},
      {"", nullptr},
      {"missing.gif", nullptr},
  };
  for (const Case& c : cases) {
    const auto resolved = web::resolveServedFile(root, c.path);
    if (c.servedAs == nullptr) {
      EXPECT_FALSE(resolved) << c.path;
    } else {
      // ASSERT stops the test here, because the next line dereferences the result.
      ASSERT_TRUE(resolved) << c.path;
      EXPECT_EQ(*resolved, std::filesystem::canonical(root / c.servedAs)) << c.path;
    }
  }
}

TEST(WebStaticFiles, ContentTypesByExtension) {
  EXPECT_EQ(web::contentTypeFor("cal-add.GIF"), "image/gif");
  EXPECT_EQ(web::contentTypeFor("Selector.html"), "text/html; charset=utf-8");
  EXPECT_EQ(web::contentTypeFor("report.pdf"), "application/pdf");
  EXPECT_EQ(web::contentTypeFor("quorval.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(web::contentTypeFor("noextension"), "application/octet-stream");
}

}  // namespace
