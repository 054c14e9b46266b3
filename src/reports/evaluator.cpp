// The expression evaluator.
#include "reports/evaluator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "reports/dataset.h"
#include "reports/functions.h"
#include "reports/template_error.h"
#include "util/ascii.h"
#include "util/text.h"

namespace reports {
namespace {

// Works out the value of a parsed expression tree by recursion: evaluate() switches on the node's
// kind and leaves fields, names, calls and arithmetic to a helper for each. A total with an
// argument comes back into evaluate() for each row of the scope, using a copy of the state whose
// row it moves along. Two things are remembered between calls: the column index, in the field node
// itself, and finished totals, in the caller's cache. Errors found here leave through fail() as a
// TemplateError with the node's source and line.
[[noreturn]] void fail(const Expr& expr, const std::string& what) { throw TemplateError(expr.source, expr.line, what); }

// Booleans count as numbers in a comparison, but arithmetic() and aggregate() do not take them for
// integers, so a boolean turns a numeric sum into a decimal.
bool isNumber(const db::Value& v) {
  return v.kind() == db::ValueKind::kInteger || v.kind() == db::ValueKind::kDecimal ||
         v.kind() == db::ValueKind::kBoolean;
}
bool isMoment(const db::Value& v) {
  return v.kind() == db::ValueKind::kDate || v.kind() == db::ValueKind::kTime || v.kind() == db::ValueKind::kDateTime;
}

db::Value fieldValue(const Expr& expr, const EvalState& state) {
  const bool sub = expr.dataset == DatasetId::kSub;
  const Dataset* dataset = sub ? state.sub : state.main;
  std::optional<std::size_t> row = sub ? std::optional<std::size_t>(0) : state.row;
  // Sub is read at its row 0 only, Main at the current row. Without a dataset or a row in range
  // the field is null, and this comes before the column search: a misspelt column is reported only
  // once there is a row to read.
  if (dataset == nullptr || !row || *row >= dataset->rowCount()) return db::Value();
  // The node keeps the index together with the dataset it was found in, so a column is searched by
  // name once, not for each row; a different dataset forces a new search.
  if (expr.resolvedFor != dataset) {
    const auto index = dataset->columnIndex(expr.name);
    if (!index) {
      fail(expr, std::string("the ") + (sub ? "Sub" : "Main") + " data has no column " + expr.name);
    }
    expr.resolvedFor = dataset;
    expr.resolvedIndex = *index;
  }
  return dataset->value(*row, expr.resolvedIndex);
}

db::Value nameValue(const Expr& expr, const EvalState& state) {
  if (util::equalsNoCase(expr.name, "Page")) return db::Value(state.page);
  if (util::equalsNoCase(expr.name, "TotalPages")) return db::Value(state.totalPages);
  if (util::equalsNoCase(expr.name, "Line")) return db::Value(state.line);
  if (state.variables != nullptr) {
    const auto found = state.variables->find(expr.name);
    if (found != state.variables->end()) return found->second;
  }
  fail(expr, "unknown name " + expr.name + " (neither a variable of the template nor Page, TotalPages or Line)");
}

db::Value numeric(double value, bool integral) {
  // Whole numbers past the 64-bit range (or NaN) stay decimals rather than overflow a cast.
  constexpr double kIntegerLimit = 9'223'372'036'854'775'808.0;  // 2^63
  // The upper bound is exclusive because 2^63 is one more than the largest long long, while -2^63
  // still fits.
  if (integral && value >= -kIntegerLimit && value < kIntegerLimit) return db::Value(static_cast<long long>(value));
  return db::Value(value);
}

db::Value arithmetic(const Expr& expr, const db::Value& a, const db::Value& b, const FunctionLibrary& functions) {
  const std::string& op = expr.op;
  // Texts are tested before nulls and numbers, so "5" + 1 joins two texts instead of giving 6, and
  // a null beside a text is joined too.
  if (op == "+" && (a.kind() == db::ValueKind::kText || b.kind() == db::ValueKind::kText)) {
    return db::Value(functions.displayText(a) + functions.displayText(b));
  }
  if (a.isNull() && b.isNull()) return db::Value();
  // Days added to or taken from a date; the days between two moments.
  if ((op == "+" || op == "-") && isMoment(a) && !isMoment(b)) {
    const double days = op == "+" ? functions.number(b) : -functions.number(b);
    // Whole days keep a date a date. A fraction, or a start that has a time, goes through
    // milliseconds: a date + 1.5 moves on by 129,600,000 ms and becomes a moment with a time.
    if (a.kind() == db::ValueKind::kDate && days == std::floor(days)) {
      return db::Value(a.date().addDays(static_cast<std::int32_t>(days)));
    }
    return db::Value(functions.dateTime(a)->addMillis(std::llround(days * 86'400'000.0)));
  }
  if (op == "-" && isMoment(a) && isMoment(b)) {
    // Two dates give a whole number, 10 March - 7 March = 3; with a time on either side the result
    // is a decimal, so 18:00 - 06:00 is 0.5.
    if (a.kind() == db::ValueKind::kDate && b.kind() == db::ValueKind::kDate) {
      return db::Value(static_cast<long long>(b.date().daysUntil(a.date())));
    }
    const auto from = functions.dateTime(b);
    const auto to = functions.dateTime(a);
    return db::Value(static_cast<double>(to->totalMillis() - from->totalMillis()) / 86'400'000.0);
  }
  // A null does not spoil a whole result: beside an integer it leaves the sum, difference or
  // product an integer.
  const bool integral = (a.kind() == db::ValueKind::kInteger || a.isNull()) &&
                        (b.kind() == db::ValueKind::kInteger || b.isNull());
  const double x = functions.number(a);
  const double y = functions.number(b);
  if (op == "+") return numeric(x + y, integral);
  if (op == "-") return numeric(x - y, integral);
  if (op == "*") return numeric(x * y, integral);
  if (y == 0) fail(expr, "division by zero");
  // A quotient is a decimal even for two integers: 7 / 2 is 3.5.
  return db::Value(x / y);
}

// Makes one pass over the scope for all six totals, then picks the result by name. Over the values
// 4, null and 6, Count() is 3 as it counts rows, while Count of the field is 2, Sum 10 and Avg 5,
// as nulls are skipped. The cache key is the node's address and the scope's bounds, so a cache
// must not outlive the expression trees it was filled from.
db::Value aggregate(const Expr& expr, const EvalState& state) {
  if (state.cache != nullptr) {
    const auto found = state.cache->find({&expr, state.scope.first, state.scope.end});
    if (found != state.cache->end()) return found->second;
  }
  std::string name = expr.name;
  for (char& c : name) c = util::toUpperAscii(c);
  if (expr.args.size() > 1 || (expr.args.empty() && name != "COUNT")) {
    fail(expr, expr.name + " takes one argument");
  }
  if (!expr.args.empty() && usesAggregate(*expr.args[0])) fail(expr, "a total cannot contain another total");
  const FunctionLibrary& functions = *state.functions;
  EvalState row = state;
  row.cache = nullptr;
  long long count = 0;
  double sum = 0;
  bool integral = true;
  db::Value best;
  std::vector<db::Value> seen;  // CountDistinct: the values met, each once
  // Texts equal only when their characters do, so while every value is a text (names, the
  // usual case) a hash set answers at once; a value of another kind may equal a text that
  // reads as it ("5" and 5), so from the first such value on the comparison is made in full.
  std::unordered_set<std::string> seenTexts;
  bool onlyTexts = true;
  for (std::size_t r = state.scope.first; r < state.scope.end; ++r) {
    if (expr.args.empty()) {
      ++count;
      continue;
    }
    row.row = r;
    const db::Value value = evaluate(*expr.args[0], row);
    if (value.isNull()) continue;
    ++count;
    if (name == "COUNTDISTINCT") {
      onlyTexts = onlyTexts && value.kind() == db::ValueKind::kText;
      // New texts go into both containers, so `seen` is complete when the first other kind arrives
      // and the full comparison takes over. For "5", "7" and 5, the last is compared with both
      // texts, equals "5", and the count stays 2.
      const bool known = onlyTexts ? !seenTexts.insert(value.text()).second
                                   : std::any_of(seen.begin(), seen.end(), [&](const db::Value& other) {
                                       return compareValues(value, other, functions) == 0;
                                     });
      if (!known) seen.push_back(value);
    } else if (name == "MIN" || name == "MAX") {
      const int order = compareValues(value, best, functions);
      // The first value is taken whatever its order against the null `best`; after that only a
      // strictly better one replaces it, so among equals the earliest stays.
      if (best.isNull() || (name == "MIN" ? order < 0 : order > 0)) best = value;
    } else if (name == "SUM" || name == "AVG") {
      if (value.kind() != db::ValueKind::kInteger) integral = false;
      sum += functions.number(value);
    }
  }
  db::Value result;
  if (name == "COUNT") {
    result = db::Value(count);
  } else if (name == "COUNTDISTINCT") {
    result = db::Value(static_cast<long long>(seen.size()));
  } else if (name == "SUM") {
    result = numeric(sum, integral);
  } else if (name == "AVG") {
    // With no values, Avg is null rather than a division by zero; Min and Max are null as well,
    // but Sum is 0.
    result = count == 0 ? db::Value() : db::Value(sum / static_cast<double>(count));
  } else {
    result = best;
  }
  if (state.cache != nullptr) state.cache->emplace(std::make_tuple(&expr, state.scope.first, state.scope.end), result);
  return result;
}

db::Value callValue(const Expr& expr, const EvalState& state) {
  if (isAggregateName(expr.name)) return aggregate(expr, state);
  if (util::equalsNoCase(expr.name, "IIf")) {
    if (expr.args.size() != 3) fail(expr, "IIf takes three arguments: a condition, a value when true, one when false");
    // Only the chosen branch is evaluated, so IIf(Main.Qty = 0, 0, 100 / Main.Qty) does not fail
    // on a zero quantity. An ordinary function gets all its arguments worked out first.
    return evaluate(*expr.args[isTrue(evaluate(*expr.args[0], state)) ? 1 : 2], state);
  }
  std::vector<db::Value> args;
  args.reserve(expr.args.size());
  for (const auto& arg : expr.args) args.push_back(evaluate(*arg, state));
  // The library knows nothing of the template, so its complaint is given the expression's source
  // and line here.
  try {
    return state.functions->call(expr.name, args);
  } catch (const std::invalid_argument& error) {
    fail(expr, error.what());
  }
}

}  // namespace

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = util::toLowerAscii(a[i]);
    const char y = util::toLowerAscii(b[i]);
    // Bytes are compared unsigned so that the order is the same whether char is signed or not:
    // those from 0x80 up come after ASCII.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  return a.size() < b.size();
}

