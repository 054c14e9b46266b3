// The translation lookup and the translation settings component.
#include "util/translate.h"

#include <gtest/gtest.h>

#include "util/language.h"

namespace util {
namespace {

// This holds as long as no other test leaves a table installed.
TEST(Translate, UnchangedWithoutATable) {
  EXPECT_EQ(TranslateText("All"), "All");
  EXPECT_EQ(TranslateText(""), "");
}

TEST(Translate, AnInstalledTableReachesEveryCaller) {
  // The table serves the whole process; no caller is handed it.
  installTranslationTable(std::make_shared<TranslationTable>(TranslationTable{{"All", "Alle"}}));
  EXPECT_EQ(TranslateText("All"), "Alle");
  EXPECT_EQ(TranslateText("Room"), "Room");  // no entry: unchanged
  // A null table switches translation off again, which keeps this test from affecting others.
  installTranslationTable(nullptr);
  EXPECT_EQ(TranslateText("All"), "All");
}

TEST(Language, SeparatorIsNeverBlank) {
  TLanguage language;
  EXPECT_TRUE(language.Properties().empty());
  EXPECT_EQ(language.Separator(), ",");
  language.setSeparator(";");
  EXPECT_EQ(language.Separator(), ";");
  // A blank value brings back the comma; it does not keep the ";" set before.
  language.setSeparator(" \t");
  EXPECT_EQ(language.Separator(), ",");
  language.setSeparator("");
  EXPECT_EQ(language.Separator(), ",");
}

}  // namespace
}  // namespace util
