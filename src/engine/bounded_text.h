// A text with a fixed capacity in characters: a longer value is cut when it is put in,
// so a record of such fields can never hold more than its columns take.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/encoding.h"

namespace engine {

template <std::size_t Capacity>
class BoundedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  BoundedText() = default;
  // Keeps the first `Capacity` characters (code points) of `value`.
  BoundedText(std::string_view value) : text_(util::cutToCodePoints(value, Capacity)) {}  // NOLINT: implicit by design
  BoundedText(const std::string& value) : BoundedText(std::string_view(value)) {}         // NOLINT
  BoundedText(const char* value) : BoundedText(std::string_view(value)) {}                // NOLINT

  BoundedText& operator=(std::string_view value) {
    text_ = util::cutToCodePoints(value, Capacity);
    return *this;
  }
  BoundedText& operator=(const std::string& value) { return *this = std::string_view(value); }
  BoundedText& operator=(const char* value) { return *this = std::string_view(value); }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT: reads like the plain text
  operator std::string_view() const { return text_; }    // NOLINT
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  void clear() { text_.clear(); }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.text_ == b.text_; }
  friend bool operator==(const BoundedText& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const BoundedText& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const BoundedText& a, const char* b) { return a.text_ == b; }

 private:
  std::string text_;
};

}  // namespace engine
