// The template reader: one statement per line, words and options split by a small scanner.
#include "reports/template_parser.h"

#include <set>

#include "reports/template_error.h"
#include "reports/template_line.h"
#include "util/ascii.h"
#include "util/files.h"

namespace reports {
namespace {

// Turns template text into a ReportTemplate in a single pass over its lines, then links the group
// bands once the whole list is known. The line loop hands each line to a dispatcher, which picks a
// handler by the first word; the handlers write into the shared result. Order in the text matters:
// a font applies to the objects after it, and an object joins the latest band. The first error
// throws, so no partial template is returned. An instance serves one parse, because the result is
// moved out at the end.
class TemplateParser {
 public:
  TemplateParser(std::string_view text, const std::string& source) : text_(text) { result_.source = source; }

  ReportTemplate parse() {
    std::size_t start = 0;
    int number = 0;
    // The <= lets the loop run once more when the text ends in a newline: "a\n" has size 2, so
    // start becomes 2 and an empty line is read, which statement ignores. Taking substr at exactly
    // size() is allowed, and the next start, 3, ends the loop.
    while (start <= text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(start, end - start);
      // Text with CRLF line ends leaves a carriage return here, since the split is on the newline
      // alone.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Blank and comment lines are counted too, so the numbers in messages match what an editor
      // shows.
      ++number;
      statement(line, number);
      start = end + 1;
    }
    // Must follow the last statement: a group footer may name a header written further down.
    finish();
    // A member is not moved implicitly on return, so without std::move the whole template would be
    // copied.
    return std::move(result_);
  }

 private:
  void statement(std::string_view line, int number) {
    const std::string_view trimmed = util::trimBlanks(line);
    const LineReader reader(result_.source, number);
    // Returning before lastVariable_ is reset means blank lines and comments may stand between a
    // variable and its '|' lines without ending it.
    if (trimmed.empty() || trimmed.front() == '#') return;
    if (trimmed.front() == '|') {
      if (lastVariable_ < 0) reader.fail("a '|' line must continue a variable");
      std::string& value = result_.variables[static_cast<std::size_t>(lastVariable_)].second;
      const std::string_view more = util::trimBlanks(trimmed.substr(1));
      // Pieces are joined by one space, whatever the indentation was: "variable q = select a"
      // followed by "|   from t" gives "select a from t". An empty value takes the first piece
      // without a leading space, and a bare '|' adds nothing.
      if (!more.empty()) value += value.empty() ? std::string(more) : " " + std::string(more);
      return;
    }
    // Any other statement ends the continuation, even when it is about to fail; variable() sets
    // the index again for its own value.
    lastVariable_ = -1;
    // A line holding just a keyword has no blank, so find_first_of gives npos, the largest size_t,
    // and min turns it into the line's length. The rest is then empty.
    const std::size_t wordEnd = std::min(trimmed.find_first_of(" \t"), trimmed.size());
    const std::string keyword = util::toLowerAscii(trimmed.substr(0, wordEnd));
    const std::string_view rest = trimmed.substr(wordEnd);
    // Taken before split because a variable's value is raw text: a lone quote or bracket in it
    // would make the tokenizer throw.
    if (keyword == "variable") return variable(reader, rest);
    const std::vector<Token> tokens = reader.split(rest);
    if (keyword == "report") return report(reader, tokens);
    if (keyword == "page") return page(reader, tokens);
    if (keyword == "margins") return margins(reader, tokens);
    if (keyword == "font") return font(reader, tokens);
    if (keyword == "band") return band(reader, tokens);
    if (keyword == "text" || keyword == "box" || keyword == "line") return object(reader, keyword, tokens);
    reader.fail("unknown statement '" + std::string(trimmed.substr(0, wordEnd)) +
                "' (a line starts with report, page, margins, font, variable, band, text, box, line, '|' or '#')");
  }

