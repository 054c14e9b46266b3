// The reports page's preview, from the chosen template to the PDF file.
#include "reports/report_preview.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "db/error.h"
#include "engine/expansion_drivers.h"
#include "reports/currency.h"
#include "reports/dataset.h"
#include "reports/functions.h"
#include "reports/report.h"
#include "reports/template_parser.h"
#include "session/user_session.h"
#include "util/ascii.h"
#include "util/sql_clause.h"
#include "util/translate.h"

namespace reports {
namespace {

namespace fs = std::filesystem;
using engine::kMaxReportRows;
using util::TranslateText;

// Lists the templates of a folder and turns a user's choices into a PDF. A preview first checks
// the choices and returns with a message when one is refused, before it changes the session's
// queries or schedule engine. It then filters the template's query, runs the expansion when
// needed, sets variables, sorts and opens the query, and exports the rows. The order matters: the
// expansion has to come before the opening of a query that reads its rows, and the query is closed
// only after its dataset has been taken.
bool isAll(const std::string& choice) { return choice.empty() || choice == TranslateText("All"); }
bool isAllResources(const std::string& choice) {
  return choice.empty() || choice == TranslateText("All Resources");
}

// A new empty file "PLW<number>.pdf" no other preview can have taken.
fs::path newReportFile(const fs::path& folder) {
  fs::create_directories(folder);
  // One generator per thread, seeded on first use, so concurrent sessions need no lock here.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path file = folder / ("PLW" + std::to_string(random() % 1'000'000'000'000ULL) + ".pdf");
    // O_EXCL makes the call fail when the name exists, so testing and taking the name are one
    // step. Mode 0600 keeps the file to the server's account.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return file;
    }
  }
  // Any failure to open uses up an attempt, so a folder without write permission also ends here
  // after 100 tries.
  throw std::runtime_error("could not make a new report file in " + folder.string());
}

// The text of `sql` with every "MEMORY bookingtmp" (any case) made "bookingtmp".
std::string withoutMemoryPrefix(std::string sql) {
  constexpr std::string_view kMemory = "memory bookingtmp";
  for (std::size_t at = util::findNoCase(sql, kMemory); at != std::string::npos;
       at = util::findNoCase(sql, kMemory, at)) {
    // Only the prefix goes, and the search resumes at the same place: in "FROM MEMORY bookingtmp
    // b" the match is at 5 and "FROM bookingtmp b" remains.
    sql.erase(at, 7);  // "MEMORY "
  }
  return sql;
}

std::string byText(data::ReportSort sort) {
  switch (sort) {
    case data::ReportSort::kResource:
      return TranslateText("by Resource");
    case data::ReportSort::kDate:
      return TranslateText("by Date");
    case data::ReportSort::kContact:
      return TranslateText("by Contact");
    case data::ReportSort::kStartTime:
      return TranslateText("by StartTime");
    // Topic shares the return after the switch, which also covers a value outside the enumeration.
    case data::ReportSort::kTopic:
      break;
  }
  return TranslateText("by Topic");
}

}  // namespace

