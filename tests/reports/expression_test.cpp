// Expressions over a row: operators, names, fields, functions and totals, and their errors;
// the six user functions with the server's locale.
#include <gtest/gtest.h>

#include <limits>

#include "reports/dataset.h"
#include "reports/evaluator.h"
#include "reports/expression.h"
#include "reports/functions.h"
#include "reports/template_error.h"
#include "session/report_functions.h"

namespace reports {
namespace {

using util::Date;
using util::DateTime;
using util::Time;

// Holds one evaluation state, standing on the first of three rows, that the tests adjust before
// calling text(). The third row has neither Cost nor Attendance, which is what shows how totals
// treat empty values.
class ExpressionTest : public ::testing::Test {
 protected:
  ExpressionTest()
      : main_({"Resource", "MeetingDate", "StartTime", "EndTime", "Cost", "Attendance", "Description"},
              {{"Hall", Date::fromYmd(2024, 5, 1), DateTime(Date::fromYmd(2024, 5, 1), Time::fromHms(9, 0)),
                DateTime(Date::fromYmd(2024, 5, 1), Time::fromHms(10, 30)), 12.5, 10, "Board meeting"},
               {"Hall", Date::fromYmd(2024, 5, 2), DateTime(Date::fromYmd(2024, 5, 2), Time::fromHms(14, 0)),
                DateTime(Date::fromYmd(2024, 5, 2), Time::fromHms(15, 0)), 12.5, 4, "Review"},
               {"Room 1", Date::fromYmd(2024, 5, 2), DateTime(Date::fromYmd(2024, 5, 2), Time::fromHms(8, 0)),
                DateTime(Date::fromYmd(2024, 5, 2), Time::fromHms(8, 15)), db::Value(), db::Value(), "Café"}}),
        sub_({"Name"}, {{"Ann"}}),
        functions_(util::LocaleSettings::englishUnitedStates(), "$") {
    variables_["varLabBy"] = db::Value("by Resource");
    variables_["HideResource"] = db::Value(true);
    state_.main = &main_;
    state_.sub = &sub_;
    state_.variables = &variables_;
    state_.functions = &functions_;
    state_.row = 0;
    // The scope is a half-open range of row indexes, so {0, 3} covers rows 0, 1 and 2. It is
    // independent of the current row, which single fields read.
    state_.scope = {0, 3};
    state_.page = 2;
    state_.totalPages = 5;
    state_.line = 1;
  }

  // Goes through parsing, evaluation and display, so a failure in any of these surfaces here. The
  // line number 7 is arbitrary, but the error tests expect to find it again in the exception.
  std::string text(const std::string& expression) {
    return functions_.displayText(evaluate(*parseExpression(expression, "T.qrt", 7), state_));
  }

