// The one HTML writer every control renders through: text and attribute values are
// always escaped; raw markup gets in only through the named trusted forms below.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A tag or attribute name. Only a compile-time literal of [A-Za-z0-9-] converts to it, so a
// runtime value can never become markup structure. HTML ignores the case of names; capitals
// serve markup whose exact form others read (the selector windows' option lists).
class Name {
 public:
  consteval Name(const char* text) : text_(text) {  // NOLINT: implicit by design
    std::size_t n = 0;
    for (; text[n] != '\0'; ++n) {
      const char c = text[n];
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
      if (!ok) throw "a tag or attribute name holds only A-Z, a-z, 0-9 and '-'";
    }
    if (n == 0) throw "a tag or attribute name cannot be empty";
  }
  std::string_view view() const { return text_; }

 private:
  const char* text_;
};

// Markup written literally in the source. Made only by Html::trusted, whose argument must be
// a compile-time literal.
class TrustedLiteral {
 public:
  std::string_view view() const { return text_; }

 private:
  friend class Html;
  consteval explicit TrustedLiteral(const char* text) : text_(text) {}
  const char* text_;
};

// A piece of finished markup: either written by an Html writer (Html::take) or a trusted literal.
class TrustedHtml {
 public:
  TrustedHtml() = default;
  TrustedHtml(TrustedLiteral literal) : markup_(literal.view()) {}  // NOLINT: literals are safe
  const std::string& str() const { return markup_; }
  bool empty() const { return markup_.empty(); }

 private:
  friend class Html;
  explicit TrustedHtml(std::string markup) : markup_(std::move(markup)) {}
  std::string markup_;
};

// Escapes & < > " ' for use in element content and quoted attribute values.
std::string escapeHtml(std::string_view text);

// Writes well-formed HTML5. Not thread-safe; one writer per rendering.
//   Html h; h.open("p").attr("class", cls).text(userText).close();
// Misuse (an attribute after content, closing more than was opened) throws std::logic_error.
class Html {
 public:
  // Raw markup from a string literal: Html::trusted("<hr>"). Compile error for runtime text.
  static consteval TrustedLiteral trusted(const char* literal) { return TrustedLiteral(literal); }

  Html& open(Name tag);
  Html& attr(Name name, std::string_view value);
  Html& attr(Name name, const char* value) { return attr(name, std::string_view(value)); }
  Html& attr(Name name, const std::string& value) { return attr(name, std::string_view(value)); }
  template <class Integer>
    requires std::integral<Integer> && (!std::same_as<Integer, bool>) && (!std::same_as<Integer, char>)
  Html& attr(Name name, Integer value) {
    return attr(name, std::to_string(value));
  }
  // A boolean attribute (disabled, hidden, ...), written only when `on`.
  Html& flag(Name name, bool on = true);
  Html& text(std::string_view text);
  // Ends the innermost open element (void elements such as input get no end tag).
  Html& close();
  // open + text + close.
  Html& element(Name tag, std::string_view text) { return open(tag).text(text).close(); }
  Html& raw(const TrustedHtml& markup);
  Html& raw(TrustedLiteral markup) { return raw(TrustedHtml(markup)); }

  // The markup written so far; every element must have been closed.
  TrustedHtml take();
  bool empty() const { return out_.empty(); }

 private:
  void endStartTag();
  std::string out_;
  std::vector<std::string_view> open_;
  bool inStartTag_ = false;
};

}  // namespace web
