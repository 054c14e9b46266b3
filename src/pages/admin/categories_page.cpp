// The categories page: its fields and checks over the shared record pattern.
#include "pages/admin/categories_page.h"

#include "data/lists.h"
#include "pages/admin/record_styles.h"
#include "session/user_session.h"
#include "util/translate.h"

namespace pages {

// Describes the Category table to RecordPage, which does the loading, locking and saving. The
// constructor names the key and adds the one detail field; RecordPage calls the two overrides
// later, to fill the pull-down and before Save.
TfrmManageCategories::TfrmManageCategories(UserSessionState& state)
    : RecordPage(state, {{"Categories", "Category"}, "Category", "cboCategory", "edtCategory", 15, "client"},
                 kListStyleWithKeyBox) {
  setTitle(util::TranslateText("Manage Categories"));
  setHeading(title());
  addTextField("Description:", "edtDescription", "Description", 50);
  addNote(kRenameNote);
}

std::vector<std::string> TfrmManageCategories::keyList() { return data::CategoryList(*user().DB); }

// An empty key is the only refusal, so the description may stay empty.
std::optional<std::string> TfrmManageCategories::saveRefusal() { return keyMissing(); }

}  // namespace pages
