// The failure of a report template: it cannot be read, or one of its expressions cannot be
// worked out. The message names the template and the line.
#pragma once

#include <stdexcept>
#include <string>

namespace reports {

class TemplateError : public std::runtime_error {
 public:
  // what() is "<source>, line <line>: <detail>" (without the line part when line is 0).
  TemplateError(const std::string& source, int line, const std::string& detail)
      : std::runtime_error(source + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + detail),
        line_(line),
        detail_(detail) {}

  int line() const { return line_; }
  const std::string& detail() const { return detail_; }

 private:
  int line_;
  std::string detail_;
};

}  // namespace reports
