// FillTemplate and the notices of a save and a delete: recipients, senders, subjects and
// bodies as they reach the mail outbox, stored with the change or not at all.
#include <algorithm>

#include <gtest/gtest.h>

#include "db/connection.h"
#include "engine/booking_loader.h"
#include "save_fixture.h"
#include "util/files.h"
#include "util/system_user.h"

namespace engine::testing {
namespace {

using Rows = std::vector<std::string>;

// Saves, changes and deletes bookings through the engine and reads the resulting notices back from
// the mail outbox, each as "to | cc | from | subject". The set-up provides a room and a projector
// with contact addresses, two contacts and a default sender; each test then switches on the mail
// settings it needs. A test first calls prepare or prepareChange, then adjusts the engine's
// booking record, then calls save, which returns an empty text on success. Two tests skip all this
// and fill templates from a record built by hand.
class Notices : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // A skip in the base set-up returns only from that function, so without this check the inserts
    // below would run on a backend that isn't there.
    if (IsSkipped()) return;
    addRoom({"Room 1", 20, "", "rooms@example.org", 12.5});
    addRoom({"Projector", 0, "", "av@example.org"});
    addContact("Ann", "ann@example.org", "42");
    addContact("Bob", "bob@example.org");
    config().Mail.DefaultFromEMailAddress = "booking@example.org";
  }

  // A one-time booking of Room 1 built in memory and never stored, for filling templates without a
  // save. The tests change single fields of their own copy.
  TMeetRec budget() {
    TMeetRec b;
    b.StartDate = day("2012-04-11");
    b.StartTime = *util::DateTime::parseIso("2012-04-11 09:00");
    b.EndTime = *util::DateTime::parseIso("2012-04-11 10:30");
    b.EndDate = b.StartDate;
    b.Resource = "Room 1";
    b.Topic = "Budget";
    b.Contact = "Ann";
    b.Extension = "42";
    b.Notes = "none";
    b.Freq = "s";
    return b;
  }

  // A log that can't be read, for instance because nothing was written yet, counts as empty.
  std::string errorLog() { return util::readFileBytes(config().ErrorLogFile()).value_or(""); }

  // Saves a new booking of Room 1 with `attendees`, whose notice goes to the room's
  // contacts with the attendees in copy.
  void saveWithAttendees(const std::string& attendees, const std::string& topic = "Budget") {
    // Both tables are emptied so that a test can call this repeatedly: an earlier booking would
    // occupy the same hour of Room 1, and earlier notices would mix with the new one.
    db().exec("DELETE FROM MailOutbox");
    db().exec("DELETE FROM Bookings");
    config().Mail.NotifyAttendees = true;
    prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
    engine().MeetRec.Attendees = attendees;
    engine().MeetRec.Topic = topic;
    // A failed assertion here leaves only this helper; the calling test carries on and then fails
    // on its own expectations.
    ASSERT_EQ(save(), "");
  }
};

TEST_P(Notices, FillTemplateOfTheDefaultAddedBody) {
  // Day-first format turns 11 April into 11/04/2012; the other tests keep the default and expect
  // month first, as in 4/11/2012.
  config().locale.shortDateFormat = "dd/mm/yyyy";
  // A one-time booking has no repetition text, which leaves the ", ." after the date. The cost is
  // the room's 12.5 as entered, although the booking lasts an hour and a half.
  EXPECT_EQ(engine().FillTemplate(budget(), config().AddedEMailScript.Body),
            "Budget, has been booked in Room 1 from 9:00 AM to 10:30 AM  on 11/04/2012, . The cost of booking this "
            "resource is $12.5. Contact Ann at extension 42 if you have any concerns.  Booking notes: none.");
}

