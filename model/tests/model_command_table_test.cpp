// The model's command table against its dispatchers: every procedure word
// of the table reaches a procedure the model carries out, and every view
// word a view, rather than the answer of a number it does not know.
#include <gtest/gtest.h>

#include "data/series/series.h"
#include "model/model.h"
#include "objects/keywords/model_codes.h"
#include "objects/keywords/object_word_tables.h"
#include "objects/nobject.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

class ModelCommandTable : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, 1.0 + t);
    }
    model_.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
    ASSERT_FALSE(threadErrorPending());
  }
  // The error a command leaves as the command line runs it, 0 for none.
  int32_t commandError(int32_t code) { return testing::commandOutcome(model_, code); }
  testing::TestPage page_{"a 1950 1960"};
  Model model_;
};

// Each word of the table ends in a view, a result or an error of its own,
// none in the answer to a number the model has no command for, which a
// number between its views and the one after its last procedure show.
TEST_F(ModelCommandTable, EveryWordReachesACommandOfTheModel) {
  int32_t words = 0;
  for (const KeywordRecord* r = objectWordTables(typecode::kModel).commands; r->text != nullptr; ++r) {
    SCOPED_TRACE(r->text);
    const int32_t code = model_.commandCode(vstring(r->text));
    EXPECT_EQ(code, r->id);
    ++words;
    // LABEL's view is every object's, which the product's view services
    // make and the object model's tests hold.
    if (code == kLabelViewCode) continue;
    EXPECT_NE(commandError(code), errorcode::kNotYetImplemented);
  }
  EXPECT_EQ(words, 37);
  EXPECT_EQ(commandError(modelcommand::kTraceView + 1), errorcode::kNotYetImplemented);
  EXPECT_EQ(commandError(modelcommand::kInnovationProc + 1), errorcode::kNotYetImplemented);
}

}  // namespace
}  // namespace tamrix
