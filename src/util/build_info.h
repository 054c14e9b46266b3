// The program's version and build number, fixed when the build is configured.
#pragma once

#include <string>

namespace util {

// "0.1", from the project version.
const std::string& ProgramVersion();
// The build number shown in page titles and "About": the version followed by the number
// of commits the source tree was built from ("0.1.245"); "0.1.0" outside a git checkout.
const std::string& BuildNumber();

}  // namespace util
