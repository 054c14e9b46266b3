// Regions, tabs and trusted markup blocks.
#include "web/controls/region.h"

namespace web {
namespace {

// Writes boxes that hold other controls, tabs that show one box at a time, and blocks of ready
// markup. A region picks its element and classes from its caption and layout, then lets the
// container write the children inside. A tab control keeps the index of the front tab and the
// visibility of its sheets in step, both for page code and for posted changes.
const char* layoutClass(Region::Layout layout) {
  switch (layout) {
    case Region::Layout::kRow: return "q-region q-row";
    case Region::Layout::kColumn: return "q-region q-column";
    case Region::Layout::kToolbar: return "q-region q-toolbar";
    case Region::Layout::kForm: return "q-region q-form";
    // Leaves the switch for the shared return below, which also covers a value outside the
    // enumerators.
    case Region::Layout::kFlow: break;
  }
  return "q-region q-flow";
}

}  // namespace

Region::Region(const ControlInit& init, Layout layout) : Container(init), layout_(layout) {}

Region& Region::setCaption(std::string caption) {
  caption_ = std::move(caption);
  changed();
  return *this;
}

Region& Region::setLayout(Layout layout) {
  layout_ = layout;
  changed();
  return *this;
}

Region& Region::setCaptionHeading() {
  captionHeading_ = true;
  changed();
  return *this;
}

void Region::renderVisible(Html& html) const {
  if (caption_.empty()) {
    html.open("div");
    writeCommonAttributes(html, layoutClass(layout_));
    if (layout_ == Layout::kToolbar) html.attr("role", "toolbar");
  } else {
    html.open("fieldset");
    writeCommonAttributes(html, std::string(layoutClass(layout_)) + " q-group");
    // A disabled fieldset disables the form fields inside it in the browser. A div has no such
    // attribute, so the branch without a caption writes none.
    html.flag("disabled", !enabled());
    if (captionHeading_) {
      html.open("legend").open("h1").attr("class", "q-group-heading").text(caption_).close().close();
    } else {
      html.element("legend", caption_);
    }
  }
  renderChildren(html);
  html.close();
}

TabSheet::TabSheet(const ControlInit& init, std::string caption) : Region(init, Layout::kColumn) {
  // The caption is not drawn in the sheet itself: TabControl writes it on the tab's button.
  caption_ = std::move(caption);
}

void TabSheet::renderVisible(Html& html) const {
  html.open("div");
  writeCommonAttributes(html, "q-tabsheet q-column");
  html.attr("role", "tabpanel");
  renderChildren(html);
  html.close();
}

TabControl::TabControl(const ControlInit& init) : Container(init) {
  Control::on("change", Handler([](const EventArgs&) {}));
}

TabSheet& TabControl::addTab(std::string name, std::string caption) {
  TabSheet& sheet = add<TabSheet>(std::move(name), std::move(caption));
  // The first tab comes to the front by itself and later ones start hidden, so adding tabs never
  // changes which one is shown.
  if (active_ < 0) {
    active_ = 0;
  } else {
    sheet.setVisible(false);
  }
  return sheet;
}

TabControl& TabControl::setActiveIndex(int index) {
  // An index outside the tabs changes nothing; it does not clear the choice.
  if (index < 0 || index >= tabCount()) return *this;
  active_ = index;
  // Sets every sheet, not just the old and new one, so exactly one ends up visible: index 1 of
  // three gives hidden, shown, hidden.
  for (int i = 0; i < tabCount(); ++i) children()[static_cast<std::size_t>(i)]->setVisible(i == index);
  changed();
  return *this;
}

TabControl& TabControl::setActive(const TabSheet& sheet) {
  for (int i = 0; i < tabCount(); ++i) {
    // Compares addresses, so a sheet of another tab control matches nothing and the front tab
    // stays.
    if (children()[static_cast<std::size_t>(i)].get() == &sheet) return setActiveIndex(i);
  }
  return *this;
}

void TabControl::dispatch(const std::string& event, const EventArgs& args) {
  if (event == "change") {
    const auto tab = args.integer("tab");
    // Choosing the tab already in front ends here too, so the handler runs only for a real change.
    // The comparisons come before the value is narrowed to int.
    if (!tab || *tab < 0 || *tab >= tabCount() || *tab == active_) return;
    setActiveIndex(static_cast<int>(*tab));
  }
  runHandler(event, args);
}

void TabControl::renderVisible(Html& html) const {
  html.open("div");
  writeCommonAttributes(html, "q-tabs");
  html.open("div").attr("role", "tablist").attr("class", "q-tablist");
  for (int i = 0; i < tabCount(); ++i) {
    // The cast is unchecked: every child must be a TabSheet, as those made by addTab are.
    const auto& sheet = static_cast<const TabSheet&>(*children()[static_cast<std::size_t>(i)]);
    html.open("button").attr("type", "button").attr("role", "tab").attr("class", "q-tab").attr("data-tab", i);
    html.attr("aria-selected", i == active_ ? "true" : "false").attr("aria-controls", sheet.name());
    html.flag("disabled", !enabled()).text(sheet.caption()).close();
  }
  html.close();
  renderChildren(html);
  html.close();
}

HtmlBlock::HtmlBlock(const ControlInit& init, TrustedHtml markup) : BasicControl(init), markup_(std::move(markup)) {}

HtmlBlock& HtmlBlock::setMarkup(TrustedHtml markup) {
  markup_ = std::move(markup);
  changed();
  return *this;
}

void HtmlBlock::renderVisible(Html& html) const {
  html.open("div");
  writeCommonAttributes(html, "q-html");
  // Uses raw instead of text because the tags in the markup must reach the page as tags.
  html.raw(markup_).close();
}

}  // namespace web
