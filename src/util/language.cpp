// TLanguage's one rule: the separator is never blank.
#include "util/language.h"

#include "util/ascii.h"

namespace util {

void TLanguage::setSeparator(std::string_view separator) {
  separator_ = trimBlanks(separator).empty() ? std::string(",") : std::string(separator);
}

}  // namespace util
