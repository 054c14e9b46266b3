// The program folder ("home"): its Data folder is created and seeded on first start.
#pragma once

#include <filesystem>
#include <vector>

namespace config {

// The folder of first-start Data files: $QUORVAL_DEFAULTS when set and not empty, else
// the project's defaults/ folder as found at build time.
std::filesystem::path defaultsFolder();

// Creates home/Data and home/Data/Reports when missing, then copies every file below
// `defaultsDir` to the same place below home/Data unless a file of that name is already
// there (nothing is ever overwritten). A missing `defaultsDir` seeds nothing. Returns
// the files copied. Throws std::filesystem::filesystem_error or util::FileError when a
// folder cannot be made or a file not copied.
std::vector<std::filesystem::path> prepareHome(const std::filesystem::path& home,
                                               const std::filesystem::path& defaultsDir);

}  // namespace config
