// The shared head of the server's HTML documents.
#include "web/document_head.h"

#include "web/runtime_assets.h"

namespace web {

void openDocument(Html& html, std::string_view title) {
  html.raw(Html::trusted("<!DOCTYPE html>"));
  html.open("html").attr("lang", "en");
  html.open("head");
  html.open("meta").attr("charset", "utf-8").close();
  html.open("meta").attr("name", "viewport").attr("content", "width=device-width, initial-scale=1").close();
  // A page without a title of its own is named after the product: a browser tab or a screen
  // reader always has a name to say.
  html.element("title", title.empty() ? std::string_view(kProductName) : title);
  html.open("link").attr("rel", "stylesheet").attr("href", runtimeStyleUrl()).close();
}

}  // namespace web
