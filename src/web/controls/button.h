// Things to click: Button, ImageButton (a picture with a hint), Link, and Image.
#pragma once

#include <string>
#include <string_view>

#include "web/control.h"

namespace web {

// Whether `url` may go into an href or src: relative addresses, http(s) and mailto only, so
// a stored address can never run script.
bool isSafeUrl(std::string_view url);

class Button final : public BasicControl<Button> {
 public:
  explicit Button(const ControlInit& init, std::string caption = "");

  const std::string& caption() const { return caption_; }
  Button& setCaption(std::string caption);
  // Enter in a one-line field of the page clicks the default button.
  Button& setDefault(bool isDefault);
  // Escape on the page clicks the cancel button.
  Button& setCancel(bool isCancel);
  // When not empty, the browser asks this OK/Cancel question first and posts only on OK.
  Button& setConfirmation(std::string question);
  // Makes the button copy the text of `field` (a text field) to the clipboard in the browser,
  // without posting an event.
  Button& setCopySource(const Control& field);
  Button& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

 private:
  void renderVisible(Html& html) const override;
  std::string caption_;
  std::string confirmation_;
  std::string copySource_;
  bool default_ = false;
  bool cancel_ = false;
};

class ImageButton final : public BasicControl<ImageButton> {
 public:
  // The hint is also the picture's text for screen readers.
  ImageButton(const ControlInit& init, std::string imageUrl, std::string hint = "");

  const std::string& imageUrl() const { return imageUrl_; }
  ImageButton& setImageUrl(std::string url);
  // Text shown beside the picture; none when empty.
  ImageButton& setCaption(std::string caption);
  ImageButton& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

 private:
  void renderVisible(Html& html) const override;
  std::string imageUrl_;
  std::string caption_;
};

class Link final : public BasicControl<Link> {
 public:
  // With a url the link opens it in a new window; without one it posts its click event.
  Link(const ControlInit& init, std::string caption, std::string url = "");
  Link& setCaption(std::string caption);
  Link& setUrl(std::string url);
  Link& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

 private:
  void renderVisible(Html& html) const override;
  std::string caption_;
  std::string url_;
};

class Image final : public BasicControl<Image> {
 public:
  Image(const ControlInit& init, std::string url, std::string hint = "");
  Image& setUrl(std::string url);
  Image& onClick(std::function<void()> handler) { return on("click", std::move(handler)); }

 private:
  void renderVisible(Html& html) const override;
  std::string url_;
};

}  // namespace web
