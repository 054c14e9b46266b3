// The text of a PDF file as poppler's pdftotext reads it, for checking what a report printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace reports_testing {
namespace detail {

inline std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("could not run " + command);
  std::string output;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return output;
}

inline std::string quoted(const std::filesystem::path& file) {
  std::string text = "'";
  for (char c : file.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

}  // namespace detail

// `pdftotext -layout` of the file (one string for all pages, pages separated by form
// feeds). Throws std::runtime_error when pdftotext cannot be run or fails.
inline std::string pdfText(const std::filesystem::path& file) {
  return detail::run("pdftotext -layout " + detail::quoted(file) + " - 2>&1");
}

// The number of pages pdfinfo reports.
inline int pdfPages(const std::filesystem::path& file) {
  const std::string info = detail::run("pdfinfo " + detail::quoted(file) + " 2>&1");
  const std::size_t at = info.find("Pages:");
  if (at == std::string::npos) throw std::runtime_error("pdfinfo gave no page count: " + info);
  return std::stoi(info.substr(at + 6));
}

}  // namespace reports_testing
