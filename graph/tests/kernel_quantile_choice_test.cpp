// The kernel and quantile-method choices read from option lists and written
// back as option texts.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/quantile_method_choice.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using KernelChoices = testing::ThreadErrorFixture;

std::array<vstring, 20> listOf(const std::vector<const char*>& words) {
  std::array<vstring, 20> list;
  for (size_t i = 0; i < words.size(); ++i) list[i] = vstring(words[i]);
  return list;
}

TEST_F(KernelChoices, KernelOptionsRoundTrip) {
  struct Case {
    std::vector<const char*> options;
    int32_t kernel;
    const char* text;
  };
  const Case cases[] = {
      {{}, 0, "k=e,ngrid=100"},
      {{"K=N"}, 5, "k=n,ngrid=100"},
      // An unknown key keeps the kernel.
      {{"k=z"}, 0, "k=e,ngrid=100"},
      {{"k=c", "b=0.4", "x", "ends=3"}, 6, "k=c,ngrid=100,b=0.4,x,ends=3"},
      // A bare b brackets the bandwidth; a bare positive integer is the grid,
      // the later one winning over NGRID=.
      {{"b", "ngrid=50", "200"}, 0, "k=e,ngrid=200,b"},
      {{"0", "-3"}, 0, "k=e,ngrid=100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto list = listOf(c.options);
    const KernelSpec spec(list);
    EXPECT_EQ(spec.kernel, c.kernel);
    EXPECT_EQ(spec.optionText(), c.text);
    EXPECT_FALSE(threadErrorPending());
  }
  EXPECT_STREQ(KernelSpec::kernelName(2, true), "Triang.");
  EXPECT_STREQ(KernelSpec::kernelName(2, false), "Triangular");
  EXPECT_STREQ(KernelSpec::kernelName(7, false), "");
}

TEST_F(KernelChoices, QuantileMethodIsReadFromQ) {
  struct Case {
    const char* option;
    int32_t choice;
    const char* text;
  };
  for (const Case c : {Case{"q=V", 2, "q=v"}, Case{"q=x", 0, "q=r"}, Case{"Q=g", 5, "q=g"}, Case{"x", 0, "q=r"}}) {
    SCOPED_TRACE(c.option);
    const auto list = listOf({c.option});
    const QuantileMethodChoice choice(list);
    EXPECT_EQ(choice.choice, c.choice);
    EXPECT_EQ(choice.optionText(), c.text);
  }
  EXPECT_STREQ(QuantileMethodChoice::methodName(2), "Van der Waerden");
}

}  // namespace
}  // namespace tamrix
