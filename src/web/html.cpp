// The escaping HTML writer.
#include "web/html.h"

#include <stdexcept>

#include "util/ascii.h"

namespace web {
namespace {

// Markup grows in one string, while a stack of tag names remembers which elements still await
// their end. open leaves its start tag unfinished so that attr and flag can add to it; the next
// child, text, raw markup, close or take writes the missing '>'. take hands the string over once
// the stack is empty.
bool isVoidElement(std::string_view tag) {
  static constexpr std::string_view kVoid[] = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                                 "input", "link", "meta", "source", "track", "wbr"};
  for (auto v : kVoid) {
    if (util::equalsNoCase(v, tag)) return true;
  }
  return false;
}

// Appends `text` escaped, copying the runs between the characters that need an entity.
void appendEscaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&#39;"; break;
      default: continue;
    }
    // For a<b the '<' at index 1 copies "a", adds its entity and moves run to 2; the append after
    // the loop then copies "b". When the last character was escaped, run equals the size and that
    // append adds nothing.
    out.append(text, run, i - run);
    out += entity;
    run = i + 1;
  }
  out.append(text, run, std::string_view::npos);
}

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  appendEscaped(out, text);
  return out;
}

Html& Html::open(Name tag) {
  endStartTag();
  out_ += '<';
  out_ += tag.view();
  // Views suffice here: a Name is built from a compile-time literal, whose text outlives the
  // writer.
  open_.push_back(tag.view());
  inStartTag_ = true;
  return *this;
}

Html& Html::attr(Name name, std::string_view value) {
  if (!inStartTag_) throw std::logic_error("html: attribute '" + std::string(name.view()) + "' after content");
  out_ += ' ';
  out_ += name.view();
  out_ += "=\"";
  appendEscaped(out_, value);
  out_ += '"';
  return *this;
}

Html& Html::flag(Name name, bool on) {
  if (!inStartTag_) throw std::logic_error("html: attribute '" + std::string(name.view()) + "' after content");
  if (on) {
    out_ += ' ';
    out_ += name.view();
  }
  return *this;
}

Html& Html::text(std::string_view text) {
  endStartTag();
  appendEscaped(out_, text);
  return *this;
}

Html& Html::close() {
  if (open_.empty()) throw std::logic_error("html: close without an open element");
  endStartTag();
  const std::string_view tag = open_.back();
  open_.pop_back();
  if (!isVoidElement(tag)) {
    out_ += "</";
    out_ += tag;
    out_ += '>';
  }
  return *this;
}

Html& Html::raw(const TrustedHtml& markup) {
  endStartTag();
  out_ += markup.str();
  return *this;
}

TrustedHtml Html::take() {
  if (!open_.empty()) throw std::logic_error("html: <" + std::string(open_.back()) + "> left open");
  endStartTag();
  TrustedHtml result(std::move(out_));
  // A moved-from string has no specified content, so clearing it lets the writer start again from
  // empty.
  out_.clear();
  return result;
}

void Html::endStartTag() {
  if (inStartTag_) {
    out_ += '>';
    inStartTag_ = false;
  }
}

}  // namespace web
