// The pop-up selectors of the booking editor (resources, attendees, equipment): a page made
// from the template Files/Selector.html with the option list of the field's current text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/html.h"

namespace pages::booking {

enum class SelectorKind { kResource, kAttendee, kEquipment };

struct SelectorSpec {
  std::string_view fileName;       // "res_selector.html"
  std::string_view windowName;     // "ResourceSelector"
  // The field the chosen values go into: its control name in capitals ("CBORESOURCE"), the
  // form a selector template has always been given; the template matches it to the field's
  // id without regard to case.
  std::string_view callerControl;
  std::string_view delimiter;      // what joins several chosen values
};

const SelectorSpec& SelectorSpecOf(SelectorKind kind);

// The window features every selector opens with.
inline constexpr std::string_view kSelectorWindowFeatures =
    "width=300,height=300,left=100,top=200,toolbar=no,directories=no,status=no,menubar=no,scrollbars=no,"
    "resizable=no";

// The option list of a selector: an option holding one blank, then one option per entry
// whose value and text are the entry, the one equal to `current` (exactly) SELECTED. Each
// option is preceded by six tab characters and nothing separates them; names are escaped.
web::TrustedHtml SelectorOptions(const std::vector<std::string>& entries, std::string_view current);

// `templateText` with every "{%ListValues%}" replaced by `options`, every "{%CallerControl%}"
// and "{%Delimiter%}" by the caller control and the delimiter of `selector`. Replaced text is
// never searched again.
std::string FillSelectorTemplate(std::string_view templateText, const web::TrustedHtml& options,
                                 const SelectorSpec& selector);

}  // namespace pages::booking
