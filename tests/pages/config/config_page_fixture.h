// The configuration page opened by the Administrator, with helpers that act on one tab at
// a time as a person must (controls on hidden tabs take no input).
#pragma once

#include <string>

#include "../admin/admin_page_fixture.h"
#include "pages/config/config_page.h"

namespace pages::testing {

class ConfigPageTest : public AdminPageTest {
 protected:
  Texts openConfig(const std::string& level = "A") { return open<TfrmConfig>(level); }
  void onTab(ConfigTab tab) { driver_.fire("PageControl1", "change", {{"tab", static_cast<int>(tab)}}); }
  int activeTab() { return control<web::TabControl>("PageControl1").activeIndex(); }
  // Brings `tab` to the front and types into a field on it.
  void enter(ConfigTab tab, const std::string& name, const std::string& text) {
    onTab(tab);
    driver_.set(name, text);
  }
  // Brings `tab` to the front and sets a check box, posting its click.
  Texts tick(ConfigTab tab, const std::string& name, bool checked) {
    onTab(tab);
    driver_.set(name, checked);
    return driver_.fire(name).alerts;
  }
  Texts ok() { return click("btnOK"); }
  std::string dataFile(const std::string& name) { return home_.home().read("Data/" + name); }
  config::TConfig& settings() { return user().Config; }
};

}  // namespace pages::testing
