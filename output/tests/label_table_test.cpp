// The label view: rows computed from an object's label record, edits
// written back, bracketed remarks becoming attributes, rename errors kept,
// and attributes without a value dropped when the view closes.

#include <gtest/gtest.h>

#include <string>

#include "objects/label_record.h"
#include "output/table/label_table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

using cellformat::kReadOnly;

std::string labelTextAt(Table& t, int32_t c, int32_t r) {
  const cell* found = t.cellAt(c, r);
  if (found == nullptr) return "<none>";
  const vstring* text = found->text(false, nullptr);
  return text == nullptr ? std::string() : std::string(text->view());
}

class LabelView : public testing::ThreadErrorFixture {
 protected:
  testing::TestPage page_;
};

TEST_F(LabelView, AnObjectWithoutLabelsShowsThePlaceholderAndAnEmptyRemark) {
  nobject* x = page_.add("X");
  ASSERT_NE(x, nullptr);
  auto view = std::make_unique<LabelTable>();
  view->construct(x);
  EXPECT_EQ(view->columns(), 2);
  EXPECT_EQ(view->rows(), 36);
  EXPECT_EQ(view->columnWidth(1), 2560);
  EXPECT_EQ(labelTextAt(*view, 0, 1), "Name:");
  EXPECT_EQ(labelTextAt(*view, 1, 1), "X");
  EXPECT_EQ(view->cellFormatWord(0, 5), 0x80002u) << "the attribute-name placeholder";
  EXPECT_EQ(view->cellFormatWord(1, 5), 0x120000u);
  EXPECT_EQ(labelTextAt(*view, 0, 6), "Remarks:");
  EXPECT_EQ(labelTextAt(*view, 1, 6), "");
  EXPECT_EQ(view->cellFormatWord(1, 6) & kReadOnly, 0u) << "a new remark can be typed";
  EXPECT_EQ(view->cellFormatWord(1, 7) & kReadOnly, kReadOnly);
  EXPECT_EQ(view->cellAt(2, 0), nullptr);
  EXPECT_EQ(view->cellAt(0, 36), nullptr);

  // With history the row after the remarks shows it.
  LabelRecord::appendLine(x->labelRecord(true)->history, vstring("x = 1"));
  EXPECT_EQ(labelTextAt(*view, 0, 7), "History:");
  EXPECT_EQ(labelTextAt(*view, 1, 7), "x = 1");
}

TEST_F(LabelView, EditsGoBackIntoTheRecord) {
  nobject* x = page_.add("X");
  auto view = std::make_unique<LabelTable>();
  view->construct(x);
  view->setTextChars(1, 2, "Income");
  view->setTextChars(1, 4, "Household income");
  EXPECT_EQ(std::string(x->labelRecord()->displayName.view()), "Income");
  EXPECT_EQ(labelTextAt(*view, 1, 4), "Household income");
  EXPECT_EQ(view->pendingUpdate(), 3);

  // A plain remark stays a remark; a bracketed one becomes an attribute.
  view->setTextChars(1, 6, "checked by hand");
  EXPECT_EQ(x->labelRecord()->remarks.count(), 1);
  view->setTextChars(1, 7, "[Units] dollars");
  EXPECT_EQ(x->labelRecord()->remarks.count(), 1);
  ASSERT_EQ(x->labelRecord()->fields.count(), 1);
  EXPECT_EQ(labelTextAt(*view, 0, 5), "Units:");
  EXPECT_EQ(labelTextAt(*view, 1, 5), "dollars");
  EXPECT_EQ(labelTextAt(*view, 0, 7), "Remarks:") << "the rows move down with the new attribute";
  EXPECT_EQ(labelTextAt(*view, 1, 7), "checked by hand");

  // An attribute's value and name cells.
  view->setTextChars(1, 5, "euros");
  EXPECT_EQ(labelTextAt(*view, 1, 5), "euros");
  view->setTextChars(0, 6, "Source:");  // the placeholder row adds a name
  EXPECT_EQ(labelTextAt(*view, 0, 6), "Source:");
  EXPECT_EQ(labelTextAt(*view, 1, 6), "");
  view->setTextChars(0, 6, "units");  // a name that exists moves the view
  EXPECT_EQ(view->moveToRow(), 5);
  view->setTextChars(0, 5, "");
  EXPECT_EQ(x->labelRecord()->fields.count(), 1) << "an empty name deletes the attribute";
  EXPECT_EQ(labelTextAt(*view, 0, 5), "Source:");

  // Removing a remark with an empty text.
  view->setTextChars(1, 7, "");
  EXPECT_EQ(x->labelRecord()->remarks.count(), 0);
}

TEST_F(LabelView, RenameErrorsLeaveTheNameAndClosingDropsEmptyAttributes) {
  nobject* x = page_.add("X");
  auto view = std::make_unique<LabelTable>();
  view->construct(x);
  view->setTextChars(1, 1, "1bad name");
  EXPECT_NE(currentThreadErrorCode(), 0);
  threadErrorClear();
  EXPECT_EQ(std::string(x->name()), "X");
  view->setTextChars(1, 1, "renamed");
  EXPECT_EQ(std::string(x->name()), "RENAMED");

  view->setTextChars(1, 6, "[Kept] value");
  view->setTextChars(0, 6, "Empty");
  ASSERT_EQ(x->labelRecord()->fields.count(), 2);
  view.reset();
  ASSERT_EQ(x->labelRecord()->fields.count(), 1);
  EXPECT_EQ(std::string(x->labelRecord()->fields.at(0)->view()), "[Kept] value");
}

}  // namespace
}  // namespace tamrix