std::vector<std::string> ListReportTemplates(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error code form makes a folder that cannot be examined give an empty list instead of an
  // exception.
  if (!fs::is_directory(folder, error)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string fileName = entry.path().filename().string();
    if (!util::equalsNoCase(entry.path().extension().string(), kTemplateExtension)) continue;
    const std::string name = fileName.substr(0, fileName.size() - kTemplateExtension.size());
    // The test is case-sensitive: "rInvoice" is left out, "Report" is listed.
    if (name.empty() || name.front() == 'r') continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

PreviewResult RunReportPreview(session::TIWUserSession& session, const ReportChoice& choice,
                               const fs::path& outputFolder) {
  PreviewResult result;
  if (choice.templateName.empty()) {
    result.messages.push_back(TranslateText("There are no reports to print."));
    return result;
  }
  const util::LocaleSettings& locale = session.Config.locale;
  const auto from = util::parseDate(util::trimBlanks(choice.fromText), locale);
  const auto to = util::parseDate(util::trimBlanks(choice.toText), locale);
  // From is checked before To, and only the first unreadable date is reported, with the text as
  // the user typed it.
  for (const auto& [date, text] : {std::pair{from, choice.fromText}, std::pair{to, choice.toText}}) {
    if (!date) {
      std::string message = TranslateText("'%s' is not a valid date");
      const std::size_t at = message.find("%s");
      // A translation without "%s" is shown as it is, without the typed text.
      if (at != std::string::npos) message.replace(at, 2, text);
      result.messages.push_back(std::move(message));
      return result;
    }
  }
  // Both dates hold a value from here on. Equal dates pass and make a report of one day.
  if (*to < *from) {
    result.messages.push_back(TranslateText("The From date should be earlier than the To date."));
    return result;
  }
  // Both end dates count: 1 May to 3 May is a difference of 2 but covers 3 days, so a difference
  // equal to the limit is already one day too long.
  if (choice.enabled.dates && from->daysUntil(*to) >= engine::kMaxReportDays) {
    result.messages.push_back(TranslateText("A report covers at most") + " " + std::to_string(engine::kMaxReportDays) +
                              " " + TranslateText("days; choose a shorter period."));
    return result;
  }
  const fs::path file = session.Config.ReportsFolder / (choice.templateName + std::string(kTemplateExtension));
  if (!fs::exists(file)) {
    result.messages.push_back(TranslateText("Missing report file: ") + file.string() + ".");
    return result;
  }

  // Preparing the template.
  Report report = Report::load(file);
  std::string sql = report.variableText("SQL");
  session.qryReport.close();
  const bool schedule = report.variableInteger("Schedule") != 0;
  const bool attendees = report.variableInteger("Attendee") != 0;
  // A schedule template without its own query reads the expanded bookings directly.
  if (schedule && sql.empty()) sql = "SELECT * FROM bookingtmp";
  const bool allResources = isAllResources(choice.resource);
  bool cut = false;  // rows were left out at the row limit
  if (!sql.empty()) {
    data::ReportFilterChoice filters;
    filters.enabled = choice.enabled;
    // The filters take an empty text for "all", while the expansion request below takes the
    // translated word, so the same choice is converted twice.
    filters.resource = allResources ? "" : choice.resource;
    filters.category = isAll(choice.category) ? "" : choice.category;
    filters.contact = isAll(choice.contact) ? "" : choice.contact;
    filters.from = *from;
    filters.to = *to;
    filters.userKey = session.Config.LoginID;
    sql = util::AddCondition(sql, data::reportFilterCondition(session.DB->dialect(), sql, filters));
  }
  // The expansion also runs when there is no query at all; a query that does not mention
  // bookingtmp skips it.
  if (sql.empty() || util::findNoCase(sql, "bookingtmp") != std::string::npos) {
    engine::TSchedule& engine = *session.Schedule;
    // The engine belongs to the session, so the contact is assigned on each run, also when empty;
    // otherwise an earlier preview's contact would still apply.
    engine.ContactFilter = isAll(choice.contact) ? "" : choice.contact;
    engine::ExpansionRequest request;
    request.resource = allResources ? TranslateText("All Resources") : choice.resource;
    request.category = isAll(choice.category) ? TranslateText("All") : choice.category;
    request.withAttendees = attendees;
    request.first = *from;
    request.last = *to;
    request.rowLimit = kMaxReportRows;
    const engine::ExpansionOutcome outcome = engine::RunExpansion(engine, request);
    if (!outcome.any) return result;
    cut = outcome.cut;
  }

  const std::string fromText = util::formatDate(*from, locale);
  const std::string toText = util::formatDate(*to, locale);
  if (!allResources) {
    report.setVariable("varLabHeading", db::Value(TranslateText("Bookings for resource") + " " + choice.resource + " " +
                                                  TranslateText("from") + " " + fromText + " " + TranslateText("to") +
                                                  " " + toText));
    report.setVariable("HideResource", db::Value(false));
  } else {
    report.setVariable("varLabHeading", db::Value(TranslateText("Bookings for all resources from") + " " + fromText +
                                                  " " + TranslateText("to") + " " + toText));
    report.setVariable("HideResource", db::Value(true));
  }
  report.setObjectVisible("lblResource", allResources);
  report.setObjectVisible("txtResource", allResources);
  report.setVariable("varSiteName", db::Value(std::string()));

  const data::ReportOrdering ordering = data::reportSortOrder(sql, choice.sort, schedule);
  sql = ordering.sql;
  if (!ordering.groupColumn.empty()) {
    // The group has to follow the column the rows are sorted by, or one group would be split into
    // several. A group column named Topic gives the expression Main."Topic".
    report.setGroupCondition("GroupHeader1", "Main.\"" + ordering.groupColumn + "\"");
    result.groupColumn = ordering.groupColumn;
  }
  report.setVariable("varLabBy", db::Value(byText(choice.sort)));
  report.setVariable("varCurrencyStr", db::Value(serverCurrencySymbol()));
  if (!sql.empty()) {
    sql = withoutMemoryPrefix(sql);
    session.qryReport.setSql(sql);
    try {
      if (session.qryReport.openAtMost(kMaxReportRows)) cut = true;
    } catch (const db::Error& error) {
      result.messages.push_back(error.what());
    }
  }
  result.sql = sql;
  // The flag is set by either limit, the expansion's or the query's, so the user gets one message
  // even when both were reached.
  if (cut) {
    result.messages.push_back(TranslateText("The report shows only its first") + " " + std::to_string(kMaxReportRows) +
                              " " + TranslateText("rows; choose a shorter period or fewer resources."));
  }

  // Running the report.
  const FunctionLibrary functions(locale, serverCurrencySymbol(), &session.ReportFunctions);
  const Dataset main = Dataset::fromQuery(session.qryReport);
  const Dataset sub = Dataset::fromQuery(session.qrySubReport);
  session.qryReport.close();
  // The file is made only now, so the returns and exceptions above leave no empty file behind.
  const fs::path pdf = newReportFile(outputFolder);
  try {
    result.pages = report.exportPdf(main, sub, functions, pdf);
  } catch (...) {
    // The error code keeps a failed removal from replacing the exception that is being passed on.
    std::error_code ignored;
    fs::remove(pdf, ignored);
    throw;
  }
  // Set only after the export succeeded, so a result with a path has a finished file.
  result.pdf = pdf;
  return result;
}

}  // namespace reports
