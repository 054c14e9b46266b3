// The notices that go with saving and deleting a booking: who gets them, from whom, and
// with which template. Each is composed into the configuration's TMail and stored in the
// mail outbox; composing never refuses or undoes the change it belongs to.
#pragma once

namespace engine {

class TSchedule;

// Whose name forms the sender address when no default sender is configured.
enum class NoticeSender : int {
  kServerAccount,  // the operating-system account of the server (notices of a save)
  kLogin,          // the logged-in user (notices of a delete)
};

// The request and approval notices of a save (before the booking row is written):
// a request to the resource's contacts for a plain user while approval is required; an
// approval to the booking's contact when an approving level turns a requested booking
// into an approved one.
void composeRequestNotices(TSchedule& engine);
// The notices after a booking row was written: added (or changed when BookingAction is
// "E") to the resource's contacts with the attendees in copy, one per equipment item to
// that item's contacts, and the catering notice, when attendees are to be told, the
// resource's contacts are to be reminded, or there is catering for the catering address.
void composeSavedNotices(TSchedule& engine);
// The rejection and deletion notices of deleting the loaded booking (OldMeetRec).
void composeDeleteNotices(TSchedule& engine);

}  // namespace engine
