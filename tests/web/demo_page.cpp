// A demo page with a menu, a form, a pull-down with an immediate change, a timer, tabs with a
// grid and navigator, and a second page, built only from the framework's controls.
#include "demo_page.h"

#include <stdexcept>
#include <string>

#include "web/controls.h"
#include "web/page.h"

namespace web_demo {
namespace {

// Builds two pages out of framework controls and wires them together through event handlers that
// capture the page. Member initialisers create the control tree in declaration order, then the
// constructor body fills the menu and grid. Later events run the handlers, which mostly report by
// changing the caption of lblStatus_ or another label. The pages switch to each other through the
// session's show, which is why the second class is declared ahead of the first.
class TfrmSecond;

class TfrmDemo final : public web::Page {
 public:
  // Members are initialised before this body runs, so menu_, grid_, lblTicks_ and nav_ already
  // refer to live controls when they are used here.
  explicit TfrmDemo(web::Session& session) : Page(session) {
    setTitle("Quorval demo");
    buildMenu();
    fillGrid();
    lblTicks_.setCaption("Ticks: 0");
    nav_.setConfirmation(web::NavigatorButton::kDelete, "Are you sure you want to delete this record?");
  }

 private:
  void buildMenu() {
    // Held by reference so that the items go into the menu bar's own entry. A plain auto would try
    // to fill a copy.
    auto& file = menu_.add("mnuFile", "&File");
    file.add("mnuHello", "Say &hello", "Ctrl+Shift+H").onClick([this] { btnHelloClick(); });
    file.add("mnuSecond", "&Second page").onClick([this] { session().show<TfrmSecond>(); });
    file.addSeparator();
    file.add("mnuExit", "E&xit").onClick([this] { endSession("Goodbye!"); });
    auto& view = menu_.add("mnuView", "&View");
    view.add("mnuWeek", "&Week at a Glance", "Alt+W").onClick([this] { toggleWeek(); });
    view.add("mnuNext", "Ne&xt Date", "F3").onClick([this] { lblStatus_.setCaption("Next date"); });
    // An item returned by add takes items itself, which makes this one a submenu.
    auto& more = view.add("mnuMore", "&More views");
    more.add("mnuMonth", "Mo&nth at a Glance", "Alt+M").onClick([this] { lblStatus_.setCaption("Month view"); });
    auto& help = menu_.add("mnuHelp", "&Help");
    help.add("mnuAbout", "&About Quorval Web").onClick([this] { alert("Quorval Web\n\nBuild demo"); });
  }

  void fillGrid() {
    grid_.setColumns({"ID", "Resource", "Topic", "Date"});
    std::vector<std::vector<std::string>> rows;
    const char* rooms[] = {"Board Room", "Room 1", "Room 2", "Projector"};
    for (int i = 1; i <= 12; ++i) {
      // Remainders pick the texts: row 1 gets "Room 1" and "Weekly review", row 4 wraps to "Board
      // Room" with "Planning". Days below 10 get a leading zero, so row 3 reads 2024-03-03 and row
      // 12 reads 2024-03-12.
      rows.push_back({std::to_string(i), rooms[i % 4], i % 2 ? "Weekly review" : "Planning",
                      "2024-03-" + std::string(i < 10 ? "0" : "") + std::to_string(i)});
    }
    // Twelve rows at five to a page make pages of 5, 5 and 2. Row numbers start at 0, so the first
    // row is current.
    grid_.setRows(std::move(rows)).setPageSize(5).setCurrentRow(0);
  }

  void toggleWeek() {
    // The lookup is by name and its result is used at once, so this string must stay equal to the
    // name given in buildMenu.
    auto* item = menu_.findItem("mnuWeek");
    item->setChecked(!item->checked());
    // Reads the state after the flip: ticking the item shows "Week at a Glance", unticking it
    // brings back "Day view", the label's starting text.
    lblStatus_.setCaption(item->checked() ? "Week at a Glance" : "Day view");
  }

  void btnHelloClick() {
    // Only a completely empty field becomes "stranger"; a single space counts as a name.
    const std::string name = edtName_.text().empty() ? "stranger" : edtName_.text();
    alert("Hello, " + name + "!");
  }

  // Declaration order matters from here on: a region or tab must come before the controls added to
  // it, since their initialisers call add through its reference. Handlers may name members
  // declared further down, because they run only after construction.
  web::MenuBar& menu_ = add<web::MenuBar>("MainMenu");
  web::Region& tools_ = add<web::Region>("rgnTools", web::Region::Layout::kToolbar);
  web::ImageButton& btnAdd_ = tools_.add<web::ImageButton>("btnAdd", "./Files/demo-add.svg", "Add Booking")
                                  .onClick([this] { lblStatus_.setCaption("Add Booking"); });
  web::ImageButton& btnHelp_ = tools_.add<web::ImageButton>("btnHelpImage", "./Files/demo-help.svg", "Get help")
                                   .onClick([this] { openWindow("/Files/help.html"); });
  web::Label& lblStatus_ = tools_.add<web::Label>("lblStatus", "Day view");

