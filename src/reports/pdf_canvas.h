// Drawing report pages into a PDF file with cairo, with texts laid out by pango. Texts are
// real PDF text (searchable, extractable) in the fonts installed on the server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "reports/band_layout.h"
#include "reports/report_template.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace reports {

// Not thread-safe; one per report being drawn. Positions and sizes are in millimetres from
// the top left corner of the page. Lines and boxes are drawn as they come; the texts of a
// page are drawn above them when the page ends.
class PdfCanvas final : public TextMeasurer {
 public:
  // Creates (replacing) the PDF file. Throws std::runtime_error when it cannot be made.
  PdfCanvas(const std::filesystem::path& file, double pageWidth, double pageHeight, const std::string& title);
  ~PdfCanvas() override;
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  void fillRect(double x, double y, double width, double height, const Rgb& colour);
  void strokeRect(double x, double y, double width, double height, double lineWidth, const Rgb& colour);
  void line(double x1, double y1, double x2, double y2, double lineWidth, const Rgb& colour);
  // `text` inside the box, in the font, alignment and wrapping of `style`, less its padding.
  void text(const ReportObject& style, const std::string& text, double x, double y, double width, double height,
            const Rgb& colour);
  double textHeight(const ReportObject& style, const std::string& text) override;

  // Ends the page: draws its texts and starts a new one.
  void endPage();
  // Writes the file out. Throws std::runtime_error when writing failed.
  void finish();

 private:
  struct GlyphRun {
    cairo_scaled_font_t* font = nullptr;  // referenced while the canvas lives
    std::vector<std::pair<unsigned long, std::pair<double, double>>> glyphs;  // index, x, y from the layout's origin
  };
  struct Shaped {
    std::vector<GlyphRun> runs;
    double height = 0;  // points
  };
  const Shaped& shape(const ReportObject& style, const std::string& text, double width, double heightLimit);
  PangoLayout* layoutFor(const ReportObject& style);

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  std::unordered_map<std::string, PangoLayout*> layouts_;  // by font and wrapping
  std::unordered_map<std::string, Shaped> shaped_;         // by style, box and text
  std::unordered_set<cairo_scaled_font_t*> fonts_;  // each referenced once
  // The page's glyphs by font and colour, drawn together when the page ends.
  std::map<std::pair<cairo_scaled_font_t*, std::uint32_t>, std::vector<std::pair<unsigned long, std::pair<double, double>>>>
      pending_;
  bool finished_ = false;
};

}  // namespace reports
