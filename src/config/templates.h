// The nine text templates kept beside the settings: their file names, built-in texts,
// and the split of a template text into lines or into subject and body.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace config {

struct EMailTemplate {
  std::string Subject;
  std::string Body;  // lines joined by CR LF
};

inline constexpr std::string_view kScheduleItemScriptFile = "ScheduleItemScript.dt";
inline constexpr std::string_view kMonthlyScheduleItemScriptFile = "MonthlyScheduleItemScript.dt";
inline constexpr std::string_view kDefaultScheduleItemScript = "%Topic%\r\n{Contact: %Contact%\r\n}{Notes: %Notes%}";
inline constexpr std::string_view kDefaultMonthlyScheduleItemScript =
    "{%Resource% - }%Topic% - %StartTime% to %EndTime%";

// One notification template: its file in the Data folder and its built-in texts.
struct EMailTemplateDefault {
  std::string_view fileName;
  std::string_view subject;
  std::string_view body;
};

// Rejection, Deletion, Request, Approved, Changed, Added, Catering, in this order.
extern const std::array<EMailTemplateDefault, 7> kEMailTemplateDefaults;

// The lines of a text split at CR LF, LF or CR; a line end after the last line adds no
// empty line, and an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);
// Lines joined by CR LF, with no line end after the last.
std::string joinLines(const std::vector<std::string>& lines);
// True when every byte is a blank (space or control character); also for an empty text.
bool isBlankText(std::string_view text);
// A notification template's text: the first line is the subject, the rest the body.
EMailTemplate splitEMailTemplate(std::string_view text);

}  // namespace config
