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

// The folder of the pages' served files (tool-button images, help pages): $QUORVAL_FILES
// when set and not empty, else the project's Files/ folder as found at build time.
std::filesystem::path filesFolder();

// Copies every file of `filesDir` to home/Files unless a file of that name is already
// there (an administrator's own images and help pages are kept). The client runtime
// (quorval*.js, quorval*.css) is served from the program and is not copied. Returns the
// files copied; throws as prepareHome.
std::vector<std::filesystem::path> prepareFiles(const std::filesystem::path& home,
                                                const std::filesystem::path& filesDir);

}  // namespace config
