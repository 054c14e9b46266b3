// Path checks and content types for served files.
#include "web/static_files.h"

#include <string>
#include <system_error>

#include "util/ascii.h"

namespace web {
namespace {

// Percent-decodes; nullopt for a broken escape, an encoded separator or a NUL.
std::optional<std::string> decodePath(std::string_view encoded) {
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    // Two more characters must follow the percent sign: "a%2" has size 3 and i is 1, so 3 >= 3
    // refuses it, while "a%20" passes.
    if (i + 2 >= encoded.size()) return std::nullopt;
    const int high = util::hexDigitValue(encoded[i + 1]);
    const int low = util::hexDigitValue(encoded[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%41" gives 4 * 16 + 1 = 65, the letter A. The result is not scanned again, so "%252e"
    // decodes to the literal text "%2e".
    const char c = static_cast<char>(high * 16 + low);
    // An encoded "/" or "\" would hide a separator from the checks below.
    if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

// Compares whole path components, so "/srv/Files2/x" is not inside "/srv/Files" although the text
// begins alike. The root itself does not count as inside. Both paths must be canonical, as links
// and ".." are not resolved here.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& root) {
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (f == file.end() || *f != *r) return false;
  }
  return f != file.end();
}

}  // namespace

std::optional<std::filesystem::path> resolveServedFile(const std::filesystem::path& root,
                                                       std::string_view encodedPath) {
  const auto decoded = decodePath(encodedPath);
  if (!decoded || decoded->empty() || decoded->front() == '/') return std::nullopt;
  // decodePath() refuses only the encoded forms; a backslash or NUL written plainly reaches this
  // check.
  if (decoded->find('\\') != std::string::npos || decoded->find('\0') != std::string::npos) return std::nullopt;
  std::filesystem::path relative;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing slash is seen: "a/" has size 2, and start 2 yields
  // an empty segment, which is refused. For "css/site.css" the segments are "css" and "site.css";
  // start then becomes 13 and the loop stops.
  while (start <= decoded->size()) {
    const std::size_t end = std::min(decoded->find('/', start), decoded->size());
    const std::string segment = decoded->substr(start, end - start);
    // Tested after decoding, so "%2e%2e" is refused just like "..".
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    relative /= segment;
    start = end + 1;
  }
  std::error_code error;
  // The root is resolved too; if it were reached through a link, its unresolved components would
  // not match those of the resolved file.
  const auto canonicalRoot = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  // canonical follows symbolic links, so a link inside the folder that points out fails here.
  const auto canonicalFile = std::filesystem::canonical(canonicalRoot / relative, error);
  if (error || !isInside(canonicalFile, canonicalRoot)) return std::nullopt;
  // The path exists by now, but it may still be a directory.
  if (!std::filesystem::is_regular_file(canonicalFile, error)) return std::nullopt;
  return canonicalFile;
}

std::string_view contentTypeFor(const std::filesystem::path& file) {
  struct Entry {
    std::string_view extension, type;
  };
  static constexpr Entry kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".gif", "image/gif"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".bmp", "image/bmp"},
      {".pdf", "application/pdf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
  };
  // Only the last extension counts and its case does not: "LOGO.PNG" is sent as image/png, while
  // "a.tar.gz" looks up ".gz" and gets the default type.
  const std::string extension = util::toLowerAscii(file.extension().string());
  for (const auto& entry : kTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return "application/octet-stream";
}

}  // namespace web
