// The three ways the record pages differ in the shared pattern, and their common note.
#pragma once

#include "pages/admin/record_page.h"

namespace pages {

// Categories, contacts and status values: editable on opening, read-only while locked,
// details freed once a new key is typed.
inline constexpr RecordPageStyle kListStyle{.lockByReadOnly = true,
                                            .lockUntilKeyLeft = true,
                                            .emptyKeyLoadsNothing = false,
                                            .saveEnablesDelete = false,
                                            .loadFillsKeyBox = false,
                                            .openUnlocked = true};
inline constexpr RecordPageStyle kListStyleWithKeyBox{.lockByReadOnly = true,
                                                      .lockUntilKeyLeft = true,
                                                      .emptyKeyLoadsNothing = false,
                                                      .saveEnablesDelete = false,
                                                      .loadFillsKeyBox = true,
                                                      .openUnlocked = true};
// Resources: disabled while locked, details freed once a new key is typed.
inline constexpr RecordPageStyle kResourceStyle{.lockByReadOnly = false,
                                                .lockUntilKeyLeft = true,
                                                .emptyKeyLoadsNothing = true,
                                                .saveEnablesDelete = true,
                                                .loadFillsKeyBox = false,
                                                .openUnlocked = false};
// Logins and topics: disabled while locked, every field free at once after New.
inline constexpr RecordPageStyle kItemStyle{.lockByReadOnly = false,
                                            .lockUntilKeyLeft = false,
                                            .emptyKeyLoadsNothing = true,
                                            .saveEnablesDelete = true,
                                            .loadFillsKeyBox = false,
                                            .openUnlocked = false};

// Names link the records: renaming or deleting one here never reaches what names it.
inline constexpr const char* kRenameNote =
    "Renaming or deleting an entry changes this list only: bookings and other records keep the name they hold.";

}  // namespace pages
