// The server window TFormCustom in GTK 3: title, log, port box and the picture that opens
// the browser. Log lines from worker threads reach the window's thread through the main loop.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "server/window/server_window.h"
#include "util/files.h"

namespace server {
namespace {

// Runs the GTK main loop around one form that owns the ServerHost. Log lines and operator messages
// reach the widgets the same way: a heap record is queued with g_idle_add, and the callback on the
// loop's thread takes ownership, uses the widgets and frees it. Clicks go straight into the host
// on the window's thread, with exceptions turned into error boxes. The display must be open before
// the form is built; then the host starts and the loop runs. Afterwards the form's destructor
// marks the log target dead before it stops the host.
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 345;
constexpr int kImageSize = 180;

// The selectors match the style classes and widget names given in build() and whiteLabel(), so a
// rename there silently loses the styling.
constexpr const char* kStyle =
    "window.q-server { background-color: #000000; }"
    "label.q-white { color: #ffffff; }"
    "label#Label1 { font-weight: bold; font-size: 24px; }";

// Shared by the window and every pending hand-over, so a line that arrives after the window
// has gone is dropped rather than written into freed widgets.
struct LogTarget {
  // Atomic because append() reads it on whichever thread logs, while the form's destructor clears
  // it.
  std::atomic<bool> alive{true};
  GtkTextView* view = nullptr;  // touched on the window's thread only
};

struct PendingLine {
  // Keeps the target valid while the line waits in the queue, even if the form and its sink are
  // gone by then.
  std::shared_ptr<LogTarget> target;
  std::string line;
};

gboolean appendOnWindowThread(gpointer data) {
  // Takes ownership at once, so the early return below frees the record too.
  std::unique_ptr<PendingLine> pending(static_cast<PendingLine*>(data));
  // Checked again here because the window may have gone since append() queued the line, and view
  // would then point at a destroyed widget.
  if (!pending->target->alive.load()) return G_SOURCE_REMOVE;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(pending->target->view);
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer, &end);
  const std::string text = pending->line + "\n";
  gtk_text_buffer_insert(buffer, &end, text.c_str(), static_cast<gint>(text.size()));
  gtk_text_buffer_get_end_iter(buffer, &end);
  // Scrolling goes through a mark because the height of freshly inserted text may not be computed
  // yet. The mark is deleted afterwards so that they don't pile up, one per log line.
  GtkTextMark* mark = gtk_text_buffer_create_mark(buffer, nullptr, &end, FALSE);
  gtk_text_view_scroll_mark_onscreen(pending->target->view, mark);
  gtk_text_buffer_delete_mark(buffer, mark);
  return G_SOURCE_REMOVE;
}

// memoLog as a log sink: any thread may append; the text is written on the window's thread.
class WindowLogSink final : public LogSink {
 public:
  explicit WindowLogSink(std::shared_ptr<LogTarget> target) : target_(std::move(target)) {}
  void append(const std::string& line) override {
    // Only spares a useless hand-over; the check in appendOnWindowThread is the one that protects
    // the widgets.
    if (!target_->alive.load()) return;
    g_idle_add(appendOnWindowThread, new PendingLine{target_, line});
  }

