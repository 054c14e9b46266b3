// TfrmReports: pick a report template, set the filters and the sort order, and receive the
// report as a PDF in a new browser window.
#pragma once

#include <string>

#include "data/report_sql.h"
#include "web/controls.h"
#include "web/page.h"

namespace session {
class TIWUserSession;
}

namespace pages {

class UserSessionState;

class TfrmReports final : public web::Page {
 public:
  // `resource`: the resource chosen when the page opens (the schedule's current one, from
  // its menu); empty chooses none, which reports all resources.
  explicit TfrmReports(UserSessionState& state, std::string resource = {});
  // IWAppFormCreate: the captions of the configured terms, the templates (the first
  // chosen), the category, contact and resource lists, the session date in both date boxes.
  void onCreate() override;

 private:
  void rgReportClick();
  void btnPreviewClick();
  void btnScheduleClick();
  void btnOptionsClick();
  void btnDataClick();
  void btnCloseClick();
  void IWImageFile1Click();
  void applyFilterSwitches();

  session::TIWUserSession& user_;
  std::string preselectedResource_;
  // The filters the chosen template allows; all until a template is clicked.
  data::ReportFilterSwitches enabled_;

  web::Region& rgnTools_ = add<web::Region>("rgnTools", web::Region::Layout::kToolbar);
  web::ImageButton& btnPreview_ = rgnTools_.add<web::ImageButton>("btnPreview", "./Files/preview.gif");
  web::ImageButton& btnSchedule_ = rgnTools_.add<web::ImageButton>("btnSchedule", "./Files/schedule.gif");
  web::ImageButton& btnOptions_ = rgnTools_.add<web::ImageButton>("btnOptions", "./Files/config.gif");
  web::ImageButton& btnData_ = rgnTools_.add<web::ImageButton>("btnData", "./Files/datamgr.gif");
  web::ImageButton& IWImageFile1_ = rgnTools_.add<web::ImageButton>("IWImageFile1", "./Files/help.gif");
  web::ImageButton& btnClose_ = rgnTools_.add<web::ImageButton>("btnClose", "./Files/logout.gif");

  web::Region& rgnBody_ = add<web::Region>("rgnBody", web::Region::Layout::kRow);
  web::Region& rgnFilters_ = rgnBody_.add<web::Region>("rgnFilters", web::Region::Layout::kForm);
  web::Label& lblRoom_ = rgnFilters_.add<web::Label>("lblRoom");
  web::ComboBox& cboRoom_ = rgnFilters_.add<web::ComboBox>("cboRoom");
  web::Label& lblFrom_ = rgnFilters_.add<web::Label>("lblFrom");
  web::DateField& dedtFrom_ = rgnFilters_.add<web::DateField>("dedtFrom");
  web::Label& lblTo_ = rgnFilters_.add<web::Label>("lblTo");
  web::DateField& dedtTo_ = rgnFilters_.add<web::DateField>("dedtTo");
  web::Label& lblCategory_ = rgnFilters_.add<web::Label>("lblCategory");
  web::ComboBox& cboCategory_ = rgnFilters_.add<web::ComboBox>("cboCategory");
  web::Label& lblContact_ = rgnFilters_.add<web::Label>("lblContact");
  web::ComboBox& cboContact_ = rgnFilters_.add<web::ComboBox>("cboContact");
  web::RadioGroup& rgSort_ = rgnBody_.add<web::RadioGroup>("rgSort");
  web::RadioGroup& rgReport_ = rgnBody_.add<web::RadioGroup>("rgReport");
  web::Label& StatusBar1_ = add<web::Label>("StatusBar1");
};

}  // namespace pages
