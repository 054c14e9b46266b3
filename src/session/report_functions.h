// The functions report templates may call, registered with each session's report engine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace session {

struct ReportFunction {
  std::string name;         // what a template calls: "FormatTime"
  std::string declaration;  // "function FormatTime(atime: TDateTime): string"
  std::string description;
  std::string category;
};

// The user functions every session registers, in order, with the category "Userfunctions".
// Their results are computed by the report engine that calls them.
const std::vector<ReportFunction>& userReportFunctions();

// The functions one session has registered.
class ReportFunctionRegistry {
 public:
  // Adds a function; its name is taken from the declaration ("function Name(...").
  // Throws std::invalid_argument for a declaration without a name or a name taken already.
  void add(std::string declaration, std::string description, std::string category);
  const std::vector<ReportFunction>& functions() const { return functions_; }
  // The function of that name (any letter case); nullptr when there is none.
  const ReportFunction* find(std::string_view name) const;

 private:
  std::vector<ReportFunction> functions_;
};

}  // namespace session