  Dataset main_;
  Dataset sub_;
  FunctionLibrary functions_;
  VariableMap variables_;
  // Points at the datasets, variables and functions above instead of owning them, so a test can
  // swap one by assigning another address.
  EvalState state_;
};

// Some results need working out. A date difference is in days, so 1.5 hours is 1.5 / 24 = 0.0625.
// The last sum is 1.5 * 12.5 + 1 * 12.5 = 31.25, with the row without a cost adding nothing, and
// the average is 14 / 2 = 7 because the empty attendance is not counted. IIf must leave the branch
// it does not choose unevaluated, or 1 / 0 would throw. Copy counts from 1, and Length counts
// characters, not bytes, so 'Café' gives 4.
TEST_F(ExpressionTest, ValuesOfRowsNamesAndOperators) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Main.Resource", "Hall"},
      {"main.\"resource\"", "Hall"},
      {"Sub.Name", "Ann"},
      {"Main.MeetingDate", "5/1/2024"},
      {"Main.StartTime", "5/1/2024 9:00 AM"},
      {"varlabby + ', page ' + Page + ' of ' + TotalPages", "by Resource, page 2 of 5"},
      {"Line", "1"},
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"7 / 2", "3.5"},
      {"-Main.Attendance + 1", "-9"},
      {"Main.Cost * 2", "25"},
      {"Main.MeetingDate + 1", "5/2/2024"},
      {"Main.EndTime - Main.StartTime", "0.0625"},
      {"HoursBetween(Main.StartTime, Main.EndTime)", "1.5"},
      {"Main.Attendance > 5 and not HideResource", "False"},
      {"Main.Attendance >= 10 or false", "True"},
      {"'10' = 10", "True"},
      {"Main.Resource <> 'Hall'", "False"},
      {"IIf(Main.Attendance > 5, 'big', 1 / 0)", "big"},
      {"Upper(Main.Description) + Lower('ÄB')", "BOARD MEETINGäb"},
      {"Copy('Board meeting', 7, 3) + Length('Café')", "mee4"},
      {"Trim('  x  ') + Str(null) + 'y'", "xy"},
      {"FormatDateTime('dddd d mmmm', Main.MeetingDate)", "Wednesday 1 May"},
      {"Sum(Main.Attendance)", "14"},
      {"Sum(Main.Cost)", "25"},
      {"Count()", "3"},
      {"Count(Main.Cost)", "2"},
      {"CountDistinct(Main.Resource)", "2"},
      {"countdistinct(Main.Cost)", "1"},  // the empty cost is not a value
      {"CountDistinct(Main.MeetingDate)", "2"},
      {"CountDistinct(IIf(Main.Attendance = 4, 10, '10'))", "1"},  // a number equals the text that reads as it
      {"Avg(Main.Attendance)", "7"},
      {"Min(Main.StartTime)", "5/1/2024 9:00 AM"},
      {"Max(Main.Description)", "Review"},
      {"Sum(HoursBetween(Main.StartTime, Main.EndTime) * Main.Cost)", "31.25"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(text(expression), expected) << expression;
}

// Scope {1, 3} leaves out the first row, although it is still the current one. Count() without an
// argument counts rows, giving 2, while the sum is 4 because one of those two attendances is
// empty. Over no rows a sum is 0 but an average is empty, as there is nothing to divide by.
TEST_F(ExpressionTest, TotalsRunOverTheScopeOnly) {
  state_.scope = {1, 3};
  EXPECT_EQ(text("Count()"), "2");
  EXPECT_EQ(text("Sum(Main.Attendance)"), "4");
  state_.scope = {0, 0};
  EXPECT_EQ(text("Sum(Main.Attendance)"), "0");
  EXPECT_EQ(text("Avg(Main.Attendance)"), "");
}

TEST_F(ExpressionTest, WithoutARowFieldsAreEmpty) {
  state_.row.reset();
  // Without a current row even an unknown column reads as empty, whereas with a row it is an
  // error. Only the literal '|' is left.
  EXPECT_EQ(text("Main.Resource + '|' + Main.NoSuchColumn"), "|");
  // This dataset has no columns as well as no rows, and Sub.Name must still be empty instead of
  // being reported as unknown.
  const Dataset empty;
  state_.sub = &empty;
  EXPECT_EQ(text("Sub.Name"), "");
}

// The cases mix unknown names, wrong argument counts and a failure that depends on the data:
// Attendance is 10 in the current row, so 1 / (Main.Attendance - 10) divides by zero. Each has to
// arrive as a TemplateError, since another exception type would escape the catch and fail the
// test.
TEST_F(ExpressionTest, ErrorsNameTheLineAndTheCause) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Main.Room", "the Main data has no column Room"},
      {"Sub.Room", "the Sub data has no column Room"},
      {"varSiteName", "unknown name varSiteName"},
      {"NoSuch(1)", "there is no function NoSuch"},
      {"FirstWord()", "FirstWord takes 1 argument, not 0"},
      {"IIf(true, 1)", "IIf takes three arguments"},
      {"Sum(Count())", "a total cannot contain another total"},
      {"Sum(1, 2)", "Sum takes one argument"},
      {"CountDistinct()", "CountDistinct takes one argument"},
      {"1 / (Main.Attendance - 10)", "division by zero"},
  };
  for (const auto& [expression, reason] : cases) {
    try {
      text(expression);
      ADD_FAILURE() << "worked out: " << expression;
    } catch (const TemplateError& error) {
      EXPECT_EQ(error.line(), 7) << expression;
      // Looks for the reason as a part of the message, which leaves room for other text around it.
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
    }
  }
}

