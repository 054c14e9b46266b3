// Working out template expressions for one row: fields of the datasets, template variables,
// page numbers, operators, functions and the totals (Sum, Count, CountDistinct, Avg, Min,
// Max) over the rows of the band's group, page or report.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "db/value.h"
#include "reports/expression.h"

namespace reports {

class Dataset;
class FunctionLibrary;

// Names compared without regard to the case of ASCII letters.
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
using VariableMap = std::map<std::string, db::Value, NoCaseLess>;

// The rows of Main a total runs over: [first, end).
struct Scope {
  std::size_t first = 0;
  std::size_t end = 0;
};

// Totals already worked out, by expression and rows (a total in a detail band is asked
// once per row of its group).
using AggregateCache = std::map<std::tuple<const Expr*, std::size_t, std::size_t>, db::Value>;

// What an expression sees. The pointers must outlive the evaluation.
struct EvalState {
  const Dataset* main = nullptr;
  const Dataset* sub = nullptr;
  const VariableMap* variables = nullptr;
  const FunctionLibrary* functions = nullptr;
  std::optional<std::size_t> row;  // the current row of Main; none: every Main field is null
  Scope scope;                     // the rows totals run over
  int page = 0;                    // Page: the page number, from 1
  int totalPages = 0;              // TotalPages
  int line = 0;                    // Line: the row's number in its group (or the report), from 1
  AggregateCache* cache = nullptr;
};

// The value of `expr`. Names are looked up as Page, TotalPages and Line first, then as
// template variables. Throws TemplateError (naming the expression's line) for an unknown
// name, column or function, a wrong number of arguments, a total inside a total, or a
// division by zero.
db::Value evaluate(const Expr& expr, const EvalState& state);

// Whether a value counts as true: booleans as they are, numbers when not 0, texts when not
// empty and not "False" or "0", dates always; null never.
bool isTrue(const db::Value& value);

// Orders two values: both numbers by value, dates and times by moment, texts by their
// bytes, a number against a text by value when the text reads as a number; null first.
int compareValues(const db::Value& a, const db::Value& b, const FunctionLibrary& functions);

}  // namespace reports
