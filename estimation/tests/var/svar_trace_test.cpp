// TRACE=n on the structural VAR: the optimizer's trace lines go to a text
// window of their own, every n-th iteration, and the estimates are those of
// the run without it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "estimation/tests/command_lines.h"
#include "lang/command/command_processor.h"
#include "platform/testing/test_support.h"
#include "platform/ui/text_window.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::run;

// Runs the same structural estimation without and with tracing, while a substitute window factory
// records each text window request. The list lives in a function-local static because both the
// factory function and the test body must reach it. It outlasts a single run, so the test clears
// it before counting windows.
std::vector<ui::TextWindowRequest>& opened() {
  static std::vector<ui::TextWindowRequest> requests;
  return requests;
}

// Stands in for a real window: it shows nothing and agrees to every close.
class CapturedWindow final : public ui::TextWindow {
 public:
  bool queryClose() override { return true; }
};

// Keeps a copy of the request, so title and text can still be read after the command has finished.
std::unique_ptr<ui::TextWindow> capture(const ui::TextWindowRequest& request) {
  opened().push_back(request);
  return std::make_unique<CapturedWindow>();
}

TEST(SvarTrace, LinesGoToATextWindowEveryNthIteration) {
  testing::CreatedWorkfile page{"u 120"};
  threadErrorClear();
  // y1 and y2 start as copies of e1 and e2 so that observation 1 has values; the recursions then
  // start at 2, where the first lag exists.
  for (const char* line : {"series t = @trend", "series e1 = @sin(1.7 * t * t)", "series e2 = @cos(2.3 * t * t + 1)",
                           "series y1 = e1", "series y2 = e2", "smpl 2 120", "genr y1 = 0.5 * y1(-1) + e1",
                           "genr y2 = 0.2 * y1(-1) + 0.3 * y2(-1) + 0.5 * e1 + e2", "smpl @all",
                           "var v1.ls 1 1 y1 y2", "DO_ v1.append(svar) @e1 = c(1)*@u1",
                           "DO_ v1.append(svar) @e2 = c(2)*@e1 + c(3)*@u2"}) {
    run(line);
    ASSERT_FALSE(threadErrorPending()) << line << ": " << formatThreadErrorMessage(false).view();
  }
  const ui::TextWindowFactory previous = ui::installTextWindowFactory(capture);
  opened().clear();
  run("DO_ v1.svar(rtype=text, f0=0.5)");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  EXPECT_TRUE(opened().empty());
  // The untraced estimate is the baseline that the traced run must reproduce.
  const double c2 = evaluateNumber(vstring("c(2)"));
  // An interval of 1 asks for every iteration, so lines for iterations 1 and 2 must both appear.
  run("DO_ v1.svar(rtype=text, f0=0.5, trace=1)");
  ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
  (void)ui::installTextWindowFactory(previous);
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0].title, "SVAR optimization trace");
  const std::string& text = opened()[0].text;
  // Searching backwards from position 0 can match only at the very start, so this requires the
  // text to begin with the first iteration.
  EXPECT_EQ(text.rfind("Iteration 1: Log likelihood = ", 0), 0u) << text;
  EXPECT_NE(text.find("\nIteration 2: Log likelihood = "), std::string::npos) << text;
  EXPECT_DOUBLE_EQ(evaluateNumber(vstring("c(2)")), c2);
  // Without this, the equality above would also hold if neither run had estimated anything and
  // c(2) stayed 0.
  EXPECT_NE(c2, 0.0);
}

}  // namespace
}  // namespace tamrix
