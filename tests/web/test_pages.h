// Small pages that exercise the framework in the web tests.
#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

#include "web/controls.h"
#include "web/page.h"
#include "web/session.h"

namespace web_test {

// Per-session object that counts how many exist, so tests see its end code run.
class CountingState final : public web::SessionState {
 public:
  explicit CountingState(web::Session& session) : SessionState(session) { ++alive; }
  ~CountingState() override { --alive; }
  // Shared by every session in the process, and atomic so that counts stay right if sessions start
  // and end on different threads.
  static inline std::atomic<int> alive{0};
  std::string userName = "ada";
};

// Puts one control of each tested kind on a page, with results visible through lblOut_, clicks and
// destroyed. Members initialise in declaration order, so box_ must stay above edtName_ and
// btnInBox_, which are added to it.
class FormPage final : public web::Page {
 public:
  explicit FormPage(web::Session& session) : Page(session) { setTitle("Form"); }
  ~FormPage() override { ++destroyed; }
  // Static, so it carries over from one page to the next; a single page's end shows as a rise of
  // one.
  static inline int destroyed = 0;

  web::Region& box_ = add<web::Region>("rgnBox");
  web::Edit& edtName_ = box_.add<web::Edit>("edtName");
  web::Edit& edtSecret_ = add<web::Edit>("edtSecret", web::Edit::kMasked);
  web::Edit& edtFixed_ = add<web::Edit>("edtFixed").setReadOnly(true).setText("fixed");
  web::Edit& edtShort_ = add<web::Edit>("edtShort").setMaxLength(3);
  web::ComboBox& cboColour_ = add<web::ComboBox>("cboColour", std::vector<std::string>{"Red", "Green", "Blue"});
  web::Label& lblOut_ = add<web::Label>("lblOut");
  web::Label& lblOther_ = add<web::Label>("lblOther", "unchanged");
  // Joins the field values in a fixed order, so one caption shows them all: "ada", "pw", "fixed",
  // "abc" and "Red" give "ada|pw|fixed|abc|Red".
  web::Button& btnShow_ = add<web::Button>("btnShow", "Show").onClick([this] {
    lblOut_.setCaption(edtName_.text() + "|" + edtSecret_.text() + "|" + edtFixed_.text() + "|" + edtShort_.text() +
                       "|" + cboColour_.text());
  });
  // Shares clicks with btnDisabled_ and btnInBox_, so a changed count tells that one of the three
  // handlers ran, but not which.
  web::Button& btnHidden_ = add<web::Button>("btnHidden", "Hidden").setVisible(false).onClick([this] { ++clicks; });
  web::Button& btnDisabled_ = add<web::Button>("btnDisabled", "Off").setEnabled(false).onClick([this] { ++clicks; });
  web::Button& btnInBox_ = box_.add<web::Button>("btnInBox", "In box").onClick([this] { ++clicks; });
  // The caption is set before the throw, so the label has already changed when the exception
  // leaves the handler.
  web::Button& btnFail_ = add<web::Button>("btnFail", "Fail").onClick([this] {
    lblOut_.setCaption("before the failure");
    throw std::runtime_error("could not do it: disk full");
  });
  // Both answers capture this, so the page must still exist when either one runs.
  web::Button& btnAsk_ = add<web::Button>("btnAsk", "Ask").onClick([this] {
    confirm("Really?", [this] { lblOut_.setCaption("yes"); }, [this] { lblOut_.setCaption("no"); });
  });
  web::Button& btnNext_ = add<web::Button>("btnNext", "Next");
  web::Button& btnBye_ = add<web::Button>("btnBye", "Bye").onClick([this] { endSession("Goodbye!"); });
  web::Button& btnHelp_ = add<web::Button>("btnHelp", "Help").onClick([this] { openWindow("/Files/help.html"); });
  web::MenuBar& menu_ = add<web::MenuBar>("MainMenu");
  int clicks = 0;
};

class SecondPage final : public web::Page {
 public:
  // Made with the application's own per-session type, as application pages are.
  SecondPage(CountingState& state, std::string greeting) : Page(state), state_(state) {
    // The label's default initialiser has run before this body starts, so its caption can be set
    // here; "Hello" with the default user name gives "Hello, ada".
    setTitle("Second");
    setHint("Edit Booking");
    lblGreeting_.setCaption(greeting + ", " + state_.userName);
  }
  void onCreate() override { alert("Welcome"); }

  // Held by reference, so the state object must outlive the page.
  CountingState& state_;
  web::Label& lblGreeting_ = add<web::Label>("lblGreeting");
};

}  // namespace web_test