  // Reads NAME, or NAME = VALUE. The name ends at the first character that is not a letter, digit
  // or underscore, so "total-sum = 1" gives the name "total" and then fails because "-" stands
  // where "=" is expected.
  void variable(const LineReader& reader, std::string_view rest) {
    rest = util::trimBlanks(rest);
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && (util::isAsciiLetter(rest[nameEnd]) || util::isDigitChar(rest[nameEnd]) ||
                                     rest[nameEnd] == '_')) {
      ++nameEnd;
    }
    const std::string name(rest.substr(0, nameEnd));
    if (name.empty() || util::isDigitChar(name.front())) reader.fail("a variable needs a name of letters and digits");
    std::string_view after = util::trimBlanks(rest.substr(nameEnd));
    std::string value;
    if (!after.empty()) {
      if (after.front() != '=') reader.fail("expected '=' after the variable name " + name);
      // Just the first '=' is dropped, so "a = b=c" stores "b=c". The equals sign may be left out
      // altogether, which gives an empty value that '|' lines can fill.
      value = std::string(util::trimBlanks(after.substr(1)));
    }
    // Names are compared without regard to case but stored as typed: "Total" after "total" is a
    // duplicate.
    for (const auto& [existing, text] : result_.variables) {
      if (util::equalsNoCase(existing, name)) reader.fail("the variable " + name + " is declared twice");
    }
    result_.variables.emplace_back(name, std::move(value));
    // An index, not a pointer, marks the variable to continue, so it does not depend on where the
    // vector keeps its elements.
    lastVariable_ = static_cast<int>(result_.variables.size()) - 1;
  }

  void report(const LineReader& reader, const std::vector<Token>& tokens) {
    if (tokens.size() != 1 || tokens[0].kind != Token::Kind::kString || !tokens[0].key.empty()) {
      reader.fail("write the report's title in double quotes: report \"Title\"");
    }
    result_.title = tokens[0].value;
  }

  void page(const LineReader& reader, const std::vector<Token>& tokens) {
    if (tokens.empty() || tokens.size() > 2) reader.fail("write page SIZE [portrait|landscape]");
    const std::string size = util::toLowerAscii(tokens[0].value);
    // Width and height in millimetres, all upright. Landscape swaps them below, so A4 becomes 297
    // by 210.
    const std::pair<std::string_view, std::pair<double, double>> sizes[] = {
        {"a3", {297, 420}}, {"a4", {210, 297}}, {"a5", {148, 210}}, {"letter", {215.9, 279.4}}, {"legal", {215.9, 355.6}}};
    bool found = false;
    for (const auto& [name, dimensions] : sizes) {
      if (size == name) {
        result_.page.width = dimensions.first;
        result_.page.height = dimensions.second;
        found = true;
      }
    }
    if (!found) reader.fail("unknown page size '" + tokens[0].value + "' (A3, A4, A5, Letter or Legal)");
    if (tokens.size() == 2) {
      const std::string orientation = util::toLowerAscii(tokens[1].value);
      if (orientation == "landscape") {
        std::swap(result_.page.width, result_.page.height);
      } else if (orientation != "portrait") {
        reader.fail("unknown orientation '" + tokens[1].value + "' (portrait or landscape)");
      }
    }
  }

  void margins(const LineReader& reader, const std::vector<Token>& tokens) {
    if (tokens.size() != 4) reader.fail("write margins LEFT TOP RIGHT BOTTOM in millimetres");
    result_.page.left = templateNumber(reader, tokens[0].value, "the left margin");
    result_.page.top = templateNumber(reader, tokens[1].value, "the top margin");
    result_.page.right = templateNumber(reader, tokens[2].value, "the right margin");
    result_.page.bottom = templateNumber(reader, tokens[3].value, "the bottom margin");
    // Checked against the page size held when this line is read. Equality fails as well: on an
    // upright A4 page, margins of 105 left and 105 right add up to 210 and leave a width of zero.
    if (result_.page.left + result_.page.right >= result_.page.width ||
        result_.page.top + result_.page.bottom >= result_.page.height) {
      reader.fail("the margins leave no room on the page");
    }
  }

