// Running a template: variables, object settings, layout and drawing.
#include "reports/report.h"

#include <charconv>

#include "reports/band_layout.h"
#include "reports/dataset.h"
#include "reports/functions.h"
#include "reports/pdf_canvas.h"
#include "reports/template_error.h"
#include "reports/template_line.h"
#include "reports/template_parser.h"
#include "util/ascii.h"

namespace reports {
namespace {

// Runs one loaded template with the settings a caller gives it, and draws the result into a PDF.
// Changes to visibility and grouping are written into the template itself, while variables that
// are set stay in a separate map that wins over the template's declarations. An export merges both
// sets of variables, lays the whole report out, and then draws each object with the row, scope and
// page of its own band. Settings therefore have to be made before the export, and they stay in
// force for a later one.
const Rgb kBlack{0, 0, 0};

// A colour from a value: a number in the stored blue-green-red form 0x00BBGGRR, or a text
// written as in templates; none for anything else (null, "", the no-colour value, and 0,
// which stored colours use for "none").
std::optional<Rgb> colourFromValue(const db::Value& value, const FunctionLibrary& functions) {
  if (value.kind() == db::ValueKind::kInteger || value.kind() == db::ValueKind::kDecimal) {
    const double number = functions.number(value);
    // The range is checked before the cast, because converting a double too large for the integer
    // type is undefined.
    if (number <= 0 || number > 0xFFFFFF) return std::nullopt;
    const auto bgr = static_cast<std::uint32_t>(number);
    // The lowest byte is red: 255 (0x0000FF) gives pure red, and 16711680 (0xFF0000) gives pure
    // blue.
    return Rgb{(bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0};
  }
  if (value.kind() == db::ValueKind::kText) return colourFromName(util::trimBlanks(value.text()));
  return std::nullopt;
}

std::optional<Rgb> colourOf(const ColourSpec& spec, const EvalState& state) {
  // A fixed colour wins, and the expression is then not evaluated.
  if (spec.fixed) return spec.fixed;
  if (spec.expr == nullptr) return std::nullopt;
  return colourFromValue(evaluate(*spec.expr, state), *state.functions);
}

void drawObject(const ReportObject& object, const EvalState& state, double left, double top, PdfCanvas& canvas) {
  if (!objectShown(object, state)) return;
  const double x = left + object.x;
  const double y = top + object.y;
  if (object.kind == ReportObject::Kind::kLine) {
    canvas.line(x, y, left + object.x2, top + object.y2, object.lineWidth, colourOf(object.color, state).value_or(kBlack));
    return;
  }
  // The canvas is passed as the text measurer, so heights that depend on text come from the same
  // object that draws it.
  const double height = objectHeight(object, state, canvas);
  // Background first, then the frame: the canvas paints in call order, so a later fill could cover
  // part of the frame line.
  if (const auto fill = colourOf(object.fill, state)) canvas.fillRect(x, y, object.width, height, *fill);
  if (object.frame > 0) {
    canvas.strokeRect(x, y, object.width, height, object.frame, colourOf(object.color, state).value_or(kBlack));
  }
  if (object.kind == ReportObject::Kind::kText) {
    canvas.text(object, objectText(object, state), x, y, object.width, height,
                colourOf(object.color, state).value_or(kBlack));
  }
}

}  // namespace

Report::Report(ReportTemplate layout) : layout_(std::move(layout)) {}

Report Report::load(const std::filesystem::path& file) { return Report(loadTemplate(file)); }

std::optional<db::Value> Report::variable(std::string_view name) const {
  const auto set = variables_.find(name);
  if (set != variables_.end()) return set->second;
  for (const auto& [declared, text] : layout_.variables) {
    if (util::equalsNoCase(declared, name)) return db::Value(text);
  }
  return std::nullopt;
}

std::string Report::variableText(std::string_view name) const {
  const auto value = variable(name);
  return value ? value->asText() : std::string();
}

std::int64_t Report::variableInteger(std::string_view name) const {
  const auto value = variable(name);
  if (!value) return 0;
  if (value->kind() == db::ValueKind::kInteger) return value->integer();
  if (value->kind() == db::ValueKind::kBoolean) return value->boolean() ? 1 : 0;
  // The trimmed view must look into a string that outlives it, not asText()'s temporary.
  const std::string whole = value->asText();
  const std::string_view text = util::trimBlanks(whole);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text has to be a number: "12" gives 12, while "12a", "1.5", an empty text and a
  // value beyond 64 bits give 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return number;
}

void Report::setVariable(const std::string& name, db::Value value) { variables_[name] = std::move(value); }

bool Report::setObjectVisible(std::string_view name, bool visible) {
  ReportObject* object = layout_.findObject(name);
  if (object == nullptr) return false;
  object->visible = visible;
  return true;
}

bool Report::setGroupCondition(std::string_view band, std::string_view expression) {
  Band* found = layout_.findBand(band);
  if (found == nullptr || found->kind != BandKind::kGroupHeader) return false;
  // The expression is parsed before the assignment, so a TemplateError leaves the old grouping in
  // place.
  found->groupBy = parseExpression(expression, layout_.source, found->line);
  return true;
}

int Report::exportPdf(const Dataset& main, const Dataset& sub, const FunctionLibrary& functions,
                      const std::filesystem::path& file) {
  VariableMap variables;
  for (const auto& [name, text] : layout_.variables) variables[name] = db::Value(text);
  // Set values go in after the declared ones, so they overwrite a declaration under the same key.
  for (const auto& [name, value] : variables_) variables[name] = value;
  AggregateCache cache;
  EvalState base;
  base.main = &main;
  base.sub = &sub;
  base.variables = &variables;
  base.functions = &functions;
  base.cache = &cache;

  // The canvas is needed for measuring during layout, so the file already exists when an
  // expression throws there; removing it is left to the caller.
  PdfCanvas canvas(file, layout_.page.width, layout_.page.height, layout_.title);
  // Layout has to be complete before anything is drawn, because each band's state carries the
  // total number of pages. The placed bands point to the bands they were made from, so the
  // template must not change until the drawing is done.
  const std::vector<PageLayout> pages = layOutReport(layout_, base, canvas);
  const int totalPages = static_cast<int>(pages.size());
  for (int p = 0; p < totalPages; ++p) {
    for (const PlacedBand& placed : pages[static_cast<std::size_t>(p)].bands) {
      // Each band gets its own copy of the base state; the copies still share the variables,
      // datasets and cache through its pointers.
      EvalState state = base;
      state.row = placed.row;
      state.scope = placed.scope;
      state.line = placed.line;
      state.page = p + 1;
      state.totalPages = totalPages;
      for (const ReportObject& object : placed.band->objects) {
        drawObject(object, state, layout_.page.left, placed.y, canvas);
      }
    }
    canvas.endPage();
  }
  canvas.finish();
  return totalPages;
}

}  // namespace reports
