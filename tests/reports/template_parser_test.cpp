// Reading templates: a full template, and the line and reason of each kind of mistake.
#include "reports/template_parser.h"

#include <gtest/gtest.h>

#include "reports/template_error.h"
#include "support/temp_dir.h"

namespace reports {
namespace {

constexpr const char* kTemplate = R"(# Bookings by resource
report "Bookings"
page A4 landscape
margins 10 11 12 13
font "DejaVu Serif" 8

variable Schedule = 1
variable SQL =
  | SELECT BT.Resource, B.Description
  |   FROM bookingtmp BT
variable Empty

band title height=12
  text lblTitle 0 0 100 8 size=14 bold align=center "[varLabHeading]"
band groupheader GroupHeader1 by=[Main.Resource] height=7 repeat
  box 0 0 180 6 fill=#EEEEEE frame=0.3
  text txtResource 1 1 60 5 bold "[[Room]] [Main.Resource]"
band groupheader Inner by=[Main.MeetingDate] height=5 newpage
band detail height=5
  text 0 0 40 5 stretch "[Main.Description]" visible=[Main.Description <> '']
  line 0 5 180 5 width=0.1 color=gray
band groupfooter for=GroupHeader1 height=6
  text 0 0 60 5 "Total [Count()]" hidden
band groupfooter height=6
band pagefooter height=6
  text 0 0 180 5 align=right "Page [Page] of [TotalPages]"
)";

TEST(TemplateParser, ReadsEveryPartOfATemplate) {
  const ReportTemplate t = parseTemplate(kTemplate, "Bookings.qrt");
  EXPECT_EQ(t.title, "Bookings");
  // Landscape swaps the sides of A4, 210 by 297 mm.
  EXPECT_DOUBLE_EQ(t.page.width, 297);
  EXPECT_DOUBLE_EQ(t.page.height, 210);
  // The four margins differ so that a mix-up would show: the bottom one is the last number.
  EXPECT_DOUBLE_EQ(t.page.bottom, 13);
  EXPECT_EQ(t.font.family, "DejaVu Serif");
  ASSERT_EQ(t.variables.size(), 3u);
  EXPECT_EQ(t.variables[0], (std::pair<std::string, std::string>{"Schedule", "1"}));
  // Continuation lines are joined with one blank, so SQL clauses keep their spacing.
  EXPECT_EQ(t.variables[1].second, "SELECT BT.Resource, B.Description FROM bookingtmp BT");
  EXPECT_EQ(t.variables[2].second, "");

  ASSERT_EQ(t.bands.size(), 7u);
  const auto headers = t.groupHeaders();
  const auto footers = t.groupFooters();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(headers[0]->name, "GroupHeader1");
  EXPECT_TRUE(headers[0]->repeat);
  EXPECT_TRUE(headers[1]->newPage);
  // The footer without "for" closes the innermost group left open.
  ASSERT_EQ(footers.size(), 2u);
  EXPECT_EQ(footers[0]->line, 22);
  EXPECT_EQ(footers[1]->line, 24);

  const Band& title = t.bands[0];
  ASSERT_EQ(title.objects.size(), 1u);
  EXPECT_EQ(title.objects[0].name, "lblTitle");
  EXPECT_TRUE(title.objects[0].font.bold);
  EXPECT_DOUBLE_EQ(title.objects[0].font.size, 14);
  EXPECT_EQ(title.objects[0].font.family, "DejaVu Serif");  // the template's font
  EXPECT_EQ(title.objects[0].align, Align::kCenter);

  const ReportObject& resource = t.bands[1].objects[1];
  // Doubled brackets stand for literal ones, so "[[Room]] " becomes the literal "[Room] " with its
  // blank, followed by the expression as a second piece.
  ASSERT_EQ(resource.content.size(), 2u);
  EXPECT_EQ(resource.content[0].literal, "[Room] ");
  ASSERT_NE(resource.content[1].expr, nullptr);
  EXPECT_EQ(resource.content[1].expr->name, "Resource");
  // A colour written out in the template is stored as a fixed value, in contrast to one given by
  // an expression in brackets.
  EXPECT_TRUE(t.bands[1].objects[0].fill.fixed.has_value());
  EXPECT_DOUBLE_EQ(t.bands[1].objects[0].frame, 0.3);

  const Band& detail = t.bands[3];
  EXPECT_TRUE(detail.objects[0].stretch);
  // The template does not ask for wrapping; stretch switches it on.
  EXPECT_TRUE(detail.objects[0].wrap);
  // A condition in visible= is kept as an expression for drawing time, while the word "hidden"
  // clears the visible flag right at parsing, as the last check shows.
  EXPECT_NE(detail.objects[0].visibleWhen, nullptr);
  EXPECT_EQ(detail.objects[1].kind, ReportObject::Kind::kLine);
  // A line is given by its two end points, so the third number is an x position and not a width.
  EXPECT_DOUBLE_EQ(detail.objects[1].x2, 180);
  EXPECT_FALSE(t.bands[4].objects[0].visible);
}

TEST(TemplateParser, MistakesNameTheirLine) {
  // reason is just a part of the message; the file name and line in front of it are checked
  // separately for each case.
  struct Case {
    std::string text;
    int line;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"band detail height=5\n  tex 0 0 10 5 \"x\"", 2, "unknown statement 'tex'"},
      {"band detial height=5", 1, "unknown band kind 'detial'"},
      {"band detail", 1, "a band needs its height"},
      {"text 0 0 10 5 \"x\"", 1, "must follow the band"},
      {"band detail height=5\ntext 0 0 10 \"x\"", 2, "a text needs X Y WIDTH HEIGHT"},
      {"band detail height=5\ntext 0 0 10 5", 2, "needs its content"},
      {"band detail height=5\ntext 0 0 10 5 \"[Main.Resource\"", 2, "without its closing ']'"},
      {"band detail height=5\ntext 0 0 10 5 \"[Main.]\"", 2, "a column name must follow"},
      {"band detail height=5\n\ntext 0 0 10 5 \"[Sum(]\"", 3, "a value is missing"},
      {"band detail height=5\ntext 0 0 10 5 \"[Foo.Bar]\"", 2, "unknown dataset 'Foo'"},
      {"band detail height=5\ntext 0 0 10 5 \"['open]\"", 2, "an expression without its closing ']'"},
      {"band detail height=5\ntext 0 0 10 5 color=#12 \"x\"", 2, "unknown colour '#12'"},
      {"band detail height=5\ntext 0 0 10 5 align=middle \"x\"", 2, "align= takes left, center or right"},
      {"band detail height=5\nbox 0 0 10 5 bold", 2, "unknown option 'bold' of a box"},
      {"band detail height=5\nband detail height=5", 2, "one detail band only"},
      {"band groupfooter height=5", 1, "needs a group header to close"},
      {"band groupheader G by=[Main.A] height=5\nband groupfooter for=H height=5", 2, "no group header is named H"},
      {"band groupheader G height=5\nband detail height=5 X", 2, "unknown option 'X'"},
      {"band title T height=5\nband detail T height=5", 2, "the name T is used twice"},
      {"band groupheader G by=Main.A height=5", 1, "takes an expression in brackets"},
      {"| SELECT", 1, "must continue a variable"},
      {"variable SQL = a\nvariable sql = b", 2, "declared twice"},
      {"page B5", 1, "unknown page size 'B5'"},
      {"margins 100 10 120 10", 1, "no room on the page"},
      {"font \"DejaVu Sans\" 0", 1, "more than 0"},
      {"band detail height=-2", 1, "a number of 0 or more"},
  };
  for (const Case& c : cases) {
    try {
      parseTemplate(c.text, "Broken.qrt");
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would end the test at
      // the first template wrongly accepted.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const TemplateError& error) {
      EXPECT_EQ(error.line(), c.line) << c.text;
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      EXPECT_TRUE(std::string(error.what()).starts_with("Broken.qrt, line " + std::to_string(c.line) + ": "))
          << error.what();
    }
  }
}

TEST(TemplateParser, ReadsFilesWithCrLfAndNamesMissingOnes) {
  testing_support::TempDir dir;
  // With Windows line ends the carriage return must not end up in a value or count as an unknown
  // word; the title and the band below would show it.
  const auto file = dir.write("Rooms.qrt", "report \"Rooms\"\r\nband detail height=5\r\n  text 0 0 10 5 \"x\"\r\n");
  const ReportTemplate t = loadTemplate(file);
  // The source is the bare file name without its folder, and error messages begin with it.
  EXPECT_EQ(t.source, "Rooms.qrt");
  EXPECT_EQ(t.title, "Rooms");
  EXPECT_EQ(t.bands.size(), 1u);
  // A missing file throws the same type as a mistake inside a template, so one handler covers
  // both.
  EXPECT_THROW(loadTemplate(dir / "Missing.qrt"), TemplateError);
}

}  // namespace
}  // namespace reports
