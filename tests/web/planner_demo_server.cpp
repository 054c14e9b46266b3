// web_planner_demo_server: a page with a week planner for the end-to-end tests, or with
// `--month-items N` a month planner of N items for measuring a large render.
// Usage: web_planner_demo_server --home DIR [--port N] [--month-items N]. Prints
// "listening on port N" once listening; stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "web/controls.h"
#include "web/host.h"
#include "web/page.h"
#include "web/planner/planner.h"

namespace {

using util::Date;
using util::DateTime;
using util::Time;

int monthItems = 0;
const Date kWeekStart = Date::fromYmd(2024, 3, 3);  // a Sunday

std::string describe(const web::PlannerItemEvent& e) {
  const auto cells = [](int c, int b, int n) {
    return std::to_string(c) + "/" + std::to_string(b) + "-" + std::to_string(n);
  };
  return std::to_string(e.item) + ": " + cells(e.oldColumn, e.oldBegin, e.oldEnd) + " -> " + cells(e.column, e.begin, e.end);
}

// A week from 8:00 to 18:00 in half hours. Saturday refuses every item moved onto it.
class TfrmPlannerDemo final : public web::Page {
 public:
  explicit TfrmPlannerDemo(web::Session& session) : Page(session) {
    setTitle("Planner demo");
    std::vector<web::PlannerHeaderCaption> captions{{""}};
    std::vector<Date> dates;
    for (int d = 0; d < 7; ++d) {
      const Date day = kWeekStart.addDays(d);
      static const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
      captions.push_back({std::string(kNames[d]) + " - " + std::to_string(day.day()), d == 2});
      dates.push_back(day);
    }
    Planner1_.setType(web::PlannerType::kDay)
        .setDisplay(30, 16, 35)
        .setPositions(7)
        .setHeaderCaptions(std::move(captions))
        .setColumnDates(std::move(dates))
        .setInactiveWeekdays({1, 7})
        .setTwentyFourHour(true)
        .setTexts("Do you want to add here an item?", "An item cannot be dropped outside the planner.", "Delete item");
    addSample({1, 9, 0, 10, 0, "Budget", 0x00FFFF});
    addSample({1, 9, 30, 11, 0, "Review", 0xFF0000});
    addSample({3, 13, 0, 14, 0, "Planning", 0x80FF80});
    addSample({4, 8, 0, 9, 0, "Fixed", 0xC0C0C0, false});
    Planner1_.onItemCreate([this](web::PlannerItemEvent& e) {
      lblEvent_.setCaption("create " + describe(e));
      const DateTime from = Planner1_.cellToDateTime(e.column, e.begin);
      const DateTime to = Planner1_.cellToDateTime(e.column, e.end);
      web::PlannerItem item;
      item.column = e.column;
      item.start = DateTime(kWeekStart, from.time());
      item.end = DateTime(kWeekStart, to.time());
      item.color = 0xFFE0C0;
      item.caption = "New item";
      Planner1_.addItem(item);
    });
    Planner1_.onItemMove([this](web::PlannerItemEvent& e) {
      lblEvent_.setCaption("move " + describe(e));
      if (e.column == 6) {
        alert("Saturday is closed.");
        e.allow = false;
      }
    });
    Planner1_.onItemSize([this](web::PlannerItemEvent& e) { lblEvent_.setCaption("size " + describe(e)); });
    Planner1_.onItemDelete([this](web::PlannerItemEvent& e) { lblEvent_.setCaption("delete " + describe(e)); });
    Planner1_.onItemEdit([this](web::PlannerItemEvent& e) { lblEvent_.setCaption("edit " + std::to_string(e.item)); });
  }

 private:
  struct Sample {
    int column, h1, m1, h2, m2;
    const char* caption;
    std::int32_t color;
    bool movable = true;
  };
  void addSample(const Sample& s) {
    web::PlannerItem item;
    item.tag = Planner1_.itemCount() + 1;
    item.column = s.column;
    item.start = DateTime(kWeekStart, Time::fromHms(s.h1, s.m1));
    item.end = DateTime(kWeekStart, Time::fromHms(s.h2, s.m2));
    item.color = s.color;
    item.caption = s.caption;
    item.text = {"Contact: Ann", "Notes: demo"};
    item.movable = s.movable;
    Planner1_.addItem(item);
  }

  web::Button& btnEdit_ = add<web::Button>("btnEdit", "Edit selected").onClick([this] {
    lblEvent_.setCaption("selected " + std::to_string(Planner1_.selectedIndex()));
  });
  web::Label& lblEvent_ = add<web::Label>("lblEvent", "none");
  web::Planner& Planner1_ = add<web::Planner>("Planner1");
};

// A month of many items, as the busiest month view shows them.
class TfrmMonthDemo final : public web::Page {
 public:
  explicit TfrmMonthDemo(web::Session& session) : Page(session) {
    setTitle("Month demo");
    const Date first = Date::fromYmd(2024, 3, 1);
    Planner1_.setType(web::PlannerType::kMonth).setMonth(first).setPositions(1).setInactiveWeekdays({1, 7});
    Planner1_.setHeaderCaptions({{""}, {"Fri - 3"}});
    Planner1_.setTexts("Do you want to add here an item?", "An item cannot be dropped outside the planner.", "Delete item");
    Planner1_.onItemDelete([](web::PlannerItemEvent&) {});
    for (int i = 0; i < monthItems; ++i) {
      const Date day = first.addDays(i % 31);
      const int hour = 7 + (i / 31) % 12;
      web::PlannerItem item;
      item.tag = i + 1;
      item.start = DateTime(day, Time::fromHms(hour, 0));
      item.end = DateTime(day, Time::fromHms(hour + 1, 0));
      item.color = static_cast<std::int32_t>(0x404040 + (static_cast<unsigned>(i) * 2654435761u) % 0xBFBFBF);
      item.fontColor = 0xFFFFFF;
      item.caption = "Room " + std::to_string(i % 100) + " - Topic " + std::to_string(i);
      item.text = {std::to_string(hour) + ":00 to " + std::to_string(hour + 1) + ":00"};
      item.movable = false;
      item.sizable = false;
      Planner1_.addItem(item);
    }
  }

 private:
  web::Label& lblEvent_ = add<web::Label>("lblEvent", "month");
  web::Planner& Planner1_ = add<web::Planner>("Planner1");
};

void showFirstPage(web::Session& session) {
  if (monthItems > 0) session.show<TfrmMonthDemo>();
  else session.show<TfrmPlannerDemo>();
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path home = std::filesystem::current_path();
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) home = argv[++i];
    else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) port = std::stoi(argv[++i]);
    else if (std::strcmp(argv[i], "--month-items") == 0 && i + 1 < argc) monthItems = std::stoi(argv[++i]);
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    std::filesystem::create_directories(home / "Files");
    web::HostOptions options;
    options.home = home;
    options.showFirstPage = showFirstPage;
    options.logRequests = false;
    options.log = [](const std::string& line) { std::cerr << line << '\n'; };
    web::Host host(options);
    const int bound = host.start(port);
    std::cout << "listening on port " << bound << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    host.stop();
  } catch (const std::exception& e) {
    std::cerr << "web_planner_demo_server: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
