// Mail-address checks, tested in the order the rules are listed, and the strict
// reading of recipient texts.
#include "data/mail_address.h"

#include <algorithm>
#include <array>

#include "util/ascii.h"
#include "util/encoding.h"

namespace data {
namespace {

// Judges mail addresses by three separate rule sets and turns typed recipient text into a list of
// addresses. IsInvalidEMail looks for forbidden pieces, IsValidEMailAddress allows a narrow set of
// characters, and isMailAddress checks the local part and each domain label. For recipients, the
// text is split outside quotes, each entry is parsed as a mailbox whose address must pass
// isMailAddress, and repeated addresses are dropped. The last two functions make text fit for a
// mail header or for display. No state is kept between calls.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> needles) {
  for (std::string_view needle : needles) {
    if (text.find(needle) != std::string_view::npos) return true;
  }
  return false;
}

bool addressChar(char c) {
  return util::isAsciiLetter(c) || util::isDigitChar(c) || c == '.' || c == '-' || c == '_';
}

bool onlyAddressChars(std::string_view text) {
  for (char c : text) {
    if (!addressChar(c)) return false;
  }
  return true;
}

// The cast matters where char is signed: the bytes of non-ASCII UTF-8 characters would be negative
// there and count as control characters.
constexpr bool isControlChar(char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7F'; }

bool hasControlChar(std::string_view text) { return std::any_of(text.begin(), text.end(), isControlChar); }

// The characters of an atom in a local part, besides letters and digits.
bool atomChar(char c) {
  return util::isAsciiLetter(c) || util::isDigitChar(c) ||
         std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool localPart(std::string_view text) {
  // Lengths are counted in bytes. Dots may only stand between atoms, so a leading, trailing or
  // doubled dot is refused.
  if (text.empty() || text.size() > 64 || text.front() == '.' || text.back() == '.') return false;
  if (text.find("..") != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || atomChar(c); });
}

bool domainLabel(std::string_view label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(),
                     [](char c) { return util::isAsciiLetter(c) || util::isDigitChar(c) || c == '-'; });
}

bool domainName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  for (;;) {
    const std::size_t dot = text.find('.');
    // Without a further dot, substr takes the whole rest as the last label. "a.b." leaves an empty
    // label after its final dot and is refused, while a single label without dots passes.
    if (!domainLabel(text.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The display name before "<address>": a quoted string (with \" and \\ escapes)
// or words without quotes, brackets or "@". Empty when it is neither.
std::optional<std::string> displayName(std::string_view text) {
  text = trimSpaces(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string name;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      char c = text[i];
      if (c == '\\') {
        // The escaped character must come before the closing quote. If the backslash is the last
        // character inside the quotes, it would take the closing quote itself, so the name is
        // refused.
        if (i + 2 >= text.size()) return std::nullopt;
        c = text[++i];
      } else if (c == '"') {
        return std::nullopt;
      }
      name += c;
    }
    return name;
  }
  if (text.find_first_of("\"<>@") != std::string_view::npos) return std::nullopt;
  return std::string(text);
}

// Splits at "," and ";" outside double quotes.
std::vector<std::string_view> splitEntries(std::string_view text) {
  std::vector<std::string_view> entries;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '\\') {
      // Steps over the escaped character, so an escaped quote does not end the quoted part and
      // separators after it still belong to the name.
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == ';')) {
      entries.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // What follows the last separator is an entry too, possibly an empty one, which parseRecipients
  // skips.
  entries.push_back(text.substr(std::min(start, text.size())));
  return entries;
}

}  // namespace

bool IsInvalidEMail(std::string_view text) {
  if (util::trimBlanks(text).empty()) return true;
  // The lower-case form is what is searched; the capital umlauts fold onto the
  // small ones.
  const std::string lower = util::toLowerAscii(text);
  // One hit anywhere is enough. Spaces around the address count as well, since the trimmed form
  // above serves only the test for empty text.
  if (containsAny(lower, {" ", "\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F", "\xC3\x84", "\xC3\x96", "\xC3\x9C",
                          "\xE1\xBA\x9E", "[", "]", "(", ")", ":", ".."})) {
    return true;
  }
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || at == text.size() - 1) return true;
  const std::string_view domain = text.substr(at + 1);
  if (domain.find('@') != std::string_view::npos) return true;
  if (util::countCodePoints(domain) < 2) return true;
  // A domain that begins or ends with a dot ("a@b.cd.") names no host a mail
  // can reach.
  return domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.';
}

bool IsValidEMailAddress(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || text.find("..") != std::string_view::npos) return false;
  const std::string_view name = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (name.empty() || domain.size() < 4) return false;
  const std::size_t dot = domain.find('.');
  // Counts what follows the first dot: "b.cd" has 4 - 1 - 1 = 2 characters there and passes,
  // "bc.d" has 4 - 2 - 1 = 1 and fails.
  if (dot == std::string_view::npos || domain.size() - dot - 1 < 2) return false;
  return onlyAddressChars(name) && onlyAddressChars(domain);
}

