// The server's currency symbol, which reports print before amounts.
#pragma once

#include <string>

namespace reports {

// The currency symbol of the process locale (LC_ALL, LC_MONETARY or LANG); "$" when the
// locale names none (the "C" locale, or one that is not installed), as for en-US.
std::string serverCurrencySymbol();

}  // namespace reports
