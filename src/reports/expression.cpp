// The expression parser: a small tokenizer and a recursive-descent parser.
#include "reports/expression.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "reports/template_error.h"
#include "util/ascii.h"

namespace reports {
namespace {

// Turns the text of an expression into a tree of Expr nodes in a single pass, holding one token of
// lookahead. advance() cuts the next token from the text, and the parse methods call each other
// from the loosest binding to the tightest: or, and, not, comparison, sum, product, minus, single
// value. Each returns with token_ on the first token it did not use, which is how its caller knows
// whether to go on. Any error throws a TemplateError quoting the whole expression, and two depth
// limits keep the recursion bounded.
struct Token {
  enum class Kind { kEnd, kNumber, kText, kName, kQuotedName, kSymbol };
  Kind kind = Kind::kEnd;
  std::string text;
  std::size_t at = 0;
};

// Bytes from 0x80 up count as letters, so names may hold UTF-8 characters outside ASCII; the cast
// is needed where char is signed.
bool isNameStart(char c) { return util::isAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool isNameChar(char c) { return isNameStart(c) || util::isDigitChar(c); }

class Parser {
 public:
  Parser(std::string_view text, const std::string& source, int line) : text_(text), source_(source), line_(line) {
    // Loads the first token, since the parse methods expect one to be ready. The parser keeps a
    // view and a reference, so the text and the source name must outlive it.
    advance();
  }

  ExprPtr parseAll() {
    ExprPtr expr = parseOr();
    // Without this check "1 2" would be accepted as 1 and the rest silently dropped.
    if (token_.kind != Token::Kind::kEnd) fail("unexpected '" + token_.text + "'");
    return expr;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw TemplateError(source_, line_, what + " in the expression [" + std::string(text_) + "]");
  }

  void advance() {
    while (pos_ < text_.size() && util::isBlankChar(text_[pos_])) ++pos_;
    token_ = Token{};
    token_.at = pos_;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    // A leading dot starts a number only before a digit, so .5 is a number while the dot in
    // Main.Name is a symbol. The run takes in further dots too: "1.2.3" becomes one token, which
    // number() refuses.
    if (util::isDigitChar(c) || (c == '.' && pos_ + 1 < text_.size() && util::isDigitChar(text_[pos_ + 1]))) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (util::isDigitChar(text_[pos_]) || text_[pos_] == '.')) ++pos_;
      token_ = {Token::Kind::kNumber, std::string(text_.substr(start, pos_ - start)), start};
      return;
    }
    if (c == '\'' || c == '"') {
      token_ = {c == '\'' ? Token::Kind::kText : Token::Kind::kQuotedName, quoted(c), token_.at};
      return;
    }
    if (isNameStart(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
      token_ = {Token::Kind::kName, std::string(text_.substr(start, pos_ - start)), start};
      return;
    }
    // The two-character symbols are tried first; otherwise "<=" would be cut into "<" and "=".
    for (std::string_view symbol : {"<>", "<=", ">="}) {
      if (text_.substr(pos_, 2) == symbol) {
        token_ = {Token::Kind::kSymbol, std::string(symbol), pos_};
        pos_ += 2;
        return;
      }
    }
    if (std::string_view("+-*/=<>(),.").find(c) != std::string_view::npos) {
      token_ = {Token::Kind::kSymbol, std::string(1, c), pos_};
      ++pos_;
      return;
    }
    fail(std::string("unexpected character '") + c + "'");
  }

  // A text in `quote` characters; a doubled quote stands for one.
  std::string quoted(char quote) {
    std::string value;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size()) fail("a text without its closing quote");
      if (text_[pos_] == quote) {
        // 'it''s' gives it's: the first quote of the pair is kept and both are passed over, so the
        // text goes on.
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
          value += quote;
          pos_ += 2;
          continue;
        }
        ++pos_;
        return value;
      }
      value += text_[pos_++];
    }
  }

  bool isSymbol(std::string_view symbol) const { return token_.kind == Token::Kind::kSymbol && token_.text == symbol; }
  bool isKeyword(std::string_view word) const {
    // The kind is tested as well, so the quoted text 'or' is not an operator.
    return token_.kind == Token::Kind::kName && util::equalsNoCase(token_.text, word);
  }
  void expect(std::string_view symbol, const std::string& where) {
    if (!isSymbol(symbol)) {
      fail("expected '" + std::string(symbol) + "' " + where +
           (token_.kind == Token::Kind::kEnd ? std::string(" before the end") : ", found '" + token_.text + "'"));
    }
    advance();
  }

  std::unique_ptr<Expr> node(Expr::Kind kind) const {
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->source = source_;
    expr->line = line_;
    return expr;
  }
  ExprPtr binary(std::string op, ExprPtr left, ExprPtr right) const {
    auto expr = node(Expr::Kind::kBinary);
    expr->op = std::move(op);
    expr->args.push_back(std::move(left));
    expr->args.push_back(std::move(right));
    return withHeight(std::move(expr));
  }
  // Sets the node's height from its operands; refuses a tree grown too tall. A chain like
  // "1+1+...+1" is read by a loop, so only the height catches it.
  ExprPtr withHeight(std::unique_ptr<Expr> expr) const {
    // A node stands one level above its tallest operand. evaluate() and usesAggregate() recurse
    // once per level, so this limit also bounds their use of the stack.
    for (const auto& arg : expr->args) expr->height = std::max(expr->height, arg->height + 1);
    if (expr->height > kMaxExpressionDepth) fail(tooDeep());
    return expr;
  }
  static std::string tooDeep() {
    return "nesting deeper than " + std::to_string(kMaxExpressionDepth) + " levels";
  }

  // Counts the parser's own recursion (brackets, "not", unary minus) before any node exists.
  class Nesting {
   public:
    explicit Nesting(Parser& parser) : parser_(parser) {
      // Counting on entry stops a long run of "(" or "-" before the recursion exhausts the stack.
      // For "(-1)" the count reaches 3: the whole expression, the bracket and the minus. The
      // destructor takes the level back on return, so brackets side by side do not add up.
      if (++parser_.nesting_ > kMaxExpressionDepth) parser_.fail(tooDeep());
    }
    ~Nesting() { --parser_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& parser_;
  };

  // Also the entry point for the inside of brackets and for each function argument, which is why
  // the nesting is counted here and not in parseAnd().
  ExprPtr parseOr() {
    const Nesting nesting(*this);
    ExprPtr left = parseAnd();
    while (isKeyword("or")) {
      advance();
      left = binary("or", std::move(left), parseAnd());
    }
    return left;
  }
  ExprPtr parseAnd() {
    ExprPtr left = parseNot();
    while (isKeyword("and")) {
      advance();
      left = binary("and", std::move(left), parseNot());
    }
    return left;
  }
  ExprPtr parseNot() {
    // "not" binds looser than a comparison: not a = b means not (a = b).
    if (!isKeyword("not")) return parseCompare();
    const Nesting nesting(*this);
    advance();
    auto expr = node(Expr::Kind::kUnary);
    expr->op = "not";
    expr->args.push_back(parseNot());
    return withHeight(std::move(expr));
  }
  ExprPtr parseCompare() {
    ExprPtr left = parseSum();
    // At most one comparison is taken, not a chain: in "a < b < c" the second "<" is left over and
    // reported as unexpected.
    for (std::string_view op : {"=", "<>", "<", "<=", ">", ">="}) {
      if (isSymbol(op)) {
        advance();
        return binary(std::string(op), std::move(left), parseSum());
      }
    }
    return left;
  }
  ExprPtr parseSum() {
    ExprPtr left = parseProduct();
    // The loop groups from the left, so 10 - 4 - 3 is (10 - 4) - 3 = 3; recursion on the right
    // side would give 9.
    while (isSymbol("+") || isSymbol("-")) {
      // The operator is copied because advance() replaces token_.
      std::string op = token_.text;
      advance();
      left = binary(std::move(op), std::move(left), parseProduct());
    }
    return left;
  }
  ExprPtr parseProduct() {
    ExprPtr left = parseUnary();
    while (isSymbol("*") || isSymbol("/")) {
      std::string op = token_.text;
      advance();
      left = binary(std::move(op), std::move(left), parseUnary());
    }
    return left;
  }
  ExprPtr parseUnary() {
    // Minus binds tighter than "*", so -2 * 3 is (-2) * 3, and 2 - -3 is accepted because each
    // operand may carry its own minus.
    if (!isSymbol("-")) return parsePrimary();
    const Nesting nesting(*this);
    advance();
    auto expr = node(Expr::Kind::kUnary);
    expr->op = "-";
    expr->args.push_back(parseUnary());
    return withHeight(std::move(expr));
  }

  ExprPtr number(const std::string& text) const {
    auto expr = node(Expr::Kind::kLiteral);
    // A dot decides the kind: 2 is an integer, 2.0 a decimal. An integer above 9223372036854775807
    // is refused rather than turned into a decimal. from_chars ignores the locale, so the
    // separator in a template is a dot everywhere, and the check of `end` rejects a number read
    // only in part.
    if (text.find('.') == std::string::npos) {
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error != std::errc() || end != text.data() + text.size()) fail("the number " + text + " is too large");
      expr->literal = db::Value(static_cast<long long>(value));
    } else {
      double value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error != std::errc() || end != text.data() + text.size()) fail("'" + text + "' is not a number");
      expr->literal = db::Value(value);
    }
    return expr;
  }

  ExprPtr parsePrimary() {
    // A copy, because advance() replaces token_ while the text is still needed, also by call() and
    // field(), which receive a reference to it.
    const Token token = token_;
    switch (token.kind) {
      case Token::Kind::kEnd:
        fail("a value is missing");
      case Token::Kind::kNumber:
        advance();
        return number(token.text);
      case Token::Kind::kText: {
        advance();
        auto expr = node(Expr::Kind::kLiteral);
        expr->literal = db::Value(token.text);
        return expr;
      }
      case Token::Kind::kQuotedName:
        fail("a column name in double quotes must follow Main. or Sub.");
      case Token::Kind::kSymbol:
        if (token.text == "(") {
          advance();
          ExprPtr inner = parseOr();
          expect(")", "to close '('");
          return inner;
        }
        fail("unexpected '" + token.text + "'");
      case Token::Kind::kName:
        break;
    }
    advance();
    // The literal words are tested before "(" and ".", so they cannot name a function, a dataset
    // or a variable.
    if (util::equalsNoCase(token.text, "true") || util::equalsNoCase(token.text, "false")) {
      auto expr = node(Expr::Kind::kLiteral);
      expr->literal = db::Value(util::equalsNoCase(token.text, "true"));
      return expr;
    }
    if (util::equalsNoCase(token.text, "null")) return node(Expr::Kind::kLiteral);
    // The token after the name decides what it is: a call before "(", a field before ".",
    // otherwise a plain name. Whether such a function or variable exists is found out only in
    // evaluation.
    if (isSymbol("(")) return call(token.text);
    if (isSymbol(".")) return field(token.text);
    auto expr = node(Expr::Kind::kName);
    expr->name = token.text;
    return expr;
  }

  ExprPtr call(const std::string& name) {
    advance();  // "("
    auto expr = node(Expr::Kind::kCall);
    expr->name = name;
    // An empty list is accepted, as Count() needs it, but after a comma an argument must follow.
    // The number of arguments is checked in evaluation.
    if (!isSymbol(")")) {
      while (true) {
        expr->args.push_back(parseOr());
        if (!isSymbol(",")) break;
        advance();
      }
    }
    expect(")", "after the arguments of " + name);
    return withHeight(std::move(expr));
  }

  ExprPtr field(const std::string& datasetName) {
    auto expr = node(Expr::Kind::kField);
    if (util::equalsNoCase(datasetName, "Main")) {
      expr->dataset = DatasetId::kMain;
    } else if (util::equalsNoCase(datasetName, "Sub")) {
      expr->dataset = DatasetId::kSub;
    } else {
      fail("unknown dataset '" + datasetName + "' (the datasets are Main and Sub)");
    }
    advance();  // "."
    // Keywords are ordinary names here, so Main.Or is a column; a name with blanks needs double
    // quotes, as in Main."Unit Price". The column itself is looked up only when a row is read.
    if (token_.kind != Token::Kind::kName && token_.kind != Token::Kind::kQuotedName) {
      fail("a column name must follow " + datasetName + ".");
    }
    expr->name = token_.text;
    advance();
    return expr;
  }

  std::string_view text_;
  const std::string& source_;
  int line_;
  std::size_t pos_ = 0;
  Token token_;
  int nesting_ = 0;
};

}  // namespace

ExprPtr parseExpression(std::string_view text, const std::string& source, int line) {
  return Parser(text, source, line).parseAll();
}

bool isAggregateName(std::string_view name) {
  // callValue() tests these names before the function library, so a library function of the same
  // name is never reached. A name added here also needs a branch in aggregate(), or its result
  // would be null.
  for (std::string_view aggregate : {"Sum", "Count", "CountDistinct", "Avg", "Min", "Max"}) {
    if (util::equalsNoCase(name, aggregate)) return true;
  }
  return false;
}

// Looks through the whole tree, the node itself included, so a total hidden inside another call,
// as in IIf(Sum(Main.Qty) > 0, 1, 0), is found too.
bool usesAggregate(const Expr& expr) {
  if (expr.kind == Expr::Kind::kCall && isAggregateName(expr.name)) return true;
  for (const auto& arg : expr.args) {
    if (usesAggregate(*arg)) return true;
  }
  return false;
}

}  // namespace reports