bool isMailAddress(std::string_view text) {
  if (text.size() > 254) return false;
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  return localPart(text.substr(0, at)) && domainName(text.substr(at + 1));
}

std::optional<Mailbox> parseMailbox(std::string_view entry) {
  if (hasControlChar(entry)) return std::nullopt;
  entry = trimSpaces(entry);
  const std::size_t open = entry.find('<');
  if (open == std::string_view::npos) {
    if (!isMailAddress(entry)) return std::nullopt;
    return Mailbox{{}, std::string(entry)};
  }
  // "Name <address>": the address in the one pair of brackets that ends the
  // entry.
  const std::size_t close = entry.find('>', open);
  // Without a ">" the search gives npos, which differs from the last index, so that case is
  // refused here along with text after the bracket and a second "<".
  if (close != entry.size() - 1 || entry.find('<', open + 1) != std::string_view::npos) return std::nullopt;
  const std::string_view address = entry.substr(open + 1, close - open - 1);
  std::optional<std::string> name = displayName(entry.substr(0, open));
  if (!name || !isMailAddress(address)) return std::nullopt;
  return Mailbox{std::move(*name), std::string(address)};
}

RecipientList parseRecipients(std::string_view text) {
  RecipientList list;
  std::vector<std::string> seen;
  for (std::string_view entry : splitEntries(text)) {
    if (trimSpaces(entry).empty()) continue;
    std::optional<Mailbox> mailbox = parseMailbox(entry);
    if (!mailbox) {
      // An entry that looks like an attempted address or holds a control character is reported as
      // refused; other unreadable words are dropped without notice.
      if (entry.find_first_of("@<") != std::string_view::npos || hasControlChar(entry)) {
        list.refused.push_back(shownText(trimSpaces(entry)));
      }
      continue;
    }
    // Addresses are compared without regard to ASCII letter case, but the first spelling met is
    // the one kept in the list.
    std::string folded = util::toLowerAscii(mailbox->address);
    if (std::find(seen.begin(), seen.end(), folded) != seen.end()) continue;
    seen.push_back(std::move(folded));
    list.addresses.push_back(std::move(mailbox->address));
  }
  return list;
}

std::string mailHeaderText(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  bool replaced = false;
  for (char c : text) {
    if (isControlChar(c)) {
      // A run of control characters becomes one space, so a CR LF between two words leaves a
      // single blank. A line break kept here would end the header line.
      if (!replaced) clean += ' ';
      replaced = true;
    } else {
      clean += c;
      replaced = false;
    }
  }
  return clean;
}

// The limit counts bytes of the input, so escapes and the closing dots can make the result longer
// than the limit.
std::string shownText(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Cut before a character, never inside one.
  std::size_t cut = std::min(limit, text.size());
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string shown;
  for (char c : text.substr(0, cut)) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (isControlChar(c)) {
      const auto byte = static_cast<unsigned char>(c);
      shown += "\\x";
      // The high half of the byte goes first: 0x1B gives the digits 1 and B.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  if (cut < text.size()) shown += "...";
  return shown;
}

}  // namespace data
