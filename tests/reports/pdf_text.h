// The text of a PDF file as pdftotext reads it, for checking what a report printed.
#pragma once

#include <filesystem>
#include <string>

namespace reports_testing {

// `pdftotext -layout` of the file (one string for all pages, pages separated by form
// feeds). Throws std::runtime_error when pdftotext cannot be run or fails.
std::string pdfText(const std::filesystem::path& file);

// The number of pages pdfinfo reports.
int pdfPages(const std::filesystem::path& file);

}  // namespace reports_testing
