// The booking editor's pop-up selectors: made from the template with escaped option lists,
// published to the requesting session only, opened as named pop-up windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "booking_fixture.h"
#include "config/home.h"
#include "pages/booking/selector_page.h"
#include "web/session_files.h"

namespace pages::testing {
namespace {

// Presses the editor's selector buttons and checks the page each one publishes. openSelector
// follows the path from the fired button to the one opened address, takes the token out of it, and
// reads the stored file from the driver's own session. A test that expects content must call
// installTemplate before openSelector, since the page is made from the copy in the test's home.
// The option list is also checked without a page or database, by comparing the text of
// SelectorOptions character for character.
class BookingSelectorTest : public BookingPageTest {
 protected:
  void installTemplate() {
    // The project's own template, as a new home gets it.
    std::filesystem::create_directories(home_.path() / "Files");
    std::filesystem::copy_file(config::filesFolder() / "Selector.html", home_.path() / "Files" / "Selector.html",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Opens the selector of `button`; returns the page published for it.
  std::string openSelector(const std::string& button, const std::string& fileName, const std::string& windowName) {
    const auto result = driver_.fire(button);
    EXPECT_EQ(result.openedUrls.size(), 1u);
    // EXPECT_EQ does not stop the function, and ASSERT_EQ cannot be used where a value is
    // returned, so this return guards the index below.
    if (result.openedUrls.size() != 1) return {};
    const std::string& url = result.openedUrls[0];
    EXPECT_TRUE(url.starts_with(web::kSessionFilesPrefix)) << url;
    EXPECT_TRUE(url.ends_with("/" + fileName)) << url;
    const auto& opened = result.answer["open"][0];
    EXPECT_EQ(opened["name"], windowName);
    EXPECT_EQ(opened["features"], std::string(booking::kSelectorWindowFeatures));
    // The token lies between the prefix and the last slash: after the prefix,
    // "abc/res_selector.html" gives "abc".
    const std::string token = url.substr(web::kSessionFilesPrefix.size(), url.rfind('/') - web::kSessionFilesPrefix.size());
    const auto file = driver_.session().files().find(token);
    EXPECT_TRUE(file.has_value());
    if (!file) return {};
    EXPECT_EQ(file->contentType, "text/html; charset=utf-8");
    return file->bytes;
  }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* kTabs = "\t\t\t\t\t\t";

// The name goes in as given, so callers pass it already escaped. The text starts with six tabs and
// has no line break at its end.
std::string option(const std::string& name, bool selected = false) {
  return kTabs + std::string("<OPTION value=\"") + name + (selected ? "\" SELECTED>" : "\">") + name + "</OPTION>";
}

const std::string kBlank = kTabs + std::string("<OPTION> </OPTION>");

TEST(SelectorOptions, ExactFormTheCurrentMarkedAndNamesEscaped) {
  using booking::SelectorOptions;
  const std::vector<std::string> names{"Beamer", "R&D \"Lab\"", "RoomB"};
  EXPECT_EQ(SelectorOptions(names, "RoomB").str(),
            kBlank + option("Beamer") + option("R&amp;D &quot;Lab&quot;") + option("RoomB", true));
  // The current text is compared with the raw name, while the output holds the escaped one.
  // Comparing after escaping would leave this entry unmarked.
  EXPECT_EQ(SelectorOptions(names, "R&D \"Lab\"").str(),
            kBlank + option("Beamer") + option("R&amp;D &quot;Lab&quot;", true) + option("RoomB"));
  // The comparison with the current text is exact.
  EXPECT_EQ(SelectorOptions(names, "roomb").str(),
            kBlank + option("Beamer") + option("R&amp;D &quot;Lab&quot;") + option("RoomB"));
  // An empty current text marks nothing, not even the blank entry.
  EXPECT_EQ(SelectorOptions({"z<a>@a.org", "R&D <\"A\"> 'b'"}, "").str(),
            kBlank + option("z&lt;a&gt;@a.org") + option("R&amp;D &lt;&quot;A&quot;&gt; &#39;b&#39;"));
  // The blank entry leads the list even when there are no names.
  EXPECT_EQ(SelectorOptions({}, "").str(), kBlank);
}

TEST_F(BookingSelectorTest, ResourceSelectorEscapesEveryNameAndMarksTheCurrentOne) {
  installTemplate();
  // The last two bytes are one UTF-8 letter, which escaping must leave as it is.
  const std::string odd = "A&B <\"Q\"> \xC3\xA9";
  database()->execute("INSERT INTO Resources (Resource, Category, Active) VALUES (?, 'Rooms', ?)", {odd, true});
  database()->execute("INSERT INTO Resources (Resource, Category, Active) VALUES ('{%Delimiter%}', 'Rooms', ?)", {true});
  openNew(odd, day(2024, 3, 6));
  const std::string page = openSelector("btnResourceSelector", "res_selector.html", "ResourceSelector");
  const std::string escaped = "A&amp;B &lt;&quot;Q&quot;&gt; \xC3\xA9";
  EXPECT_TRUE(contains(page, "<OPTION value=\"" + escaped + "\" SELECTED>" + escaped + "</OPTION>")) << page;
  EXPECT_TRUE(contains(page, "<OPTION value=\"Room 1\">Room 1</OPTION>"));
  // The raw name may not appear anywhere in the page, so one unescaped copy outside the list would
  // fail here too.
  EXPECT_FALSE(contains(page, odd));
  // A name that looks like a placeholder is a name, not a placeholder.
  EXPECT_TRUE(contains(page, "<OPTION value=\"{%Delimiter%}\">{%Delimiter%}</OPTION>"));
  // The template's own list placeholder must be replaced, unlike the resource name above that
  // merely looks like one.
  EXPECT_FALSE(contains(page, "{%ListValues%}"));
  EXPECT_TRUE(contains(page, "var caller = 'CBORESOURCE';"));
  EXPECT_TRUE(contains(page, "var delimiter = ';';"));
  EXPECT_TRUE(contains(page, "id=\"ListBox1\""));
}

TEST_F(BookingSelectorTest, AttendeeAndEquipmentSelectorsListTheirOwnEntries) {
  installTemplate();
  openNew("Room 1", day(2024, 3, 6));
  // The typed address becomes the current text, so bob is marked and ann is not.
  driver_.set("edtAttendees", "bob@example.com");
  const std::string attendees = openSelector("btnAttendeeSelector", "att_selector.html", "AttendeeSelector");
  EXPECT_TRUE(contains(attendees, "<OPTION value=\"ann@example.com\">ann@example.com</OPTION>"));
  EXPECT_TRUE(contains(attendees, "<OPTION value=\"bob@example.com\" SELECTED>"));
  EXPECT_TRUE(contains(attendees, "var caller = 'EDTATTENDEES';"));
  EXPECT_TRUE(contains(attendees, "var delimiter = ',';"));

  const std::string equipment = openSelector("btnEquipSelector", "equip_selector.html", "EquipmentSelector");
  EXPECT_TRUE(contains(equipment, "<OPTION value=\"Projector\">Projector</OPTION>"));
  // Room 1 is the booking's resource, yet it must stay out of the equipment list.
  EXPECT_FALSE(contains(equipment, "Room 1"));
  EXPECT_TRUE(contains(equipment, "var caller = 'EDTEQUIPMENT';"));
}

TEST_F(BookingSelectorTest, MissingTemplateGivesAnEmptyPage) {
  openNew("Room 1", day(2024, 3, 6));
  // An empty string is also what openSelector returns on failure, but then one of its own
  // expectations has already failed. Passing therefore means that a file was published with no
  // bytes in it.
  EXPECT_EQ(openSelector("btnResourceSelector", "res_selector.html", "ResourceSelector"), "");
}

}  // namespace
}  // namespace pages::testing
