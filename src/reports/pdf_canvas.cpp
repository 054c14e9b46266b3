// The PDF canvas. Shaping is the costly part of drawing a text, and report texts repeat
// (dates, times, resources, recurring topics), so each distinct text is shaped once per
// report; a page's glyphs are then sent to cairo a font at a time.
#include "reports/pdf_canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace reports {
namespace {

// Draws the shapes and texts of a report onto PDF pages, taking positions in millimetres and
// giving cairo points. Rectangles and lines reach cairo at once, whereas texts are shaped by
// Pango, cached, and their glyphs gathered by font and colour until endPage. A page's texts
// therefore lie over its shapes whatever the order of calls, and endPage has to follow the last
// text of each page. Calling finish closes the file and is where a failed write is reported.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Shaped texts kept at most; a report with more distinct texts starts the cache again.
constexpr std::size_t kShapedLimit = 200'000;

double pt(double mm) { return mm * kPointsPerMm; }

// Packs a colour as 0xRRGGBB so that it can be part of a batch key. Channels outside 0 to 1 are
// clamped first, which keeps them from spilling into their neighbours: (1, 0.5, 0) becomes
// 0xFF8000.
std::uint32_t packed(const Rgb& colour) {
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

// Line breaks of a text printed on one line become blanks.
std::string oneLine(const std::string& text) {
  if (text.find_first_of("\r\n") == std::string::npos) return text;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The '\r' of a "\r\n" pair is dropped and the '\n' gives the blank, so the pair yields one
    // blank and not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

// Must cover each style property that layoutFor sets on a layout; one left out would let two
// different styles share a layout and its cached shapes. Colour, padding and vertical alignment
// are absent because they are applied after shaping.
std::string fontKey(const ReportObject& style) {
  return style.font.family + '\x1f' + std::to_string(style.font.size) + (style.font.bold ? "b" : "") +
         (style.font.italic ? "i" : "") + (style.wrap ? "w" : "") + static_cast<char>('0' + static_cast<int>(style.align));
}

}  // namespace

PdfCanvas::PdfCanvas(const std::filesystem::path& file, double pageWidth, double pageHeight, const std::string& title) {
  surface_ = cairo_pdf_surface_create(file.c_str(), pt(pageWidth), pt(pageHeight));
  // Cairo returns a surface in an error state rather than null, so the status is what tells of a
  // failure. The surface is released by hand because the destructor does not run when a
  // constructor throws.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface_));
    cairo_surface_destroy(surface_);
    throw std::runtime_error("could not create the PDF file " + file.string() + ": " + why);
  }
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Quorval Web");
  cr_ = cairo_create(surface_);
  // Each thread has its own font map, so sessions drawing reports at once never share one.
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  pango_cairo_context_set_resolution(context_, 72.0);  // font sizes in points are user units
  cairo_font_options_t* options = cairo_font_options_create();
  // Metric hinting would round glyph advances to whole device units, which are full points here,
  // and visibly disturb the letter spacing.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
}

PdfCanvas::~PdfCanvas() {
  for (auto& [key, layout] : layouts_) g_object_unref(layout);
  // Releases the single reference that shape took when it first met the font.
  for (cairo_scaled_font_t* font : fonts_) cairo_scaled_font_destroy(font);
  if (context_ != nullptr) g_object_unref(context_);
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) {
    // Cairo accepts finishing a surface twice, so this is harmless after finish() and still closes
    // the file when finish() was not called.
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
}

void PdfCanvas::fillRect(double x, double y, double width, double height, const Rgb& colour) {
  cairo_set_source_rgb(cr_, colour.red, colour.green, colour.blue);
  cairo_rectangle(cr_, pt(x), pt(y), pt(width), pt(height));
  cairo_fill(cr_);
}

// The stroke is centred on the outline, so half of lineWidth falls outside the given rectangle.
void PdfCanvas::strokeRect(double x, double y, double width, double height, double lineWidth, const Rgb& colour) {
  cairo_set_source_rgb(cr_, colour.red, colour.green, colour.blue);
  cairo_set_line_width(cr_, pt(lineWidth));
  cairo_rectangle(cr_, pt(x), pt(y), pt(width), pt(height));
  cairo_stroke(cr_);
}

void PdfCanvas::line(double x1, double y1, double x2, double y2, double lineWidth, const Rgb& colour) {
  cairo_set_source_rgb(cr_, colour.red, colour.green, colour.blue);
  cairo_set_line_width(cr_, pt(lineWidth));
  cairo_move_to(cr_, pt(x1), pt(y1));
  cairo_line_to(cr_, pt(x2), pt(y2));
  cairo_stroke(cr_);
}

// Returns the one layout kept for a style. The canvas owns it, so callers must not unref it, and
// its width, height and text are whatever the last shape call left there.
PangoLayout* PdfCanvas::layoutFor(const ReportObject& style) {
  const std::string key = fontKey(style);
  const auto found = layouts_.find(key);
  if (found != layouts_.end()) return found->second;
  PangoLayout* layout = pango_layout_new(context_);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style.font.family.c_str());
  // Pango counts font sizes in 1/1024 of a point: 10.5 becomes 10752.
  pango_font_description_set_size(font, static_cast<gint>(std::lround(style.font.size * PANGO_SCALE)));
  pango_font_description_set_weight(font, style.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, style.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // Ligatures would merge letters into glyphs that text extraction cannot map back.
  PangoAttrList* attributes = pango_attr_list_new();
  // The list takes ownership of the attribute, while the layout takes its own reference to the
  // list; so just the list is released here.
  pango_attr_list_insert(attributes, pango_attr_font_features_new("liga 0, clig 0, dlig 0, hlig 0"));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_alignment(layout, style.align == Align::kCenter  ? PANGO_ALIGN_CENTER
                                     : style.align == Align::kRight ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  if (style.wrap) pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  layouts_.emplace(key, layout);
  return layout;
}

// Width and height limit in points; a limit of 0 or less lets the text grow.
const PdfCanvas::Shaped& PdfCanvas::shape(const ReportObject& style, const std::string& text, double width,
                                           double heightLimit) {
  // A box narrower than its padding gives a negative width, which is held at 0 because Pango reads
  // -1 as no width limit.
  const int widthUnits = static_cast<int>(std::lround(std::max(width, 0.0) * PANGO_SCALE));
  const int heightUnits = heightLimit > 0 ? static_cast<int>(std::lround(heightLimit * PANGO_SCALE)) : -1;
  std::string key = fontKey(style);
  // The size is keyed in whole Pango units, so widths that differ by less than that can share an
  // entry. The text comes last, so a separator inside it cannot be taken for the end of a number.
  key += '\x1f' + std::to_string(widthUnits) + '\x1f' + std::to_string(heightUnits) + '\x1f' + text;
  const auto found = shaped_.find(key);
  if (found != shaped_.end()) return found->second;
  // Clearing invalidates each reference shape has returned so far, so a caller must be done with
  // one before it shapes again. Glyphs already queued are unaffected: they are copies, and fonts_
  // keeps their fonts alive.
  if (shaped_.size() >= kShapedLimit) shaped_.clear();

  PangoLayout* layout = layoutFor(style);
  pango_layout_set_width(layout, widthUnits);
  // A wrapped text that may not grow shows the lines that fit, the last cut with "…".
  pango_layout_set_height(layout, style.wrap ? heightUnits : -1);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  Shaped shaped;
  PangoRectangle logical;
  // The logical rectangle is used, not the inked one, so that a line with "a" is as tall as a line
  // with "g" and vertical alignment stays even.
  pango_layout_get_extents(layout, nullptr, &logical);
  shaped.height = static_cast<double>(logical.height) / PANGO_SCALE;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // A null run marks the end of a line. In a do-while loop `continue` goes to the condition, so
    // the iterator still moves on.
    if (run == nullptr) continue;
    const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    PangoRectangle runExtents;
    pango_layout_iter_get_run_extents(iter, nullptr, &runExtents);
    GlyphRun glyphs;
    glyphs.font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
    if (glyphs.font == nullptr) continue;
    // The pen position stays in integer Pango units and is converted per glyph, so no rounding
    // error builds up along the run.
    int x = runExtents.x;
    for (int g = 0; g < run->glyphs->num_glyphs; ++g) {
      const PangoGlyphInfo& info = run->glyphs->glyphs[g];
      // Empty glyphs and those flagged unknown are not glyph indices of the font and cannot be
      // passed to cairo. The pen still advances by their width below, so the following glyphs keep
      // their places.
      if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && info.glyph != PANGO_GLYPH_EMPTY) {
        glyphs.glyphs.push_back({info.glyph,
                                 {static_cast<double>(x + info.geometry.x_offset) / PANGO_SCALE,
                                  baseline + static_cast<double>(info.geometry.y_offset) / PANGO_SCALE}});
      }
      x += info.geometry.width;
    }
    if (!glyphs.glyphs.empty()) {
      // The font map keeps its fonts while it lives; our own reference keeps them for the
      // glyphs still waiting to be drawn.
      if (fonts_.insert(glyphs.font).second) cairo_scaled_font_reference(glyphs.font);
      shaped.runs.push_back(std::move(glyphs));
    }
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  // Positions are relative to the layout's top left corner, with no page position or colour, which
  // lets one entry serve the same text anywhere.
  return shaped_.emplace(std::move(key), std::move(shaped)).first->second;
}

void PdfCanvas::text(const ReportObject& style, const std::string& text, double x, double y, double width,
                     double height, const Rgb& colour) {
  if (text.empty()) return;
  const double innerWidth = pt(width - 2 * style.padding);
  const double innerHeight = pt(height - 2 * style.padding);
  const Shaped& shaped = shape(style, style.wrap ? text : oneLine(text), innerWidth, style.stretch ? 0 : innerHeight);
  double top = pt(y + style.padding);
  // With 20 points of room and a text 12 high, middle moves it down by 4 and bottom by 8. A text
  // taller than the room gets a negative shift and rises above the padding.
  if (style.valign == VAlign::kMiddle) top += (innerHeight - shaped.height) / 2;
  if (style.valign == VAlign::kBottom) top += innerHeight - shaped.height;
  const double left = pt(x + style.padding);
  const std::uint32_t rgb = packed(colour);
  for (const GlyphRun& run : shaped.runs) {
    // Batches gather across calls, so texts of the same font and colour end up in a single cairo
    // call per page.
    auto& batch = pending_[{run.font, rgb}];
    for (const auto& [index, position] : run.glyphs) {
      batch.push_back({index, {left + position.first, top + position.second}});
    }
  }
}

// Returns millimetres without the padding. For a wrapped, stretching style drawn at its own width,
// the cache key equals the one text() uses, so measuring first costs no second shaping.
double PdfCanvas::textHeight(const ReportObject& style, const std::string& text) {
  if (text.empty()) return 0;
  return shape(style, text, pt(style.width - 2 * style.padding), 0).height / kPointsPerMm;
}

void PdfCanvas::endPage() {
  std::vector<cairo_glyph_t> glyphs;
  for (const auto& [key, batch] : pending_) {
    glyphs.clear();
    glyphs.reserve(batch.size());
    for (const auto& [index, position] : batch) glyphs.push_back({index, position.first, position.second});
    const std::uint32_t rgb = key.second;
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_set_scaled_font(cr_, key.first);
    cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  // Without this the texts of the page would be drawn again on the next one.
  pending_.clear();
  cairo_show_page(cr_);
}

void PdfCanvas::finish() {
  if (finished_) return;
  // Set before the work, so that a second call after a failure returns quietly instead of throwing
  // again.
  finished_ = true;
  cairo_surface_finish(surface_);
  // Cairo reports write errors through the surface status, and finishing flushes the remaining
  // output, so the check has to come afterwards.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("could not write the PDF file: ") +
                             cairo_status_to_string(cairo_surface_status(surface_)));
  }
}

}  // namespace reports
