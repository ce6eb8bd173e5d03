// The distribution layers a graph gets from its option records: legends,
// axis titles, style counters and the empty layer of a failed kernel; and
// one check per kind that the layer draws the kernel's curve unchanged.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/smoothing/curve_table.h"
#include "graph/smoothing/dist_curves.h"
#include "graph/smoothing/kernel_density.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/option_text.h"
#include "graph/statlayers/layer_helpers.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Legend (0x1), prefix (0x4), details (0x8), axis title (0x10000).
constexpr uint32_t kDetailed = 0x1 | 0x8 | 0x10000;

// Holds one graph and the running line and fill style counters. Every compute in a test adds to
// the same graph and moves the same counters on, so expected counter values depend on the calls
// before. GoogleTest builds a new fixture for each test, which starts them at 0 again.
class DistributionLayers : public testing::ThreadErrorFixture {
 protected:
  // Computes the record's layer over the values, every row an observation.
  GraphLayer* compute(StatGraphLayerOptions& record, const std::vector<double>& values, uint32_t flags,
                      const std::string& label = "X") {
    // The column and the row index point into these members, so the data stays valid after the
    // call returns, until the next compute overwrites it.
    data_ = values;
    rows_.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(values.size()); ++i) rows_.push_back(i);
    ColumnList column(static_cast<int32_t>(data_.size()), 1);
    column.columns[0] = data_.data();
    const IntVector index = IntVector::overData(rows_.data(), static_cast<int32_t>(rows_.size()));
    LayerStyle unset;
    // The counters are passed along so that the record can advance them by the styles it uses; the
    // tests read them afterwards.
    return record.computeLayer(graph_, line_, fill_, column, index, label, label, "", flags, &unset);
  }
  std::string legendOf(GraphLayer* layer, int32_t element) {
    return std::string(layer->elementText(element).view());
  }
  // Collects the text objects among the graph's children in child order. Comparing the whole list
  // also shows that no second title was added.
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < graph_.childCount(); ++i)
      if (auto* t = dynamic_cast<GrTextObject*>(graph_.childAt(i))) out.emplace_back(t->text);
    return out;
  }
  // The layer's element against a kernel column, within the 16-bit code step.
  void expectColumn(GraphLayer* layer, int32_t element, const std::vector<double>& want) {
    // A fatal assertion leaves this helper but not the calling test, which carries on with its
    // next check.
    GrSeries* e = layer->element(element);
    ASSERT_NE(e, nullptr);
    // Elements store values as codes spread over their range, so a value read back may be off by
    // up to one step. For a constant column the step is 0, and the small extra term still allows
    // for rounding.
    const double step = (e->maximum() - e->minimum()) / kCodeSteps;
    for (size_t r = 0; r < want.size(); ++r)
      EXPECT_NEAR(e->valueAt(static_cast<int32_t>(r)), want[r], step + 1e-12) << "row " << r;
  }

  Graph graph_{0x01, 0, nullptr, nullptr};
  int32_t line_ = 0;
  int32_t fill_ = 0;
  std::vector<double> data_;
  std::vector<int32_t> rows_;
};

// Twelve positive values from 0.7 to 5.1 with none missing, so the kernels run without an error.
const std::vector<double> kValues = {1.2, 3.4, 2.2, 5.1, 4.4, 2.9, 3.3, 0.7, 4.8, 3.9, 2.5, 3.0};

// For records that can be built empty and then filled from option text. The histogram and
// empirical records take a layer code and option slots in their constructors instead.
template <class Record>
Record fromText(const char* text) {
  Record r;
  r.setFromText(text);
  return r;
}

TEST_F(DistributionLayers, AllMissingColumnGivesAnEmptyNamedLayer) {
  // Has to be in place before the layer is computed, so that the status line message is captured.
  testing::ScopedScriptedUi ui;
  HistogramOptions hist(0, nullptr);
  GraphLayer* layer = compute(hist, std::vector<double>(5, NA), kDetailed);
  ASSERT_NE(layer, nullptr);
  // A failed kernel leaves no pending error behind: the failure is reported on the status line,
  // and the caller still gets a layer.
  EXPECT_FALSE(threadErrorPending());
  // The empty layer keeps the three elements of a computed histogram, and its legend is the bare
  // name although details were asked for.
  EXPECT_EQ(layer->elementCount, 3);
  EXPECT_EQ(legendOf(layer, 0), "Histogram");
  ASSERT_FALSE(ui->statusTexts().empty());
  EXPECT_EQ(ui->statusTexts().back(), "Error in computing Histogram");
  // The fill style is used up even though there is nothing to draw.
  EXPECT_EQ(fill_, 1);
}

