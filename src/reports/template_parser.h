// Reading report templates: the text format of the files in the reports folder (see
// defaults/Reports/README.txt for the format as administrators read it).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "reports/report_template.h"

namespace reports {

// The extension of template files, with its dot.
inline constexpr std::string_view kTemplateExtension = ".qrt";

// Parses a template's text; `source` names it in messages. Throws TemplateError with the
// line of the first thing that is wrong.
ReportTemplate parseTemplate(std::string_view text, const std::string& source);

// Reads and parses a template file (decoded as the other text files are). Throws
// TemplateError for a file that is missing, unreadable or not a template.
ReportTemplate loadTemplate(const std::filesystem::path& file);

}  // namespace reports
