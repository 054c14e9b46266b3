// The layout pass: walks the rows of Main once, keeping the open groups, and places bands
// on pages. Only stretching texts are measured here; everything else is worked out when
// the pages are drawn.
#include "reports/band_layout.h"

#include <algorithm>
#include <limits>

#include "reports/dataset.h"
#include "reports/functions.h"

namespace reports {
namespace {

// The code places a report's bands on pages in one pass over the rows. LayoutBuilder first finds
// where each group starts and ends, then places title, group headers, details, footers and summary
// in order, moving to a new page when a band does not fit. A page's header and footer get their
// rows only when the page is finished, since only then is it known which rows it holds. The free
// functions work out an object's text, visibility and height, and bandHeight uses the last two to
// measure stretching texts.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Serves for one build: the pages are moved out at the end and the counters are not reset. It
// keeps references to the report, the base state and the measurer, which must outlive it.
class LayoutBuilder {
 public:
  LayoutBuilder(const ReportTemplate& report, const EvalState& base, TextMeasurer& measurer)
      : report_(report), base_(base), measurer_(measurer), rows_(base.main == nullptr ? 0 : base.main->rowCount()) {
    headers_ = report.groupHeaders();
    footers_ = report.groupFooters();
    pageHeader_ = report.band(BandKind::kPageHeader);
    pageFooter_ = report.band(BandKind::kPageFooter);
    // The footer's space is held back from the start: a height of 297, a bottom margin of 10 and a
    // footer of 12 leave bands room down to 275.
    bottom_ = report.page.height - report.page.bottom - (pageFooter_ != nullptr ? pageFooter_->height : 0);
  }

  std::vector<PageLayout> build() {
    findBreaks();
    const Scope all{0, rows_};
    const std::optional<std::size_t> firstRow = rows_ > 0 ? std::optional<std::size_t>(0) : std::nullopt;
    const std::optional<std::size_t> lastRow = rows_ > 0 ? std::optional<std::size_t>(rows_ - 1) : std::nullopt;
    // The first page starts without its header so that the title stands above it; later pages
    // begin with the header.
    startPage(false);
    if (const Band* title = report_.band(BandKind::kTitle)) place(*title, firstRow, all, 0);
    if (pageHeader_ != nullptr) placePageHeader();

    const Band* detail = report_.band(BandKind::kDetail);
    const std::size_t levels = headers_.size();
    groupStart_.assign(levels, 0);
    for (std::size_t r = 0; r < rows_; ++r) {
      const std::size_t changed = r == 0 ? 0 : firstChange_[r];
      // Old groups close before groupStart_ is overwritten below, because their footers take their
      // scope from it.
      if (r > 0) closeGroups(changed, r);
      for (std::size_t level = changed; level < levels; ++level) {
        // The start and the open count are set before the header is placed, since a page break
        // during placing reads both to repeat headers.
        groupStart_[level] = r;
        openLevels_ = level + 1;
        const Band& header = *headers_[level];
        if (header.newPage && pageHasBody_) newPage();
        place(header, r, {r, groupEnd(level, r)}, 0);
      }
      if (detail != nullptr) {
        const Scope scope = levels == 0 ? all : Scope{groupStart_[levels - 1], groupEnd(levels - 1, groupStart_[levels - 1])};
        place(*detail, r, scope, static_cast<int>(r - scope.first + 1));
      }
      // Noted after the detail is placed, which may have opened a new page; earlier, the row would
      // count for the page before.
      noteRowOnPage(r);
    }
    if (rows_ > 0) closeGroups(0, rows_);
    if (const Band* summary = report_.band(BandKind::kSummary)) place(*summary, lastRow, all, 0);
    finishPage();
    return std::move(pages_);
  }

