// The checks the configuration page runs on OK, in order, on the texts as entered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/date.h"
#include "util/locale.h"

namespace pages {

// The tabs of the configuration page, in their order.
enum class ConfigTab { kGeneral, kSecurity, kSchedule, kDateTime, kScripts, kEMail, kEmailScripts, kTerms,
                       kResourceBlocks, kBulletin };

// What the checks read, as the page holds it.
struct ConfigEntries {
  std::string interval, start, end;
  std::string sidebarPosition;             // the chosen entry's text; empty when none
  std::vector<std::string> sidebarChoices;
  std::string bookingShape;                // the chosen entry's text; empty when none
  std::vector<std::string> bookingShapeChoices;
  std::string monthsInAdvance, refreshSeconds, minColumnWidth, rowHeight;
  std::string reminderDayRange, smtpPort;
  std::string defaultFromAddress, cateringAddress, domain;
  bool defaultEndDate = true;              // when off, endDate must be a date
  std::string endDate;
};

struct ConfigRefusal {
  std::string message;
  ConfigTab tab;  // the tab to bring to the front
};

// The first failed check, or nullopt: the interval (digits, at least 1), the start and end
// times and the interval fitting between them (an end before the start lies on the next
// day), the sidebar position, the booking shape, the months, seconds, column width and row height (digits),
// the reminder range (a number, not negative), the SMTP port (digits, at most 65535), the
// sender, catering and domain addresses; last, when the default end date is off, the end
// date. Whole numbers are digits alone within their setting's declared range
// (config/settings.h); others are refused like other wrong entries.
std::optional<ConfigRefusal> CheckConfigEntries(const ConfigEntries& entries, const util::LocaleSettings& locale);

}  // namespace pages