TEST_F(DistributionLayers, HistogramHoldsTheKernelBarsAndNamesAnchorAndStep) {
  HistogramOptions hist(0, nullptr);
  GraphLayer* layer = compute(hist, kValues, kDetailed | 0x4);
  ASSERT_NE(layer, nullptr);
  CurveTable want;
  std::vector<double> anchorStep;
  // The kernel works on a copy, so the fixture's own row list stays as compute left it.
  std::vector<int32_t> rows = rows_;
  computeHistogramCurve(want, anchorStep, kValues, rows, hist);
  ASSERT_EQ(anchorStep.size(), 2u);
  // The columns are each bar's left edge, right edge and height.
  for (int32_t c = 0; c < 3; ++c) expectColumn(layer, c, want.columns[static_cast<size_t>(c)]);
  // Flag 0x4 puts the series label in front; the detail flag adds the part in brackets.
  EXPECT_EQ(legendOf(layer, 0), "X Histogram (anchor=" + spectext::formatted(anchorStep[0], "g.4") +
                                    ", step=" + spectext::formatted(anchorStep[1], "g.4") + ")");
  EXPECT_EQ(titles(), std::vector<std::string>{"Frequency"});
  EXPECT_EQ(layer->layerWord, 3);
  // Masked, so the other bits of the word are free to differ.
  EXPECT_EQ(graph_.typeWords(layer->layerNumber).subKind & 0x20000u, 0x20000u);
}

TEST_F(DistributionLayers, BracketedDensityNamesThreeBandwidthsOrSharesOneStyle) {
  // The "b" option asks for three bandwidths, which give one shared grid column and three density
  // columns. That is why curve i sits in element i + 1.
  auto kernel = fromText<KernelDistOptions>("b");
  GraphLayer* layer = compute(kernel, kValues, kDetailed);
  ASSERT_NE(layer, nullptr);
  CurveTable want;
  std::vector<double> h;
  std::vector<int32_t> rows = rows_;
  computeKernelDensity(want, h, kValues, rows, kernel.kernelSettings);
  ASSERT_EQ(h.size(), 3u);
  ASSERT_EQ(layer->elementCount, 4);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(legendOf(layer, i + 1),
              "Kernel (Epanech., h=" + spectext::formatted(h[static_cast<size_t>(i)], "g.4") + ")");
    expectColumn(layer, i + 1, want.columns[static_cast<size_t>(i) + 1]);
  }
  // Each of the three curves took a line style of its own.
  EXPECT_EQ(line_, 3);

  // Flag 0x200000 makes the three curves share one style. The counter moves from 3 to 4, and the
  // first curve alone carries a legend, without its bandwidth.
  GraphLayer* shared = compute(kernel, kValues, kDetailed | 0x200000);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(legendOf(shared, 1), "Kernel");
  EXPECT_EQ(legendOf(shared, 2), "");
  EXPECT_EQ(legendOf(shared, 3), "");
  EXPECT_EQ(shared->elementLineStyle(1)->lineColour, shared->elementLineStyle(3)->lineColour);
  EXPECT_EQ(line_, 4);
}

TEST_F(DistributionLayers, EmpiricalLegendsRoundTheLevelAndFixTheProbabilityAxis) {
  struct Case {
    const char* options;
    int32_t kindCode;
    uint32_t flags;
    std::string legend;
    // A confidence band takes a second line style, so a CDF with its band advances the counter by
    // 2 and one without by 1. Flag 0x400000 drops the band although the options ask for it, and a
    // level of 0.955 is shown rounded as 96%.
    int32_t lineAdvance;
  } cases[] = {
      {"", 6, kDetailed, "CDF (with 95% CI)", 2},
      {"ci=0.955", 6, kDetailed, "CDF (with 96% CI)", 2},
      {"noci", 7, kDetailed, "Survivor", 1},
      {"", 6, kDetailed | 0x400000, "CDF", 1},
      {"noci", 9, 0x1 | 0x4, "X ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Kept in a named variable because the record's constructor is given a bare pointer to the
    // slots.
    const auto slots = spectext::splitOptions(c.options);
    EmpiricalDistOptions record(c.kindCode, slots.data());
    // All cases add to one graph and the counter keeps running, so the difference is what gets
    // compared.
    const int32_t before = line_;
    GraphLayer* layer = compute(record, kValues, c.flags);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(legendOf(layer, 1), c.legend);
    EXPECT_EQ(line_ - before, c.lineAdvance);
  }
  // CDF and survivor fix the probability axis; the quantile kind the
  // horizontal one.
  for (int32_t axis : {0, 2}) {
    // Both axes are fixed by now, since the cases above included the CDF, survivor and quantile
    // kinds on the same graph. The range is 0 to 1 with a margin of 0.025 at each end.
    SCOPED_TRACE(axis);
    const GrAxisRecord* r = graph_.axisRecord(axis);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rangeMode, 2);
    EXPECT_DOUBLE_EQ(r->userMin, -0.025);
    EXPECT_DOUBLE_EQ(r->userMax, 1.025);
  }
  EXPECT_FALSE(threadErrorPending());
}

