// Where report files are written: a folder of the program's own home, readable by the
// server's account only, emptied at start.
#pragma once

#include <cstddef>
#include <filesystem>

namespace reports {

// home/Data/Previews. Reports hold whatever the bookings hold, so they stay out of folders
// other programs and accounts share, such as the system's temporary folder.
std::filesystem::path reportFilesFolder(const std::filesystem::path& home);

// Makes the folder (mode 0700) when missing and removes the files an earlier run left in it:
// a session deletes its own reports when it ends, a process that was killed could not.
// Returns how many were removed. Throws std::filesystem::filesystem_error when the folder
// cannot be made or read.
std::size_t prepareReportFilesFolder(const std::filesystem::path& home);

}  // namespace reports
