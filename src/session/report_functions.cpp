// The report user functions' declarations and descriptions, and their registry.
#include "session/report_functions.h"

#include <stdexcept>

#include "util/ascii.h"

namespace session {
namespace {

// Builds the fixed list of functions that report templates may call, and the registry that holds
// such lists. A function's name is cut out of its declaration: "function FirstWord(s: string):
// string" gives "FirstWord", and text that does not start with "function " gives an empty name.
// add() relies on that empty result to reject a declaration, and on find() to reject a duplicate.
std::string nameOf(std::string_view declaration) {
  constexpr std::string_view kKeyword = "function ";
  if (!declaration.starts_with(kKeyword)) return {};
  declaration.remove_prefix(kKeyword.size());
  return std::string(declaration.substr(0, declaration.find('(')));
}

}  // namespace

const std::vector<ReportFunction>& userReportFunctions() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid. C++ makes this initialisation thread-safe.
  static const std::vector<ReportFunction> functions = [] {
    ReportFunctionRegistry registry;
    const std::string category = "Userfunctions";
    registry.add("function FormatTime(atime: TDateTime): string", "returns string version of passed time", category);
    registry.add("function FormatDate(adate: TDateTime): string", "returns string version of passed date", category);
    registry.add("function FormatCurr(dbl: double): string", "returns string version of passed currency amount",
                 category);
    registry.add("function FormatDec(dbl: double): string", "returns string version of passed decimal number",
                 category);
    registry.add("function ExpandFreq(s: string): string", "returns expanded booking frequency", category);
    registry.add("function FirstWord(s: string): string", "returns first word of passed string", category);
    return registry.functions();
  }();
  return functions;
}

void ReportFunctionRegistry::add(std::string declaration, std::string description, std::string category) {
  std::string name = nameOf(declaration);
  if (name.empty()) throw std::invalid_argument("a report function declaration without a name: " + declaration);
  // find() ignores letter case, so "formattime" clashes with "FormatTime".
  if (find(name) != nullptr) throw std::invalid_argument("the report function " + name + " is registered already");
  functions_.push_back({std::move(name), std::move(declaration), std::move(description), std::move(category)});
}

// The pointer refers into the vector, so a later add() may invalidate it.
const ReportFunction* ReportFunctionRegistry::find(std::string_view name) const {
  for (const ReportFunction& function : functions_) {
    if (util::equalsNoCase(function.name, name)) return &function;
  }
  return nullptr;
}

}  // namespace session
