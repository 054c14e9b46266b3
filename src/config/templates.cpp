// Built-in template texts and the line handling of template files.
#include "config/templates.h"

namespace config {

// The double spaces and the trailing spaces of two subjects are part of the texts.
const std::array<EMailTemplateDefault, 7> kEMailTemplateDefaults = {{
    {"RejectionEMailScript.dt", "Booking of resource %Resource% on %StartTime% has been rejected. ",
     "The booking of resource %Resource% %ConflictMessage% %StartTime% to %EndTime% %Topic% has been rejected.  "
     "Booking notes: %Notes%."},
    {"DeletionEMailScript.dt", "Booking of resource %Resource% on %StartTime% has been deleted.",
     "The booking of resource %Resource% %ConflictMessage% %StartTime% to %EndTime%, %Topic%, has been deleted.  "
     "Contact %Contact% at extension %Extension% if you have any concerns. Booking notes: %Notes%."},
    {"RequestEMailScript.dt", "Request booking of %Resource% on %StartDate%",
     "%Topic%, has been requested to be booked in %Resource% from %StartTime% to %EndTime% %ConflictMessage%. "
     "Booking notes: %Notes%."},
    {"ApprovedEMailScript.dt", "Approved booking of %Resource% on %StartDate%",
     "%Topic%, has been approved to be booked in %Resource% from %StartTime% to %EndTime% %ConflictMessage%. "
     "Booking notes: %Notes%."},
    {"ChangedEMailScript.dt", "Booking of resource %Resource% on %StartDate% has been changed.",
     "The booking of resource %Resource% on %StartDate%, %Topic%, has been changed. %Resource% is now booked from "
     "%StartTime% to %EndTime% %ConflictMessage% The cost of booking this resource is $%BookingCost%.  "
     "Contact %Contact% at extension %Extension% if you have any concerns. Booking notes: %Notes%."},
    {"AddedEMailScript.dt", "%Resource% has been booked on %StartDate%.",
     "%Topic%, has been booked in %Resource% from %StartTime% to %EndTime% %ConflictMessage% The cost of booking "
     "this resource is $%BookingCost%. Contact %Contact% at extension %Extension% if you have any concerns.  "
     "Booking notes: %Notes%."},
    {"CateringEMailScript.dt", "Catering: ", "\r\nCatering requirements: %Catering%."},
}};

// The text "a\r\nb\r\n" gives "a" and moves to 3, then "b" and moves to 6, which is the size, so
// no third line is added. Two line ends in a row do give an empty line: "a\n\nb" has three lines.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, end - at));
    // CR LF is stepped over as one line end; the size test keeps a CR in last place from reading
    // past the text. LF CR counts as two line ends.
    at = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The separator goes before each line but the first. No lines and one empty line therefore
    // both give an empty text.
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

bool isBlankText(std::string_view text) {
  for (const char c : text) {
    // Without the cast, a byte of a UTF-8 letter such as 0xC3 would be negative where char is
    // signed, and would pass as a blank.
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

EMailTemplate splitEMailTemplate(std::string_view text) {
  std::vector<std::string> lines = splitLines(text);
  EMailTemplate result;
  // front() and erase() below need at least one line; an empty text leaves both parts empty.
  if (lines.empty()) return result;
  result.Subject = lines.front();
  lines.erase(lines.begin());
  // Any mix of line ends comes out as CR LF. Blank lines after the subject stay: "S\n\nB" gives
  // the body "\r\nB". A line end closing the text is dropped.
  result.Body = joinLines(lines);
  return result;
}

}  // namespace config
