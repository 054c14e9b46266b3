// Grouping and layout: Region (a box of controls, optionally captioned), TabControl with its
// TabSheets, and HtmlBlock (fixed markup given as a trusted literal).
#pragma once

#include <string>

#include "web/container.h"
#include "web/html.h"

namespace web {

class Region : public Container {
 public:
  // kFlow: inline, wrapping; kRow: side by side, centred; kColumn: stacked; kToolbar: a row
  // of small buttons; kForm: two columns, captions left and fields right.
  enum class Layout { kFlow, kRow, kColumn, kToolbar, kForm };
  explicit Region(const ControlInit& init, Layout layout = Layout::kFlow);

  // A caption drawn as the group's title; none when empty.
  const std::string& caption() const { return caption_; }
  Region& setCaption(std::string caption);
  // Draws the caption as the page's main heading: for a group that holds the whole page.
  Region& setCaptionHeading();
  Region& setLayout(Layout layout);
  Region& setHint(std::string hint) { Control::setHint(std::move(hint)); return *this; }
  Region& setVisible(bool visible) { Control::setVisible(visible); return *this; }
  Region& setEnabled(bool enabled) { Control::setEnabled(enabled); return *this; }
  Region& setCssClass(std::string css) { Control::setCssClass(std::move(css)); return *this; }

 protected:
  void renderVisible(Html& html) const override;
  Layout layout_;
  std::string caption_;
  bool captionHeading_ = false;
};

class TabSheet final : public Region {
 public:
  TabSheet(const ControlInit& init, std::string caption);

 private:
  void renderVisible(Html& html) const override;
};

class TabControl final : public Container {
 public:
  explicit TabControl(const ControlInit& init);

  // A new last tab; its controls are added to the sheet returned.
  TabSheet& addTab(std::string name, std::string caption);
  int tabCount() const { return static_cast<int>(children().size()); }
  // The tab in front; -1 when there are no tabs.
  int activeIndex() const { return active_; }
  TabControl& setActiveIndex(int index);
  TabControl& setActive(const TabSheet& sheet);
  // The user brought another tab to the front (already in front when the handler runs).
  TabControl& onChange(std::function<void()> handler) {
    on("change", std::move(handler));
    return *this;
  }

  void dispatch(const std::string& event, const EventArgs& args) override;

 private:
  void renderVisible(Html& html) const override;
  int active_ = -1;
};

class HtmlBlock final : public BasicControl<HtmlBlock> {
 public:
  explicit HtmlBlock(const ControlInit& init, TrustedHtml markup = {});
  HtmlBlock& setMarkup(TrustedHtml markup);

 private:
  void renderVisible(Html& html) const override;
  TrustedHtml markup_;
};

}  // namespace web
