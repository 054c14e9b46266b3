// The look-ups of a report template's bands and objects.
#include "reports/report_template.h"

#include "util/ascii.h"

namespace reports {

// Looks up bands and objects of a template by kind, group level or name. The pointers returned
// lead into the template's own vectors, so they must not be kept across adding or removing bands
// or objects.
const Band* ReportTemplate::band(BandKind kind) const {
  for (const Band& b : bands) {
    if (b.kind == kind) return &b;
  }
  return nullptr;
}

std::vector<const Band*> ReportTemplate::groupHeaders() const {
  std::vector<const Band*> headers;
  for (const Band& b : bands) {
    if (b.kind == BandKind::kGroupHeader) headers.push_back(&b);
  }
  return headers;
}

std::vector<const Band*> ReportTemplate::groupFooters() const {
  std::vector<const Band*> footers(groupHeaders().size(), nullptr);
  for (const Band& b : bands) {
    // The level is used as the index, so it must be below the number of group headers. Two headers
    // with a footer only for level 0 give {footer, nullptr}.
    if (b.kind == BandKind::kGroupFooter && b.group >= 0) footers[static_cast<std::size_t>(b.group)] = &b;
  }
  return footers;
}

Band* ReportTemplate::findBand(std::string_view name) {
  for (Band& b : bands) {
    // Unnamed bands are skipped, so an empty name finds nothing.
    if (!b.name.empty() && util::equalsNoCase(b.name, name)) return &b;
  }
  return nullptr;
}

ReportObject* ReportTemplate::findObject(std::string_view name) {
  for (Band& b : bands) {
    for (ReportObject& object : b.objects) {
      if (!object.name.empty() && util::equalsNoCase(object.name, name)) return &object;
    }
  }
  return nullptr;
}

}  // namespace reports
