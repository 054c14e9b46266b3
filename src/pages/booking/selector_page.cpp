// The selectors' option lists and the filling of their template.
#include "pages/booking/selector_page.h"

#include <array>
#include <utility>

namespace pages::booking {

// Holds the fixed settings of the three selectors and builds a selector page in two steps.
// SelectorOptions turns the entries into escaped HTML, and FillSelectorTemplate puts that list
// into the template text together with the control name and delimiter taken from the spec.
const SelectorSpec& SelectorSpecOf(SelectorKind kind) {
  // The rows stand in the order of SelectorKind, whose value is the index; a new kind needs its
  // row at the same position and a larger array.
  static const std::array<SelectorSpec, 3> specs{{
      {"res_selector.html", "ResourceSelector", "CBORESOURCE", ";"},
      {"att_selector.html", "AttendeeSelector", "EDTATTENDEES", ","},
      {"equip_selector.html", "EquipmentSelector", "EDTEQUIPMENT", ";"},
  }};
  return specs[static_cast<std::size_t>(kind)];
}

web::TrustedHtml SelectorOptions(const std::vector<std::string>& entries, std::string_view current) {
  constexpr auto kIndent = web::Html::trusted("\t\t\t\t\t\t");
  web::Html html;
  html.raw(kIndent).element("OPTION", " ");
  for (const std::string& entry : entries) {
    html.raw(kIndent).open("OPTION").attr("value", entry).flag("SELECTED", entry == current).text(entry).close();
  }
  return html.take();
}

std::string FillSelectorTemplate(std::string_view templateText, const web::TrustedHtml& options,
                                 const SelectorSpec& selector) {
  const std::array<std::pair<std::string_view, std::string_view>, 3> fields{{
      {"{%ListValues%}", options.str()},
      {"{%CallerControl%}", selector.callerControl},
      {"{%Delimiter%}", selector.delimiter},
  }};
  std::string page;
  page.reserve(templateText.size() + options.str().size());
  std::size_t at = 0;
  // One pass from left to right: a match appends the value to `page` and jumps past the
  // placeholder in the template. Near the end substr returns a shorter piece, which cannot equal a
  // placeholder, so the rest is copied as it is.
  while (at < templateText.size()) {
    bool replaced = false;
    for (const auto& [placeholder, value] : fields) {
      if (templateText.substr(at, placeholder.size()) == placeholder) {
        page += value;
        at += placeholder.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) page += templateText[at++];
  }
  return page;
}

}  // namespace pages::booking
