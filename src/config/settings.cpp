// The table of settings, and reading, writing and defaulting by it.
#include "config/settings.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <type_traits>

#include "config/ini_file.h"
#include "config/key_reader.h"
#include "config/setting_reader.h"
#include "config/stored_secret.h"
#include "util/text.h"

namespace config {

// The one reader of TConfig's private settings.
struct SettingMembers {
  // Access is checked where the member is named, which is here. The table below can then use the
  // pointer like that of a public member.
  static constexpr std::string TConfig::*kDatabaseUrl = &TConfig::databaseUrlSetting_;
};

namespace {

// The section names are part of the file format, used for both reading and writing. If one
// changed, values in existing files would no longer be found and their settings would fall back to
// the defaults.
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kWebOptions = "WebOptions";
constexpr std::string_view kScheduler = "Scheduler";
constexpr std::string_view kMailOptions = "MailOptions";
// The section does not decide when a key is read: GridState and LastRoom are read with kDefaults,
// while LastRemindTimeStamp and LastContactChange, in the same section, are read with kOptions.
constexpr std::string_view kDefaults = "Defaults";
constexpr std::string_view kDatabase = "Database";

// In the order of SmtpSecurity's enumerators.
constexpr std::string_view kSmtpSecurityWords[] = {"None", "STARTTLS", "SSL"};

// Entries without member names follow the field order of BasicSetting, so INT_MIN and INT_MAX
// often stand there only to reach the rule or the flags after them. Order between entries matters
// as well: DefaultEndDate must stay above EndDate, whose condition tests the value already read.
const Setting kSettings[] = {
    {kMailOptions, "HostAddress", &TMail::HostAddress, "mail"},
    {kMailOptions, "NotifyAttendees", &TMail::NotifyAttendees, false},
    {kMailOptions, "AutoNotify", &TMail::AutoNotify, false},
    {kMailOptions, "Authentication", &TMail::Authentication, false},
    {kMailOptions, "UseMAPI", &TMail::UseMAPI, false},
    {kMailOptions, "EMailLoginID", &TMail::EMailLoginID, ""},
    // The SMTP password has a section of its own, named for the key older versions used.
    {"EMailPassword", "HostAddress", &TMail::EMailPassword, "", INT_MIN, INT_MAX, TextRule::kScrambledMailPassword},
    {kMailOptions, "DefaultFromEMailAddress", &TMail::DefaultFromEMailAddress, ""},
    {kMailOptions, "Domain", &TMail::Domain, ""},
    {kMailOptions, "SendEMailReminder", &TMail::SendEMailReminder, false},
    {kMailOptions, "RemindPerson", &TMail::RemindPerson, false},
    {kMailOptions, "RemindResourceContact", &TMail::RemindResourceContact, false},
    {kMailOptions, "ReminderDayRange", &TMail::ReminderDayRange, 1.0},
    {kMailOptions, "SMTPPort", &TMail::SMTPPort, 25, 0, 65535},
    // Kept in the file only (no control on the configuration page).
    {kMailOptions, "SMTPVerifyCertificate", &TMail::SMTPVerifyCertificate, true, INT_MIN, INT_MAX, TextRule::kAsIs,
     false},
    {kMailOptions, "SMTPCAFile", &TMail::SMTPCAFile, "", INT_MIN, INT_MAX, TextRule::kAsIs, false},
    {kMailOptions, "MaxRecipients", &TMail::MaxRecipients, 100, 1, 100000, TextRule::kAsIs, false},
    {kMailOptions, "AllowOutsideRecipients", &TMail::AllowOutsideRecipients, false, INT_MIN, INT_MAX, TextRule::kAsIs,
     false},

    {kDefaults, "LastRemindTimeStamp", &TConfig::LastRemindTimeStamp, ClockDefault::kYesterday},
    // The schedule's starting state, read at session start and never written back.
    {kDefaults, "GridState", &TConfig::GridState, "N", INT_MIN, INT_MAX, TextRule::kOneCharacter, false,
     ReadWith::kDefaults},
    {kDefaults, "LastRoom", &TConfig::LastRoom, "", INT_MIN, INT_MAX, TextRule::kAsIs, false, ReadWith::kDefaults},

    {kOptions, "CateringEmail", &TConfig::CateringEmail, ""},
    {kOptions, "ResourceTerm", &TConfig::ResourceTerm, "Resource", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "TopicTerm", &TConfig::TopicTerm, "Topic", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "NotesTerm", &TConfig::NotesTerm, "Notes", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "ContactTerm", &TConfig::ContactTerm, "Contact", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "ExtensionTerm", &TConfig::ExtensionTerm, "Extension", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "EquipmentTerm", &TConfig::EquipmentTerm, "Equipment", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "CateringTerm", &TConfig::CateringTerm, "Catering", INT_MIN, INT_MAX, TextRule::kNotEmpty},
    {kOptions, "Contact", &TConfig::Contact, false},
    {kOptions, "RequireBookingApproval", &TConfig::RequireBookingApproval, false},
    {kOptions, "AllowSuperuserEdits", &TConfig::AllowSuperuserEdits, false},
    {kOptions, "AllowUserEdits", &TConfig::AllowUserEdits, true},
    {kOptions, "AllowUserDeletes", &TConfig::AllowUserDeletes, true},
    {kOptions, "RestrictViewing", &TConfig::RestrictViewing, false},
    {kOptions, "RestrictResourceViewing", &TConfig::RestrictResourceViewing, false},
    {kOptions, "SuperuserDataAccess", &TConfig::SuperuserDataAccess, false},
    {kOptions, "AllowDoubleBooking", &TConfig::AllowDoubleBooking, false},
    {kOptions, "AllowPastBooking", &TConfig::AllowPastBooking, true},
    {kOptions, "HideEquipment", &TConfig::HideEquipment, false},
    {kOptions, "LimitRAAG", &TConfig::LimitRAAG, false},
    {kOptions, "DefaultEndDate", &TConfig::DefaultEndDate, true},
    {kOptions, "StartUpBulletin", &TConfig::StartUpBulletin, false},
    {kOptions, "BulletinUserDisable", &TConfig::BulletinUserDisable, true},
    {kOptions, "EnableBlocks", &TConfig::EnableBlocks, false},
    {kOptions, "BlocksMustContainSameType", &TConfig::BlocksMustContainSameType, false},
    {kOptions, "BlockBookedIfResourceBooked", &TConfig::BlockBookedIfResourceBooked, false},
    // Read only while DefaultEndDate is off: with it on, series end on the built-in date.
    {kOptions, "EndDate", &TConfig::EndDate, kBuiltInRecurEndDate, INT_MIN, INT_MAX, TextRule::kAsIs, true,
     ReadWith::kOptions, [](const TConfig& config) { return !config.DefaultEndDate; }},
    {kOptions, "MinColWidth", &TConfig::MinColWidth, 40},
    {kOptions, "MinRowHeight", &TConfig::MinRowHeight, 30},
    {kOptions, "HintDuration", &TConfig::HintDuration, 2500},
    {kOptions, "AllowBookingXMonthsInAdvance", &TConfig::AllowBookingXMonthsInAdvance, 0},
    {kOptions, "ShowTopicHighlight", &TConfig::ShowTopicHighlight, true},
    {kOptions, "AutoRefresh", &TConfig::AutoRefresh, false},
    {kOptions, "RefreshRate", &TConfig::RefreshRate, 30},
    {kOptions, "SidebarPosition", &TConfig::SidebarPosition, 0},
    {kOptions, "BookingShape", &TConfig::BookingShape, 0},
    {kOptions, "ScheduleColor", &TConfig::ScheduleColor, 16777215},
    {kOptions, "DefaultBookingColor", &TConfig::DefaultBookingColor, 16777215},
    {kOptions, "UnavailableColor", &TConfig::UnavailableColor, 8421504},
    // Without blanks at its ends, as a typed password is checked; and never empty, as an
    // empty password never logs in: either would lock the Administrator out.
    {kOptions, "DefaultAdminPassword", &TConfig::DefaultAdminPassword, "tulip", INT_MIN, INT_MAX,
     TextRule::kTrimmedNotEmpty, false},
    // Up to the longest password taken (128 characters).
    {kOptions, "MinPasswordLength", &TConfig::MinPasswordLength, 8, 1, 128, TextRule::kAsIs, false},

    {kWebOptions, "TopicPulldown", &TConfig::TopicPulldown, true},
    {kWebOptions, "ContactPulldown", &TConfig::ContactPulldown, true},

    {kScheduler, "StartTime", &TConfig::StartTime, util::Time::fromHms(7, 0)},
    {kScheduler, "EndTime", &TConfig::EndTime, util::Time::fromHms(23, 30)},
    // A slot of no minutes would never advance through the day.
    {kScheduler, "Interval", &TConfig::Interval, 30, 1},
    {kDefaults, "LastContactChange", &TConfig::LastContactChange, ClockDefault::kNow},

    // Empty for the embedded database in the Data folder; --database takes precedence.
    {kDatabase, "Url", SettingMembers::kDatabaseUrl, "", INT_MIN, INT_MAX, TextRule::kAsIs, false},
    // Kept in the file only. A value that names no mode is logged and taken as STARTTLS: a
    // misspelt setting must not send the mail password in the clear. Declared last, so that
    // its log line follows those of the other keys.
    {.section = kMailOptions,
     .key = "SMTPSecurity",
     .field = &TMail::SMTPSecurity,
     .fallback = "None",
     .written = false,
     .words = kSmtpSecurityWords,
     .unknownGives = "STARTTLS"},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run and callers may keep
// references to its entries.
std::span<const Setting> Settings() { return kSettings; }

const Setting& SettingOf(SettingField field) {
  // Comparing the variants compares the kind of member first and the pointer second, so an int of
  // TMail is never taken for an int of TConfig. If a member were declared twice, the earlier entry
  // would be found.
  const auto found = std::find_if(std::begin(kSettings), std::end(kSettings),
                                  [&](const Setting& setting) { return setting.field == field; });
  // Reaching the end means that calling code named a member the table lacks; nothing in a settings
  // file can cause it.
  if (found == std::end(kSettings)) throw std::logic_error("no setting declared for this member");
  return *found;
}

// Goes through Settings() because the template deduces its types from a span, which it could not
// do from the bare array. Two of the defaults come from the clock, so `config` must be able to
// give its clock before this is called.
void ApplySettingDefaults(TConfig& config) { applySettingDefaults(Settings(), config); }

// One table serves two separate readings. Members belonging to the other kind are left exactly as
// they are, so reading the options does not disturb GridState or LastRoom.
void ReadSettings(ReadWith with, const IniFile& ini, TConfig& config) {
  // Passing `config` is what makes refused values go to the log; a reader built from the file
  // alone, as in readServerSection, throws instead.
  const KeyReader read(ini, config);
  // Going in table order lets a setting depend on an earlier one. When the file turns
  // DefaultEndDate on, EndDate's condition says no and the built-in date stands, whatever EndDate
  // the file holds.
  for (const Setting& setting : kSettings) {
    if (setting.readWith == with) readSetting(setting, read, config);
  }
}

// The counterpart of readSetting: each branch must store a form that the matching read there
// understands, so the two change together. The flags `written`, `readWith` and `applies` are not
// looked at, which leaves the choice of settings to write to the caller.
void WriteSetting(const Setting& setting, const TConfig& config, IniFile& ini) {
  std::visit(
      [&](auto field) {
        // The member is reached through a const config, so its type is a const reference. Both
        // parts are stripped from T, since otherwise no comparison below would match.
        const auto& value = setting_detail::memberOf(config, field);
        using T = std::remove_cvref_t<decltype(value)>;
        const std::string_view section = setting.section, key = setting.key;
        if constexpr (std::is_same_v<T, bool>) {
          ini.writeBool(section, key, value);
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::uint16_t>) {
          // Only types listed in SettingField can arrive here, which is why sizes, hours, lists
          // and optional numbers, though readSetting handles them, have no branch.
          ini.writeInteger(section, key, value);
        } else if constexpr (std::is_same_v<T, double>) {
          ini.writeDecimal(section, key, value, config.locale);
        } else if constexpr (std::is_same_v<T, std::string>) {
          // Scrambling is the one text rule that acts on writing; trimming, the first-character
          // rule and the replacing of empty values are left to reading.
          ini.writeString(section, key,
                          setting.rule == TextRule::kScrambledMailPassword ? storeMailPassword(value) : value);
        } else if constexpr (std::is_enum_v<T>) {
          // The enumerator's value is the index of its word, the reverse of wordIndex: value 1 of
          // SmtpSecurity gives "STARTTLS". A value beyond the last word would read outside the
          // list.
          ini.writeString(section, key, setting.words[static_cast<std::size_t>(value)]);
        } else if constexpr (std::is_same_v<T, util::Time>) {
          ini.writeTime(section, key, value, config.locale);
        } else if constexpr (std::is_same_v<T, util::Date>) {
          // A whole day number has no decimal sign, so unlike the day fraction below it is written
          // without the locale.
          ini.writeInteger(section, key, value.dayNumber());
        } else {
          // Adding a type to SettingField without a branch here fails to compile, so it cannot be
          // stored in the wrong form.
          static_assert(std::is_same_v<T, util::DateTime>);
          ini.writeDecimal(section, key, value.toDayFraction(), config.locale);
        }
      },
      setting.field);
}

// Takes members of TConfig only, so the mail texts cannot be asked for. The text comes from the
// table and not from a configuration: for ResourceTerm it is "Resource", even after the term has
// been changed.
std::string DefaultText(std::string TConfig::*field) {
  return std::string(std::get<std::string_view>(SettingOf(field).fallback));
}

std::optional<int> TypedWholeNumber(SettingField field, std::string_view typed) {
  // std::from_chars would accept a leading minus, so "-5" has to be turned away before it.
  if (!util::IsDigits(typed)) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  // A number too large for an int, such as 99999999999, sets the error. An empty text would too,
  // as it holds no digits to convert.
  if (error != std::errc() || end != typed.data() + typed.size()) return std::nullopt;
  // Looked up only once the text has proved to be a number, so a member without a declaration
  // throws here and not for text refused above.
  const Setting& setting = SettingOf(field);
  // A setting declared without a lowest value has INT_MIN, which the maximum raises to 0. Interval
  // declares 1, so "0" is refused for it; SMTPPort takes "65535" but not "65536". Only the fixed
  // bounds count here: `atMost` is not asked, and no entry of this table sets it.
  if (value < std::max(setting.lowest, 0) || value > setting.highest) return std::nullopt;
  return value;
}

}  // namespace config