 private:
  // firstChange_[r]: the outermost group level whose value differs between rows r-1 and r
  // (the number of levels when none does); groupEnds_[level][r]: where the group of that
  // level containing row r ends.
  void findBreaks() {
    const std::size_t levels = headers_.size();
    // The value `levels` means no change, so a level without a group expression does not cause a
    // break.
    firstChange_.assign(rows_, levels);
    std::vector<db::Value> previous(levels), current(levels);
    for (std::size_t r = 0; r < rows_; ++r) {
      EvalState state = base_;
      state.row = r;
      state.scope = {0, rows_};
      for (std::size_t level = 0; level < levels; ++level) {
        if (headers_[level]->groupBy == nullptr) continue;
        current[level] = evaluate(*headers_[level]->groupBy, state);
        // Levels run from the outside in and the first difference is kept. Inner values are still
        // evaluated, as the next row is compared with them.
        if (r > 0 && firstChange_[r] == levels && compareValues(current[level], previous[level], *base_.functions) != 0) {
          firstChange_[r] = level;
        }
      }
      std::swap(previous, current);
    }
    groupEnds_.assign(levels, std::vector<std::size_t>(rows_, rows_));
    for (std::size_t level = 0; level < levels; ++level) {
      std::size_t end = rows_;
      // Walks backwards, carrying the end of the current group. A break at an outer level also
      // ends the inner groups: with 5 rows and an outer break at row 3, rows 3 and 4 end at 5 and
      // rows 0 to 2 at 3.
      for (std::size_t r = rows_; r-- > 0;) {
        groupEnds_[level][r] = end;
        if (r == 0 || firstChange_[r] <= level) end = r;
      }
    }
  }

  std::size_t groupEnd(std::size_t level, std::size_t row) const { return groupEnds_[level][row]; }

  // Closes the groups from the innermost down to `level`, whose last row is end-1.
  void closeGroups(std::size_t level, std::size_t end) {
    for (std::size_t l = headers_.size(); l-- > level;) {
      // The group counts as closed before its footer is placed, so a page break caused by the
      // footer repeats only the headers of the groups around it.
      openLevels_ = l;
      if (footers_[l] != nullptr) place(*footers_[l], end - 1, {groupStart_[l], end}, 0);
    }
  }

  void noteRowOnPage(std::size_t row) {
    if (pageFirstRow_ == kNone) pageFirstRow_ = row;
    pageLastRow_ = row;
  }

  // A band grows to the lowest edge of its visible stretching texts and does not shrink: with a
  // height of 10, a text at 4 that needs 9 makes it 13.
  double bandHeight(const Band& band, const EvalState& state) {
    double height = band.height;
    for (const ReportObject& object : band.objects) {
      if (object.kind != ReportObject::Kind::kText || !object.stretch || !objectShown(object, state)) continue;
      height = std::max(height, object.y + objectHeight(object, state, measurer_));
    }
    return height;
  }

  void place(const Band& band, std::optional<std::size_t> row, Scope scope, int line) {
    EvalState state = base_;
    state.row = row;
    state.scope = scope;
    state.line = line;
    state.page = static_cast<int>(pages_.size());
    // A hidden band takes no space and cannot cause a page break.
    if (band.visibleWhen != nullptr && !isTrue(evaluate(*band.visibleWhen, state))) return;
    const double height = bandHeight(band, state);
    // The small margin keeps rounding in the sums from pushing out a band that fits exactly. A
    // band taller than the page is placed on a page without body rather than moved again.
    if (y_ + height > bottom_ + 1e-9 && pageHasBody_) {
      newPage(&band);
      state.page = static_cast<int>(pages_.size());
    }
    pages_.back().bands.push_back({&band, y_, height, row, scope, line});
    y_ += height;
    pageHasBody_ = true;
  }

  void placePageHeader() {
    pages_.back().bands.push_back({pageHeader_, y_, pageHeader_->height, std::nullopt, {}, 0});
    // Kept as an index because the list of bands grows and may move its elements before finishPage
    // fills in the row and scope.
    pageHeaderIndex_ = pages_.back().bands.size() - 1;
    y_ += pageHeader_->height;
  }

  // pageLastRow_ is left alone on purpose of lastRowSeen, which needs the last row of earlier
  // pages.
  void startPage(bool withHeader) {
    pages_.emplace_back();
    y_ = report_.page.top;
    pageHasBody_ = false;
    pageFirstRow_ = kNone;
    pageHeaderIndex_ = kNone;
    if (withHeader && pageHeader_ != nullptr) placePageHeader();
  }