bool isTrue(const db::Value& value) {
  switch (value.kind()) {
    case db::ValueKind::kNull:
      return false;
    case db::ValueKind::kBoolean:
      return value.boolean();
    case db::ValueKind::kInteger:
      return value.integer() != 0;
    case db::ValueKind::kDecimal:
      return value.decimal() != 0;
    case db::ValueKind::kText:
      return !value.text().empty() && !util::equalsNoCase(value.text(), "False") && value.text() != "0";
    default:
      return true;
  }
}

int compareValues(const db::Value& a, const db::Value& b, const FunctionLibrary& functions) {
  // Two nulls are equal, so a comparison of null with null by "=" is true, unlike in SQL.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (isMoment(a) && isMoment(b)) return order(*functions.dateTime(a), *functions.dateTime(b));
  const bool aText = a.kind() == db::ValueKind::kText;
  const bool bText = b.kind() == db::ValueKind::kText;
  if (isNumber(a) && isNumber(b)) return order(functions.number(a), functions.number(b));
  if ((isNumber(a) && bText) || (aText && isNumber(b))) {
    const db::Value& text = aText ? a : b;
    // Both sides must read as numbers for a comparison by value: 10 is above "9", but the texts
    // "10" and "9" compare by bytes and "10" comes first. A number against "abc" falls through to
    // the comparison of displayed texts.
    if (util::IsNumber(util::trimBlanks(text.text()), functions.locale())) {
      return order(functions.number(a), functions.number(b));
    }
  }
  // A date against a text is compared by moment when both sides convert to one, otherwise as
  // displayed texts.
  if (isMoment(a) != isMoment(b)) {
    const auto x = functions.dateTime(a);
    const auto y = functions.dateTime(b);
    if (x && y) return order(*x, *y);
  }
  return order(functions.displayText(a), functions.displayText(b));
}

