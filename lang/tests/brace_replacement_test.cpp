#include "lang/program/brace_replacement.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/page_values.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

using testing::str;

// A string (type 11) or scalar (type 35) object of the page with its value.
class ValueObject final : public testing::TestObject, public PageValueObject {
 public:
  ValueObject(int32_t type, std::string text, double number)
      : TestObject(type), text_(std::move(text)), number_(number) {}
  double scalarValue() const override { return number_; }
  vstring& textValue() const override { return nextTempString().assignView(text_); }

 private:
  std::string text_;
  double number_;
};

class BraceReplacementTest : public testing::ThreadErrorFixture {
 protected:
  void add(const char* name, int32_t type, std::string text, double number = 0.0) {
    auto* o = new ValueObject(type, std::move(text), number);
    ASSERT_TRUE(o->assignName(vstring(name), true, true));
  }
  testing::TestPage page_;
};

TEST_F(BraceReplacementTest, NamesBecomeTextsAndValues) {
  add("S", 11, "abc");
  add("N", 35, "", 2.5);
  add("BIG", 35, "", 1234567.125);
  add("MISSING", 35, "", NA);
  add("B", 11, "x");
  add("AX", 11, "built");
  add("G", 44, "");
  struct Case {
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {"ls {s} y", "ls abc y"},
      {"ls { s  } y", "ls abc y"},
      {"smpl 1 {n}", "smpl 1 2.5"},
      {"x = {big}+{missing}", "x = 1234567.125+NA"},
      {"ls \"{s}\" {s}", "ls \"{s}\" abc"},
      {"show {a{b}}", "show built"},
      {"no braces", "no braces"},
      {"closing } only", "closing } only"},  // without a "{" the text is left alone
  };
  for (const Case& c : cases) {
    vstring text(c.text);
    replaceBraces(text, 0);
    EXPECT_EQ(str(text), c.result) << c.text;
    EXPECT_EQ(currentThreadErrorCode(), 0) << c.text;
  }
}

TEST_F(BraceReplacementTest, FailuresNameTheTextOrTheName) {
  add("G", 44, "");
  add("S", 11, "abc");
  add("R", 11, "{r}");
  struct Case {
    const char* text;
    int32_t error;
    const char* subject;
    const char* detail;
  };
  const Case cases[] = {
      {"ls {s} x}", 2119, "", "\"ls {s} x}\""},
      {"ls {x", 2119, "", "\"ls {x\""},
      {"ls {a{s} y", 2119, "", "\"ls {a{s} y\""},
      {"ls {nosuch}", 166, "NOSUCH", ""},
      {"ls {g}", 166, "G", ""},                  // a series is neither text nor value
      {"ls {%s} {!i}", 166, "%S", ""},           // program variables only while a program runs
      {"ls {a{r}}", 2120, "", "\"ls {a{r}}\""},  // a replacement that rebuilds its own nesting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vstring text(c.text);
    replaceBraces(text, 0);
    EXPECT_THAT(0, HasPendingError(c.error));
    EXPECT_EQ(str(threadErrorRecord().subject), c.subject);
    EXPECT_EQ(str(threadErrorRecord().detail), c.detail);
    threadErrorClear();
  }
}

TEST_F(BraceReplacementTest, NothingHappensWhileAnErrorIsPending) {
  vstring text("ls {nosuch}");
  threadErrorSet(6);
  replaceBraces(text, 0);
  EXPECT_THAT(0, HasPendingError(6));
  EXPECT_EQ(str(text), "ls {nosuch}");
}

}  // namespace
}  // namespace tamrix
