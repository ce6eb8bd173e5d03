// The VAR's command table against its dispatcher: every view and procedure
// word of the table reaches a command the VAR carries out, rather than the
// answer of a number it does not know.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "estimation/tests/command_lines.h"
#include "estimation/var/var_object.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/keywords/var_codes.h"
#include "objects/page.h"
#include "objects/view_object.h"
#include "output/table/cells.h"
#include "output/table/table.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::run;

class VarCommandTable : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (const char* line :
         {"series t = @trend", "series e1 = @sin(1.7 * t * t)", "series e2 = @cos(2.3 * t * t + 1)",
          "series y1 = e1", "series y2 = e2", "smpl 2 120", "genr y1 = 0.5 * y1(-1) + e1",
          "genr y2 = 0.2 * y1(-1) + 0.3 * y2(-1) + 0.5 * e1 + e2", "smpl @all", "var v1.ls 1 1 y1 y2"}) {
      run(line);
      ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
    }
    var_ = dynamic_cast<VAR*>(currentPage()->findObject(vstring("V1"), 0, false));
    ASSERT_NE(var_, nullptr);
  }
  // The error a command leaves, 0 for none.
  int32_t errorOf(int32_t code) {
    std::unique_ptr<viewObject> view(var_->runProc(code, {}, vstring()));
    const int32_t error = currentThreadErrorCode();
    threadErrorClear();
    return error;
  }
  testing::TestPage page_{"u 120"};
  VAR* var_ = nullptr;
};

// Each word of the table, and each view that only the menus reach, ends in
// a view, a result or an error of its own, over an estimated VAR; none in
// the answer to a number the VAR has no command for, which a number between
// its views shows.
TEST_F(VarCommandTable, EveryWordAndMenuViewReachesACommandOfTheVar) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kVar).commands; r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = var_->commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    EXPECT_NE(errorOf(code), errorcode::kNotYetImplemented);
    ++words;
  }
  EXPECT_EQ(words, 40);
  for (const int32_t code :
       {varcommand::kEndogenousGraph, varcommand::kMakeModelView, varcommand::kMakeGroupView,
        varcommand::kMakeSystemView, varcommand::kMakeSystemByLag, varcommand::kMakeCointView,
        varcommand::kWhiteCrossTerms, varcommand::kArRootsGraph}) {
    SCOPED_TRACE(code);
    EXPECT_NE(errorOf(code), errorcode::kNotYetImplemented);
  }
  EXPECT_EQ(errorOf(varcommand::kResidualCorrelation + 1), errorcode::kNotYetImplemented);
}

// The impulse-response and variance-decomposition tables: every value
// column is wider than the longest text it holds, so that a number, its
// error in parentheses and the number in the next column never run
// together or are cut.
TEST_F(VarCommandTable, ImpulseAndDecompositionColumnsHoldTheirTextsWithSpaceBetween) {
  const struct {
    const char* command;
    const char* table;
  } cases[] = {{"freeze(tse) v1.impulse(10, se=a)", "TSE"},
               {"freeze(tplain) v1.impulse(10)", "TPLAIN"},
               {"freeze(tunit) v1.impulse(10, imp=unit, se=a)", "TUNIT"},
               {"freeze(tdec) v1.decomp(10)", "TDEC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    run(c.command);
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    auto* t = dynamic_cast<Table*>(currentPage()->findObject(vstring(c.table), 0, false));
    ASSERT_NE(t, nullptr);
    int32_t texts = 0;
    bool parenthesised = false;
    for (int32_t col = 1; col < t->columns(); ++col) {
      for (int32_t row = 0; row < t->rows(); ++row) {
        const cell* found = t->cellAt(col, row);
        if (found == nullptr || found->isEmpty()) continue;
        const vstring* text = found->text(false, nullptr);
        if (text == nullptr) continue;
        ++texts;
        if (text->view().find('(') != std::string_view::npos) parenthesised = true;
        // Widths are tenths of a character: the text and a character more.
        EXPECT_GE(t->columnWidth(col), 10 * (static_cast<int32_t>(text->length()) + 1))
            << "column " << col << " row " << row << ": " << text->view();
      }
    }
    EXPECT_GT(texts, 20);
    EXPECT_EQ(parenthesised, std::string(c.command).find("se=a") != std::string::npos);
  }
}

}  // namespace
}  // namespace tamrix
