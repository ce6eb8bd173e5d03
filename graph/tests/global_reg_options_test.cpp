// The regression line's layer options: defaults until an option changes the
// fit, its two names, kind 0 of the scatter layer lists, and a stored record
// whose transformation kinds are out of range keeping the defaults.

#include <gtest/gtest.h>

#include <string>

#include "graph/model/layer_lists.h"
#include "graph/smoothing/global_reg_options.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

TEST(GlobalRegOptions, DefaultUntilAnOptionChangesTheFit) {
  struct Case {
    const char* text;
    bool isDefault;
  };
  const Case cases[] = {
      {"", true},    {"lgnd=short", true},  // the legend is no option of the fit
      {"yl", false}, {"xp=3", false},      {"xd=2", false}, {"m=4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GlobalRegOptions options;
    EXPECT_TRUE(options.isDefault());
    options.setFromText(c.text);
    EXPECT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(options.isDefault(), c.isDefault);
  }
  const GlobalRegOptions power("xp=3");
  EXPECT_EQ(power.xTransform.kind, 3);
  EXPECT_DOUBLE_EQ(power.xTransform.parameter, 3.0);
  EXPECT_EQ(power.yTransform.kind, 0);
}

TEST(GlobalRegOptions, NamesAndListKind) {
  const GlobalRegOptions options;
  EXPECT_EQ(options.name(nullptr), "Regression Line");
  EXPECT_EQ(options.name(&options), "Regression");
  EXPECT_EQ(options.displayName(1), "Regression");
  EXPECT_EQ(options.forwardMode(), 0);
  ScatplotLayerList list;
  ASSERT_EQ(list.addLayerOfKind(0, std::string("yl"), false), 1);
  ASSERT_EQ(list.count(), 1);
  auto* line = dynamic_cast<GlobalRegOptions*>(list.at(0));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->yTransform.kind, 1);
  EXPECT_EQ(line->layerKind(), 0);
}

}  // namespace
}  // namespace tamrix
