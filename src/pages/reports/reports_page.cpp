// The reports page: its controls, the template choice and the preview.
#include "pages/reports/reports_page.h"

#include "data/lists.h"
#include "data/resource_list.h"
#include "pages/navigation.h"
#include "pages/user_session_state.h"
#include "reports/report.h"
#include "reports/report_files.h"
#include "reports/report_preview.h"
#include "reports/template_parser.h"
#include "session/user_session.h"
#include "util/files.h"
#include "util/translate.h"
#include "web/session.h"

namespace pages {

using util::TranslateText;

namespace {

// The date boxes' pattern: the short date format in the letters the date field knows.
std::string dateFieldFormat(const util::LocaleSettings& locale) {
  std::string format;
  for (char c : locale.shortDateFormat) {
    // Adding 32 turns an ASCII capital into its small letter, as 'M' (77) into 'm' (109).
    if (c == 'M' || c == 'D' || c == 'Y') c = static_cast<char>(c + 32);
    // A '/' in the pattern stands for the locale's separator: "M/d/yyyy" with '.' becomes
    // "m.d.yyyy".
    format += c == '/' ? locale.dateSeparator : c;
  }
  return format;
}

}  // namespace

// Sets only what needs no configuration or database: hints, handlers and default captions.
// onCreate fills the lists and replaces some of these captions. The resource is kept in a member
// because its box has no entries yet.
TfrmReports::TfrmReports(UserSessionState& state, std::string resource)
    : web::Page(state), user_(state.user()), preselectedResource_(std::move(resource)) {
  setTitle(TranslateText("Reports"));
  setHeading(title());
  const std::pair<web::ImageButton*, const char*> hints[] = {
      {&btnPreview_, "Preview report"},  {&btnSchedule_, "Return to schedule"}, {&btnOptions_, "set configuration options"},
      {&btnData_, "Manage data"},        {&IWImageFile1_, "Get help"},          {&btnClose_, "Logout"}};
  for (const auto& [button, hint] : hints) button->setHint(TranslateText(hint));
  btnPreview_.onClick([this] { btnPreviewClick(); });
  btnSchedule_.onClick([this] { btnScheduleClick(); });
  btnOptions_.onClick([this] { btnOptionsClick(); });
  btnData_.onClick([this] { btnDataClick(); });
  IWImageFile1_.onClick([this] { IWImageFile1Click(); });
  btnClose_.onClick([this] { btnCloseClick(); });

  rgnFilters_.setCaption(TranslateText("Filters"));
  lblRoom_.setCaption(TranslateText("Resource:")).setFor(cboRoom_);
  lblFrom_.setCaption(TranslateText("From:")).setFor(dedtFrom_);
  lblTo_.setCaption(TranslateText("To:")).setFor(dedtTo_);
  lblCategory_.setCaption(TranslateText("Category:")).setFor(cboCategory_);
  lblContact_.setCaption(TranslateText("Contact:")).setFor(cboContact_);
  rgSort_.setCaption(TranslateText("Sort By"));
  // The order is fixed: btnPreviewClick casts the chosen index to data::ReportSort, and onCreate
  // overwrites entries 0, 2 and 4 with the configured terms.
  rgSort_.setItems({TranslateText("Resource"), TranslateText("Date"), TranslateText("Contact"),
                    TranslateText("Start Time"), TranslateText("Topic")});
  rgReport_.setCaption(TranslateText("Choose Report")).onClick([this] { rgReportClick(); });
  StatusBar1_.setCaption(TranslateText("Status:"));
}

void TfrmReports::onCreate() {
  const config::TConfig& config = user_.Config;
  // With no configured term, the translated "Resource:" from the constructor stays, and so does
  // the first sort entry below.
  if (!config.ResourceTerm.empty()) {
    lblRoom_.setCaption(config.ResourceTerm + ":");
  }
  lblContact_.setCaption(config.ContactTerm + ":");
  // Works on a copy of the items and sets it back whole. Entries 1 and 3, the date and the start
  // time, keep their translated names.
  std::vector<std::string> sorts = rgSort_.items();
  if (!config.ResourceTerm.empty()) sorts[0] = config.ResourceTerm;
  sorts[2] = config.ContactTerm;
  sorts[4] = config.TopicTerm;
  rgSort_.setItems(std::move(sorts));
  rgSort_.setItemIndex(0);

  rgReport_.setItems(reports::ListReportTemplates(config.ReportsFolder));
  // The index is -1 when the folder yields no template, which rgReportClick and btnPreviewClick
  // both test for.
  rgReport_.setItemIndex(rgReport_.items().empty() ? -1 : 0);

  std::vector<std::string> categories = data::CategoryList(*user_.DB);
  categories.push_back(TranslateText("All"));
  cboCategory_.setItems(std::move(categories));
  // "All" was appended last, so the last index selects it: three categories make four entries, and
  // index 3 is chosen. The contacts below work the same way.
  cboCategory_.setItemIndex(static_cast<int>(cboCategory_.items().size()) - 1);
  std::vector<std::string> contacts = data::ContactList(*user_.DB);
  contacts.push_back(TranslateText("All"));
  cboContact_.setItems(std::move(contacts));
  cboContact_.setItemIndex(static_cast<int>(cboContact_.items().size()) - 1);

  data::ResourceListRequest request;
  request.withBlocks = config.EnableBlocks;
  request.category = TranslateText("All");
  request.extraEntry = TranslateText("All Resources");
  request.date = user_.SessionDate;
  cboRoom_.setItems(data::ResourceList(*user_.DB, config, request));
  // Chosen only now that the box has its entries.
  cboRoom_.setText(preselectedResource_);

  // Both boxes get the same text, so the range starts out as the single session date.
  const std::string today = util::formatDate(user_.SessionDate, config.locale);
  for (web::DateField* box : {&dedtFrom_, &dedtTo_}) {
    box->setDateFormat(dateFieldFormat(config.locale));
    box->setText(today);
  }
}

// Lets the template decide which filters apply: it loads the chosen file, derives the switches
// from the text of its "SQL" variable, and keeps them in enabled_ for the preview as well as for
// the controls.
void TfrmReports::rgReportClick() {
  // With nothing chosen there is no file name to build, and the switches stay as they were.
  if (rgReport_.itemIndex() < 0) return;
  const auto file = user_.Config.ReportsFolder / (rgReport_.text() + std::string(reports::kTemplateExtension));
  const reports::Report report = reports::Report::load(file);
  enabled_ = data::reportFilterSwitchesFor(report.variableText("SQL"));
  applyFilterSwitches();
}

// One switch governs both date boxes, so From and To are enabled or disabled together.
void TfrmReports::applyFilterSwitches() {
  cboRoom_.setEnabled(enabled_.resource);
  cboCategory_.setEnabled(enabled_.category);
  cboContact_.setEnabled(enabled_.contact);
  dedtFrom_.setEnabled(enabled_.dates);
  dedtTo_.setEnabled(enabled_.dates);
}

// Copies the controls as they stand, without checking them here. RunReportPreview answers with
// messages, a PDF, or both, and each is handled on its own.
void TfrmReports::btnPreviewClick() {
  reports::ReportChoice choice;
  choice.templateName = rgReport_.itemIndex() < 0 ? std::string() : rgReport_.text();
  choice.resource = cboRoom_.text();
  choice.category = cboCategory_.text();
  choice.contact = cboContact_.text();
  choice.fromText = dedtFrom_.text();
  choice.toText = dedtTo_.text();
  // No selection is index -1, which max raises to 0, the first sort entry.
  choice.sort = static_cast<data::ReportSort>(std::max(0, rgSort_.itemIndex()));
  // The texts of disabled boxes were copied above too, so the switches go along to tell which
  // filters the template allows.
  choice.enabled = enabled_;
  const reports::PreviewResult result =
      reports::RunReportPreview(user_, choice, reports::reportFilesFolder(user_.environment().home));
  for (const std::string& message : result.messages) alert(message);
  // The file is this session's: served to it alone and deleted when the session ends.
  if (result.pdf) openWindow(session().publishFile(*result.pdf, "application/pdf"));
}

void TfrmReports::btnScheduleClick() { showSchedule(session()); }

// Passes the page itself, since a refusal is alerted here and the report choices then stay on
// screen.
void TfrmReports::btnOptionsClick() { showOptions(*this); }

// With no second argument, this opens the data manager.
void TfrmReports::btnDataClick() { showDataPage(*this); }

void TfrmReports::btnCloseClick() { endSession(TranslateText("Goodbye!")); }

void TfrmReports::IWImageFile1Click() { openWindow("/Files/reporting.html"); }

}  // namespace pages
