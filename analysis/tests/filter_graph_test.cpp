/*
 * Runs the Hodrick-Prescott and band-pass procedures on a series of 40 quarters and checks what
 * they hand to the replaceable graph builder. recordingBuilder copies each request into the shared
 * variable seen, which a test reads once the procedure has returned. SetUp empties that record and
 * removes the installed builder, so a test that wants a graph must install its own first.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analysis/filters/filter_entries.h"
#include "data/series/series.h"
#include "output/table/dense_table.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/filters/bandpass_filter.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// What the graph subsystem was asked for, kept by a builder of the test.
struct SeenRequest {
  int calls = 0;
  std::vector<std::string> legends;
  std::string title;
  size_t responseSize = 0;
  // Starts at a value no test expects, so a response that never arrived cannot pass for a gain of
  // zero.
  double responseAtZero = -1;
};
SeenRequest seen;

// Legends and title are copied into strings so that they outlast the request. The new table
// belongs to the caller, and the test holds it in a unique_ptr.
viewObject* recordingBuilder(const FilterGraphRequest& request) {
  ++seen.calls;
  seen.legends.assign(request.legends.begin(), request.legends.end());
  seen.title = request.title;
  seen.responseSize = request.frequencyResponse.size();
  if (!request.frequencyResponse.empty()) seen.responseAtZero = request.frequencyResponse[0];
  EXPECT_EQ(request.members.size(), 3u);
  return new DenseTable();
}

class FilterGraphs : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    seen = SeenRequest{};
    // Start-up may have installed the graph subsystem's builder: each test
    // chooses its own and the one found is put back afterwards.
    installed_ = installFilterGraphBuilder(nullptr);
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    ASSERT_NE(x_, nullptr);
    for (int32_t t = 0; t < 40; ++t) (void)x_->setValueAt(t, 0.1 * t * t + (t % 3));
  }
  void TearDown() override {
    (void)installFilterGraphBuilder(installed_);
    ThreadErrorFixture::TearDown();
  }

  FilterGraphBuilder installed_ = nullptr;

  testing::CreatedWorkfile page_{"q 1990q1 1999q4"};
  series* x_ = nullptr;
};

// The outputs do not depend on the graph: the procedure returns null with an error, yet both
// series named around the "@" are on the page.
TEST_F(FilterGraphs, WithoutABuilderTheOutputsAreStoredAndTheGraphIsNotImplemented) {
  const std::array<vstring, 1> options{vstring("1600")};
  EXPECT_EQ(hpFilterProcedure(*x_, options, vstring("TR @ CY")), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), errorcode::kNotYetImplemented);
  threadErrorClear();
  EXPECT_NE(page_->findObject(vstring("TR"), 0, false), nullptr);
  EXPECT_NE(page_->findObject(vstring("CY"), 0, false), nullptr);
}

TEST_F(FilterGraphs, TheBuilderGetsTheSeriesTheTitleAndTheGain) {
  (void)installFilterGraphBuilder(recordingBuilder);
  const std::array<vstring, 1> hp{vstring("1600")};
  std::unique_ptr<viewObject> graph(hpFilterProcedure(*x_, hp, vstring("TR @ CY")));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.title, "Hodrick-Prescott Filter (lambda=1600)");
  EXPECT_EQ(seen.legends, (std::vector<std::string>{"Trend", "Cycle"}));
  EXPECT_EQ(seen.responseSize, 0u);

  // A fixed-length band-pass filter sends its frequency response: a band
  // filter passes nothing at frequency zero.
  const std::array<vstring, 1> bk{vstring("NOGAIN")};
  // With no options at all the procedure takes the fixed-length symmetric filter and sends its
  // response.
  graph.reset(bandPassProcedure(*x_, {}, vstring("CYC")));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(seen.title, "Fixed Length Symmetric (Baxter-King) Filter");
  EXPECT_EQ(seen.legends, (std::vector<std::string>{"Non-cyclical", "Cycle"}));
  EXPECT_EQ(seen.responseSize, static_cast<size_t>(kFrequencyResponseRows) * 4);
  EXPECT_NEAR(seen.responseAtZero, 0.0, 1e-12);
  graph.reset(bandPassProcedure(*x_, bk, vstring("CYC2")));
  // Only the size is checked here. seen is not emptied between calls, and an empty response leaves
  // responseAtZero at the value of the call before.
  EXPECT_EQ(seen.responseSize, 0u);
}

}  // namespace
}  // namespace tamrix