TEST_P(Notices, FillTemplateFieldByField) {
  TMeetRec b = budget();
  // The %Old...% fields are read from the engine's old record, not from the record passed in.
  engine().OldMeetRec.Resource = "Room 9";
  engine().OldMeetRec.StartDate = day("2012-04-02");
  // Field names must match in letter case, so %topic% stays as it is, like an unknown name or a
  // lone percent sign. An empty field such as %Catering% simply disappears.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%topic% %Unknown% {%Topic%}", "%topic% %Unknown% {Budget}"},
      {"%OldResource% to %Resource% from %OldStartDate%", "Room 9 to Room 1 from 4/2/2012"},
      {"%StartDate% %StartTime%-%EndTime% %Catering%", "4/11/2012 9:00 AM-10:30 AM "},
      {"[%ConflictMessage%]", "[ on 4/11/2012, .]"},
      {"%Contact% %Extension% %Notes% 100%", "Ann 42 none 100%"},
  };
  for (const auto& [text, filled] : cases) EXPECT_EQ(engine().FillTemplate(b, text), filled) << text;
  // Fields are filled one after another, Topic before Notes. Filling Topic gives "see
  // %Notes%|%Notes%", filling Notes turns both into "%Topic%", and these stay because Topic has
  // had its turn.
  b.Topic = "see %Notes%";
  b.Notes = "%Topic%";
  EXPECT_EQ(engine().FillTemplate(b, "%Topic%|%Notes%"), "see %Topic%|%Topic%")
      << "a value is filled by the fields after its own, not before";
  b.Freq = "d";
  // No room is called Ghost, so the cost is filled with nothing and only the dollar sign of the
  // template remains.
  b.Resource = "Ghost";
  EXPECT_EQ(engine().FillTemplate(b, "$%BookingCost%%ConflictMessage%"), "$ on 4/11/2012, every day.");
}

TEST_P(Notices, AddedNoticeGoesWithEquipmentAndCateringNotices) {
  // This makes the room's contact a recipient. The attendee is in copy on the room's notice only,
  // not on those for equipment and catering.
  config().Mail.RemindResourceContact = true;
  config().CateringEmail = "kitchen@example.org";
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  engine().MeetRec.Attendees = "bob@example.org";
  engine().MeetRec.Catering = "tea";
  setEquipment("Projector");
  ASSERT_EQ(save(), "");
  EXPECT_EQ(outbox(), (Rows{
                          "rooms@example.org | bob@example.org | booking@example.org | Room 1 has been booked on 3/5/2012.",
                          "av@example.org |  | booking@example.org | Room 1 has been booked on 3/5/2012.",
                          "kitchen@example.org |  | booking@example.org | Catering: Room 1 has been booked on 3/5/2012.",
                      }));
  // The other two notices repeat the room's body and add one line each, so they are compared with
  // it and not with a fixed text.
  const std::string added = outboxBody(0);
  EXPECT_EQ(outboxBody(1), added + "\r\nEquipment needed: Projector");
  EXPECT_EQ(outboxBody(2), added + "\r\nCatering requirements: tea.");
  EXPECT_EQ(config().Mail.MailTo, "kitchen@example.org") << "TMail holds the last notice";
  EXPECT_EQ(config().Mail.MailBody, outboxBody(2));
}

TEST_P(Notices, NoNoticeWithoutSomeoneToTell) {
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  engine().MeetRec.Attendees = "bob@example.org";
  ASSERT_EQ(save(), "");
  EXPECT_EQ(outbox(), Rows{}) << "attendees are told only with NotifyAttendees";
  config().Mail.NotifyAttendees = true;
  // The first save succeeded and holds 09:00 to 10:00, so the second booking takes the following
  // hour to avoid a conflict.
  prepare("Room 1", "2012-03-05 10:00", "2012-03-05 11:00");
  engine().MeetRec.Attendees = "bob@example.org";
  ASSERT_EQ(save(), "");
  EXPECT_EQ(outbox(),
            Rows{"rooms@example.org | bob@example.org | booking@example.org | Room 1 has been booked on 3/5/2012."});
}

TEST_P(Notices, ChangeSendsTheChangedNotice) {
  config().Mail.RemindResourceContact = true;
  // The booking is put in by the fixture, not by a save, so the only notice in the outbox is that
  // of the change.
  const auto id = addBooking({.resource = "Room 1", .freq = "s", .start = "2012-03-05 09:00",
                              .end = "2012-03-05 10:00", .contact = "Ann", .topic = "Budget"});
  prepareChange(id, "2012-03-05 11:00", "2012-03-05 12:00");
  ASSERT_EQ(save(), "");
  EXPECT_EQ(outbox(), Rows{"rooms@example.org |  | booking@example.org | "
                           "Booking of resource Room 1 on 3/5/2012 has been changed."});
  EXPECT_NE(outboxBody(0).find("Room 1 is now booked from 11:00 AM to 12:00 PM"), std::string::npos) << outboxBody(0);
}

