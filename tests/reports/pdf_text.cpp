// Running poppler's command-line tools on a PDF file.
#include "pdf_text.h"

#include <cstdio>
#include <stdexcept>

namespace reports_testing {
namespace {

// Collects what the command prints; the callers append 2>&1, so its error text lands there too. A
// non-zero exit status throws and drops the output.
std::string run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("could not run " + command);
  std::string output;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return output;
}

std::string quoted(const std::filesystem::path& file) {
  std::string text = "'";
  // In single quotes the shell reads a backslash literally, so a quote must close the string, add
  // an escaped quote and reopen it: a'b becomes 'a'\''b'.
  for (char c : file.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

}  // namespace

std::string pdfText(const std::filesystem::path& file) { return run("pdftotext -layout " + quoted(file) + " - 2>&1"); }

int pdfPages(const std::filesystem::path& file) {
  const std::string info = run("pdfinfo " + quoted(file) + " 2>&1");
  const std::size_t at = info.find("Pages:");
  if (at == std::string::npos) throw std::runtime_error("pdfinfo gave no page count: " + info);
  // 6 is the length of "Pages:"; stoi skips the blanks that follow and stops at the line break.
  return std::stoi(info.substr(at + 6));
}

}  // namespace reports_testing