  web::Region& form_ = add<web::Region>("rgnForm", web::Region::Layout::kForm).setCaption("Booking");
  web::Label& lblName_ = form_.add<web::Label>("lblName", "Name:");
  web::Edit& edtName_ = form_.add<web::Edit>("edtName").setMaxLength(30).setPlaceholder("Your name");
  web::Label& lblPassword_ = form_.add<web::Label>("lblPassword", "Password:");
  web::Edit& edtPassword_ = form_.add<web::Edit>("edtPassword", web::Edit::kMasked).setMaxLength(10);
  web::Label& lblColour_ = form_.add<web::Label>("lblColour", "Colour:");
  web::ComboBox& cboColour_ =
      form_.add<web::ComboBox>("cboColour", std::vector<std::string>{"Navy", "Teal", "Maroon", "Olive"})
          .onChange([this] { lblChoice_.setCaption("You chose " + cboColour_.text()); });
  web::Label& lblChoiceCaption_ = form_.add<web::Label>("lblChoiceCaption", "");
  web::Label& lblChoice_ = form_.add<web::Label>("lblChoice", "Nothing chosen yet");
  web::Label& lblDate_ = form_.add<web::Label>("lblDate", "Date:");
  // The text follows the m/d/yyyy pattern, so this is 4 March.
  web::DateField& DateEdit1_ = form_.add<web::DateField>("DateEdit1", "m/d/yyyy").setText("3/4/2024");
  web::Label& lblFreq_ = form_.add<web::Label>("lblFreq", "Frequency:");
  // Index 0 preselects "One Time", and four columns match the four choices.
  web::RadioGroup& rgFrequency_ =
      form_.add<web::RadioGroup>("rgFrequency", std::vector<std::string>{"One Time", "Daily", "Weekly", "Monthly"})
          .setColumns(4)
          .setItemIndex(0);
  web::Label& lblNotes_ = form_.add<web::Label>("lblNotes", "Notes:");
  web::Memo& edtNotes_ = form_.add<web::Memo>("edtNotes", 3);
  web::Label& lblTick_ = form_.add<web::Label>("lblTickCaption", "Clock:");
  web::Region& tickRow_ = form_.add<web::Region>("rgnTick", web::Region::Layout::kRow);
  // The handler reads chkTimer_ itself, a reference bound only once this whole chain has returned,
  // so it must not be called during construction.
  web::CheckBox& chkTimer_ = tickRow_.add<web::CheckBox>("chkTimer", "Tick every half second").onClick([this] {
    tmrClock_.setEnabled(chkTimer_.checked());
  });
  web::Label& lblTicks_ = tickRow_.add<web::Label>("lblTicks");

  web::Region& buttons_ = add<web::Region>("rgnButtons", web::Region::Layout::kRow);
  web::Button& btnHello_ = buttons_.add<web::Button>("btnHello", "Say hello").setDefault(true).onClick([this] {
    btnHelloClick();
  });
  // The answer comes back through one of two callbacks, not as a return value. Either one only
  // changes the status label; no grid row is removed.
  web::Button& btnDelete_ = buttons_.add<web::Button>("btnDelete", "Delete…").onClick([this] {
    confirm("Delete the booking?", [this] { lblStatus_.setCaption("Deleted"); },
            [this] { lblStatus_.setCaption("Kept"); });
  });
  // Throws on every click, so the exception leaves the handler and reaches whatever called it.
  web::Button& btnFail_ = buttons_.add<web::Button>("btnFail", "Fail").onClick([] {
    throw std::runtime_error("The database is locked.");
  });
  web::Button& btnSecond_ = buttons_.add<web::Button>("btnSecond", "Next page").onClick([this] {
    session().show<TfrmSecond>();
  });
  web::Button& btnLogout_ = buttons_.add<web::Button>("btnLogout", "Logout").onClick([this] { endSession("Goodbye!"); });

  web::TabControl& tabs_ = add<web::TabControl>("IWTabControl1");
  web::TabSheet& tabData_ = tabs_.addTab("tabData", "Bookings");
  // Only next and prior move the grid. Every button that arrives here, delete included, is then
  // named in the status label.
  web::DbNavigator& nav_ = tabData_.add<web::DbNavigator>("DBNavigator1").onClick([this](web::NavigatorButton b) {
    if (b == web::NavigatorButton::kNext) grid_.setCurrentRow(grid_.currentRow() + 1);
    // Stops at the first row: from row 0 the step gives -1, which max turns back into 0.
    if (b == web::NavigatorButton::kPrior) grid_.setCurrentRow(std::max(0, grid_.currentRow() - 1));
    lblStatus_.setCaption(std::string("Navigator: ") + std::string(web::navigatorButtonName(b)));
  });
  web::DataGrid& grid_ = tabData_.add<web::DataGrid>("DBGrid1");
  web::TabSheet& tabLists_ = tabs_.addTab("tabLists", "Resources");
  web::ListBox& lboxRooms_ = tabLists_.add<web::ListBox>("lboxRooms", std::vector<std::string>{"Board Room", "Room 1", "Room 2"});

  // Starts disabled and runs only while chkTimer_ is ticked; 500 is the half second its caption
  // promises.
  web::Timer& tmrClock_ = add<web::Timer>("tmrClock", 500).setEnabled(false).onTimer([this] {
    // Increments before printing, so the first tick shows "Ticks: 1". Switching the timer off
    // keeps the count, and it carries on from there.
    lblTicks_.setCaption("Ticks: " + std::to_string(++ticks_));
  });
  int ticks_ = 0;
};

class TfrmSecond final : public web::Page {
 public:
  explicit TfrmSecond(web::Session& session) : Page(session) { setTitle("Second page"); }

 private:
  web::Region& box_ = add<web::Region>("rgnSecond", web::Region::Layout::kColumn).setCaption("Second page");
  web::Label& lblWelcome_ = box_.add<web::Label>("lblWelcome", "You are on the second page.");
  web::Button& btnBack_ = box_.add<web::Button>("btnBack", "Back").onClick([this] { session().show<TfrmDemo>(); });
};

}  // namespace

// The page classes are local to this source file, so this function is how other code, such as the
// server's showFirstPage option, reaches the demo.
void showFirstPage(web::Session& session) { session.show<TfrmDemo>(); }

}  // namespace web_demo
