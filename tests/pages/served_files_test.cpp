// What the pages ask the browser to fetch from the program's Files folder is there: every
// picture a page shows, every help page its help buttons and menus open (with the part of the
// page they point to), and every link and picture inside the help pages. Every button has a
// name that a screen reader reads out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "booking/booking_fixture.h"
#include "config/home.h"
#include "pages/admin/categories_page.h"
#include "pages/admin/contacts_page.h"
#include "pages/admin/raag_page.h"
#include "pages/admin/resources_page.h"
#include "pages/admin/status_page.h"
#include "pages/admin/topics_page.h"
#include "pages/admin/users_page.h"
#include "pages/config/config_page.h"
#include "pages/data_manager/data_manager_page.h"
#include "pages/reports/reports_page.h"
#include "pages/schedule/change_password_page.h"
#include "pages/schedule/login_page.h"
#include "pages/schedule/main_page.h"
#include "util/files.h"

namespace pages::testing {
namespace {

namespace fs = std::filesystem;

// The value of attribute `name` in the opening tag `tag`, if it has one.
std::optional<std::string> attributeOf(const std::string& tag, const std::string& name) {
  const std::string marker = " " + name + "=\"";
  const auto at = tag.find(marker);
  if (at == std::string::npos) return std::nullopt;
  const auto start = at + marker.size();
  return tag.substr(start, tag.find('"', start) - start);
}

// Every value of `src` and `href` attributes in `html`.
std::vector<std::string> addressesIn(const std::string& html) {
  std::vector<std::string> out;
  for (const std::string marker : {" src=\"", " href=\""}) {
    for (auto at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1)) {
      const auto start = at + marker.size();
      out.push_back(html.substr(start, html.find('"', start) - start));
    }
  }
  return out;
}

// The file and the fragment an address of the served Files folder names ("./Files/x.gif",
// "/Files/help.html#part"); nothing for other addresses.
struct FilesAddress {
  std::string file;
  std::string fragment;
};
std::optional<FilesAddress> filesAddress(std::string url) {
  for (const std::string prefix : {"./Files/", "/Files/", "Files/"}) {
    if (!url.starts_with(prefix)) continue;
    url = url.substr(prefix.size());
    const auto hash = url.find('#');
    FilesAddress address{url.substr(0, std::min(hash, url.find('?'))), ""};
    if (hash != std::string::npos) address.fragment = url.substr(hash + 1);
    return address;
  }
  return std::nullopt;
}

// Checks that `address` names a file of the Files folder and, with a fragment, an element of
// that file with that id.
void expectServed(const FilesAddress& address, const std::string& where) {
  const fs::path file = config::filesFolder() / address.file;
  ASSERT_TRUE(fs::is_regular_file(file)) << where << " names Files/" << address.file << ", which is missing";
  if (address.fragment.empty()) return;
  EXPECT_NE(util::ReadTextFile(file).find(" id=\"" + address.fragment + "\""), std::string::npos)
      << where << " points to #" << address.fragment << ", which " << address.file << " lacks";
}

// The text a reader hears for each button of `html`, by the button's id: its aria-label, else
// its visible text (tags removed).
std::vector<std::pair<std::string, std::string>> buttonNames(const std::string& html) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto at = html.find("<button"); at != std::string::npos; at = html.find("<button", at + 1)) {
    const auto tagEnd = html.find('>', at);
    const std::string tag = html.substr(at, tagEnd - at);
    std::string name = attributeOf(tag, "aria-label").value_or("");
    if (name.empty()) {
      const auto close = html.find("</button>", tagEnd);
      bool inTag = false;
      for (char c : html.substr(tagEnd + 1, close - tagEnd - 1)) {
        if (c == '<' || c == '>') {
          inTag = c == '<';
        } else if (!inTag && c != ' ' && c != '\n') {
          name += c;
        }
      }
    }
    out.emplace_back(attributeOf(tag, "id").value_or(attributeOf(tag, "data-button").value_or("?")), name);
  }
  return out;
}

class ServedFilesTest : public BookingPageTest {
 protected:
  // Loads the page shown now and checks its pictures, Files links and button names.
  void checkShownPage(const std::string& pageName) {
    SCOPED_TRACE(pageName);
    const std::string html = driver_.load();
    for (const std::string& url : addressesIn(html)) {
      if (const auto address = filesAddress(url)) expectServed(*address, pageName);
    }
    for (const auto& [id, name] : buttonNames(html)) EXPECT_FALSE(name.empty()) << "button " << id << " has no name";
    for (auto at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1)) {
      EXPECT_TRUE(attributeOf(html.substr(at, html.find('>', at) - at), "alt").has_value()) << "an image without alt";
    }
  }
  // Fires `control` and checks that each window it opens shows a served help page.
  void checkHelp(const std::string& pageName, const std::string& control, nlohmann::json args = nlohmann::json::object()) {
    SCOPED_TRACE(pageName + " " + control);
    const auto result = driver_.fire(control, "click", std::move(args));
    ASSERT_EQ(result.openedUrls.size(), 1u) << "no help window opened";
    const auto address = filesAddress(result.openedUrls[0]);
    ASSERT_TRUE(address.has_value()) << result.openedUrls[0];
    expectServed(*address, pageName + " " + control);
  }
};

