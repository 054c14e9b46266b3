// The preview of the reports page: the templates it lists, and turning the chosen template
// and filters into a PDF (dates checked, the template's query filtered and sorted, bookings
// expanded into the session's scratch rows when the query reads them, variables set).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/report_sql.h"

namespace session {
class TIWUserSession;
}

namespace reports {

// The templates in `folder` as the reports page lists them: file names with the template
// extension, without it, sorted by name, leaving out names that start with a lower-case "r"
// (templates other templates use). Empty for a missing folder.
std::vector<std::string> ListReportTemplates(const std::filesystem::path& folder);

// What the user chose on the reports page.
struct ReportChoice {
  std::string templateName;  // as listed; empty when the folder holds none
  std::string resource;      // a resource or block; empty or "All Resources" for all
  std::string category;      // a category; "All" (or empty) for every one
  std::string contact;       // a contact; "All" (or empty) for every one
  std::string fromText;      // the From and To boxes as typed
  std::string toText;
  data::ReportSort sort = data::ReportSort::kResource;
  data::ReportFilterSwitches enabled;  // the filters the chosen template allows
};

struct PreviewResult {
  std::vector<std::string> messages;         // to show the user, in order
  std::optional<std::filesystem::path> pdf;  // the report, when one was made
  int pages = 0;
  std::string sql;          // the query the report ran (empty when it had none)
  std::string groupColumn;  // what GroupHeader1 was grouped by; empty when left alone
};

// Makes the report of `choice` into a new file "PLW<number>.pdf" in `outputFolder`
// (created when missing), which the caller then owns. Refusals come back as messages
// with no file: no template, a date that cannot be read, To before From, a period longer
// than engine::kMaxReportDays (when the template uses the dates), a missing template file.
// A report keeps at most engine::kMaxReportRows rows (of the expansion and of its query),
// the earliest first, and says so in a message when it left rows out. A report of expanded
// bookings for which the expansion found nothing ends without a file and without a message.
// An error of the report query is a message, and the report is made with the rows it then
// holds. Leaves qryReport closed.
// Throws TemplateError for a broken template and std::runtime_error when the file cannot
// be written.
PreviewResult RunReportPreview(session::TIWUserSession& session, const ReportChoice& choice,
                               const std::filesystem::path& outputFolder);

}  // namespace reports
