// A number given as text is read once for the text as set: every later ask
// answers the one value, a text set anew (even to the same words) is read
// again, and a value asked for while an error is pending is not kept.

#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// An evaluation whose answer changes with every call, as a random draw's
// does: the count of calls so far; "bad" fails with error 500.
int calls = 0;

double countingEvaluation(const vstring& text) {
  ++calls;
  if (text.equalsChars("bad")) {
    threadErrorSet(500);
    return NA;
  }
  return calls;
}

class TextNumberTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    calls = 0;
    previous_ = installNumberTextEvaluator(countingEvaluation);
  }
  void TearDown() override {
    (void)installNumberTextEvaluator(previous_);
    ThreadErrorFixture::TearDown();
  }

 private:
  NumberTextEvaluator previous_ = nullptr;
};

TEST_F(TextNumberTest, TheTextIsEvaluatedOnceUntilItIsSetAnew) {
  TextNumber n(evaluateNumberQuietly, "@rnd");
  EXPECT_EQ(calls, 0) << "nothing is read before the value is asked for";
  EXPECT_EQ(n.value(), 1.0);
  EXPECT_EQ(n.value(), 1.0);
  const TextNumber copy = n;
  EXPECT_EQ(copy.value(), 1.0) << "a copy keeps the value read";
  EXPECT_EQ(calls, 1);

  n = n.text();
  EXPECT_EQ(n.value(), 2.0) << "the same words set again are read again";
  n = std::string_view("@rnd*2");
  EXPECT_EQ(n.value(), 3.0);
  EXPECT_TRUE(n.text().equalsChars("@rnd*2"));
  EXPECT_EQ(n.value(), 3.0);
  EXPECT_EQ(calls, 3);

  // An option reader that evaluated the word to accept it keeps that value.
  n.setRead("@rnd*3", 7.5);
  EXPECT_EQ(n.value(), 7.5);
  EXPECT_TRUE(n.text().equalsChars("@rnd*3"));
  EXPECT_EQ(calls, 3);
  n = n.text();
  EXPECT_EQ(n.value(), 4.0) << "set anew, it is read again";
}

TEST_F(TextNumberTest, EmptyAndFailingTextsAreNAReadOnce) {
  TextNumber blank(evaluateNumberQuietly, "   ");
  EXPECT_TRUE(isNA(blank.value()));
  EXPECT_EQ(calls, 0) << "a blank text is NA without an evaluation";

  TextNumber bad(evaluateNumberQuietly, "bad");
  EXPECT_TRUE(isNA(bad.value()));
  EXPECT_FALSE(threadErrorPending()) << "the holder's reading clears the error";
  EXPECT_TRUE(isNA(bad.value()));
  EXPECT_EQ(calls, 1);

  // A reading that keeps the error: the value is still read once.
  TextNumber kept([](const vstring& text) { return evaluateNumber(text); }, "bad");
  EXPECT_TRUE(isNA(kept.value()));
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  EXPECT_TRUE(isNA(kept.value()));
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(calls, 2);
}

TEST_F(TextNumberTest, AValueAskedForUnderAPendingErrorIsNotKept) {
  TextNumber n([](const vstring& text) { return evaluateNumber(text); }, "@rnd");
  threadErrorSet(500);
  EXPECT_TRUE(isNA(n.value()));
  threadErrorClear();
  EXPECT_EQ(n.value(), 1.0) << "read when the error is gone";
  EXPECT_EQ(n.value(), 1.0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tamrix
