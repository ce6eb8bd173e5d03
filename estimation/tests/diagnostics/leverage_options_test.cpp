// The leverage plots' settings and name matching: RAW and NOFIT, the
// argument split at "@" (a suffix kept when there is none), the regressors
// found in the user's order, the others, and the names that are no
// regressors.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "estimation/diagnostics/leverage_plots.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

TEST(LeveragePlotOptions, OptionsAndTheArgumentSplit) {
  struct Case {
    std::vector<const char*> words;
    const char* arguments;
    int32_t partialOut, fitLines;
    const char* variables;
    const char* suffix;
  };
  // In the first row "x1 x3 @ _pp" splits into X1 X3 and _PP, upper-cased and without the blanks
  // around "@". In the third row LOG(Z) is upper-cased, but the quoted "a b" keeps its case.
  const Case cases[] = {
      {{}, "x1 x3 @ _pp", 1, 1, "X1 X3", "_PP"},
      {{"RAW", "NOFIT"}, "x1", 0, 0, "X1", "_OLD"},  // no "@": the suffix stays
      {{}, "log(z) \"a b\" @ s", 1, 1, "LOG(Z) \"a b\"", "S"},
      {{}, "", 1, 1, "C X1", "_OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::vector<vstring> options;
    for (const char* w : c.words) options.emplace_back(w);
    // Taken after the vector is filled, since further growth could move the elements the span
    // points to.
    std::span<const vstring> list(options);
    LeveragePlotOptions o;
    // Set beforehand so that a field parse leaves alone can be told from one it clears, as in the
    // row with empty arguments.
    o.variables = "C X1";
    o.suffix = "_OLD";
    const std::string arguments = c.arguments;
    o.parse(&arguments, &list);
    EXPECT_EQ(o.partialOut, c.partialOut);
    EXPECT_EQ(o.fitLines, c.fitLines);
    EXPECT_EQ(o.variables, c.variables);
    EXPECT_EQ(o.suffix, c.suffix);
  }
}

TEST(LeveragePlotOptions, MatchNameListsKeepsTheUsersOrder) {
  std::vector<int32_t> found, missing;
  std::string names;
  matchNameLists(found, missing, names, "C X1 X2 X3", "x3 LOG(Z) x1");
  // Positions count from 0 in the first list but come in the order of the second: x3 gives 3, then
  // x1 gives 1. C and X2, at 0 and 2, were not asked for.
  EXPECT_EQ(found, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(missing, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(names, "LOG(Z) ");
  // The same three outputs are passed again, so results of the earlier call must be replaced, not
  // added to.
  matchNameLists(found, missing, names, "C X1", "");
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(missing, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(names.empty());
}

TEST(LeveragePlotOptions, DialogValuesCarryTheFieldLengths) {
  LeveragePlotOptions o;
  o.variables = std::string(2000, 'x');
  ui::DialogValues values;
  leveragePlotOptionsToDialog(o, values);
  EXPECT_EQ(values.text(leverageplotdlg::kVariables).size(), LeveragePlotOptions::kVariableChars);
  values.setText(leverageplotdlg::kSuffix, std::string(100, 's'));
  // 0 differs from the 1 a record holds without options, so it must have come from the dialog
  // values.
  values.setNumber(leverageplotdlg::kPartialOut, 0);
  LeveragePlotOptions back;
  leveragePlotOptionsFromDialog(back, values);
  EXPECT_EQ(back.suffix.size(), LeveragePlotOptions::kSuffixChars);
  EXPECT_EQ(back.partialOut, 0);
}

}  // namespace
}  // namespace tamrix
