// ScheduleItemText: optional groups, fields, views, unavailable rows, and values or
// templates that would trip a naive fill.
#include <gtest/gtest.h>

#include "config/templates.h"
#include "engine/schedule_item_text.h"
#include "save_fixture.h"

namespace engine::testing {
namespace {

// Checks the text ScheduleItemText makes of one schedule row by filling a template. row() supplies
// a plain booking, a test alters its copy, and text() puts the template and the view into the
// config before it asks the engine. The expected strings show that a group in braces goes, with
// its fixed words, when its field is empty or when it holds no field.
class ItemText : public SaveTest {
 protected:
  ScheduleItemRow row() {
    ScheduleItemRow r;
    r.ID = 7;
    r.Description = "Budget";
    r.Resource = "Room 1";
    r.StartTime = *util::DateTime::parseIso("2012-03-05 09:00");
    r.EndTime = *util::DateTime::parseIso("2012-03-05 10:30");
    return r;
  }
  // Both line lists get the template, so a case is filled from it whichever list its view reads.
  std::string text(const std::string& itemTemplate, const ScheduleItemRow& r, const std::string& view = "N") {
    config().GridState = view;
    config().ScheduleItemLines = config::splitLines(itemTemplate);
    config().MonthlyScheduleItemLines = config::splitLines(itemTemplate);
    return engine().ScheduleItemText(r);
  }
};

TEST_P(ItemText, TemplatesByCase) {
  ScheduleItemRow withContact = row();
  withContact.Contact = "Ann";
  withContact.Notes = "bring figures";
  ScheduleItemRow unavailable = row();
  unavailable.ID = -1;
  unavailable.Description = "";
  // These values look like template syntax themselves and must come out as they are:
  // "%Topic%/%Contact%" gives "%Topic% {x}/50% {off}", so text once filled in is not read again
  // for fields or groups.
  ScheduleItemRow tricky = row();
  tricky.Description = "%Topic% {x}";
  tricky.Contact = "50% {off}";
  struct Case {
    std::string itemTemplate;
    ScheduleItemRow row;
    std::string view;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::string(config::kDefaultScheduleItemScript), withContact, "N",
       "Budget\r\nContact: Ann\r\nNotes: bring figures"},
      {std::string(config::kDefaultScheduleItemScript), row(), "W", "Budget\r\n"},
      {"{Contact: %Contact%}%Topic%", row(), "N", "Budget"},
      {std::string(config::kDefaultMonthlyScheduleItemScript), row(), "O", "Room 1 - Budget - 9:00 AM to 10:30 AM"},
      {std::string(config::kDefaultMonthlyScheduleItemScript), row(), "M", "Budget - 9:00 AM to 10:30 AM"},
      {"%topic%|%Topic%", row(), "N", "|Budget"},
      {"%Topic%", unavailable, "W", "Unavailable"},
      {"{Contact: %Contact% (%Topic%)}", withContact, "N", "Contact: Ann (Budget)"},
      {"{no field}%Topic%{}", row(), "N", "Budget"},
      {"{Contact: %Contact%", withContact, "N", "{Contact: Ann"},
      {"}%Topic%{ 100%", row(), "N", "}Budget{ 100%"},
      {"%Topic%/%Contact%", tricky, "N", "%Topic% {x}/50% {off}"},
      {"{%Contact%}", tricky, "N", "50% {off}"},
      {"  %Attendance%/%TotalAttendance%/%Capacity%  ", row(), "N", "3/5/8"},
  };
  // The last case takes its three figures from these engine fields, not from the row: "3/5/8",
  // with the blanks around the template trimmed.
  engine().Attendance = 3;
  engine().TotalAttendance = 5;
  engine().Capacity = 8;
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.itemTemplate, c.row, c.view), c.expected) << c.itemTemplate << " in view " << c.view;
  }
}

TEST_P(ItemText, EquipmentOfTheRowsBooking) {
  addEquipment(7, "Screen");
  addEquipment(7, "Projector");
  // Screen was added first, yet Projector leads the list.
  EXPECT_EQ(text("%Topic%{ with %Equipment%}", row()), "Budget with Projector;Screen");
  ScheduleItemRow other = row();
  // Equipment is looked up by the row's ID: booking 8 has none, so the whole group goes, " with "
  // included.
  other.ID = 8;
  EXPECT_EQ(text("%Topic%{ with %Equipment%}", other), "Budget");
}

QUORVAL_ON_ALL_BACKENDS(ItemText);

}  // namespace
}  // namespace engine::testing
