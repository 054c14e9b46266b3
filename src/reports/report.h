// Report: one loaded template as a session's report engine runs it: the variables and object
// settings the page gives it, then the PDF drawn from the two datasets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"
#include "reports/evaluator.h"
#include "reports/report_template.h"

namespace reports {

class Dataset;
class FunctionLibrary;

class Report {
 public:
  explicit Report(ReportTemplate layout);
  // Reads the template file. Throws TemplateError.
  static Report load(const std::filesystem::path& file);

  const ReportTemplate& layout() const { return layout_; }

  // A variable as set, else as the template declares it (as text); nullopt when neither.
  std::optional<db::Value> variable(std::string_view name) const;
  // The variable as text; empty when missing.
  std::string variableText(std::string_view name) const;
  // The variable as a whole number; 0 when missing or when it is not one.
  std::int64_t variableInteger(std::string_view name) const;
  void setVariable(const std::string& name, db::Value value);

  // Shows or hides an object; false (nothing changed) when the template has no such object.
  bool setObjectVisible(std::string_view name, bool visible);
  // Gives a group header a new `by` expression (the text inside the brackets); false when
  // the template has no group header of that name. Throws TemplateError for a bad expression.
  bool setGroupCondition(std::string_view band, std::string_view expression);

  // Lays the report out over `main` and draws it into `file` (replaced). Returns the number
  // of pages. Throws TemplateError for an expression that cannot be worked out and
  // std::runtime_error when the file cannot be written.
  int exportPdf(const Dataset& main, const Dataset& sub, const FunctionLibrary& functions,
                const std::filesystem::path& file);

 private:
  ReportTemplate layout_;
  VariableMap variables_;
};

}  // namespace reports
