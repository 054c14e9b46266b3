// The HTML writer: escaping by default, trusted markup by name only, well-formedness.
#include <gtest/gtest.h>

#include "web/html.h"

namespace {

using web::Html;

// Builds small pieces of markup with web::Html and compares the whole text that take returns, so
// attribute order and letter case count too. An element is opened, given its attributes, then its
// content, then closed.
TEST(WebHtml, EscapesTextAndAttributes) {
  Html html;
  html.open("p").attr("title", "a\"b'c<d>&").text("<script>&\"'").close();
  EXPECT_EQ(html.take().str(), "<p title=\"a&quot;b&#39;c&lt;d&gt;&amp;\">&lt;script&gt;&amp;&quot;&#39;</p>");
}

// A flag given false leaves no trace, and void elements get no end tag.
TEST(WebHtml, WritesVoidElementsFlagsAndNumbers) {
  Html html;
  html.open("input").attr("type", "text").attr("maxlength", 5).flag("disabled").flag("readonly", false).close();
  html.open("br").close();
  EXPECT_EQ(html.take().str(), "<input type=\"text\" maxlength=\"5\" disabled><br>");
}

TEST(WebHtml, CapitalNamesKeepTheirCase) {
  Html html;
  html.open("OPTION").attr("value", "R&D's").flag("SELECTED").text("R&D's").close();
  html.open("BR").close();
  EXPECT_EQ(html.take().str(), "<OPTION value=\"R&amp;D&#39;s\" SELECTED>R&amp;D&#39;s</OPTION><BR>");
}

TEST(WebHtml, TrustedMarkupOnlyFromLiteralsOrTheWriter) {
  Html inner;
  // The ampersand is escaped once, by text; raw then copies the finished caption unchanged, so it
  // doesn't become &amp;amp; in outer.
  inner.raw(Html::trusted("<P align=\"center\"><FONT COLOR=\"clRed\">")).text("Mon & Tue").raw(Html::trusted("</FONT></P>"));
  const web::TrustedHtml caption = inner.take();
  Html outer;
  outer.open("div").raw(caption).close();
  EXPECT_EQ(outer.take().str(), "<div><P align=\"center\"><FONT COLOR=\"clRed\">Mon &amp; Tue</FONT></P></div>");
}

TEST(WebHtml, MisuseThrows) {
  Html afterContent;
  afterContent.open("p").text("x");
  // Attributes belong to the start tag, which the text has already ended.
  EXPECT_THROW(afterContent.attr("id", "y"), std::logic_error);
  Html unbalanced;
  EXPECT_THROW(unbalanced.close(), std::logic_error);
  Html leftOpen;
  leftOpen.open("div");
  EXPECT_THROW(leftOpen.take(), std::logic_error);
}

}  // namespace