 private:
  std::shared_ptr<LogTarget> target_;
};

struct OperatorMessage {
  std::string text, title;
};

// Blocks its caller until the box is closed, but gtk_dialog_run spins the main loop meanwhile, so
// queued log lines still appear. The "%s" format keeps percent signs in the text literal.
void showErrorBox(GtkWindow* parent, const std::string& text, const std::string& title) {
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                                          text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

GtkWindow* gMainWindow = nullptr;

// Runs from the main loop, so gMainWindow is read on the window's thread.
gboolean showOperatorMessageOnWindowThread(gpointer data) {
  std::unique_ptr<OperatorMessage> message(static_cast<OperatorMessage*>(data));
  showErrorBox(gMainWindow, message->text, message->title);
  return G_SOURCE_REMOVE;
}

// A calendar page: the picture the operator clicks to open the browser.
gboolean drawImage1(GtkWidget* widget, cairo_t* cr, gpointer) {
  const double w = gtk_widget_get_allocated_width(widget);
  const double h = gtk_widget_get_allocated_height(widget);
  // Leaves a margin of 10 on each side: a 180 by 180 widget gives a page of 160 at (10, 10).
  const double size = std::min(w, h) - 20;
  const double x = (w - size) / 2;
  const double y = (h - size) / 2;
  const double r = 14;
  // Four quarter circles, clockwise from the top right; cairo_arc joins each to the last with a
  // straight edge, and the new sub-path avoids a stray line into the first.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + size - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + size - r, y + size - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + size - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // Preserves the outline so that it can serve as the clip below, which rounds the blue band's
  // upper corners to match the page.
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.16, 0.42, 0.78);
  cairo_rectangle(cr, x, y, size, size * 0.24);
  cairo_fill(cr);
  cairo_restore(cr);
  const double top = y + size * 0.32;
  const double cell = size * 0.8 / 7;
  // Five cells at a pitch of 1.4 cells span 4 * 1.4 + 1 = 6.6 cells. For a page of 160, a cell is
  // about 18.3 and the grid about 120.7 wide, so it starts about 19.6 in from the page's edge,
  // centred.
  const double left = x + (size - (4 * 1.4 + 1) * cell) / 2;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      const bool booked = (row == 1 && column == 2) || (row == 2 && column == 4);
      if (booked) {
        cairo_set_source_rgb(cr, 0.93, 0.55, 0.16);
      } else {
        cairo_set_source_rgb(cr, 0.82, 0.85, 0.9);
      }
      cairo_rectangle(cr, left + column * cell * 1.4, top + row * cell * 1.45, cell, cell);
      cairo_fill(cr);
    }
  }
  return FALSE;
}

// Connected to "realize" because the widget has no GdkWindow to carry a cursor before that. A
// theme without this cursor yields null, which leaves the inherited one.
void setHandCursor(GtkWidget* widget, gpointer) {
  GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer");
  gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
  if (hand != nullptr) g_object_unref(hand);
}

class TFormCustom {
 public:
  // The order matters: build() creates the text view, the target then points to it, and the sink
  // must be in the options before ServerHost is constructed, since it refuses a missing log. Any
  // log the caller supplied is replaced.
  TFormCustom(ServerHostOptions options, std::shared_ptr<LogTarget> logTarget) : logTarget_(std::move(logTarget)) {
    build();
    logTarget_->view = GTK_TEXT_VIEW(memoLog_);
    options.log = std::make_shared<WindowLogSink>(logTarget_);
    host_ = std::make_unique<ServerHost>(std::move(options));
  }

  ~TFormCustom() {
    // Cleared before stop(), because lines logged while the host shuts down would otherwise be
    // queued for a text view that may already be destroyed.
    logTarget_->alive.store(false);
    if (host_) host_->stop();
  }

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  ServerHost& host() { return *host_; }

  void show() { gtk_widget_show_all(window_); }

