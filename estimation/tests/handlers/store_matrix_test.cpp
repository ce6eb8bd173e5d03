// Saving a view's numbers as a matrix object: a new object, an existing one
// of another shape, an empty name, a name another object holds, and the history label the setting gates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "estimation/handlers/store_matrix.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Holds a small source matrix and an active page to store it on. Element values encode their
// position, so a transposed or shifted copy is noticed.
class StoreMatrix : public testing::ThreadErrorFixture {
 protected:
  // 2 x 3 with element (i, j) = 10 i + j.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The constructor takes the columns before the rows, while elementAt takes the row first.
    source_ = std::make_unique<Matrix>(3, 2, true);
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t j = 0; j < 3; ++j) *source_->elementAt(i, j) = 10.0 * i + j;
  }
  // A fatal assertion in a helper leaves the helper alone and the calling test goes on. The shape
  // is checked first so that the loops do not read outside a smaller matrix.
  void expectSourceIn(const Matrix& m) {
    ASSERT_EQ(m.rowCount(), 2);
    ASSERT_EQ(m.columnCount(), 3);
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(*m.elementAt(i, j), 10.0 * i + j) << i << "," << j;
  }
  static nobject* find(const char* name) { return activePage()->findObject(vstring(name), 0, false); }

  // Built with the fixture object, before SetUp runs, so a page is active by the time a test
  // stores or looks up a name.
  testing::TestPage page_{"u 20"};
  std::unique_ptr<Matrix> source_;
};

TEST_F(StoreMatrix, EmptyNameStoresNothing) {
  // An empty name counts as a request to store nothing: the result is null, yet no error is
  // raised.
  EXPECT_EQ(storeMatrixAs(vstring(), *source_, vstring("roots"), vstring("1 20")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(StoreMatrix, NewNameGetsACopyOfTheSource) {
  Matrix* made = storeMatrixAs(vstring("ROOTS"), *source_, vstring("roots"), vstring("1 20"));
  ASSERT_NE(made, nullptr);
  // The returned pointer is the page's own object, not a separate copy handed to the caller.
  EXPECT_EQ(find("ROOTS"), made);
  EXPECT_EQ(made->typeCode(), typecode::kMatrix);
  expectSourceIn(*made);
  *source_->elementAt(1, 2) = -1.0;  // a copy, not a view of the source
  // Element (1, 2) was 10 * 1 + 2 = 12 when stored, and the later change of the source must not
  // reach it.
  EXPECT_EQ(*made->elementAt(1, 2), 12.0);
}

TEST_F(StoreMatrix, ExistingMatrixTakesTheSourcesShape) {
  Matrix* old = Matrix::constructNamed(vstring("M"), 1, 5, false, true, true);
  ASSERT_NE(old, nullptr);
  Matrix* stored = storeMatrixAs(vstring("M"), *source_, vstring("roots"), vstring("1 20"));
  // The existing object is resized and refilled in place, so pointers to it held elsewhere stay
  // valid.
  EXPECT_EQ(stored, old);
  expectSourceIn(*old);
}

TEST_F(StoreMatrix, AnotherObjectOfTheNameIsKeptWithAnError) {
  Vector* v = Vector::constructNamed(vstring("V"), 4, false, true, true, true);
  ASSERT_NE(v, nullptr);
  // Null is also the answer for an empty name, so the error code is what tells the two cases
  // apart.
  EXPECT_EQ(storeMatrixAs(vstring("V"), *source_, vstring("roots"), vstring("1 20")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 8);  // the name is taken
  threadErrorClear();
  // The vector must be the same object and keep its four rows, which shows that the refusal came
  // before any change.
  EXPECT_EQ(find("V"), v);
  EXPECT_EQ(v->rowCount(), 4);
}

TEST_F(StoreMatrix, HistoryRecordsRemarkAndSampleWhenTheSettingIsOn) {
  SettingsScope settings;
  for (const int32_t on : {1, 0}) {
    SCOPED_TRACE(on);
    globalSettings().recordObjectHistory = on;
    // A separate name per pass makes the second matrix a new object, which can't carry a history
    // line from the first.
    const char* name = on ? "WITH" : "WITHOUT";
    Matrix* made = storeMatrixAs(vstring(name), *source_, vstring("AR roots"), vstring("3 18"));
    ASSERT_NE(made, nullptr);
    const std::string line(made->lastHistoryLine().view());
    if (on) {
      EXPECT_NE(line.find("AR roots"), std::string::npos) << line;
      EXPECT_NE(line.find("3 18"), std::string::npos) << line;
    } else {
      // With the setting off the remark and sample are still passed in, but they leave no line
      // behind.
      EXPECT_EQ(line, "");
    }
  }
}

}  // namespace
}  // namespace tamrix
