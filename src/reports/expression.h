// Expressions of report templates: literals, template variables, fields of the two datasets,
// operators and function calls, parsed into a tree that the evaluator walks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace reports {

// The two datasets a template reads: Main (the report query) and Sub (the second query).
enum class DatasetId { kMain = 0, kSub = 1 };

struct Expr {
  enum class Kind { kLiteral, kName, kField, kUnary, kBinary, kCall };

  Kind kind = Kind::kLiteral;
  db::Value literal;                   // kLiteral
  std::string name;                    // kName: the name; kField: the column; kCall: the function
  DatasetId dataset = DatasetId::kMain;  // kField
  std::string op;                      // kUnary ("-", "not") and kBinary ("+", "=", "and", ...)
  std::vector<std::unique_ptr<const Expr>> args;  // operands or call arguments, in order
  int height = 1;                      // levels of the tree from here down; 1 for a leaf
  std::string source;                  // template name, for messages
  int line = 0;                        // template line, for messages

  // The column index found for a dataset the last time (a field is read once per row, so
  // the name is looked up once per dataset rather than per row).
  mutable const void* resolvedFor = nullptr;
  mutable std::size_t resolvedIndex = 0;
};

using ExprPtr = std::unique_ptr<const Expr>;

// Parses one expression, the text between "[" and "]" in a template. Grammar, loosest first:
//   or-expr   := and-expr { "or" and-expr }
//   and-expr  := not-expr { "and" not-expr }
//   not-expr  := "not" not-expr | compare
//   compare   := sum [ ("=" | "<>" | "<" | "<=" | ">" | ">=") sum ]
//   sum       := product { ("+" | "-") product }
//   product   := unary { ("*" | "/") unary }
//   unary     := "-" unary | primary
//   primary   := number | 'text' ('' for a quote) | true | false | null
//              | Name "(" [ expr { "," expr } ] ")" | Main.Column | Sub.Column | Main."Column"
//              | Name | "(" expr ")"
// Keywords and names are read without regard to case. Throws TemplateError naming
// `source` and `line` for text that is not an expression, and for one nested deeper than
// kMaxExpressionDepth (brackets, operators or a long chain of them): evaluating and freeing
// the tree recurse over its height, which must never exhaust the stack.
inline constexpr int kMaxExpressionDepth = 128;
ExprPtr parseExpression(std::string_view text, const std::string& source, int line);

// Whether the expression (or a part of it) calls one of the aggregate functions.
bool usesAggregate(const Expr& expr);
// Whether `name` is an aggregate function: Sum, Count, CountDistinct, Avg, Min, Max.
bool isAggregateName(std::string_view name);

}  // namespace reports