// Evaluating and freeing a tree recurse over its height: a template must not be able to nest
// deep enough to run out of stack, whichever way the nesting is written.
TEST_F(ExpressionTest, NestingIsRefusedPastTheLimitNotFollowedOffTheStack) {
  const auto repeat = [](std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  const int deep = 200000;
  // Brackets, prefix operators and calls nest visibly, but a flat chain such as 1+1+1 also builds
  // a tree that gains a level per operator. The last case is the exact boundary:
  // kMaxExpressionDepth operators on top of the first number are one level too many.
  const std::vector<std::string> tooDeep{
      repeat("(", deep) + "1" + repeat(")", deep),
      repeat("-", deep) + "1",
      repeat("not ", deep) + "true",
      repeat("Trim(", deep) + "'a'" + repeat(")", deep),
      "1" + repeat("+1", deep),
      "1" + repeat("*1", kMaxExpressionDepth),
  };
  for (const std::string& expression : tooDeep) {
    try {
      // Calls the parser alone, because the refusal has to come before a deep tree exists to be
      // evaluated or freed.
      parseExpression(expression, "T.qrt", 7);
      // Cuts the text short, as these expressions run to hundreds of thousands of characters.
      ADD_FAILURE() << "parsed: " << expression.substr(0, 40);
    } catch (const TemplateError& error) {
      EXPECT_EQ(error.line(), 7);
      EXPECT_NE(error.detail().find("nesting deeper than"), std::string::npos) << error.detail().substr(0, 80);
    }
  }
  // Just inside the limit still works.
  const int inside = kMaxExpressionDepth - 2;
  EXPECT_EQ(text(repeat("(", inside) + "2" + repeat(")", inside)), "2");
  // The other side of the boundary: one operator fewer than in the refused chain is accepted.
  // Adding kMaxExpressionDepth - 1 ones to the first 1 gives kMaxExpressionDepth, so the value
  // also proves that no term was dropped.
  EXPECT_EQ(text("1" + repeat("+1", kMaxExpressionDepth - 1)), std::to_string(kMaxExpressionDepth));
}

// Function names are matched without regard to case, and arguments may be text: FormatCurr reads
// "1234567.891" as a number and treats text that is not one as 0, while FormatTime reads a written
// date and time. An empty value gives an empty date.
TEST(ReportFunctions, TheSixUserFunctions) {
  const FunctionLibrary functions(util::LocaleSettings::englishUnitedStates(), "$");
  const auto call = [&](const char* name, db::Value argument) {
    return functions.call(name, {std::move(argument)}).asText();
  };
  EXPECT_EQ(call("FormatCurr", 1234.5), "$1,234.50");
  EXPECT_EQ(call("FORMATCURR", "1234567.891"), "$1,234,567.89");
  EXPECT_EQ(call("formatcurr", "not a number"), "$0.00");
  EXPECT_EQ(call("FormatDec", 1234.5), "1,234.50");
  // The double nearest to 1.005 lies slightly below it, so rounding its exact value straight to
  // two places would give 1.00. The expected text follows the decimal number as written.
  EXPECT_EQ(call("FormatDec", 1.005), "1.01");
  // A negative amount that rounds to zero must lose its minus sign.
  EXPECT_EQ(call("FormatDec", -0.001), "0.00");
  EXPECT_EQ(call("FormatDec", -1234.567), "-1,234.57");
  EXPECT_EQ(call("FormatDec", 999.999), "1,000.00");
  EXPECT_EQ(call("FirstWord", "  Board meeting"), "Board");
  EXPECT_EQ(call("FirstWord", " \t "), "");
  EXPECT_EQ(call("FormatDate", DateTime(Date::fromYmd(2024, 5, 1), Time::fromHms(9, 30))), "5/1/2024");
  EXPECT_EQ(call("FormatTime", DateTime(Date::fromYmd(2024, 5, 1), Time::fromHms(14, 30))), "2:30 PM");
  EXPECT_EQ(call("FormatTime", "2024-05-01 07:05:00"), "7:05 AM");
  EXPECT_EQ(call("FormatDate", db::Value()), "");
  EXPECT_EQ(call("ExpandFreq", "d"), "every day");
  EXPECT_EQ(call("ExpandFreq", "s"), "");
}

// Amounts past 2^63 ten-thousandths, and values that are no number at all, once overflowed
// the rounding into undefined behaviour; every double now has its text.
TEST(ReportFunctions, FormatCurrAndFormatDecHoldForEveryDouble) {
  const FunctionLibrary functions(util::LocaleSettings::englishUnitedStates(), "$");
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Halves round away from zero, as .125 to .13 and -.375 to -.38; both fractions are exact in a
  // double near 1e15. 9.2e14 lies just under the bound of about 9.22e14 named above and 1e15 just
  // over it, so both sides are covered. 9,007,199,254,740,993 is 2^53 + 1, which a double cannot
  // hold, so the literal itself is already ...992. The minus sign comes after the currency symbol,
  // and NaN and the infinities carry no symbol.
  const struct {
    double value;
    const char* dec;
    const char* curr;
  } cases[] = {
      {1234.5, "1,234.50", "$1,234.50"},
      {0.005, "0.01", "$0.01"},
      {-0.005, "-0.01", "$-0.01"},
      {-0.0, "0.00", "$0.00"},
      {1e-300, "0.00", "$0.00"},
      {-1e-300, "0.00", "$0.00"},
      {std::numeric_limits<double>::denorm_min(), "0.00", "$0.00"},
      {899'999'999'999'999.875, "899,999,999,999,999.88", "$899,999,999,999,999.88"},
      {9.2e14, "920,000,000,000,000.00", "$920,000,000,000,000.00"},
      {-9.2e14, "-920,000,000,000,000.00", "$-920,000,000,000,000.00"},
      {1e15 + 0.125, "1,000,000,000,000,000.13", "$1,000,000,000,000,000.13"},
      {-(1e15 + 0.375), "-1,000,000,000,000,000.38", "$-1,000,000,000,000,000.38"},
      {9'007'199'254'740'993.0, "9,007,199,254,740,992.00", "$9,007,199,254,740,992.00"},
      {9.3e18, "9,300,000,000,000,000,000.00", "$9,300,000,000,000,000,000.00"},
      {1e20, "100,000,000,000,000,000,000.00", "$100,000,000,000,000,000,000.00"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
      {kInf, "INF", "INF"},
      {-kInf, "-INF", "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(functions.call("FormatDec", {db::Value(c.value)}).asText(), c.dec) << c.value;
    EXPECT_EQ(functions.call("FormatCurr", {db::Value(c.value)}).asText(), c.curr) << c.value;
  }
  // The largest double: all 309 digits, grouped by three.
  const std::string largest = functions.call("FormatDec", {db::Value(std::numeric_limits<double>::max())}).asText();
  EXPECT_EQ(largest.substr(0, 24), "179,769,313,486,231,570,");
  // 309 digits take 102 separators, since 308 / 3 = 102, and ".00" adds 3 more characters.
  EXPECT_EQ(largest.size(), 309u + 102u + 3u);
  // The final digits are those of the exact binary value, which shows that the text is not filled
  // up with zeros after the first 17 or so significant digits.
  EXPECT_EQ(largest.substr(largest.size() - 7), ",368.00");
}

// A number is read as days counted from 30 December 1899, with the fraction as time of day, so
// 45413.5 is noon on 5/1/2024 and the date drops the half. The accepted days end at 12/31/9999,
// and 2958466, one day later, already gives an empty text. Huge, infinite and NaN values must be
// turned away before conversion to an integer, where they would not fit.
TEST(ReportFunctions, NumbersOutsideTheCalendarHaveNoDate) {
  const FunctionLibrary functions(util::LocaleSettings::englishUnitedStates(), "$");
  const struct {
    db::Value value;
    const char* date;
  } cases[] = {
      {db::Value(45'413.5), "5/1/2024"},
      {db::Value(2'958'465.75), "12/31/9999"},
      {db::Value(-693'593.0), "1/1/0001"},
      {db::Value(2'958'466.0), ""},
      {db::Value(-693'595.0), ""},
      {db::Value(1e300), ""},
      {db::Value(-1e300), ""},
      {db::Value(std::numeric_limits<double>::infinity()), ""},
      {db::Value(std::numeric_limits<double>::quiet_NaN()), ""},
      {db::Value(9'000'000'000'000'000'000LL), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(functions.call("FormatDate", {c.value}).asText(), c.date) << c.value.asText();
  const auto copy = [&](double start, double count) {
    return functions.call("Copy", {db::Value("Board"), db::Value(start), db::Value(count)}).asText();
  };
  EXPECT_EQ(copy(2, 3), "oar");
  // A NaN start behaves like the beginning of the text, and a count beyond the end takes what
  // there is.
  EXPECT_EQ(copy(std::numeric_limits<double>::quiet_NaN(), 1e300), "Board");
  // A start before the text moves to the first character without using up the count, so two
  // characters still come back.
  EXPECT_EQ(copy(-1e300, 2), "Bo");
  EXPECT_EQ(copy(1e300, 2), "");
}

// The locale works in both directions: the comma in "1234,5" is read as the decimal separator, and
// the result is written with a dot between thousands. displayText keeps 2,25 as it is, while
// FormatDec pads 0.5 to 0,50.
TEST(ReportFunctions, NumbersFollowTheServerLocale) {
  util::LocaleSettings german = util::LocaleSettings::englishUnitedStates();
  german.decimalSeparator = ',';
  german.thousandSeparator = '.';
  german.shortDateFormat = "dd.MM.yyyy";
  const FunctionLibrary functions(german, "€");
  EXPECT_EQ(functions.call("FormatCurr", {db::Value("1234,5")}).asText(), "€1.234,50");
  EXPECT_EQ(functions.call("FormatDec", {db::Value(0.5)}).asText(), "0,50");
  EXPECT_EQ(functions.displayText(db::Value(2.25)), "2,25");
  EXPECT_EQ(functions.displayText(db::Value(Date::fromYmd(2024, 5, 1))), "01.05.2024");
}

// Passing a registry narrows the user functions to those added to it, while a built-in such as
// Upper stays known. The earlier tests pass none and can call all six. An unregistered name is
// refused by call() as well as by knows(), so skipping the check does not get round the registry.
TEST(ReportFunctions, OnlyRegisteredUserFunctionsAreKnown) {
  session::ReportFunctionRegistry registry;
  registry.add("function FirstWord(s: string): string", "first word", "Userfunctions");
  const FunctionLibrary functions(util::LocaleSettings::englishUnitedStates(), "$", &registry);
  EXPECT_TRUE(functions.knows("firstword"));
  EXPECT_TRUE(functions.knows("Upper"));
  EXPECT_FALSE(functions.knows("FormatCurr"));
  EXPECT_THROW(functions.call("FormatCurr", {db::Value(1)}), std::invalid_argument);
}

}  // namespace
}  // namespace reports