TEST_F(DistributionLayers, CdfLayerHoldsTheKernelCurve) {
  // Without a band the layer has just the values in element 0 and the probabilities in element 1,
  // matching the kernel call below that passes no band table.
  const auto slots = spectext::splitOptions("noci");
  EmpiricalDistOptions cdf(6, slots.data());
  GraphLayer* layer = compute(cdf, kValues, 0x1);
  ASSERT_NE(layer, nullptr);
  CurveTable want;
  std::vector<int32_t> rows = rows_;
  computeEmpiricalDistribution(want, kValues, rows, cdf, nullptr);
  expectColumn(layer, 0, want.columns[0]);
  expectColumn(layer, 1, want.columns[1]);
}

TEST_F(DistributionLayers, FilledTheoreticalDensityUsesTheFillCounter) {
  auto normal = fromText<TheoryDistOptions>("fill");
  ASSERT_TRUE(normal.isFilled());
  GraphLayer* layer = compute(normal, kValues, kDetailed);
  ASSERT_NE(layer, nullptr);
  // A filled curve draws on the fill counter and leaves the line counter alone.
  EXPECT_EQ(fill_, 1);
  EXPECT_EQ(line_, 0);
  CurveTable want;
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<int32_t> rows = rows_;
  computeTheoreticalDensity(want, values, names, kValues, rows, normal);
  // Stops here if the fit didn't give two parameters, since the legend check below reads both
  // values and their names.
  ASSERT_EQ(values.size(), 2u);
  expectColumn(layer, 1, want.columns[1]);
  EXPECT_EQ(legendOf(layer, 1), "Normal (" + names[0] + "=" + spectext::formatted(values[0], "g.4") + ", " +
                                    names[1] + "=" + spectext::formatted(values[1], "g.4") + ")");
  EXPECT_EQ(titles(), std::vector<std::string>{"Density"});
}

TEST_F(DistributionLayers, AddToGraphWalksTheSeriesOverTheSample) {
  // The workfile has to exist before the commands run, as they create their series in it. With 20
  // undated observations, x holds 1 to 20.
  testing::CreatedWorkfile book("u 20");
  ASSERT_EQ(testing::runCommandLine("series x = @obsnum"), 0);
  ASSERT_EQ(testing::runCommandLine("alpha s = \"q\""), 0);
  auto* x = book->findObjectOfType(vstring("X"), 0, true);
  auto* s = book->findObjectOfType(vstring("S"), 0, true);
  ASSERT_NE(x, nullptr);
  vsample firstTen(20);
  // Positions count from 0 and both ends are included, so this is observations 1 to 10.
  firstTen.setRange(0, 9);
  const auto slots = spectext::splitOptions("noci");
  EmpiricalDistOptions cdf(6, slots.data());
  GraphLayer* layer = cdf.addToGraph(graph_, line_, fill_, x, &firstTen, 0, -1, 0xC000 | 0x1, nullptr);
  ASSERT_NE(layer, nullptr);
  // The values of the first ten observations only.
  EXPECT_DOUBLE_EQ(layer->element(0)->minimum(), 1);
  EXPECT_DOUBLE_EQ(layer->element(0)->maximum(), 10);
  // An alpha series has no numbers to plot: no layer comes back, and the graph still holds just
  // the one from x.
  EXPECT_EQ(cdf.addToGraph(graph_, line_, fill_, s, nullptr, 0, -1, 0xC000, nullptr), nullptr);
  EXPECT_EQ(graph_.layerCount(), 1);
}

}  // namespace
}  // namespace tamrix