 private:
  void build() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "Vantrel Application Server");
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_style_context_add_class(gtk_widget_get_style_context(window_), "q-server");
    // Closing the window ends gtk_main, which lets runWindowFrontEnd return and the form be
    // destroyed.
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, kClientWidth, kClientHeight);
    gtk_container_add(GTK_CONTAINER(window_), fixed);

    GtkWidget* label1 = whiteLabel("Label1", "Vantrel Application Server");
    gtk_widget_set_size_request(label1, kClientWidth, -1);
    gtk_fixed_put(GTK_FIXED(fixed), label1, 0, 10);

    // The event box takes the clicks, cursor and tooltip; the drawing area inside it only paints.
    GtkWidget* image1 = gtk_event_box_new();
    gtk_widget_set_name(image1, "Image1");
    gtk_widget_set_size_request(image1, kImageSize, kImageSize);
    gtk_widget_set_tooltip_text(image1, "Click here to launch the browser");
    GtkWidget* picture = gtk_drawing_area_new();
    gtk_widget_set_size_request(picture, kImageSize, kImageSize);
    g_signal_connect(picture, "draw", G_CALLBACK(drawImage1), nullptr);
    gtk_container_add(GTK_CONTAINER(image1), picture);
    g_signal_connect(image1, "realize", G_CALLBACK(setHandCursor), nullptr);
    // The unary plus turns the captureless lambda into the plain function pointer that GTK needs.
    // The form travels as the user data, so it must stay at one address while the widgets can emit
    // signals.
    g_signal_connect(image1, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                       static_cast<TFormCustom*>(self)->Image1Click();
                       return TRUE;
                     }),
                     this);
    gtk_fixed_put(GTK_FIXED(fixed), image1, (kClientWidth - kImageSize) / 2, 50);

    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scroller, 300, 97);
    memoLog_ = gtk_text_view_new();
    gtk_widget_set_name(memoLog_, "memoLog");
    gtk_text_view_set_editable(GTK_TEXT_VIEW(memoLog_), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(memoLog_), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(memoLog_), TRUE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(memoLog_), GTK_WRAP_WORD_CHAR);
    gtk_container_add(GTK_CONTAINER(scroller), memoLog_);
    gtk_fixed_put(GTK_FIXED(fixed), scroller, 8, 240);

    GtkWidget* label2 = whiteLabel("Label2", "Port");
    gtk_fixed_put(GTK_FIXED(fixed), label2, 316, 240);

    edit1_ = gtk_entry_new();
    gtk_widget_set_name(edit1_, "Edit1");
    gtk_entry_set_width_chars(GTK_ENTRY(edit1_), 8);
    gtk_widget_set_size_request(edit1_, 101, -1);
    gtk_fixed_put(GTK_FIXED(fixed), edit1_, 316, 262);

    GtkWidget* button1 = gtk_button_new_with_label("Update");
    gtk_widget_set_name(button1, "Button1");
    gtk_widget_set_tooltip_text(button1, "Change the web server port");
    gtk_widget_set_size_request(button1, 101, -1);
    g_signal_connect(button1, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                       static_cast<TFormCustom*>(self)->Button1Click();
                     }),
                     this);
    gtk_fixed_put(GTK_FIXED(fixed), button1, 316, 302);
  }

  static GtkWidget* whiteLabel(const char* name, const char* caption) {
    GtkWidget* label = gtk_label_new(caption);
    gtk_widget_set_name(label, name);
    gtk_style_context_add_class(gtk_widget_get_style_context(label), "q-white");
    return label;
  }

  // Exceptions are caught here, as in Button1Click, because they must not unwind through GTK's C
  // code.
  void Image1Click() {
    try {
      host_->launchBrowser();
    } catch (const std::exception& error) {
      showErrorBox(window(), error.what(), "Error");
    }
  }

  void Button1Click() {
    try {
      host_->changePort(gtk_entry_get_text(GTK_ENTRY(edit1_)));
    } catch (const std::exception& error) {
      showErrorBox(window(), error.what(), "Error");
    }
  }

  std::shared_ptr<LogTarget> logTarget_;
  GtkWidget* window_ = nullptr;
  GtkWidget* memoLog_ = nullptr;
  GtkWidget* edit1_ = nullptr;
  std::unique_ptr<ServerHost> host_;
};

// Keeps the source installed, so that the g_source_remove calls after the loop still find it.
gboolean quitOnSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool windowBuilt() { return true; }

bool openWindowDisplay(int& argc, char**& argv) {
  g_set_application_name("Quorval Web");
  // gtk_init_check reports a missing display, where gtk_init would end the process. It also
  // removes the options GTK recognises from argv.
  return gtk_init_check(&argc, &argv) == TRUE;
}

int runWindowFrontEnd(ServerHostOptions options) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference to the provider.
  g_object_unref(css);

  auto logTarget = std::make_shared<LogTarget>();
  int status = 0;
  try {
    TFormCustom form(std::move(options), logTarget);
    gMainWindow = form.window();
    // The hook only queues a copy of the message and returns, so its caller does not wait for the
    // operator to close the box.
    util::setOperatorMessageHook([](const std::string& text, const std::string& title) {
      g_idle_add(showOperatorMessageOnWindowThread, new OperatorMessage{text, title});
    });
    form.show();
    // FormCreate: the server listens from here on, and says so in the log.
    form.host().start();
    // GLib calls these handlers from the main loop rather than in signal context, so quitting the
    // loop from them is allowed.
    const guint interrupt = g_unix_signal_add(SIGINT, quitOnSignal, nullptr);
    const guint terminate = g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);
    gtk_main();
    g_source_remove(interrupt);
    g_source_remove(terminate);
  } catch (const std::exception& error) {
    // The form has already been unwound here, with its host stopped, so the box gets no parent.
    showErrorBox(nullptr, error.what(), "Error");
    status = 1;
  }
  util::setOperatorMessageHook({});
  gMainWindow = nullptr;
  return status;
}

}  // namespace server
