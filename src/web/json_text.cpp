// The compact JSON writer: structure and numbers as the general writer writes them, text
// through a fast path for valid UTF-8.
#include "web/json_text.h"

#include <cstdint>
#include <string_view>

namespace web {
namespace {

constexpr nlohmann::json::error_handler_t kReplace = nlohmann::json::error_handler_t::replace;

// Whether `text` is well-formed UTF-8: no stray continuation bytes, overlong forms,
// surrogates or values past U+10FFFF.
bool validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

void appendString(std::string& out, const std::string& text) {
  if (!validUtf8(text)) {
    // Rare: let the general writer decide the replacements.
    out += nlohmann::json(text).dump(-1, ' ', false, kReplace);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        break;
    }
  }
  out.append(text, run, std::string::npos);
  out += '"';
}

void append(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        appendString(out, key);
        out += ':';
        append(out, member);
      }
      out += '}';
      break;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const nlohmann::json& element : value) {
        if (!first) out += ',';
        first = false;
        append(out, element);
      }
      out += ']';
      break;
    }
    case nlohmann::json::value_t::string:
      appendString(out, value.get_ref<const std::string&>());
      break;
    default:  // null, booleans, numbers, binary, discarded: as the general writer writes them
      out += value.dump(-1, ' ', false, kReplace);
      break;
  }
}

// Roughly the written size: the strings' bytes and a little for the rest. Reserving it
// spares the copies of a growing answer, which for a large view are hundreds of KB.
std::size_t estimatedSize(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      std::size_t size = 2;
      for (const auto& [key, member] : value.items()) size += key.size() + 4 + estimatedSize(member);
      return size;
    }
    case nlohmann::json::value_t::array: {
      std::size_t size = 2;
      for (const nlohmann::json& element : value) size += 1 + estimatedSize(element);
      return size;
    }
    case nlohmann::json::value_t::string: {
      const std::size_t length = value.get_ref<const std::string&>().size();
      return length + length / 8 + 2;  // room for escapes: attribute quotes are common in HTML
    }
    default:
      return 8;
  }
}

}  // namespace

std::string jsonText(const nlohmann::json& value) {
  std::string out;
  out.reserve(estimatedSize(value));
  append(out, value);
  return out;
}

}  // namespace web
