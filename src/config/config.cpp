// TConfig: construction, the load at session start, the database password, the
// schedule defaults, the moves of files left by older installations and the error log.
#include "config/config.h"

#include <system_error>

#include "config/ini_file.h"
#include "config/locale_section.h"
#include "config/settings.h"
#include "config/stored_secret.h"
#include "util/files.h"

namespace config {

namespace fs = std::filesystem;

namespace {

// Builds a session's configuration in two stages. The constructor gives each setting and template
// a default, so the object is usable before a file is read; LoadSettings then lays the stored
// values over them. Failures are caught close to each read or write and go to the error log, whose
// path hangs on DataFolder, so the folders are set before anything that can fail.
constexpr std::string_view kDocumentsIniSection = "Options";
constexpr std::string_view kDatabasePasswordKey = "DBPassword";

}  // namespace

TConfig::TConfig(fs::path programFolder, const util::Clock& clock, util::LocaleSettings processLocale)
    : clock_(clock), processLocale_(std::move(processLocale)) {
  std::error_code error;
  // The error_code form does not throw when the path cannot be made absolute; the folder is then
  // used as it was given.
  ProgramFolder = fs::absolute(programFolder, error);
  if (error) ProgramFolder = std::move(programFolder);
  setFolders();
  locale = processLocale_;
  locale.shortDateFormat = numericMonthDateFormat(locale.shortDateFormat);
  UseTwentyFourHourClock = locale.twentyFourHourClock;
  ApplySettingDefaults(*this);
  // Needs the StartTime and EndTime that ApplySettingDefaults has just set.
  applyDerivedTimes();
  ScheduleItemLines = splitLines(kDefaultScheduleItemScript);
  MonthlyScheduleItemLines = splitLines(kDefaultMonthlyScheduleItemScript);
  // Matched by position with kEMailTemplateDefaults, so the order must follow that table.
  // readTemplates holds the same list, and a change to one must be made in both.
  EMailTemplate* const templates[] = {&RejectionEMailScript, &DeletionEMailScript, &RequestEMailScript,
                                      &ApprovedEMailScript,  &ChangedEMailScript,  &AddedEMailScript,
                                      &CateringEMailScript};
  for (std::size_t i = 0; i < kEMailTemplateDefaults.size(); ++i) {
    templates[i]->Subject = kEMailTemplateDefaults[i].subject;
    templates[i]->Body = kEMailTemplateDefaults[i].body;
  }
}

// Derives each path from ProgramFolder, with DataFolder and DocumentsFolder set before the paths
// built on them. Calling it again undoes later changes, such as a DatabaseFolder the session has
// pointed elsewhere.
void TConfig::setFolders() {
  DataFolder = ProgramFolder / "Data";
  ReportsFolder = DataFolder / "Reports";
  DatabaseFolder = DataFolder;
  // The shared documents folder of this server stands in the home, so that one home
  // holds everything an installation keeps.
  DocumentsFolder = ProgramFolder / "Documents" / "Vantrel";
  MainIniFile = DataFolder / kMainIniName;
  DocumentsIniFile = DocumentsFolder / kMainIniName;
}

void TConfig::LoadSettings() {
  setFolders();
  std::error_code error;
  // A failure here is logged and the load goes on.
  fs::create_directories(DocumentsFolder, error);
  if (error) AppendErrorLog("could not create " + DocumentsFolder.string() + ": " + error.message());

  ReadDatabasePassword();
  // Runs on each load without looking at a time stamp, whereas ReadOptions returns early when the
  // settings file has not changed.
  ReadDefaults();
  ReadOptions();
  DatabaseFolder = DataFolder;
  // After the reads: a session that moves the settings file works with the defaults,
  // later sessions read the moved file.
  moveOlderFiles();

  TrueLiteral = "True";
  FalseLiteral = "False";
  // An access level left from before the load must not carry over.
  AccessLevel.clear();
  locale.shortDateFormat = numericMonthDateFormat(locale.shortDateFormat);
}

void TConfig::ReadDatabasePassword() {
  DataFolder = ProgramFolder / "Data";
  try {
    const IniFile documents(DocumentsIniFile);
    const auto stored = documents.value(kDocumentsIniSection, kDatabasePasswordKey);
    // A missing key clears the password, but an exception leaves the previous one in place,
    // because the assignment comes after everything that can throw.
    DatabasePassword = stored ? readDatabasePassword(*stored, documents.decodedFromWindows1252()) : std::string();
  } catch (const std::exception& failure) {
    AppendErrorLog(failure.what());
  }
}

void TConfig::WriteDatabasePassword() {
  try {
    // Starts from the file as it stands, so that setting one key keeps the other entries. If it
    // cannot be read, the exception skips the write as well.
    IniFile documents(DocumentsIniFile);
    documents.writeString(kDocumentsIniSection, kDatabasePasswordKey, storeDatabasePassword(DatabasePassword));
    documents.updateFile(util::FileAccess::kOwnerOnly);
  } catch (const std::exception& failure) {
    AppendErrorLog(failure.what());
  }
}

void TConfig::ReadDefaults() {
  try {
    ReadSettings(ReadWith::kDefaults, IniFile(MainIniFile), *this);
  } catch (const std::exception& failure) {
    AppendErrorLog(failure.what());
  }
}

util::Date TConfig::DefaultRecurEndDate() const { return DefaultEndDate ? kBuiltInRecurEndDate : EndDate; }

// Keeps one message to one line of the log. Each break character is replaced by itself, so a
// "\r\n" pair becomes two spaces.
void TConfig::AppendErrorLog(std::string_view message) const {
  std::string line(message);
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  util::AppendLine(ErrorLogFile(), line, false);
}

void TConfig::moveOlderFiles() {
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing
  // and is not replaced.
  const auto exists = [&](const fs::path& path) { return fs::exists(fs::symlink_status(path, error)); };

  // These moves come before the renames below. A Bulletin.Dt moved in from the program folder
  // therefore takes the name first, and an old Bulletin.Dat in the data folder then stays as it
  // is.
  for (const std::string_view name : {kMainIniName, std::string_view("Bulletin.Dt")}) {
    const fs::path source = ProgramFolder / name;
    const fs::path target = DataFolder / name;
    // When both places have the file, the one in the data folder counts and the other is left
    // untouched.
    if (exists(target) || !exists(source)) continue;
    if (!util::MoveFileReplacing(source, target)) {
      AppendErrorLog("could not move " + source.string() + " to " + target.string());
    }
  }

  struct Rename {
    // A reference to a member of this object, good only because the table does not outlive the
    // call.
    const fs::path& folder;
    std::string_view from;
    std::string_view to;
  };
  const Rename renames[] = {{DataFolder, "Bulletin.Dat", "Bulletin.Dt"},
                            {DataFolder, "Sites.Dat", "Sites.Dt"},
                            {DatabaseFolder, "ResBlcks.Dat", "ResourceBlocks.Dt"}};
  for (const auto& rename : renames) {
    const fs::path from = rename.folder / rename.from;
    const fs::path to = rename.folder / rename.to;
    if (!exists(from) || exists(to)) continue;  // an existing new name leaves both files alone
    // Reports through `error` instead of throwing, so one failed rename does not stop the rest.
    fs::rename(from, to, error);
    if (error) AppendErrorLog("could not rename " + from.string() + " to " + to.string() + ": " + error.message());
  }
}

}  // namespace config
