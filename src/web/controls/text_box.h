// Text fields: Edit (one line, plain or masked), Memo (several lines) and DateField (a text
// in the page's date format with a calendar picker). They share text, length and read-only.
#pragma once

#include <string>

#include "web/control.h"

namespace web {

// What the three text fields share. Self is the concrete control (for chaining).
template <class Self>
class TextBox : public BasicControl<Self> {
 public:
  using BasicControl<Self>::BasicControl;

  const std::string& text() const { return text_; }
  Self& setText(std::string text) {
    text_ = std::move(text);
    this->changed();
    return this->self();
  }
  // At most this many characters (code points); 0 for no limit. Also enforced on input.
  int maxLength() const { return maxLength_; }
  Self& setMaxLength(int maxLength) {
    maxLength_ = maxLength;
    this->changed();
    return this->self();
  }
  // A read-only field shows its text and ignores what the browser sends.
  bool readOnly() const { return readOnly_; }
  Self& setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    this->changed();
    return this->self();
  }
  const std::string& placeholder() const { return placeholder_; }
  Self& setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    this->changed();
    return this->self();
  }

  // The text was changed and the field left.
  Self& onChange(std::function<void()> handler) { return this->on("change", std::move(handler)); }
  // The field lost the keyboard focus.
  Self& onExit(std::function<void()> handler) { return this->on("exit", std::move(handler)); }
  // A key was released in the field (the browser posts at most a few times a second).
  Self& onKeyUp(std::function<void()> handler) { return this->on("keyup", std::move(handler)); }

  bool takesInput() const override { return !readOnly_; }
  void takeInput(const nlohmann::json& value) override;

 protected:
  // Writes maxlength, readonly, placeholder and disabled on the input element.
  void writeFieldAttributes(Html& html) const;

 private:
  std::string text_;
  std::string placeholder_;
  int maxLength_ = 0;
  bool readOnly_ = false;
};

class Edit final : public TextBox<Edit> {
 public:
  enum Kind { kPlain, kMasked };
  explicit Edit(const ControlInit& init, Kind kind = kPlain);

  // A masked field shows dots and never sends its text back to the browser.
  bool masked() const { return masked_; }
  Edit& setMasked(bool masked);

 private:
  void renderVisible(Html& html) const override;
  bool masked_;
};

class Memo final : public TextBox<Memo> {
 public:
  explicit Memo(const ControlInit& init, int rows = 4);
  Memo& setRows(int rows);

 private:
  void renderVisible(Html& html) const override;
  int rows_;
};

// A date typed as text in `dateFormat` (tokens d, dd, m, mm, yy, yyyy and separators), with a
// calendar button that fills the text in that format. The page parses the text itself.
class DateField final : public TextBox<DateField> {
 public:
  explicit DateField(const ControlInit& init, std::string dateFormat = "yyyy-mm-dd");
  const std::string& dateFormat() const { return dateFormat_; }
  DateField& setDateFormat(std::string dateFormat);

 private:
  void renderVisible(Html& html) const override;
  std::string dateFormat_;
};

extern template class TextBox<Edit>;
extern template class TextBox<Memo>;
extern template class TextBox<DateField>;

}  // namespace web
