// The influence view's settings read from option words and arguments: the
// keywords select statistics and the names after "@" go by position, the
// DFBETAS form takes a suffix and a graph name, unknown values keep the
// previous choice, and the final defaults always apply.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "estimation/diagnostics/influence_statistics.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

InfluenceOptions parsed(std::vector<const char*> words, const std::string& arguments,
                        int32_t rowsBefore = 1) {
  std::vector<vstring> options;
  for (const char* w : words) options.emplace_back(w);
  std::span<const vstring> list(options);
  InfluenceOptions o;
  o.init(nullptr, nullptr);
  o.rowsIndex = rowsBefore;
  (void)o.parse(&arguments, &list);
  return o;
}

TEST(InfluenceOptions, KeywordsSelectStatisticsAndNamesGoByPosition) {
  struct Case {
    const char* arguments;
    int32_t rstudent, hat, dffits, covratio, dropped;
    const char* rstudentName;
    const char* hatName;
    const char* dffitsName;
    const char* covratioName;
  };
  const Case cases[] = {
      // No arguments: all five.
      {"", 1, 1, 1, 1, 1, "", "", "", ""},
      {"covratio @ cr", 0, 0, 0, 1, 0, "", "", "", "CR"},
      {"hatmatrix rstudent @ h", 1, 1, 0, 0, 0, "", "H", "", ""},
      {"dffits rstudent @ d1 r1", 1, 0, 1, 0, 0, "R1", "", "D1", ""},
      // The dropped residual alone is no main statistic: the defaults add
      // RStudent and COVRATIO.
      {"drresid", 1, 0, 0, 1, 1, "", "", "", ""},
      // A repeated keyword takes the name at its last position.
      {"rstudent rstudent @ a b", 1, 0, 0, 0, 0, "B", "", "", ""},
      {"nosuch", 1, 0, 0, 1, 1, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const InfluenceOptions o = parsed({}, c.arguments);
    EXPECT_EQ(o.rstudent, c.rstudent);
    EXPECT_EQ(o.hat, c.hat);
    EXPECT_EQ(o.dffits, c.dffits);
    EXPECT_EQ(o.covratio, c.covratio);
    EXPECT_EQ(o.dropped, c.dropped);
    EXPECT_EQ(o.rstudentName, c.rstudentName);
    EXPECT_EQ(o.hatName, c.hatName);
    EXPECT_EQ(o.dffitsName, c.dffitsName);
    EXPECT_EQ(o.covratioName, c.covratioName);
    EXPECT_EQ(o.dfbetas, 0);
  }
}

TEST(InfluenceOptions, TheDfbetasFormTakesASuffixAndAGraphName) {
  const InfluenceOptions o = parsed({"DODFBETAS", "G=gb"}, "_b");
  EXPECT_EQ(o.dfbetas, 1);
  EXPECT_FALSE(o.anyMainSelected());
  EXPECT_EQ(o.dropped, 0);
  EXPECT_EQ(o.dfbetasSuffix, "_B");
  EXPECT_EQ(o.graphName, "gb");
  EXPECT_EQ(o.graph, 1);
  // Without a graph name and without T the final default asks for a graph.
  const InfluenceOptions t = parsed({"DODFBETAS", "T"}, "");
  EXPECT_EQ(t.graph, 0);
  EXPECT_EQ(t.table, 1);
  EXPECT_EQ(parsed({"DODFBETAS"}, "").graph, 1);
}

TEST(InfluenceOptions, RowsSortAndOrderOptions) {
  struct Case {
    std::vector<const char*> words;
    int32_t rowsIndex, sortBy, obsOrder, tableRows;
  };
  const Case cases[] = {
      {{"T", "ROWS=200", "SORT=cov"}, 3, 4, 1, 200},
      {{"T", "ROWS=75"}, 2, 0, 1, 150},  // an unlisted count keeps the previous (index 2)
      {{"T", "SORT=h", "SORTDISP"}, 2, 5, 0, 150},
      {{"T", "SORT=xyz", "ROWS=50"}, 0, 0, 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : "");
    const InfluenceOptions o = parsed(c.words, "", 2);
    EXPECT_EQ(o.rowsIndex, c.rowsIndex);
    EXPECT_EQ(o.sortBy, c.sortBy);
    EXPECT_EQ(o.obsOrder, c.obsOrder);
    EXPECT_EQ(o.tableRows(), c.tableRows);
    EXPECT_EQ(o.table, 1);
    EXPECT_EQ(o.graph, 0);
  }
}

TEST(InfluenceOptions, DialogValuesRoundTripWithNamesCut) {
  InfluenceOptions o;
  o.reset();
  o.table = 1;
  o.hat = 1;
  o.sortBy = 5;
  o.rowsIndex = 0;
  ui::DialogValues values;
  influenceOptionsToDialog(o, values);
  EXPECT_EQ(values.number(leveragedlg::kHat), 1);
  EXPECT_EQ(values.number(leveragedlg::kSortBy), 5);
  values.setText(leveragedlg::kHatName, "a_very_long_hat_series_name_indeed");
  values.setNumber(leveragedlg::kDropped, 1);
  InfluenceOptions back;
  influenceOptionsFromDialog(back, values);
  EXPECT_EQ(back.hatName, "A_VERY_LONG_HAT_SERIES_N");
  EXPECT_EQ(back.dropped, 1);
  EXPECT_EQ(back.sortBy, 5);
  EXPECT_EQ(back.rowsIndex, 0);
  EXPECT_EQ(back.table, 1);
}

}  // namespace
}  // namespace tamrix