  // A new page for `next` (a band about to be placed): the page header, then the headers of
  // the open groups that repeat, unless `next` is that header itself.
  void newPage(const Band* next = nullptr) {
    finishPage();
    startPage(true);
    for (std::size_t level = 0; level < openLevels_ && level < headers_.size(); ++level) {
      const Band& header = *headers_[level];
      if (!header.repeat || &header == next) continue;
      const std::size_t start = groupStart_[level];
      EvalState state = base_;
      state.row = start;
      state.scope = {start, groupEnd(level, start)};
      state.page = static_cast<int>(pages_.size());
      pages_.back().bands.push_back({&header, y_, bandHeight(header, state), start, state.scope, 0});
      y_ += pages_.back().bands.back().height;
    }
    // Repeated headers do not count as body, so the band that caused the break goes on this page
    // even if little room is left.
    pageHasBody_ = false;
  }

  // Gives the page header and footer the rows printed on the page.
  void finishPage() {
    if (pages_.empty()) return;
    const bool anyRow = pageFirstRow_ != kNone;
    const Scope scope = anyRow ? Scope{pageFirstRow_, pageLastRow_ + 1} : Scope{};
    // A page without rows, such as one holding only the summary, uses the last row seen before it,
    // or no row when the report has none.
    const std::optional<std::size_t> first = anyRow ? std::optional<std::size_t>(pageFirstRow_)
                                                    : (rows_ > 0 ? std::optional<std::size_t>(std::min(lastRowSeen(), rows_ - 1)) : std::nullopt);
    const std::optional<std::size_t> last = anyRow ? std::optional<std::size_t>(pageLastRow_) : first;
    if (pageHeaderIndex_ != kNone) {
      PlacedBand& header = pages_.back().bands[pageHeaderIndex_];
      header.row = first;
      header.scope = scope;
    }
    if (pageFooter_ != nullptr) {
      pages_.back().bands.push_back(
          {pageFooter_, report_.page.height - report_.page.bottom - pageFooter_->height, pageFooter_->height, last, scope, 0});
    }
  }

  std::size_t lastRowSeen() const { return pageLastRow_ == kNone ? 0 : pageLastRow_; }

  const ReportTemplate& report_;
  const EvalState& base_;
  TextMeasurer& measurer_;
  std::size_t rows_;
  std::vector<const Band*> headers_, footers_;
  const Band* pageHeader_ = nullptr;
  const Band* pageFooter_ = nullptr;
  double bottom_ = 0;
  std::vector<std::size_t> firstChange_;
  std::vector<std::vector<std::size_t>> groupEnds_;
  std::vector<std::size_t> groupStart_;
  // Levels below this number have an open group; newPage repeats headers for these alone.
  std::size_t openLevels_ = 0;
  std::vector<PageLayout> pages_;
  double y_ = 0;
  bool pageHasBody_ = false;
  std::size_t pageFirstRow_ = kNone;
  std::size_t pageLastRow_ = kNone;
  std::size_t pageHeaderIndex_ = kNone;
};

}  // namespace

std::string objectText(const ReportObject& object, const EvalState& state) {
  std::string text;
  // A part without an expression is literal text; others are evaluated and formatted for display.
  for (const TextPart& part : object.content) {
    text += part.expr == nullptr ? part.literal : state.functions->displayText(evaluate(*part.expr, state));
  }
  return text;
}

bool objectShown(const ReportObject& object, const EvalState& state) {
  if (!object.visible) return false;
  return object.visibleWhen == nullptr || isTrue(evaluate(*object.visibleWhen, state));
}

double objectHeight(const ReportObject& object, const EvalState& state, TextMeasurer& measurer) {
  if (object.kind != ReportObject::Kind::kText || !object.stretch) return object.height;
  // Padding counts above and below the text, and the object's own height is the least it gets.
  return std::max(object.height, measurer.textHeight(object, objectText(object, state)) + 2 * object.padding);
}

std::vector<PageLayout> layOutReport(const ReportTemplate& report, const EvalState& base, TextMeasurer& measurer) {
  return LayoutBuilder(report, base, measurer).build();
}

}  // namespace reports