TEST_P(Notices, RequestAndApproval) {
  config().RequireBookingApproval = true;
  config().AccessLevel = "U";
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  // A booking saved with status Q sends the request notice in place of the usual one, even though
  // RemindResourceContact isn't switched on here.
  engine().MeetRec.Status = "Q";
  ASSERT_EQ(save(), "");
  EXPECT_EQ(outbox(), Rows{"rooms@example.org |  | booking@example.org | Request booking of Room 1 on 3/5/2012"});
  const std::int64_t id = db().queryValue("SELECT ID FROM Bookings").asInteger();

  struct Case {
    const char* level;
    const char* status;
    bool approves;
  };
  // Approval takes both a level of S or M and a change of status from Q to P. Level U can't
  // approve, and S with the status left at Q approves nothing.
  for (const Case& c : std::vector<Case>{{"U", "P", false}, {"S", "Q", false}, {"S", "P", true}, {"M", "P", true}}) {
    db().exec("DELETE FROM MailOutbox");
    config().AccessLevel = c.level;
    prepareChange(id, "2012-03-05 09:00", "2012-03-05 10:00");
    engine().MeetRec.Status = c.status;
    // Earlier rounds may have stored status P, so the old status is set back to Q after
    // prepareChange. Otherwise a later round would no longer start from a request.
    engine().OldMeetRec.Status = "Q";
    ASSERT_EQ(save(), "");
    const Rows approval{"ann@example.org |  | booking@example.org | Approved booking of Room 1 on 3/5/2012"};
    if (c.approves) {
      EXPECT_EQ(outbox(), approval) << c.level << " " << c.status;
    } else {
      // Other notices may go out when nothing is approved, so only the last one is checked for not
      // being the approval. The test for empty comes first because back() on an empty vector is
      // undefined.
      EXPECT_NE(outbox().empty() ? Rows{} : Rows{outbox().back()}, approval) << c.level << " " << c.status;
    }
  }
}

TEST_P(Notices, SenderFromTheDomainWhenNoDefaultSender) {
  config().Mail.DefaultFromEMailAddress = "";
  config().Mail.Domain = "@example.org";
  config().Mail.RemindResourceContact = true;
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  ASSERT_EQ(save(), "");
  EXPECT_EQ(config().Mail.MailFrom, util::WindowsUserName() + "@example.org");
  const std::int64_t id = db().queryValue("SELECT ID FROM Bookings").asInteger();
  // The old record is loaded before the delete, as in the test that follows.
  ASSERT_TRUE(loadOld(id));
  ASSERT_TRUE(engine().DeleteBooking(id));
  EXPECT_EQ(config().Mail.MailFrom, "ann@example.org") << "a delete is sent in the name of the login";
}

TEST_P(Notices, DeletingARequestedBookingRejectsItThenAnnouncesTheDeletion) {
  config().RequireBookingApproval = true;
  for (const char* level : {"S", "M"}) {
    db().exec("DELETE FROM MailOutbox");
    config().AccessLevel = level;
    const auto id = addBooking({.resource = "Room 1", .freq = "s", .start = "2012-03-05 09:00",
                                .end = "2012-03-05 10:00", .attendees = "bob@example.org", .contact = "Ann",
                                .topic = "Budget"});
    // The status is set directly in the table, so the booking is a request before loadOld reads
    // it.
    db().execute("UPDATE Bookings SET Status='Q' WHERE ID=?", {db::Value(id)});
    ASSERT_TRUE(loadOld(id));
    ASSERT_TRUE(engine().DeleteBooking(id));
    // Recipients are the other way round from a save: the attendee is addressed and the room's
    // contact is in copy.
    Rows expected{"bob@example.org | rooms@example.org | booking@example.org | "
                  "Booking of resource Room 1 on 9:00 AM has been deleted."};
    // Level S sends the rejection to the booking's contact first and then the deletion; level M
    // sends the deletion alone.
    if (std::string(level) == "S") {
      expected.insert(expected.begin(), "ann@example.org |  | booking@example.org | "
                                        "Booking of resource Room 1 on 9:00 AM has been rejected. ");
    }
    EXPECT_EQ(outbox(), expected) << level;
  }
}

TEST_P(Notices, NoticesGoOnlyWithTheChangeTheyBelongTo) {
  config().RequireBookingApproval = true;
  config().AccessLevel = "U";
  config().Mail.RemindResourceContact = true;
  prepare("Room 1", "2012-03-05 09:00", "2012-03-05 10:00");
  // The save fails at the equipment, after the request notice has been composed, which is the
  // moment at which a notice could outlive its booking.
  setEquipment("An item name too long for its column");
  EXPECT_NE(save(), "");
  EXPECT_EQ(outbox(), Rows{}) << "the request notice was composed, then rolled back with the booking";
  // Mail settings live in memory and aren't rolled back. The subject left there proves that the
  // notice had been composed, so the empty outbox is due to the rollback.
  EXPECT_EQ(config().Mail.MailSubject, "Request booking of Room 1 on 3/5/2012");
}

