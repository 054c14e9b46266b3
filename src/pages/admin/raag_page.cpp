// The RAAG page: moves between the two lists and the rewrite of table RAAG.
#include "pages/admin/raag_page.h"

#include <algorithm>

#include "data/record_store.h"
#include "db/error.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "session/access_rights.h"
#include "session/user_session.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

// Edits a selection of resources as two list boxes that together hold each resource once, and
// writes the right-hand list back as a whole. onCreate splits the resources between the lists; the
// move buttons then work in memory only and set changed_. Save writes to the database only when
// changed_ is set. Each button runs through guarded, which repeats the access check of onCreate.
TfrmManageRAAG::TfrmManageRAAG(UserSessionState& state) : web::Page(state), user_(state.user()) {
  setTitle(TranslateText("Manage RAAG"));
  setHeading(title());
  lblAvail_.setCaption(TranslateText("Available")).setFor(lboxRAAGAvail_);
  lblRAAG_.setCaption(TranslateText("RAAG")).setFor(lboxRAAG_);
  lboxRAAGAvail_.setRows(14);
  lboxRAAG_.setRows(14);
  // One row per move button, so that caption, hint and handler stay together. The arrows are the
  // same in every language and are not translated.
  const struct {
    web::Button& button;
    const char* caption;
    const char* hint;
    void (TfrmManageRAAG::*step)();
  } moves[] = {
      {bbtnRight_, ">", "Move selected resources to the RAAG view", &TfrmManageRAAG::bbtnRightAsyncClick},
      {bbtnAllRight_, ">>", "Move all resources to the RAAG view", &TfrmManageRAAG::bbtnAllRightAsyncClick},
      {bbtnLeft_, "<", "Remove selected resources from the RAAG view", &TfrmManageRAAG::bbtnLeftAsyncClick},
      {bbtnAllLeft_, "<<", "Remove all resources from the RAAG view", &TfrmManageRAAG::bbtnAllLeftAsyncClick},
  };
  for (const auto& move : moves) {
    move.button.setCaption(move.caption);
    move.button.setHint(TranslateText(move.hint));
    // step is copied into the handler because moves is gone when the constructor returns, long
    // before a click.
    move.button.onClick([this, step = move.step] { guarded(step); });
  }
  btnSave_.setCaption(TranslateText("Save"));
  btnSave_.setHint(TranslateText("Save changes to the current client"));
  btnSave_.onClick([this] { guarded(&TfrmManageRAAG::btnSaveClick); });
  btnOK_.setCaption(TranslateText("OK"));
  btnOK_.setHint(TranslateText("Exit"));
  btnOK_.setCssClass("q-primary");
  btnOK_.onClick([this] { guarded(&TfrmManageRAAG::btnOKClick); });
}

// A refused user is sent to the schedule before any query runs, which leaves both lists empty.
void TfrmManageRAAG::onCreate() {
  if (const auto refusal = session::dataPagesRefusal(user_.Config)) {
    alert(*refusal);
    showSchedule(session());
    return;
  }
  db::Connection& db = *user_.DB;
  const std::vector<std::string> selection = data::raagResources(db);
  std::vector<std::string> available;
  for (std::string& resource : data::allResourceNames(db)) {
    // Whole names only: Room1 stays available while Room10 is in the selection.
    if (std::find(selection.begin(), selection.end(), resource) == selection.end()) {
      // Moving the name out is fine here, as the loop does not use it again.
      available.push_back(std::move(resource));
    }
  }
  lboxRAAG_.setItems(selection);
  lboxRAAGAvail_.setItems(std::move(available));
  // The lists now match the table, so Save has nothing to write until a move.
  changed_ = false;
}

void TfrmManageRAAG::guarded(void (TfrmManageRAAG::*step)()) {
  if (const auto refusal = session::dataPagesRefusal(user_.Config)) {
    alert(*refusal);
    return;
  }
  (this->*step)();
}

// Moves one entry to the end of the other list. The text is added before the removal, because
// afterwards the index would point at the next entry: with A, B, C and index 1, B is copied and
// then removed.
void TfrmManageRAAG::moveSelected(web::ListBox& from, web::ListBox& to) {
  const int index = from.itemIndex();
  if (index < 0) return;
  to.addItem(from.items()[static_cast<std::size_t>(index)]);
  from.removeItem(index);
}

// The two lists must be different boxes, as adding to the list being walked would disturb the
// loop.
void TfrmManageRAAG::moveAll(web::ListBox& from, web::ListBox& to) {
  for (const std::string& item : from.items()) to.addItem(item);
  from.setItems({});
}

void TfrmManageRAAG::bbtnRightAsyncClick() {
  // moveSelected makes the same test, but returning here also keeps changed_ as it was when
  // nothing is selected.
  if (lboxRAAGAvail_.itemIndex() < 0) return;
  moveSelected(lboxRAAGAvail_, lboxRAAG_);
  changed_ = true;
}

void TfrmManageRAAG::bbtnLeftAsyncClick() {
  if (lboxRAAG_.itemIndex() < 0) return;
  moveSelected(lboxRAAG_, lboxRAAGAvail_);
  changed_ = true;
}

void TfrmManageRAAG::bbtnAllRightAsyncClick() {
  moveAll(lboxRAAGAvail_, lboxRAAG_);
  changed_ = true;
}

void TfrmManageRAAG::bbtnAllLeftAsyncClick() {
  moveAll(lboxRAAG_, lboxRAAGAvail_);
  changed_ = true;
}

void TfrmManageRAAG::btnSaveClick() {
  if (!changed_) return;
  try {
    // Passes the complete list, not the single moves, so an empty list is a valid selection.
    data::replaceRaag(*user_.DB, lboxRAAG_.items());
  } catch (const db::Error& error) {
    // Rolled back: the table keeps the selection it had, and a later Save tries again.
    alert(error.reason());
  }
}

// Leaves without saving: moves made since the last Save are not written.
void TfrmManageRAAG::btnOKClick() { showSchedule(session()); }

}  // namespace pages
