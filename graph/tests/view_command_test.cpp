/*
 * Feeds view codes, option words and element lists to parseGraphViewCommand and checks the type
 * and sub-kind words it returns. What the parse leaves behind is read from two places: the
 * attributes of the matrix it was given, and the layer list behind currentQuantileLayers(). Errors
 * arrive through the thread error state, so a table that provokes them has to clear that state
 * between cases. parseFactorSpec and contractionCodeOf are also called directly, to reach limits
 * that are awkward to set up through a whole command.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/build/view_command.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/layer_lists.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class GraphViewCommand : public testing::ThreadErrorFixture {};

std::unique_ptr<Matrix> columns(int32_t n) {
  std::vector<std::vector<double>> c(static_cast<size_t>(n), std::vector<double>{1, 2, 3, 4});
  return testing::matrixOfColumns(c);
}

// Builds a fresh n-column matrix for the call and returns just the type words. Results stored on
// the matrix can be read afterwards only if the caller passes keep, which takes over ownership;
// otherwise the matrix is destroyed on return.
GraphTypeWords parse(int32_t code, int32_t n, std::vector<std::string> opts, const char* elements,
                     std::unique_ptr<Matrix>* keep = nullptr) {
  std::vector<vstring> options;
  for (const std::string& o : opts) options.emplace_back(o.c_str());
  auto object = columns(n);
  const GraphTypeWords w = parseGraphViewCommand(code, options, vstring(elements), *object);
  if (keep != nullptr) *keep = std::move(object);
  return w;
}

TEST_F(GraphViewCommand, TypeWordsOfTheViewCodes) {
  struct Case {
    const char* what;
    int32_t code;
    int32_t series;
    std::vector<std::string> options;
    const char* elements;
    uint32_t type;
    uint32_t subKind;
    int32_t error;
  };
  // Type and sub-kind have to be read together. BAR L goes from 0x20 to 0x1020 when a second
  // series appears, but adding M brings the type back to 0x20 and puts 0x10 in the sub-kind
  // instead. Cases that expect an error also expect both words to be 0, while code 90 gives zeros
  // without an error.
  const Case cases[] = {
      {"BAR L, one series", 71, 1, {"L"}, "", 0x20, 0, 0},
      {"BAR L, two series", 71, 2, {"L"}, "", 0x1020, 0, 0},
      {"BAR L M", 71, 2, {"L", "M"}, "", 0x20, 0x10, 0},
      {"LINE S, one series", 70, 1, {"S"}, "", 0x10, 0, 0},
      {"LINE S, two series", 70, 2, {"S"}, "", 0x2010, 0, 0},
      {"LINE M S", 70, 2, {"M", "S"}, "", 0x10, 0x10, 0},
      {"SCATMAT, one series", 87, 1, {}, "", 0, 0, 1767},
      {"SCATMAT, two series", 87, 2, {}, "", 0x20001, 0, 0},
      {"SCATMAT, three series", 87, 3, {}, "", 0x20001, 0x110, 0},
      {"SCATMAT L", 87, 3, {"L"}, "", 0x20001, 0x210, 0},
      {"SCATPAIR, three series", 78, 3, {}, "", 0x20001, 0, 0},
      {"SCATPAIR, four series", 78, 4, {}, "", 0x20020001, 0, 0},
      {"SCAT MULT=M on three", 77, 3, {"MULT=M"}, "", 0x20001, 0x110, 0},
      {"SCAT, one series", 77, 1, {}, "", 0, 0, 1767},
      {"XYBAR on two", 81, 2, {}, "", 0, 0, 1767},
      {"DISTPLOT S on three", 83, 3, {"S"}, "", 0, 0x420000, 0},
      {"BOXPLOT ROTATE", 86, 2, {"ROTATE"}, "", 0x500000, 0x800000, 0},
      {"LINE CONTRACT=AVG", 70, 1, {"CONTRACT=AVG"}, "", 0, 0, 1775},
      {"LINE DATA=MEDIAN", 70, 1, {"DATA=MEDIAN"}, "", 0x10, 0x40000, 0},
      {"LINE AB=KERNEL", 70, 1, {"AB=KERNEL"}, "", 0x10, 0x300000, 0},
      {"DISTPLOT bad element", 83, 1, {}, "HIST NOSUCH", 0, 0, 1768},
      {"code outside the table", 90, 1, {}, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GraphTypeWords w = parse(c.code, c.series, c.options, c.elements);
    EXPECT_EQ(w.type, c.type);
    EXPECT_EQ(w.subKind, c.subKind);
    // The code is read only while an error is pending, so 0 stands for no error in the table.
    EXPECT_EQ(threadErrorPending() ? currentThreadErrorCode() : 0, c.error);
    // Without this, an error raised by one case would still be pending when the next case is
    // checked.
    threadErrorClear();
  }
}

TEST_F(GraphViewCommand, ContractionCodesAndQuantiles) {
  std::unique_ptr<Matrix> object;
  (void)parse(70, 1, {"CONTRACT=QUANT(1.5)"}, "", &object);
  auto* a = dynamic_cast<GrAttributes*>(object->graphAttributes());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->contraction, 10);
  EXPECT_EQ(a->contractionQuantile, 500);  // the 0.05 quantile stays

  (void)parse(70, 1, {"contract=quantile(.9)"}, "", &object);
  // The second parse replaced the matrix held by object, so the attributes must be fetched again;
  // the earlier pointer belongs to the previous matrix.
  a = dynamic_cast<GrAttributes*>(object->graphAttributes());
  EXPECT_EQ(a->contraction, 10);
  // The quantile is kept as an integer in ten-thousandths: .9 becomes 9000, just as 0.05 is 500
  // above.
  EXPECT_EQ(a->contractionQuantile, 9000);

  double q = 0.05;
  // Called directly, the lookup is case-sensitive: "mean" gives -1 like the unknown word AVG,
  // although the command itself accepted a lower-case option above.
  const std::pair<const char*, int32_t> words[] = {{"MEAN", 0}, {"MED", 1}, {"SUMSQ", 5}, {"KURTOSIS", 9},
                                                   {"UNIQUE", 15}, {"NONE", 16}, {"AVG", -1}, {"mean", -1}};
  for (const auto& [word, code] : words) EXPECT_EQ(contractionCodeOf(vstring(word), q), code) << word;
}

TEST_F(GraphViewCommand, QuantileElementOrders) {
  struct Case {
    const char* elements;
    int32_t series;
    std::vector<int32_t> kinds;
  };
  // The kinds are listed in layer order. The same word can give different layers by series count:
  // EMPIRICAL alone yields kind 0 with one series and kind 2 with two.
  const Case cases[] = {
      {"EMPIRICAL", 1, {0}},              // nothing added: the default theoretical layer
      {"SYMMETRY THEORY", 1, {1}},        // theory after symmetry is skipped
      {"THEORY THEORY", 1, {0, 0}},
      {"EMPIRICAL", 2, {2}},
      {"THEORY EMPIRICAL", 2, {0}},       // empirical only as the first element
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    (void)parse(84, c.series, {}, c.elements);
    ASSERT_FALSE(threadErrorPending());
    // The list is read after the matrix of the parse is gone, so it has to be held apart from that
    // matrix.
    const QuantileLayerList& list = currentQuantileLayers();
    // Stops the test on a wrong count, since the loop below indexes kinds by the list's own
    // length.
    ASSERT_EQ(list.count(), static_cast<int32_t>(c.kinds.size()));
    for (int32_t i = 0; i < list.count(); ++i) EXPECT_EQ(list.at(i)->layerKind(), c.kinds[static_cast<size_t>(i)]);
  }
}

TEST_F(GraphViewCommand, CategoricalFactors) {
  std::unique_ptr<Matrix> object;
  const GraphTypeWords w = parse(71, 2, {}, "WITHIN(A) WITHIN(B, BINCOUNT=1, INCTOT)", &object);
  EXPECT_EQ(w.subKind & 0x80000, 0x80000u);
  auto* a = dynamic_cast<GrAttributes*>(object->graphAttributes());
  auto* by = dynamic_cast<ByCreateOpt*>(a->byOptions());
  ASSERT_NE(by, nullptr);
  // No ACROSS was written, yet one is counted: the two series bring in @SERIES as a factor of
  // their own. It takes index 0, which moves A and B to 1 and 2.
  EXPECT_EQ(by->acrossCount, 1);
  EXPECT_EQ(by->withinCount, 2);
  EXPECT_EQ(by->names[0].view(), "@SERIES");
  EXPECT_EQ(by->flags[0], kFactorOwnScales);
  EXPECT_EQ(by->names[1].view(), "A");
  EXPECT_EQ(by->names[2].view(), "B");
  // BINCOUNT=1 lies below the smallest count and is raised to 2.
  EXPECT_EQ(by->binCounts[2], 2);
  EXPECT_NE(by->flags[2] & 0x400, 0u);

  // Bin counts: a digit string, clamped to the byte's 2..255; anything else keeps 5.
  const std::pair<const char*, int32_t> counts[] = {{"BINCOUNT=300", 255}, {"BINCOUNT=X", 5}, {"BINCOUNT=7", 7}};
  for (const auto& [option, expected] : counts) {
    SCOPED_TRACE(option);
    // Options, placed and slot start afresh for each string, so the factor lands at index 0
    // whatever ran before.
    ByCreateOpt options;
    bool placed = false;
    int32_t slot = 0;
    const std::string element = std::string("WITHIN(F, ") + option + ")";
    EXPECT_EQ(parseFactorSpec(vstring(element.c_str()), placed, slot, options, false), 1);
    EXPECT_EQ(options.binCounts[0], expected);
  }

  // From here on the calls share one set of options, placed and slot, so their order matters. The
  // empty WITHIN() is refused, seven factors then fit, and an eighth is refused while the last
  // argument is true. With false, @SERIES takes the place held back for it, and a repeat is
  // refused.
  ByCreateOpt options;
  bool placed = false;
  int32_t slot = 0;
  EXPECT_EQ(parseFactorSpec(vstring("WITHIN()"), placed, slot, options, false), 0);
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(parseFactorSpec(vstring("ACROSS(F)"), placed, slot, options, true), 1);
  EXPECT_EQ(parseFactorSpec(vstring("ACROSS(G)"), placed, slot, options, true), 0) << "a slot stays for @SERIES";
  EXPECT_EQ(parseFactorSpec(vstring("WITHIN(@SERIES)"), placed, slot, options, false), 1);
  EXPECT_EQ(parseFactorSpec(vstring("WITHIN(@SERIES)"), placed, slot, options, false), 0);
}

}  // namespace
}  // namespace tamrix