db::Value evaluate(const Expr& expr, const EvalState& state) {
  switch (expr.kind) {
    case Expr::Kind::kLiteral:
      return expr.literal;
    case Expr::Kind::kName:
      return nameValue(expr, state);
    case Expr::Kind::kField:
      return fieldValue(expr, state);
    case Expr::Kind::kCall:
      return callValue(expr, state);
    case Expr::Kind::kUnary: {
      const db::Value operand = evaluate(*expr.args[0], state);
      // A null is not true, so "not" of a null gives true, whereas minus leaves it null.
      if (expr.op == "not") return db::Value(!isTrue(operand));
      if (operand.isNull()) return operand;
      if (operand.kind() == db::ValueKind::kInteger) return db::Value(static_cast<long long>(-operand.integer()));
      return db::Value(-state.functions->number(operand));
    }
    case Expr::Kind::kBinary:
      break;
  }
  const std::string& op = expr.op;
  if (op == "and") {
    // The right side is evaluated only when the left has not settled the result, so a test on the
    // left can guard a division on the right; "or" works likewise.
    return db::Value(isTrue(evaluate(*expr.args[0], state)) && isTrue(evaluate(*expr.args[1], state)));
  }
  if (op == "or") {
    return db::Value(isTrue(evaluate(*expr.args[0], state)) || isTrue(evaluate(*expr.args[1], state)));
  }
  const db::Value a = evaluate(*expr.args[0], state);
  const db::Value b = evaluate(*expr.args[1], state);
  if (op == "+" || op == "-" || op == "*" || op == "/") return arithmetic(expr, a, b, *state.functions);
  const int order = compareValues(a, b, *state.functions);
  if (op == "=") return db::Value(order == 0);
  if (op == "<>") return db::Value(order != 0);
  if (op == "<") return db::Value(order < 0);
  if (op == "<=") return db::Value(order <= 0);
  if (op == ">") return db::Value(order > 0);
  // Only ">=" is left here; a new operator in the parser needs its own branch above, or it would
  // be taken for this one.
  return db::Value(order >= 0);
}

}  // namespace reports