TEST_P(Notices, LineBreaksTypedIntoABookingNeverReachTheOutbox) {
  // Outside addresses are allowed so that dan is kept. The first entry is then left out for its
  // line break alone, not for being unknown.
  config().Mail.AllowOutsideRecipients = true;
  config().AddedEMailScript.Subject = "%Topic% in %Resource%";
  saveWithAttendees("carl@example.org\r\nRCPT TO:<eve@evil.example>, dan@example.org",
                    "Budget\r\nBcc: eve@evil.example");
  // The line break in the topic becomes a single blank, so "Bcc:" stays plain text within the
  // subject. An attendee entry with a break is dropped whole, and the log shows the break as
  // visible \r\n.
  EXPECT_EQ(outbox(), Rows{"rooms@example.org | dan@example.org | booking@example.org | "
                           "Budget Bcc: eve@evil.example in Room 1"});
  EXPECT_NE(errorLog().find("not one mail address each: "
                            "carl@example.org\\r\\nRCPT TO:<eve@evil.example>"),
            std::string::npos)
      << errorLog();
}

TEST_P(Notices, AddressesNoContactOrUserHoldsAreMailedOnlyWhenAllowed) {
  config().Mail.Domain = "@example.org";
  db().exec("INSERT INTO Security (LoginID,Level) VALUES ('dan','U')");
  saveWithAttendees("BOB@example.org, dan@example.org, Carl <carl@elsewhere.example>, eve@evil.example");
  EXPECT_EQ(outbox(), Rows{"rooms@example.org | BOB@example.org, "
                           "dan@example.org | booking@example.org | "
                           "Room 1 has been booked on 3/5/2012."})
      << "a contact's address (in any letter case) and a user's login at the domain are known";
  EXPECT_NE(errorLog().find("not sent to 2 addresses outside the contacts and users (MailOptions "
                            "AllowOutsideRecipients is off): carl@elsewhere.example, "
                            "eve@evil.example"),
            std::string::npos)
      << errorLog();

  config().Mail.AllowOutsideRecipients = true;
  saveWithAttendees("bob@example.org, carl@elsewhere.example");
  EXPECT_EQ(outbox(), Rows{"rooms@example.org | bob@example.org, "
                           "carl@elsewhere.example | booking@example.org | "
                           "Room 1 has been booked on 3/5/2012."});
}

TEST_P(Notices, OneNoticeReachesAtMostTheRecipientLimit) {
  config().AllowDoubleBooking = true;  // no attendee conflict test per guest: the notice is what is tested
  std::string attendees;
  // The comma after the last guest leaves an empty entry, which isn't counted: the list holds 150
  // addresses.
  for (int i = 0; i < 150; ++i) attendees += "guest" + std::to_string(i) + "@elsewhere.example,";
  saveWithAttendees(attendees);
  EXPECT_EQ(outbox(), Rows{"rooms@example.org |  | booking@example.org | Room 1 has been booked on 3/5/2012."})
      << "outside addresses are not mailed by default";

  config().Mail.AllowOutsideRecipients = true;
  saveWithAttendees(attendees);
  ASSERT_EQ(count("SELECT COUNT(*) FROM MailOutbox"), 1);
  const std::string cc = db().queryValue("SELECT MailCC FROM MailOutbox").asText();
  // The limit of 100 includes the room's contact, leaving 99 places for guest0 to guest98. The
  // remaining 150 - 99 = 51, from guest99 on, are named in the log.
  EXPECT_EQ(std::count(cc.begin(), cc.end(), '@'), 99) << "the room's contact and the first 99 attendees";
  EXPECT_EQ(cc.substr(0, cc.find(',')), "guest0@elsewhere.example");
  EXPECT_NE(errorLog().find("sent to the first 100 recipients only (MailOptions "
                            "MaxRecipients); not sent to 51: "
                            "guest99@elsewhere.example, guest100@elsewhere.example"),
            std::string::npos)
      << errorLog().substr(0, 2000);

  config().Mail.MaxRecipients = 2;
  // The room's contact takes the first of two places and bob the second, so ann is left out.
  saveWithAttendees("bob@example.org, ann@example.org, rooms@example.org");
  EXPECT_EQ(outbox(), Rows{"rooms@example.org | bob@example.org | booking@example.org | "
                           "Room 1 has been booked on 3/5/2012."})
      << "the limit is a setting; an address already in \"to\" does not count twice";
}

QUORVAL_ON_ALL_BACKENDS(Notices);

}  // namespace
}  // namespace engine::testing
