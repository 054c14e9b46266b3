// A report template as read from its file: the page, the default font, the variables, and
// the bands with the texts, lines and boxes drawn in them. Lengths are in millimetres.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/expression.h"

namespace reports {

struct Rgb {
  double red = 0, green = 0, blue = 0;  // 0..1
  bool operator==(const Rgb&) const = default;
};

// A colour fixed in the template, worked out per row, or none.
struct ColourSpec {
  std::optional<Rgb> fixed;
  ExprPtr expr;
  bool set() const { return fixed.has_value() || expr != nullptr; }
};

struct FontSpec {
  std::string family = "DejaVu Sans";
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

enum class Align { kLeft, kCenter, kRight };
enum class VAlign { kTop, kMiddle, kBottom };

// A piece of a text's content: literal text, or an expression whose value is printed.
struct TextPart {
  std::string literal;
  ExprPtr expr;
};

struct ReportObject {
  enum class Kind { kText, kLine, kBox };
  Kind kind = Kind::kText;
  std::string name;  // empty when unnamed
  int line = 0;      // template line
  // Texts and boxes: x, y, width, height. Lines: from (x, y) to (x2, y2).
  double x = 0, y = 0, width = 0, height = 0, x2 = 0, y2 = 0;
  std::vector<TextPart> content;
  FontSpec font;
  Align align = Align::kLeft;
  VAlign valign = VAlign::kTop;
  bool wrap = false;     // words wrap inside the width (else one line, cut with "…")
  bool stretch = false;  // the band grows so that the whole wrapped text shows
  ColourSpec color;      // text, line or frame colour (black when not set)
  ColourSpec fill;       // background of texts and boxes
  double frame = 0;      // frame line width around texts and boxes; 0 for none
  double lineWidth = 0.2;  // width of a line
  double padding = 0.5;    // space between a text's frame and its letters
  bool visible = true;     // the template's "hidden", changed by the page that runs it
  ExprPtr visibleWhen;     // shown only for rows where this is true
};

enum class BandKind { kTitle, kPageHeader, kGroupHeader, kDetail, kGroupFooter, kSummary, kPageFooter };

struct Band {
  BandKind kind = BandKind::kDetail;
  std::string name;  // empty when unnamed
  int line = 0;
  double height = 0;
  ExprPtr groupBy;        // group headers: a new group starts where this changes
  std::string footerFor;  // group footers: the header they close (named or paired by order)
  bool repeat = false;    // group headers: printed again at the top of each page the group continues on
  bool newPage = false;   // group headers: each group starts on a new page
  ExprPtr visibleWhen;    // printed only where this is true
  std::vector<ReportObject> objects;
  int group = -1;  // group headers and footers: the group level, 0 the outermost
};

struct PageSetup {
  double width = 210, height = 297;  // A4 portrait
  double left = 15, top = 12, right = 15, bottom = 12;
};

struct ReportTemplate {
  std::string source;  // the file name, for messages
  std::string title;
  PageSetup page;
  FontSpec font;
  std::vector<std::pair<std::string, std::string>> variables;  // name, text; in file order
  std::vector<Band> bands;                                      // in file order

  // The first band of a kind (nullptr when the template has none).
  const Band* band(BandKind kind) const;
  // Group headers, outermost first; group footers by level (nullptr where a group has none).
  std::vector<const Band*> groupHeaders() const;
  std::vector<const Band*> groupFooters() const;
  Band* findBand(std::string_view name);
  ReportObject* findObject(std::string_view name);
};

}  // namespace reports