  // Sets the font that object() copies into the objects read later; those already stored keep the
  // copy they took.
  void font(const LineReader& reader, const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || tokens[0].kind != Token::Kind::kString) {
      reader.fail("write font \"Family\" SIZE [bold] [italic]");
    }
    result_.font.family = tokens[0].value;
    result_.font.size = positiveSize(reader, tokens[1].value);
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const std::string word = util::toLowerAscii(tokens[i].value);
      if (word == "bold") {
        result_.font.bold = true;
      } else if (word == "italic") {
        result_.font.italic = true;
      } else {
        reader.fail("unknown font option '" + tokens[i].value + "'");
      }
    }
  }

  // templateNumber accepts 0, which suits margins and positions but not a font size, hence the
  // extra test. Both the font statement and the size= option go through here.
  double positiveSize(const LineReader& reader, const std::string& text) {
    const double size = templateNumber(reader, text, "the font size");
    if (size <= 0) reader.fail("the font size must be more than 0");
    return size;
  }

  // For options that must be computed: a plain word or a quoted string is refused instead of being
  // taken as a constant. The reader's source and line go along so that errors inside the
  // expression can point at the template.
  ExprPtr expression(const LineReader& reader, const Token& token) {
    if (token.kind != Token::Kind::kExpression) {
      reader.fail("the option " + token.key + "= takes an expression in brackets, such as " + token.key +
                  "=[Main.Resource]");
    }
    return parseExpression(token.value, reader.source(), reader.line());
  }

  // Bands and objects share one set of names, kept in lower case. A band "Totals" therefore rules
  // out a text "totals" anywhere in the template. The insert both tests and records the name.
  void claimName(const LineReader& reader, const std::string& name) {
    if (!names_.insert(util::toLowerAscii(name)).second) reader.fail("the name " + name + " is used twice");
  }

  void band(const LineReader& reader, const std::vector<Token>& tokens) {
    if (tokens.empty()) reader.fail("a band needs a kind (title, pageheader, groupheader, detail, groupfooter, summary, pagefooter)");
    Band band;
    // Kept for finish(), which reports footer problems after the line readers are gone.
    band.line = reader.line();
    const std::string kind = util::toLowerAscii(tokens[0].value);
    const std::pair<std::string_view, BandKind> kinds[] = {
        {"title", BandKind::kTitle},         {"pageheader", BandKind::kPageHeader},
        {"groupheader", BandKind::kGroupHeader}, {"detail", BandKind::kDetail},
        {"groupfooter", BandKind::kGroupFooter}, {"summary", BandKind::kSummary},
        {"pagefooter", BandKind::kPageFooter}};
    bool known = false;
    for (const auto& [name, value] : kinds) {
      if (kind == name) {
        band.kind = value;
        known = true;
      }
    }
    // The key test refuses a first token such as x=detail, whose value alone would look like a
    // valid kind.
    if (!known || !tokens[0].key.empty()) {
      reader.fail("unknown band kind '" + tokens[0].value +
                  "' (title, pageheader, groupheader, detail, groupfooter, summary or pagefooter)");
    }
    bool haveHeight = false;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      const Token& token = tokens[i];
      const std::string word = util::toLowerAscii(token.value);
      // A name counts only as the first token after the kind, unquoted and without a key. The
      // words repeat and newpage are kept back so that "groupheader repeat" sets the flag and does
      // not name the band.
      if (token.key.empty() && token.kind == Token::Kind::kWord && i == 1 && word != "repeat" && word != "newpage") {
        band.name = token.value;
        claimName(reader, band.name);
      } else if (token.key == "height") {
        band.height = templateNumber(reader, token.value, "the band height");
        // Tracked apart from the value so that an explicit height=0 is accepted while a missing
        // height is not.
        haveHeight = true;
      } else if (token.key == "by" && band.kind == BandKind::kGroupHeader) {
        band.groupBy = expression(reader, token);
      } else if (token.key == "for" && band.kind == BandKind::kGroupFooter) {
        // Stored as text and looked up in finish(), since the headers may not all be known yet.
        band.footerFor = token.value;
      } else if (token.key == "visible") {
        band.visibleWhen = expression(reader, token);
      } else if (token.key.empty() && word == "repeat" && band.kind == BandKind::kGroupHeader) {
        band.repeat = true;
      } else if (token.key.empty() && word == "newpage" && band.kind == BandKind::kGroupHeader) {
        // As with by=, for= and repeat, the band kind is part of the test, so the same word on
        // another kind of band falls through to the error below.
        band.newPage = true;
      } else {
        reader.fail("unknown option '" + (token.key.empty() ? token.value : token.key + "=") + "' of a " + kind +
                    " band");
      }
    }
    if (!haveHeight) reader.fail("a band needs its height: height=N (millimetres)");
    // Group headers and footers may repeat, one pair for each grouping level; a second band of
    // another kind is an error.
    if (band.kind != BandKind::kGroupHeader && band.kind != BandKind::kGroupFooter) {
      for (const Band& other : result_.bands) {
        if (other.kind == band.kind) reader.fail("a template has one " + kind + " band only");
      }
    }
    result_.bands.push_back(std::move(band));
  }

  // Fills one of two members: expr for a bracketed expression, or fixed for a colour that can be
  // resolved now. An unknown name thus fails while the template is read.
  ColourSpec colour(const LineReader& reader, const Token& token) {
    ColourSpec spec;
    if (token.kind == Token::Kind::kExpression) {
      spec.expr = parseExpression(token.value, reader.source(), reader.line());
    } else {
      spec.fixed = colourFromName(token.value);
      if (!spec.fixed) reader.fail("unknown colour '" + token.value + "' (#RRGGBB, a colour name or [expression])");
    }
    return spec;
  }

  void object(const LineReader& reader, const std::string& kind, const std::vector<Token>& tokens) {
    if (result_.bands.empty()) reader.fail("a " + kind + " must follow the band it is drawn in");
    ReportObject object;
    object.line = reader.line();
    object.kind = kind == "text" ? ReportObject::Kind::kText
                                 : (kind == "box" ? ReportObject::Kind::kBox : ReportObject::Kind::kLine);
    // A copy, so font=, size=, bold and italic on this object change neither the default nor other
    // objects.
    object.font = result_.font;
    std::size_t i = 0;
    // The name is optional and is told from the first coordinate by its first character: in "text
    // Total 10 5 40 6" the word Total is a name, while in "text 10 5 40 6" the digit leaves i at
    // 0.
    if (!tokens.empty() && tokens[0].key.empty() && tokens[0].kind == Token::Kind::kWord && !tokens[0].value.empty() &&
        (util::isAsciiLetter(tokens[0].value.front()) || tokens[0].value.front() == '_')) {
      object.name = tokens[0].value;
      claimName(reader, object.name);
      i = 1;
    }
    double geometry[4];
    // Both counters advance together, so i ends on the first token after the four numbers, where
    // content and options begin.
    for (int g = 0; g < 4; ++g, ++i) {
      if (i >= tokens.size() || !tokens[i].key.empty() || tokens[i].kind != Token::Kind::kWord) {
        reader.fail(kind == "line" ? "a line needs X1 Y1 X2 Y2 in millimetres"
                                   : "a " + kind + " needs X Y WIDTH HEIGHT in millimetres");
      }
      geometry[g] = templateNumber(reader, tokens[i].value, "a position or size");
    }
    object.x = geometry[0];
    object.y = geometry[1];
    // The same four numbers mean two end points for a line but a corner and a size for a text or
    // box. With 10 5 40 6, a line runs to (40, 6) while a box is 40 wide and 6 high. A line has no
    // size check, so it may run in any direction.
    if (object.kind == ReportObject::Kind::kLine) {
      object.x2 = geometry[2];
      object.y2 = geometry[3];
    } else {
      object.width = geometry[2];
      object.height = geometry[3];
      if (object.width <= 0 || object.height <= 0) reader.fail("a " + kind + " needs a width and height above 0");
    }
    bool haveContent = false;
    for (; i < tokens.size(); ++i) {
      const Token& token = tokens[i];
      if (token.key.empty() && token.kind == Token::Kind::kString && object.kind == ReportObject::Kind::kText) {
        // Tested by flag because an empty string "" is valid content that yields no parts. Content
        // and options may come in any order, and a quoted string on a box or line goes to
        // option().
        if (haveContent) reader.fail("a text has one content in double quotes");
        object.content = contentParts(reader, token.value);
        haveContent = true;
      } else {
        option(reader, kind, object, token);
      }
    }
    if (object.kind == ReportObject::Kind::kText && !haveContent) {
      reader.fail("a text needs its content in double quotes, such as \"[Main.Resource]\"");
    }
    result_.bands.back().objects.push_back(std::move(object));
  }

  // Applies one option to the object. Each branch tests the key, or its absence for a bare word,
  // and whether the object's kind allows it. What matches nothing reaches the final error, so
  // fill= on a line or bold on a box is reported, not ignored.
  void option(const LineReader& reader, const std::string& kind, ReportObject& object, const Token& token) {
    const bool text = object.kind == ReportObject::Kind::kText;
    const bool line = object.kind == ReportObject::Kind::kLine;
    const std::string word = util::toLowerAscii(token.value);
    if (token.key.empty() && word == "hidden") {
      object.visible = false;
    } else if (token.key == "visible") {
      object.visibleWhen = expression(reader, token);
    } else if (token.key == "color") {
      object.color = colour(reader, token);
    } else if (token.key == "fill" && !line) {
      object.fill = colour(reader, token);
    } else if (token.key == "frame" && !line) {
      object.frame = templateNumber(reader, token.value, "the frame width");
    } else if (token.key.empty() && word == "frame" && !line) {
      // The bare word gives a default width; frame=N sets another. When both are written, the
      // later one wins.
      object.frame = 0.2;
    } else if (token.key == "width" && line) {
      // For a line, width= is the stroke thickness; a text or box takes its width from the four
      // leading numbers.
      object.lineWidth = templateNumber(reader, token.value, "the line width");
    } else if (text && token.key == "font") {
      object.font.family = token.value;
    } else if (text && token.key == "size") {
      object.font.size = positiveSize(reader, token.value);
    } else if (text && token.key.empty() && word == "bold") {
      object.font.bold = true;
    } else if (text && token.key.empty() && word == "italic") {
      object.font.italic = true;
    } else if (text && token.key.empty() && word == "wrap") {
      object.wrap = true;
    } else if (text && token.key.empty() && word == "stretch") {
      object.stretch = true;
      // Stretching implies wrapping, so the template need not say both.
      object.wrap = true;
    } else if (text && token.key == "padding") {
      object.padding = templateNumber(reader, token.value, "the padding");
    } else if (text && token.key == "align") {
      if (word == "left") {
        object.align = Align::kLeft;
      } else if (word == "center" || word == "centre") {
        object.align = Align::kCenter;
      } else if (word == "right") {
        object.align = Align::kRight;
      } else {
        reader.fail("align= takes left, center or right, not '" + token.value + "'");
      }
    } else if (text && token.key == "valign") {
      if (word == "top") {
        object.valign = VAlign::kTop;
      } else if (word == "middle") {
        object.valign = VAlign::kMiddle;
      } else if (word == "bottom") {
        object.valign = VAlign::kBottom;
      } else {
        reader.fail("valign= takes top, middle or bottom, not '" + token.value + "'");
      }
    } else {
      reader.fail("unknown option '" + (token.key.empty() ? token.value : token.key + "=") + "' of a " + kind);
    }
  }

  // The content of a text: literal text with expressions in brackets; "[[" and "]]" are
  // a literal "[" and "]".
  std::vector<TextPart> contentParts(const LineReader& reader, const std::string& content) {
    std::vector<TextPart> parts;
    std::string literal;
    std::size_t pos = 0;
    while (pos < content.size()) {
      // Doubled brackets are tested before single ones, or "[[" would open an expression.
      // "a[[b]]c" becomes the single literal "a[b]c". A lone "]" outside an expression falls
      // through and is kept as it is.
      if (content[pos] == ']' && pos + 1 < content.size() && content[pos + 1] == ']') {
        literal += ']';
        pos += 2;
        continue;
      }
      if (content[pos] != '[') {
        literal += content[pos++];
        continue;
      }
      if (pos + 1 < content.size() && content[pos + 1] == '[') {
        literal += '[';
        pos += 2;
        continue;
      }
      // The text gathered so far goes out before the expression to keep the parts in order.
      // "Total: [Sum] kg" gives "Total: ", the expression Sum and " kg"; two expressions side by
      // side get no empty literal between them.
      if (!literal.empty()) parts.push_back({std::move(literal), nullptr});
      // A moved-from string is valid but its content is unspecified, so it is emptied before
      // reuse.
      literal.clear();
      const std::size_t end = reader.closingBracket(content, pos);
      // In "Total: [Sum] kg" pos is 7 and end is 11, so 3 characters from position 8 are parsed,
      // without the brackets, and reading resumes at 12.
      parts.push_back({{}, parseExpression(std::string_view(content).substr(pos + 1, end - pos - 1), reader.source(),
                                           reader.line())});
      pos = end + 1;
    }
    if (!literal.empty()) parts.push_back({std::move(literal), nullptr});
    return parts;
  }

  // Numbers the groups and pairs each footer with its header.
  void finish() {
    // Pointers into result_.bands stay valid because no band is added from here on. closed runs
    // parallel to it and marks headers that already have a footer.
    std::vector<Band*> headers;
    std::vector<bool> closed;
    for (Band& band : result_.bands) {
      if (band.kind == BandKind::kGroupHeader) {
        // Groups are numbered from 0 in the order their headers are written. A first pass over all
        // bands makes every header available before any footer is matched.
        band.group = static_cast<int>(headers.size());
        headers.push_back(&band);
        closed.push_back(false);
      }
    }
    for (Band& band : result_.bands) {
      if (band.kind != BandKind::kGroupFooter) continue;
      const LineReader reader(result_.source, band.line);
      int level = -1;
      if (!band.footerFor.empty()) {
        for (std::size_t h = 0; h < headers.size(); ++h) {
          // Header names are unique through claimName, so at most one matches. An unnamed header
          // has an empty name and cannot match, since footerFor is not empty here.
          if (util::equalsNoCase(headers[h]->name, band.footerFor)) level = static_cast<int>(h);
        }
        if (level < 0) reader.fail("no group header is named " + band.footerFor);
      } else {
        // A footer without for= closes the last header still open. With headers 0 and 1, the first
        // such footer gets group 1 and the second gets group 0, so the groups nest.
        for (int h = static_cast<int>(headers.size()) - 1; h >= 0 && level < 0; --h) {
          if (!closed[static_cast<std::size_t>(h)]) level = h;
        }
        if (level < 0) reader.fail("a group footer needs a group header to close");
      }
      // Matters for named footers, as the search above already skips closed headers. A footer
      // without for= may have taken the group that a later for= names.
      if (closed[static_cast<std::size_t>(level)]) reader.fail("the group " + headers[static_cast<std::size_t>(level)]->name + " has a footer already");
      closed[static_cast<std::size_t>(level)] = true;
      band.group = level;
    }
  }

  // A view, so the caller's text must outlive the parser.
  std::string_view text_;
  ReportTemplate result_;
  std::set<std::string> names_;
  int lastVariable_ = -1;
};

}  // namespace

ReportTemplate parseTemplate(std::string_view text, const std::string& source) {
  return TemplateParser(text, source).parse();
}

ReportTemplate loadTemplate(const std::filesystem::path& file) {
  // Messages carry the file name without its folder.
  const std::string source = file.filename().string();
  if (!std::filesystem::is_regular_file(file)) throw TemplateError(source, 0, "the template file is missing");
  std::string text;
  try {
    text = util::ReadTextFile(file);
  } catch (const std::exception& error) {
    throw TemplateError(source, 0, std::string("the template cannot be read: ") + error.what());
  }
  // Kept outside the try block so that a TemplateError from parsing keeps its own line number and
  // is not wrapped as a read failure.
  return parseTemplate(text, source);
}

}  // namespace reports
