// Reading the currency symbol through a locale handle of its own, leaving the process
// locale alone (other sessions format with it at the same time).
#include "reports/currency.h"

#include <langinfo.h>
#include <locale.h>

namespace reports {

std::string serverCurrencySymbol() {
  locale_t locale = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "$";
  // CRNCYSTR is the symbol preceded by '-' (before the amount), '+' (after it) or '.'
  // (in place of the decimal separator).
  std::string symbol = nl_langinfo_l(CRNCYSTR, locale);
  freelocale(locale);
  if (!symbol.empty() && (symbol.front() == '-' || symbol.front() == '+' || symbol.front() == '.')) symbol.erase(0, 1);
  return symbol.empty() ? "$" : symbol;
}

}  // namespace reports
