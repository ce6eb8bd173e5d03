// The preview grid of an import into an existing page: row labels from the
// matching of each method, header names through the rename patterns, and
// the cuts of long cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/merge/wf_import_match.h"
#include "import/preview/wf_import_preview.h"
#include "import/preview/read_spec.h"
#include "import/tests/import_page_fixture.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ymd;

class ImportPreview : public testing::ImportPageFixture {
 protected:
  // The labels of the data rows.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (int32_t r = preview.headerRowCount(); r < preview.rowCount(); ++r) out.emplace_back(preview.cellText(r, 0));
    return out;
  }
  // Sets the matching up and fills the preview with two header rows.
  void show(workfile* dest, workfile& source, int32_t method, const std::vector<series*>& list,
            const std::string& rename = "") {
    ASSERT_TRUE(match.setUp(dest, "", source, "", method, destId, id, requested, list)) << currentThreadErrorCode();
    match.fillPreview(preview, list, 0, rename, "IMPORTLIST");
    ReadSpec spec(113);
    preview.load(spec, 0, 100);
  }

  WFImportMatch match;
  WFImportPreview preview;
  std::string destId, id;
  FrequencyCalendar requested;
};

TEST_F(ImportPreview, RowLabelsFollowTheMatchingOfEachMethod) {
  workfile& dest = page("m 2001m01 2001m03");
  // 40 days from 1 January: 31 of January, then 9 of February.
  workfile& source = sourcePage(40);
  std::vector<double> days, x;
  for (int32_t i = 0; i < 40; ++i) {
    days.push_back(ymd(2001, 1, 1) + i);
    x.push_back(i);
  }
  const std::vector<series*> list{numeric("X", x), dates("DT", days)};

  show(&dest, source, importmethod::kDated, list);
  std::vector<std::string> dated = labels();
  ASSERT_EQ(dated.size(), 40u);
  // A contracted month shows its destination on its first day only.
  EXPECT_EQ(dated[0], "2001M01");
  EXPECT_EQ(dated[1], "");
  EXPECT_EQ(dated[30], "");
  EXPECT_EQ(dated[31], "2001M02");
  EXPECT_EQ(dated[39], "");

  show(&dest, source, importmethod::kAppend, list);
  EXPECT_EQ(labels(), std::vector<std::string>(40, "unmatched"));

  // By position: three destination months, then nothing.
  show(&dest, source, importmethod::kSequential, list);
  const std::vector<std::string> sequential = labels();
  EXPECT_EQ(sequential[0], "2001M01");
  EXPECT_EQ(sequential[2], "2001M03");
  EXPECT_EQ(sequential[3], "unmatched");
  EXPECT_EQ(sequential[39], "unmatched");

  // A new page of an undated source without identifiers has nothing to
  // label its rows with.
  destId.clear();
  id.clear();
  show(&dest, source, importmethod::kNewPage, list);
  EXPECT_EQ(labels(), std::vector<std::string>(40, "?"));
}

TEST_F(ImportPreview, MatchedIdentifiersLabelTheirDestinationAndKeepTheirNames) {
  workfile& dest = page("u 3");
  (void)alpha("ID", {"a", "b", "c"});
  workfile& source = sourcePage(3);
  const std::vector<series*> list{alpha("ID", {"c", "z", "a"}), numeric("X", {10, 20, 30})};
  destId = "id";
  id = "id";
  show(&dest, source, importmethod::kMatched, list, "* new_*");
  EXPECT_EQ(labels(), (std::vector<std::string>{"3", "unmatched", "1"}));
  EXPECT_STREQ(preview.cellText(0, 1), "ID") << "the identifier is excluded from renaming";
  EXPECT_STREQ(preview.cellText(0, 2), "new_X");
  EXPECT_STREQ(preview.cellText(2, 1), "c");
  // The default display shows seven significant digits.
  EXPECT_STREQ(preview.cellText(4, 2), " 30.00000");
}

TEST_F(ImportPreview, CellsAreCutToTheirColumnAndDescriptionsTo79) {
  workfile& dest = page("u 2");
  workfile& source = sourcePage(2);
  series* x = numeric("LONG_SERIES_NAME_20X", {1.5, 2});
  const std::string description(120, 'd');
  x->setDescriptionLabel(vstring(description.c_str()));
  seriesAlpha* t = alpha("T", {"left", "text"});
  const std::vector<series*> list{x, t};
  show(&dest, source, importmethod::kSequential, list);

  struct Case {
    int32_t row, column;
    std::string text;
  };
  const Case cases[] = {
      {0, 0, ""},
      {0, 1, "LONG_SERIES_NAME_20X"},
      {1, 1, std::string(79, 'd')},
      {2, 0, "1"},
      {2, 1, " 1.500000"},
      {3, 2, "text"},
      {4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    EXPECT_EQ(std::string(preview.cellText(c.row, c.column)), c.text);
  }
  EXPECT_EQ(preview.columnCount(), 3);
  EXPECT_EQ(preview.rowCount(), 4);
  // The header name widens the numeric column past its display width of 12.
  EXPECT_EQ(preview.columnWidth(0), 12);
  EXPECT_EQ(preview.columnWidth(1), 20);
  EXPECT_EQ(preview.columnWidth(2), 13);
  EXPECT_EQ(preview.justification(1), 'R');
  EXPECT_EQ(preview.justification(2), 'L');
  EXPECT_EQ(preview.columnType(0), kPreviewText);
  EXPECT_EQ(preview.columnType(1), kPreviewNumber);
  std::string name, text;
  preview.tableInfo(name, text, 0);
  EXPECT_EQ(name, "IMPORTLIST");

  // Raw names: no header rows, and the column keeps its display width.
  ReadSpec spec(113);
  preview.load(spec, kPreviewRawNames, 100);
  EXPECT_EQ(preview.rowCount(), 2);
  EXPECT_EQ(preview.columnWidth(1), 12);
  EXPECT_STREQ(preview.cellText(0, 1), " 1.500000");
}

TEST_F(ImportPreview, PassedOverKeysGetNoLabel) {
  workfile& dest = page("m 2001m01 2001m03");
  workfile& source = sourcePage(3);
  const std::vector<series*> list{numeric("X", {1, 2, 3}), dates("DT", {ymd(2001, 2, 1), NA, ymd(2001, 1, 1)})};
  destId = "@date";
  id = "@date(dt)";
  show(&dest, source, importmethod::kDated, list);
  EXPECT_EQ(labels(), (std::vector<std::string>{"2001M02", "", "2001M01"}));
}

}  // namespace
}  // namespace tamrix
