// The weighting options of estimations and the weight transform: option
// words to weighting codes and back, validation, and the weights against
// their closed forms.

#include "stats/descriptive/observation_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ObservationWeights : public testing::ThreadErrorFixture {};

TEST_F(ObservationWeights, OptionWordsGiveTheWeightingCodeAndWriteBack) {
  struct Case {
    std::vector<std::string> options;
    int32_t code;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {{"w=s"}, 1, {"W=s"}},
      {{"W=s", "WTYPE=ivar"}, 2, {"W=s", "WTYPE=ivar", "WSCALE=avg"}},
      {{"w=s", "wtype=IVAR", "wscale=none"}, 6, {"W=s", "WTYPE=ivar", "WSCALE=none"}},
      {{"weight=s", "wgttype=istdev", "weightscale=avg"}, 3, {"W=s", "WSCALE=avg"}},
      {{"w=s", "wtype=var"}, 4, {"W=s", "WTYPE=var", "WSCALE=avg"}},
      {{"w=s", "wtype=stdev", "wscale=none"}, 9, {"W=s", "WTYPE=stdev", "WSCALE=none"}},
      // The default scaling is offered to None and the inverse standard
      // deviation only: for others the word matches nothing.
      {{"w=s", "wtype=ivar", "wscale=tamrix"}, 2, {"W=s", "WTYPE=ivar", "WSCALE=avg"}},
      // A type word without a weight series is ignored.
      {{"wtype=ivar", "fwgt=f", "scale=2"}, 0, {"FWGT=f", "SCALE=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front());
    WeightSpec spec;
    ASSERT_TRUE(spec.parseOptions(c.options));
    EXPECT_EQ(spec.methodCode(), c.code);
    std::vector<std::string> slots(20);
    const int32_t next = spec.writeOptions(slots, 0);
    EXPECT_EQ(std::vector<std::string>(slots.begin(), slots.begin() + next), c.written);
    WeightSpec again;
    ASSERT_TRUE(again.parseOptions(std::vector<std::string>(slots.begin(), slots.begin() + next)));
    EXPECT_EQ(again.methodCode(), c.code);
    EXPECT_EQ(again.frequencyText, spec.frequencyText);
  }
}

TEST_F(ObservationWeights, TypeWordsThatNameNoTypeOrNoneAreRefused) {
  WeightSpec unknown;
  EXPECT_FALSE(unknown.parseOptions(std::vector<std::string>{"w=s", "wtype=ivr"}));
  EXPECT_THAT(0, HasPendingError(713));
  threadErrorClear();
  WeightSpec none;
  EXPECT_FALSE(none.parseOptions(std::vector<std::string>{"w=s", "wtype=none"}));
  EXPECT_THAT(0, HasPendingError(1401));
  EXPECT_EQ(none.weightText, "s");
}

TEST_F(ObservationWeights, ShortenedOptionNamesAreRefusedNotIgnored) {
  for (const char* option : {"fw=f", "FWG=f", "wt=ivar", "wsc=none", "sca=2", "weig=s"}) {
    SCOPED_TRACE(option);
    WeightSpec spec;
    EXPECT_FALSE(spec.parseOptions(std::vector<std::string>{"w=s", option}));
    EXPECT_THAT(0, HasPendingError(1401));
    EXPECT_EQ(std::string(threadErrorRecord().subject.view()), "\"" + asciiUpperCopy(option) + "\"");
    threadErrorClear();
  }
  // Whole names, names of one letter and words without a value are others'.
  WeightSpec spec;
  EXPECT_TRUE(spec.parseOptions(std::vector<std::string>{"fwgt=f", "s=0.5", "f=2", "wt", "m=100"}));
  EXPECT_EQ(spec.frequencyText, "f");
}

TEST_F(ObservationWeights, ValidationOfTheScaleAndTheWeightSeries) {
  struct Case {
    const char* scale;
    int32_t valid;
  };
  for (const Case c : {Case{"", 1}, Case{"2", 1}, Case{"0", 0}, Case{"-1", 0}, Case{"x", 0}}) {
    SCOPED_TRACE(c.scale);
    WeightSpec spec;
    spec.scaleText = c.scale;
    EXPECT_EQ(spec.validate(true), c.valid);
    EXPECT_THAT(0, HasPendingError(c.valid == 1 ? 0 : 1912));
    threadErrorClear();
  }
  WeightSpec typeWithoutSeries;
  typeWithoutSeries.type = kWeightInverseVariance;
  EXPECT_EQ(typeWithoutSeries.validate(true), 0);
  EXPECT_THAT(0, HasPendingError(1912));
}

TEST_F(ObservationWeights, TransformsAgainstTheirClosedForms) {
  const std::vector<double> v{1, 2, 3, NA, -1};
  const std::vector<uint8_t> in{1, 1, 1, 0, 0};
  std::vector<double> w;
  // Average scaling makes the mean weight 1.
  EXPECT_DOUBLE_EQ(transformWeights(2, v, {}, in, 3, NA, w), 0.5);
  EXPECT_DOUBLE_EQ(w[0], 0.5);
  EXPECT_DOUBLE_EQ(w[1], 1.0);
  EXPECT_DOUBLE_EQ(w[2], 1.5);
  EXPECT_TRUE(isNA(w[3]) && isNA(w[4]));
  // The default scaling makes the mean inverse standard deviation 1: s =
  // 3/6 and the weights (s v)^2; any value but NA is squared.
  EXPECT_DOUBLE_EQ(transformWeights(1, v, {}, in, 3, NA, w), 0.5);
  EXPECT_DOUBLE_EQ(w[0], 0.25);
  EXPECT_DOUBLE_EQ(w[1], 1.0);
  EXPECT_DOUBLE_EQ(w[2], 2.25);
  EXPECT_DOUBLE_EQ(w[4], 0.25);
  // Frequency weights weight the mean; a given scale replaces n / S.
  const std::vector<double> f{2, 1, 1, 1, 1};
  EXPECT_DOUBLE_EQ(transformWeights(4, v, f, in, 4, NA, w), 4.0 / (2.0 + 0.5 + 1.0 / 3.0));
  EXPECT_DOUBLE_EQ(transformWeights(5, v, {}, in, 3, 10.0, w), 10.0);
  EXPECT_DOUBLE_EQ(w[1], 10.0 / 4.0);
  // Unscaled codes keep the weights as formed.
  EXPECT_TRUE(isNA(transformWeights(8, v, {}, in, 3, NA, w)));
  EXPECT_DOUBLE_EQ(w[2], 1.0 / 3.0);
}

TEST_F(ObservationWeights, DisabledPartsAndRemovingTheWeightOptions) {
  WeightSpec spec;
  ASSERT_TRUE(spec.parseOptions(std::vector<std::string>{"w=s", "fwgt=f"}));
  spec.setDisabledParts(kWeightNoVarianceWeights | kWeightNoFrequencyWeights);
  EXPECT_EQ(spec.methodCode(), 0);
  EXPECT_FALSE(spec.hasWeightSeries());
  EXPECT_FALSE(spec.hasFrequencyWeights());
  std::vector<std::string> options{"W=s", "m=100", "weight=t", "wtype=ivar"};
  removeWeightOptions(options);
  EXPECT_EQ(options, (std::vector<std::string>{"m=100", "wtype=ivar"}));
}

}  // namespace
}  // namespace tamrix
