// Files served from the home's Files/ folder: which file an address names (never one outside
// the folder) and what content type it is sent with.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace web {

// The regular file that `encodedPath` (the address part after "/Files/", still percent-encoded,
// without query) names inside `root`; nullopt when the address is malformed, leaves the folder
// (by "..", an absolute path, an encoded slash or backslash, or a symbolic link pointing out),
// or names nothing that exists.
std::optional<std::filesystem::path> resolveServedFile(const std::filesystem::path& root,
                                                       std::string_view encodedPath);

// The content type for a file name's extension; "application/octet-stream" when unknown.
std::string_view contentTypeFor(const std::filesystem::path& file);

}  // namespace web
