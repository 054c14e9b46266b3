// Laying a report out on pages: which band is printed where, for which row and over which
// rows its totals run; group breaks, repeated headers, page headers and footers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "reports/evaluator.h"
#include "reports/report_template.h"

namespace reports {

// Measures texts the way they will be drawn.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The height in millimetres of `text` wrapped in the width of `object` (padding not counted).
  virtual double textHeight(const ReportObject& object, const std::string& text) = 0;
};

struct PlacedBand {
  const Band* band = nullptr;
  double y = 0;       // from the top of the page, in millimetres
  double height = 0;  // the band's height, grown for stretching texts
  std::optional<std::size_t> row;  // the row of Main it prints; none when Main has no rows
  Scope scope;        // the rows its totals run over
  int line = 0;       // Line for detail bands
};

struct PageLayout {
  std::vector<PlacedBand> bands;
};

// The pages of the report. `base` gives the datasets, variables and functions; its row,
// scope and page fields are set per band. Title and page header open the first page;
// group headers print where their `by` value changes (an outer break closes the inner
// groups too), footers where the group ends; totals of group bands run over the group,
// of page bands over the rows printed on that page, of title and summary over all rows,
// of detail bands over the innermost group. A band that does not fit goes to the next
// page, which starts with the page header and the repeated headers of the open groups.
std::vector<PageLayout> layOutReport(const ReportTemplate& report, const EvalState& base, TextMeasurer& measurer);

// The content of a text object for a row: its literal parts and the printed values of its
// expressions. Throws TemplateError from the evaluation.
std::string objectText(const ReportObject& object, const EvalState& state);
// Whether an object is printed for a row: not hidden, and its visible= expression true.
bool objectShown(const ReportObject& object, const EvalState& state);
// The height of a text object for a row: its own, or more when it stretches.
double objectHeight(const ReportObject& object, const EvalState& state, TextMeasurer& measurer);

}  // namespace reports
