// The start-up summary of the loaded configuration.
#include "app/summary.h"

#include "config/config.h"
#include "util/ascii.h"
#include "util/locale.h"

namespace app {

namespace {

// Turns a loaded configuration into the block of text shown on the console at start.
// printConfigurationSummary only reads the object, so the settings must be loaded before the call,
// or the block shows the constructor's defaults. The database URL passes through redactedUrl on
// its way to the stream, and of the mail password only its presence is printed.
const char* yesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

std::string redactedUrl(std::string_view url) {
  std::string out(url);
  const std::size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    // Without a '/', '?' or '#' the search answers npos, the largest size_t, so min falls back to
    // the end of the text.
    const std::size_t end = std::min(out.find_first_of("/?#", start), out.size());
    const std::size_t at = out.rfind('@', end);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // The name is matched anywhere, so a longer parameter name that ends in it is covered too.
  // Resuming at key + 1 moves past each match, which ends the loop although the name itself stays
  // in the text.
  for (std::size_t key = util::findNoCase(out, "password="); key != std::string::npos;
       key = util::findNoCase(out, "password=", key + 1)) {
    // 9 is the length of "password=". The value runs to the next '&' or space, so
    // "password=abc&x=1" becomes "password=***&x=1"; an empty value also shows as "***".
    const std::size_t valueStart = key + 9;
    const std::size_t valueEnd = std::min(out.find_first_of("& ", valueStart), out.size());
    out.replace(valueStart, valueEnd - valueStart, "***");
  }
  return out;
}

void printConfigurationSummary(std::ostream& out, const config::TConfig& config,
                               const std::vector<std::filesystem::path>& seededFiles) {
  // When this is empty, the database line names PL.sqlite in the data folder instead of a server.
  const std::string& url = config.databaseUrl();
  out << "Quorval Web\n"
      << "  home:            " << config.ProgramFolder.string() << "\n"
      << "  data folder:     " << config.DataFolder.string() << "\n"
      << "  reports folder:  " << config.ReportsFolder.string() << "\n"
      << "  documents:       " << config.DocumentsFolder.string() << "\n"
      << "  settings file:   " << config.MainIniFile.string()
      << (std::filesystem::exists(config.MainIniFile) ? "" : " (missing: defaults in use)") << "\n"
      << "  error log:       " << config.ErrorLogFile().string() << "\n"
      << "  first-start files copied: " << seededFiles.size() << "\n"
      << "  database:        "
      << (url.empty() ? "SQLite " + (config.DataFolder / "PL.sqlite").string() : "PostgreSQL " + redactedUrl(url))
      << "\n"
      << "  day:             " << util::formatTime(config.StartTime, config.locale) << " to "
      << util::formatTime(config.EndTime, config.locale) << ", slots of " << config.Interval << " minutes"
      << (config.DayWrapsMidnight ? ", past midnight" : "") << "\n"
      << "  series end:      " << util::formatDate(config.DefaultRecurEndDate(), config.locale) << "\n"
      << "  view:            " << config.GridState << ", booking approval " << yesNo(config.RequireBookingApproval)
      << ", double booking " << yesNo(config.AllowDoubleBooking) << ", past booking "
      << yesNo(config.AllowPastBooking) << "\n"
      << "  terms:           " << config.ResourceTerm << ", " << config.TopicTerm << ", " << config.NotesTerm << ", "
      << config.ContactTerm << ", " << config.ExtensionTerm << ", " << config.EquipmentTerm << ", "
      << config.CateringTerm << "\n"
      << "  mail:            " << config.Mail.HostAddress << ":" << config.Mail.SMTPPort
      << (config.Mail.EMailPassword.empty() ? "" : " (password set)") << "\n"
      << "  locale:          dates " << config.locale.shortDateFormat << ", times " << config.locale.shortTimeFormat
      << (config.UseTwentyFourHourClock ? " (24-hour)" : " (12-hour)") << ", decimal '"
      << config.locale.decimalSeparator << "'\n";
}

}  // namespace app