TEST_F(ServedFilesTest, EveryPagesPicturesAndHelpPagesAreServedAndEveryButtonHasAName) {
  driver_.show<TfrmLogin>();
  checkShownPage("login");

  driver_.show<TfrmMain>();
  checkShownPage("schedule");
  checkHelp("schedule", "IWImageFile1");
  for (const char* item : {"mnuHelpIndex", "mnuQuestions"}) checkHelp("schedule", "MainMenu1", {{"item", item}});

  openNew("Room 1", day(2030, 5, 6));
  checkShownPage("booking editor");
  checkHelp("booking editor", "bnHelp");

  driver_.show<TfrmReports>();
  checkShownPage("reports");
  checkHelp("reports", "IWImageFile1");

  driver_.show<TfrmTables>();
  checkShownPage("data manager");
  checkHelp("data manager", "IWImageFile1");

  driver_.show<TfrmConfig>();
  checkShownPage("configuration");

  driver_.show<TfrmChangePassword>();
  checkShownPage("change password");

  const std::vector<std::pair<std::string, std::function<void()>>> recordPages{
      {"categories", [this] { driver_.show<TfrmManageCategories>(); }},
      {"contacts", [this] { driver_.show<TfrmManageContacts>(); }},
      {"RAAG", [this] { driver_.show<TfrmManageRAAG>(); }},
      {"resources", [this] { driver_.show<TfrmManageResources>(); }},
      {"status", [this] { driver_.show<TfrmManageStatus>(); }},
      {"topics", [this] { driver_.show<TfrmManageTopics>(); }},
      {"users", [this] { driver_.show<TfrmManageSecurity>(); }},
  };
  for (const auto& [name, show] : recordPages) {
    show();
    checkShownPage(name);
  }
}

TEST(ServedHelpPages, EveryLinkAndPictureOfAHelpPageIsServed) {
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(config::filesFolder())) {
    if (entry.path().extension() != ".html" || entry.path().filename() == "Selector.html") continue;
    ++pages;
    const std::string name = entry.path().filename().string();
    const std::string html = util::ReadTextFile(entry.path());
    for (const std::string& url : addressesIn(html)) {
      if (url.find(':') != std::string::npos) continue;  // http:, mailto: and the like
      const auto hash = url.find('#');
      const FilesAddress address{hash == 0 ? name : url.substr(0, hash),
                                 hash == std::string::npos ? "" : url.substr(hash + 1)};
      expectServed(address, name);
    }
  }
  EXPECT_GE(pages, 7) << "the help pages were not found in " << config::filesFolder();
}

// Style sheets nest rules, so a block left open is no syntax error: the browser applies
// everything after it only where the open block applies (a phone's rules only on wide
// screens, say). Every block of a served style sheet closes where it should, at the end.
TEST(ServedStyleSheets, EveryBlockIsClosed) {
  int sheets = 0;
  for (const auto& entry : fs::directory_iterator(config::filesFolder())) {
    if (entry.path().extension() != ".css") continue;
    ++sheets;
    const std::string css = util::ReadTextFile(entry.path());
    int depth = 0, line = 1;
    char quote = 0;
    for (std::size_t i = 0; i < css.size(); ++i) {
      const char c = css[i];
      if (c == '\n') ++line;
      if (quote != 0) {
        if (c == '\\') ++i;
        else if (c == quote) quote = 0;
      } else if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
        const std::size_t end = css.find("*/", i + 2);
        for (std::size_t j = i; j < std::min(end, css.size()); ++j) line += css[j] == '\n';
        i = end == std::string::npos ? css.size() : end + 1;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        EXPECT_GT(depth, 0) << entry.path().filename() << ": a '}' closes nothing on line " << line;
        depth = std::max(0, depth - 1);
      }
    }
    EXPECT_EQ(depth, 0) << entry.path().filename() << ": " << depth << " block(s) still open at the end";
  }
  EXPECT_GE(sheets, 2) << "the style sheets were not found in " << config::filesFolder();
}

}  // namespace
}  // namespace pages::testing
