// The configuration page's checks and their messages.
#include "pages/config/config_checks.h"

#include <algorithm>
#include <cmath>

#include "config/settings.h"
#include "data/mail_address.h"
#include "util/text.h"
#include "util/translate.h"

namespace pages {

using util::TranslateText;

namespace {

// Runs the configuration page's entries through a fixed chain of checks and stops at the first
// failure, returning its message and the tab that holds the field. Nothing is stored: parsed
// values serve the tests and are dropped. Whole numbers are measured by the setting named through
// a pointer to member, so their limits are not repeated here. The order of the checks decides
// which of several wrong entries is reported.
constexpr std::int64_t kMillisPerDay = 24LL * 60 * 60 * 1000;

ConfigRefusal refuse(std::string message, ConfigTab tab) { return {std::move(message), tab}; }

std::string notValidTime(const std::string& text) { return "'" + text + "' " + TranslateText("is not a valid time"); }

}  // namespace

std::optional<ConfigRefusal> CheckConfigEntries(const ConfigEntries& e, const util::LocaleSettings& locale) {
  const std::string badInterval = e.interval + TranslateText(" is not a valid schedule interval.");
  // The value is kept, unlike those of the later whole numbers, because the length of the day is
  // compared with it below; both tests refuse with the same text.
  const auto interval = config::TypedWholeNumber(&config::TConfig::Interval, e.interval);
  if (!interval) return refuse(badInterval, ConfigTab::kDateTime);

  const auto start = util::parseTime(e.start, locale);
  if (!start) return refuse(notValidTime(e.start), ConfigTab::kDateTime);
  const auto end = util::parseTime(e.end, locale);
  if (!end) return refuse(notValidTime(e.end), ConfigTab::kDateTime);
  // A day that ends before it starts runs past midnight.
  std::int64_t span = end->millis() - start->millis();
  // From 22:00 to 06:00 the difference is -16 hours, and adding 24 gives 8. Equal times give 0 and
  // are not shifted, so they leave no room for an interval.
  if (span < 0) span += kMillisPerDay;
  // The span is rounded to whole minutes: 9:00:00 to 9:59:59 counts as 60, so an interval of 60
  // still fits.
  if (std::llround(static_cast<double>(span) / 60000.0) < *interval) return refuse(badInterval, ConfigTab::kDateTime);

  if (std::find(e.sidebarChoices.begin(), e.sidebarChoices.end(), e.sidebarPosition) == e.sidebarChoices.end()) {
    return refuse(e.sidebarPosition + TranslateText(" is not a valid sidebar position."), ConfigTab::kSchedule);
  }
  if (std::find(e.bookingShapeChoices.begin(), e.bookingShapeChoices.end(), e.bookingShape) ==
      e.bookingShapeChoices.end()) {
    return refuse(e.bookingShape + TranslateText(" is not a valid booking shape."), ConfigTab::kSchedule);
  }
  if (!config::TypedWholeNumber(&config::TConfig::AllowBookingXMonthsInAdvance, e.monthsInAdvance)) {
    return refuse(e.monthsInAdvance + TranslateText(" is not a valid number of months."), ConfigTab::kDateTime);
  }
  if (!config::TypedWholeNumber(&config::TConfig::RefreshRate, e.refreshSeconds)) {
    return refuse(e.refreshSeconds + TranslateText(" is not a valid number of seconds."), ConfigTab::kDateTime);
  }
  if (!config::TypedWholeNumber(&config::TConfig::MinColWidth, e.minColumnWidth)) {
    return refuse(e.minColumnWidth + TranslateText(" is not a valid Minimum Column Width."), ConfigTab::kSchedule);
  }
  if (!config::TypedWholeNumber(&config::TConfig::MinRowHeight, e.rowHeight)) {
    return refuse(e.rowHeight + TranslateText(" is not a valid Minimum Row Height."), ConfigTab::kSchedule);
  }
  const auto range = util::parseDecimal(e.reminderDayRange, locale);
  // isfinite is needed for NaN as well as infinity: any comparison with NaN is false, so it would
  // pass the test for negative numbers.
  if (!range || !std::isfinite(*range) || *range < 0) {
    return refuse(e.reminderDayRange + TranslateText(" is not a valid number of days."), ConfigTab::kEMail);
  }
  if (!config::TypedWholeNumber(&config::TMail::SMTPPort, e.smtpPort)) {
    return refuse(e.smtpPort + " " + TranslateText("is not a valid SMTP port."), ConfigTab::kEMail);
  }
  if (!e.defaultFromAddress.empty() && !data::IsValidEMailAddress(e.defaultFromAddress)) {
    return refuse(TranslateText("The entered default email address is not a valid email address."), ConfigTab::kEMail);
  }
  if (!e.cateringAddress.empty() && !data::IsValidEMailAddress(e.cateringAddress)) {
    return refuse(TranslateText("The entered catering email address is not a valid email address."),
                  ConfigTab::kEMail);
  }
  // The domain is judged by completing it to a whole address with "test" in front, so it has to
  // bring its own @ sign. Empty means no domain and passes.
  if (!e.domain.empty() && !data::IsValidEMailAddress("test" + e.domain)) {
    return refuse(TranslateText("The entered email domain name is not valid."), ConfigTab::kEMail);
  }
  // Text left in the end date field is not judged while the default end date is on.
  if (!e.defaultEndDate && !util::parseDate(e.endDate, locale)) {
    return refuse("'" + e.endDate + "' " + TranslateText("is not a valid date"), ConfigTab::kDateTime);
  }
  return std::nullopt;
}

}  // namespace pages
