// TConfig: one session's settings, folder paths and template texts, loaded from the
// settings files of the home's Data folder and written back by the configuration page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/mail.h"
#include "config/templates.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/locale.h"

namespace config {

class IniFile;

// The end of recurring bookings while "DefaultEndDate" is on, and the default of
// "EndDate": far enough ahead that a fresh install's series do recur.
inline constexpr util::Date kBuiltInRecurEndDate{73050};  // 2099-12-31

inline constexpr std::string_view kMainIniName = "Plenara.Ini";
inline constexpr std::string_view kErrorLogName = "PlenaraErrors.log";

// Not thread-safe: each session owns one and uses it from one request at a time.
// Failures while reading or writing the settings files never escape the operations
// below: each is appended as one line to the error log, and the values not yet read
// keep their defaults (or previous values).
class TConfig {
 public:
  // `programFolder` is the home; `clock` gives "now" and "today" and must outlive this
  // object; `processLocale` is what the [Locale] section overrides key by key.
  TConfig(std::filesystem::path programFolder, const util::Clock& clock,
          util::LocaleSettings processLocale = util::LocaleSettings::fromProcessLocale());

  // The whole load at session start: folders, database password, defaults, options,
  // the moves of files left by older installations, literals and the date format.
  void LoadSettings();
  // Sets DataFolder; reads and unscrambles "DBPassword" of the documents settings file.
  void ReadDatabasePassword();
  // Scrambles DatabasePassword into the documents settings file (owner-only mode).
  void WriteDatabasePassword();
  // Reads GridState and LastRoom of section "Defaults".
  void ReadDefaults();
  // Reads the main settings file and the template files, but only when the file's time
  // stamp is later than LoadedStamp (a missing file counts as changed now).
  void ReadOptions();
  // Writes the settings back to the main settings file (owner-only mode: it holds the
  // mail password) and the two schedule item templates. A file that cannot be written is
  // logged in the error log and the others are still written; returns the first such
  // failure, empty when everything was written.
  std::string SaveOptions();
  // kBuiltInRecurEndDate while DefaultEndDate is on, else EndDate.
  util::Date DefaultRecurEndDate() const;
  // Sets StartTime and EndTime and the values derived from them (DayStartHour,
  // DayWrapsMidnight), as the configuration page stores a new day.
  void SetDayTimes(util::Time start, util::Time end);

  // Appends one line to the error log in the Data folder; when the log cannot be
  // written the operator is told. Line breaks in `message` become spaces.
  void AppendErrorLog(std::string_view message) const;
  std::filesystem::path ErrorLogFile() const { return DataFolder / kErrorLogName; }

  // The database named by --database, which takes precedence over [Database] Url.
  void overrideDatabaseUrl(std::string url) { databaseUrlOverride_ = std::move(url); }
  // Empty for the embedded SQLite database in the Data folder, else a postgresql:// URL.
  const std::string& databaseUrl() const { return databaseUrlOverride_.empty() ? databaseUrlSetting_ : databaseUrlOverride_; }

  // The clock this configuration was made with: "now" and "today" for its session.
  const util::Clock& clock() const { return clock_; }

  // Folders and files.
  std::filesystem::path ProgramFolder;
  std::filesystem::path DataFolder;
  std::filesystem::path DatabaseFolder;  // set again by the session to the database's folder
  std::filesystem::path ReportsFolder;
  std::filesystem::path DocumentsFolder;
  std::filesystem::path MainIniFile;
  std::filesystem::path DocumentsIniFile;

  std::string DatabasePassword;  // plain; never logged or shown
  util::LocaleSettings locale;   // [Locale] over the process locale, numeric month in dates

  // The settings of the main settings file: their keys, defaults and ranges are declared
  // in config/settings.cpp, and the constructor sets each to its default.

  // Section "Options".
  bool Contact{};
  bool AllowDoubleBooking{};
  bool AllowPastBooking{};
  bool HideEquipment{};
  bool RestrictViewing{};
  bool RestrictResourceViewing{};
  bool SuperuserDataAccess{};
  bool RequireBookingApproval{};
  bool AllowSuperuserEdits{};
  bool AllowUserEdits{};
  bool AllowUserDeletes{};
  bool LimitRAAG{};
  bool ShowTopicHighlight{};
  int SidebarPosition{};     // 0 left, 1 left and right, 2 right
  int BookingShape{};
  int MinColWidth{};
  int MinRowHeight{};
  int ScheduleColor{};  // colours are 0x00BBGGRR
  int DefaultBookingColor{};
  int UnavailableColor{};
  int HintDuration{};
  int AllowBookingXMonthsInAdvance{};
  bool AutoRefresh{};
  int RefreshRate{};  // seconds
  bool DefaultEndDate{};
  util::Date EndDate;
  std::string CateringEmail;
  std::string ResourceTerm;
  std::string TopicTerm;
  std::string NotesTerm;
  std::string ContactTerm;
  std::string ExtensionTerm;
  std::string EquipmentTerm;
  std::string CateringTerm;
  bool StartUpBulletin{};
  bool BulletinUserDisable{};
  bool EnableBlocks{};
  bool BlocksMustContainSameType{};
  bool BlockBookedIfResourceBooked{};
  std::string DefaultAdminPassword;  // read only; never written back; never empty
  int MinPasswordLength{};  // for new passwords; read only; never written back

  // Section "WebOptions".
  bool TopicPulldown{};
  bool ContactPulldown{};

  // Section "Scheduler".
  util::Time StartTime;
  util::Time EndTime;
  int Interval{};  // minutes per schedule slot

  // Section "Defaults".
  util::Date LastRemindTimeStamp;
  util::DateTime LastContactChange;
  std::string GridState;  // one view letter
  std::string LastRoom;

  TMail Mail;

  // Derived values.
  std::string TrueLiteral = "True";
  std::string FalseLiteral = "False";
  bool UseTwentyFourHourClock = false;
  std::string TimeFormat = "h:nn AMPM";
  double DayStartHour = 7;         // StartTime in hours
  bool DayWrapsMidnight = false;   // StartTime later than EndTime

  // Templates.
  std::vector<std::string> ScheduleItemLines;
  std::vector<std::string> MonthlyScheduleItemLines;
  EMailTemplate RejectionEMailScript;
  EMailTemplate DeletionEMailScript;
  EMailTemplate RequestEMailScript;
  EMailTemplate ApprovedEMailScript;
  EMailTemplate ChangedEMailScript;
  EMailTemplate AddedEMailScript;
  EMailTemplate CateringEMailScript;

  // Session state carried here.
  util::DateTime LoadedStamp;  // time stamp of the main settings file last read; zero before
  std::string LoginID;
  std::string AccessLevel;     // one letter; cleared at load
  std::string BookingAction;   // one letter of the booking action under way

 private:
  // The table of settings declares databaseUrlSetting_ ([Database] Url).
  friend struct SettingMembers;

  void readOptionsFrom(const IniFile& ini);
  void readTemplates();
  void applyDerivedTimes();
  void moveOlderFiles();
  void setFolders();

  const util::Clock& clock_;
  util::LocaleSettings processLocale_;
  std::string databaseUrlSetting_;
  std::string databaseUrlOverride_;
};

}  // namespace config
