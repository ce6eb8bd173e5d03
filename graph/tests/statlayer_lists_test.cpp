// The statistical layer lists (kinds, exclusivity, shared scales, common
// mode), the flags the lists hand their records, the layer flag derivation,
// the ellipse axis angle and the layer helpers.

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <random>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/layer_lists.h"
#include "graph/statlayers/layer_helpers.h"
#include "matrix/views/dbl_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

// These tests set, expect and clear the thread's pending error, hence the error fixture as the
// base.
class LayerLists : public ThreadErrorFixture {};

// The scale of each histogram-family record, -1 for others.
std::vector<int32_t> scalesOf(const StatGraphLayerList& list) {
  std::vector<int32_t> scales;
  for (int32_t i = 0; i < list.count(); ++i) {
    // Records without a scale fail the cast, and their -1 keeps the result parallel to kindsOf,
    // index by index.
    const auto* h = dynamic_cast<const HistogramOptions*>(list.at(i));
    scales.push_back(h != nullptr ? h->scale : -1);
  }
  return scales;
}

std::vector<int32_t> kindsOf(const StatGraphLayerList& list) {
  std::vector<int32_t> kinds;
  for (int32_t i = 0; i < list.count(); ++i) kinds.push_back(list.at(i)->layerKind());
  return kinds;
}

// The steps of a case run in order on one list. The kinds, scales and common mode are compared
// only after the last step, so a case also shows what a later record does to earlier ones.
TEST_F(LayerLists, DistributionListAddRules) {
  struct Step {
    int32_t kind;
    const char* text;
    bool force;
    // The number of records the call adds: 1 when accepted, 0 when refused.
    int32_t added;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int32_t> kinds;
    // In "histogram then kernel" the histogram starts at scale 0, as "two histograms" shows, and
    // the kernel density added after it turns that into 1.
    std::vector<int32_t> scales;
    // In the cases below: -1 for an empty list, the kind itself for a lone record, 3 for two
    // records of one kind and 5 for a mixture.
    int32_t mode;
  };
  // Scale 0 is the default, 1 density and 2 relative frequency. Kind 1 takes over scale 1 from a
  // record of kind 2, while kind 0 ignores scale 2 of a record of kind 1 and takes it only from
  // another kind 0. A kernel density overrides even an explicit scale=relfreq: kind 3 goes from 2
  // to 1. Force lets a histogram join an empirical CDF, but does not make kind -1 valid.
  const Case cases[] = {
      {"empty", {}, {}, {}, -1},
      {"one kernel density", {{4, "", false, 1}}, {4}, {-1}, 4},
      {"histogram then kernel", {{0, "", false, 1}, {4, "", false, 1}}, {0, 4}, {1, -1}, 5},
      {"two histograms", {{0, "", false, 1}, {0, "", false, 1}}, {0, 0}, {0, 0}, 3},
      {"kernel then histogram", {{4, "", false, 1}, {0, "", false, 1}}, {4, 0}, {-1, 1}, 5},
      {"relative frequency shared", {{0, "scale=relfreq", false, 1}, {0, "", false, 1}}, {0, 0}, {2, 2}, 3},
      {"polygon takes any histogram's scale",
       {{2, "scale=dens", false, 1}, {1, "", false, 1}},
       {2, 1},
       {1, 1},
       5},
      {"histogram takes only a histogram's",
       {{1, "scale=relfreq", false, 1}, {0, "", false, 1}},
       {1, 0},
       {2, 0},
       5},
      {"kernel makes every histogram a density",
       {{0, "", false, 1}, {3, "scale=relfreq", false, 1}, {4, "", false, 1}},
       {0, 3, 4},
       {1, 1, -1},
       5},
      {"theoretical density too", {{1, "", false, 1}, {5, "dist=exp", false, 1}}, {1, 5}, {1, -1}, 5},
      {"kernel then polygon: a density",
       {{4, "", false, 1}, {1, "scale=relfreq", false, 1}},
       {4, 1},
       {-1, 1},
       5},
      {"empirical CDF refuses a histogram", {{6, "", false, 1}, {0, "", false, 0}}, {6}, {-1}, 6},
      {"forced past the empirical CDF",
       {{6, "", false, 1}, {1, "scale=relfreq", true, 1}},
       {6, 1},
       {-1, 2},
       5},
      {"empirical after a histogram",
       {{0, "", false, 1}, {7, "", false, 1}, {8, "", false, 1}},
       {0, 7, 8},
       {0, -1, -1},
       5},
      {"unknown kind", {{10, "", false, 0}, {-1, "", true, 0}}, {}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DistribLayerList list;
    for (const Step& s : c.steps)
      EXPECT_EQ(list.addLayerOfKind(s.kind, std::string(s.text), s.force), s.added);
    EXPECT_EQ(kindsOf(list), c.kinds);
    EXPECT_EQ(scalesOf(list), c.scales);
    EXPECT_EQ(list.commonLayerMode(), c.mode);
    // A refusal shows in the return value alone; even the unknown kinds leave no error pending.
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(LayerLists, ReplaceAndReset) {
  DistribLayerList list;
  ASSERT_EQ(list.addLayerOfKind(6, std::string(""), false), 1);
  EXPECT_TRUE(list.hasExclusiveLayer());
  // Replacing the lone exclusive record succeeds without force, although adding kind 0 beside it
  // would be refused.
  EXPECT_EQ(list.replaceLayer(0, 0), 1);
  EXPECT_EQ(kindsOf(list), (std::vector<int32_t>{0}));
  EXPECT_EQ(list.replaceLayer(1, 4), 0) << "out of range";
  ASSERT_EQ(list.addLayerOfKind(5, std::string(""), false), 1);
  // The list holds kinds 0 and 5. Removing index 0 and appending kind 9 gives 5, 9, so the indices
  // of later records shift down after a replacement.
  EXPECT_EQ(list.replaceLayer(0, 9), 1);
  EXPECT_EQ(kindsOf(list), (std::vector<int32_t>{5, 9})) << "the new record ends last";

  list.modeWords[0] = 2;
  // An unknown kind returns 0 but still empties the list and zeroes the first mode word; a failed
  // reset does not keep the old contents.
  EXPECT_EQ(list.resetToKind(12, false), 0);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.modeWords[0], 0);
  EXPECT_EQ(list.resetToKind(4, true), 1);
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(dynamic_cast<KernelDistOptions*>(list.at(0))->fill, 1) << "the view defaults";

  // A list constructed with a kind starts with one record of that kind.
  const QuantileLayerList quantiles(2, false);
  EXPECT_EQ(kindsOf(quantiles), (std::vector<int32_t>{2}));
}

TEST_F(LayerLists, QuantileAndScatterLists) {
  QuantileLayerList q;
  EXPECT_EQ(q.addLayerOfKind(0, std::string("dist=exp"), false), 1);
  EXPECT_EQ(q.addLayerOfKind(0, std::string(""), false), 1) << "theoretical layers stack";
  // Two records of the same kind give mode 3, as two histograms do in a distribution list.
  EXPECT_EQ(q.commonLayerMode(), 3);
  QuantileLayerList symmetry(1, false);
  EXPECT_TRUE(symmetry.isSingleKindQuantileList());
  // A symmetry record accepts a theoretical one beside it only by force, and the mixed list then
  // has mode 5.
  EXPECT_EQ(symmetry.addLayerOfKind(0, std::string(""), false), 0);
  EXPECT_EQ(symmetry.addLayerOfKind(0, std::string(""), true), 1);
  EXPECT_EQ(symmetry.commonLayerMode(), 5);
  // Force overrides exclusivity, not the range of kinds: quantile lists take 0 to 2, scatter lists
  // 0 to 4.
  EXPECT_EQ(q.addLayerOfKind(3, std::string(""), true), 0);

  ScatplotLayerList s;
  EXPECT_EQ(s.addLayerOfKind(5, std::string(""), false), 0);
  for (int32_t kind = 0; kind <= 4; ++kind) EXPECT_EQ(s.addLayerOfKind(kind, std::string(""), false), 1);
  EXPECT_EQ(kindsOf(s), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The class code sits in the upper 32 bits. The int64_t operand matters, because shifting a
  // 32-bit int by 32 is undefined.
  EXPECT_EQ(s.kind(), int64_t{0x10000} << 32);
  EXPECT_EQ(DistribLayerList().kind(), int64_t{0x20000} << 32);
  EXPECT_EQ(q.kind(), int64_t{0x30000} << 32);
}

TEST_F(LayerLists, AssignClonesAndKeepsTheCallersError) {
  DistribLayerList source;
  ASSERT_EQ(source.addLayerOfKind(0, std::string("scale=dens,lgnd=det"), false), 1);
  ASSERT_EQ(source.addLayerOfKind(5, std::string("dist=gamma,p1=2"), false), 1);
  source.modeWords[0] = 2;
  source.modeWords[1] = 7;
  // Unlike the first two mode words, the third is not carried over: this 9 reads as 0 after both
  // assign and clone.
  source.modeWords[2] = 9;
  DistribLayerList target;
  // The target starts with a record of its own, which the assignment has to replace rather than
  // extend.
  ASSERT_EQ(target.addLayerOfKind(4, std::string(""), false), 1);
  // An error already pending must neither stop the copying nor be lost through it, so it is set
  // just before assign and looked for just after.
  threadErrorSet(65);
  target.assign(source);
  EXPECT_THAT(0, HasPendingError(65));
  threadErrorClear();
  EXPECT_EQ(kindsOf(target), (std::vector<int32_t>{0, 5}));
  // Distinct addresses show that the records were cloned; changing one list then leaves the
  // records of the other alone.
  EXPECT_NE(target.at(0), source.at(0));
  EXPECT_EQ(target.at(0)->legendStyle, 3);
  EXPECT_EQ(dynamic_cast<TheoryDistOptions*>(target.at(1))->parameters[0], 2.0);
  EXPECT_EQ(target.modeWords[1], 7);
  EXPECT_EQ(target.modeWords[2], 0);
  // Self-assignment has to keep both records; emptying the target before reading the source would
  // lose them.
  target.assign(target);
  EXPECT_EQ(target.count(), 2);

  // clone returns a raw pointer that the caller owns.
  std::unique_ptr<GrCreateOpt> copy(source.clone());
  auto* list = dynamic_cast<DistribLayerList*>(copy.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->modeWords[0], 2);
  EXPECT_EQ(list->modeWords[2], 0);
}

TEST_F(LayerLists, ValidateAllNamesTheFirstFailure) {
  ScatplotLayerList list;
  ASSERT_EQ(list.addLayerOfKind(1, std::string(""), false), 1);
  ASSERT_EQ(list.addLayerOfKind(2, std::string(""), false), 1);
  ASSERT_EQ(list.addLayerOfKind(2, std::string(""), false), 1);
  int32_t failed = -1;
  EXPECT_EQ(list.validateAll(1, &failed), 1);
  // On success the index is left untouched, so the caller's initial -1 remains.
  EXPECT_EQ(failed, -1);
  // Two records are given unusual spans, and the index reported is the lower one, 1, counted from
  // 0 in the whole list.
  dynamic_cast<LocalRegOptions*>(list.at(1))->span = 1.5;
  dynamic_cast<LocalRegOptions*>(list.at(2))->span = 0;
  EXPECT_EQ(list.validateAll(1, &failed), 0);
  EXPECT_EQ(failed, 1);
  EXPECT_THAT(0, HasPendingError(errorcode::kInvalidSpecification));
  EXPECT_EQ(list.validateAll(1, &failed), 0) << "nothing while an error is pending";
}

TEST_F(LayerLists, LegendLayerCounts) {
  DistribLayerList list;
  // The three records carry the default legend, none and the short one.
  for (const char* text : {"", "lgnd=none", "lgnd=short"})
    ASSERT_EQ(list.addLayerOfKind(0, std::string(text), true), 1);
  // With true two of the three records count, with false only one.
  EXPECT_EQ(list.countLegendLayers(true), 2);
  EXPECT_EQ(list.countLegendLayers(false), 1);
  // The value 3 in the first mode word makes all three records count, including the one with
  // lgnd=none.
  list.modeWords[0] = 3;
  EXPECT_EQ(list.countLegendLayers(false), 3);
  EXPECT_TRUE(list.mixesFilledAndLines() == false);
  // Histograms of kind 0 are filled and a kernel density without the fill option is a line, so
  // this record turns the list into a mixture.
  ASSERT_EQ(list.addLayerOfKind(4, std::string(""), true), 1);
  EXPECT_TRUE(list.mixesFilledAndLines());
}

// A record that keeps what the list hands it, and fails as a layer
// computation may.
class RecordingLayer : public KernelDistOptions {
 public:
  struct Call {
    uint32_t flags;
    // The value of the counter on entry, copied because the argument is a reference that may
    // change later.
    int32_t lineCounter;
    int32_t sourceType;
    double upperRight;
  };
  // Only a reference to the vector is kept, so it has to outlive the list owning the record. The
  // tests therefore declare the vector before the list.
  explicit RecordingLayer(std::vector<Call>& calls) : calls_(calls) {}
  GraphLayer* addToGraph(Graph&, int32_t& lineCounter, int32_t&, object* source, vsample*, int32_t, int32_t,
                         uint32_t flags, const LayerStyle*) override {
    Call call{flags, lineCounter, source != nullptr ? source->typeCode() : 0, NA};
    // The element in row 0, column 1 tells a full matrix from other sources; for those it stays
    // NA. The matrix needs at least two columns.
    if (auto* m = dynamic_cast<Matrix*>(source)) call.upperRight = *m->elementAt(0, 1);
    calls_.push_back(call);
    // Leaves an error pending and returns no layer, so that the tests can see whether the list
    // goes on to the next record and clears the error.
    threadErrorSet(71);
    return nullptr;
  }

 private:
  std::vector<Call>& calls_;
};

TEST_F(LayerLists, LegendRequestAndLayoutBecomeFlags) {
  struct Case {
    int32_t legend, layout, records;
    // The flags that follow from legend and layout alone; the bits for the position in the list
    // are added in the checks. With layout 1, legend 2 gives 0x1, 3 gives 0x9 and 4 gives 0x3.
    uint32_t first;
  };
  const Case cases[] = {
      {0, 0, 1, 0x182}, {4, 1, 2, 0x3},  {2, 1, 1, 0x1},   {3, 1, 1, 0x9},
      {5, 1, 1, 0x0},   {1, 2, 1, 0x20}, {1, 3, 1, 0x1C0}, {1, 5, 1, 0x100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "legend " << c.legend << " layout " << c.layout);
    std::vector<RecordingLayer::Call> calls;
    DistribLayerList list;
    for (int32_t i = 0; i < c.records; ++i) list.append(std::make_unique<RecordingLayer>(calls));
    Graph graph(0x10, 0, nullptr, nullptr);
    int32_t line = 0;
    int32_t fill = 0;
    (void)list.addToGraph(graph, line, fill, nullptr, nullptr, 0, -1, c.legend, c.layout, nullptr, 0);
    ASSERT_EQ(calls.size(), static_cast<size_t>(c.records)) << "a failing record does not stop the others";
    // 0x4000 marks the first record and 0x8000 the last, so a single record has both. For legend 4
    // with two records the first gets 0x4003 and the last 0x8003.
    EXPECT_EQ(calls.front().flags, c.first | 0x4000 | (c.records == 1 ? 0x8000 : 0));
    if (c.records > 1) {
      EXPECT_EQ(calls.back().flags, c.first | 0x8000);
    }
    // Each record left error 71 behind, so a zero here shows that the list cleared it.
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
}

TEST_F(LayerLists, GraphEntryPointsAskForTheLegendByMembership) {
  std::vector<RecordingLayer::Call> calls;
  DistribLayerList list;
  list.append(std::make_unique<RecordingLayer>(calls));
  // Kind 0 is filled by default and the recording layer is not, which makes the list a mixture of
  // fills and lines.
  auto filled = std::make_unique<HistogramOptions>(0, nullptr);
  list.append(std::move(filled));

  Graph top(0x10, 0, nullptr, nullptr);
  // Packed storage: the three elements are the first diagonal element, the one off the diagonal
  // and the second diagonal element. The 5 must therefore turn up at row 0, column 1 of the full
  // matrix.
  TriangularMatrix symmetric(2);
  symmetric.elements()[0] = 1;
  symmetric.elements()[1] = 5;
  symmetric.elements()[2] = 2;
  GraphLayer* last = top.buildDistributionLayers(&symmetric, nullptr, &list, 0);
  ASSERT_NE(last, nullptr) << "the histogram's layer is the last one made";
  EXPECT_EQ(top.layerCount(), 2) << "one histogram per column of the full matrix";
  EXPECT_EQ(currentThreadErrorCode(), 0) << "the errors the layers leave are cleared";
  ASSERT_EQ(calls.size(), 1u);
  // 0x9 is what legend 3 gives in the test above. Only 0x4000 joins it, because the histogram is
  // the last record.
  EXPECT_EQ(calls[0].flags, 0x9u | 0x4000);
  EXPECT_EQ(calls[0].lineCounter, 1) << "filled and unfilled records start the line styles at 1";
  EXPECT_EQ(calls[0].sourceType, 41) << "a symmetric matrix is handed on as the full matrix";
  EXPECT_EQ(calls[0].upperRight, 5.0);

  Graph multiple(0x10, 0, nullptr, nullptr);
  // The parent is passed to the constructor and the child is also added to it; the second half of
  // the test needs a graph that is a member of another.
  auto* member = new Graph(0x10, 0, &multiple, nullptr);
  multiple.addChild(member);
  QuantileLayerList quantiles;
  quantiles.append(std::make_unique<RecordingLayer>(calls));
  (void)member->buildQuantileLayers(nullptr, nullptr, &quantiles, 0);
  ASSERT_EQ(calls.size(), 2u);
  // A member gets 0x1, the value of legend 2, where the top graph got 0x9. 0xC000 marks a record
  // that is both first and last.
  EXPECT_EQ(calls[1].flags, 0x1u | 0xC000);
  EXPECT_EQ(top.buildQuantileLayers(nullptr, nullptr, nullptr, 0), nullptr) << "no list: an empty one";
}

// Each row gives the flags a layer starts with, the arguments that modify them and the complete
// resulting word, so a bit set or cleared by mistake fails too.
TEST(LayerFlags, DerivationCases) {
  struct Case {
    const char* what;
    uint32_t f;
    // An axis of -1 means none: passing axis 0 adds 0x800000. In d, 1 removes the legend bit 0x1,
    // 2 adds it but drops 0x8, and 3 adds 0x9 for a single graph and 0x1 for a member.
    int32_t member, n, axis, d, pairLabels, yLabel;
    uint32_t expected;
  };
  // Three columns with the y label add 0x2014 to 0xC000, giving 0xE014; with pair labels they add
  // 0x1014, giving 0xD014. In the second row bit 0x1000000 keeps the legend bit although d is 1.
  const Case cases[] = {
      {"legend none drops the legend bit", 0xC001, 0, 1, -1, 1, 1, 0, 0xC000},
      {"the override keeps it", 0x100C001, 0, 1, -1, 1, 1, 0, 0x100C001},
      {"detailed legend of a single graph", 0xC000, 0, 1, -1, 3, 1, 0, 0xC009},
      {"detailed legend of a member", 0xC000, 1, 1, -1, 3, 1, 0, 0xC001},
      {"a record not alone in its list", 0x4000, 0, 1, -1, 0, 1, 0, 0x6000},
      {"three columns with the y label", 0xC000, 0, 3, -1, 0, 0, 1, 0xE014},
      {"three columns with pair labels", 0xC000, 0, 3, -1, 0, 1, 0, 0xD014},
      {"an axis argument", 0xC000, 0, 1, 0, 0, 1, 0, 0x80C000},
      {"short text with pair labels", 0xC002, 0, 2, -1, 0, 1, 0, 0xD007},
      {"style and shared band", 0xC140, 0, 1, -1, 0, 1, 0, 0x50C140},
      {"short legend mode clears detail", 0x4008, 0, 1, -1, 2, 1, 0, 0x6001},
      {"first of a list with the shared style layout", 0x4020, 0, 1, -1, 0, 1, 0, 0x106020},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(deriveLayerFlags(c.f, c.member, c.n, c.axis, c.d, c.pairLabels, c.yLabel), c.expected);
  }
  // With an error pending the result is 0 whatever the arguments. No fixture cleans up after this
  // test, so it clears the error itself, or later tests on the thread would inherit it.
  threadErrorSet(65);
  EXPECT_EQ(deriveLayerFlags(0xC001, 0, 1, -1, 0, 1, 0), 0u);
  threadErrorClear();
}

// The main axis of [[a, b], [b, c]] lies at half the angle of (a - c, 2b): a
// closed form independent of the eigenvector construction.
TEST(EllipseAxis, AngleAgainstTheClosedFormOfTheMainEigenvector) {
  // The fixed seed repeats the same matrices on each run of a build, so a failure can be
  // reproduced.
  std::mt19937 generator(20261219);
  std::uniform_real_distribution<double> diagonal(-1.0, 3.0);
  std::uniform_real_distribution<double> offDiagonal(-2.0, 2.0);
  int32_t positive = 0;
  for (int32_t i = 0; i < 2000; ++i) {
    const double a = diagonal(generator);
    const double b = offDiagonal(generator);
    const double c = diagonal(generator);
    const double trace = a + c;
    // The larger root of the characteristic polynomial, from the trace and the determinant a * c -
    // b * b.
    const double largest = trace / 2 + std::sqrt(trace * trace / 4 - (a * c - b * b));
    const double angle = principalAxisAngle(a, b, c);
    // Without a positive eigenvalue there is no axis to draw and the angle is NA. The negated form
    // also sends a NaN into this branch.
    if (!(largest > 0)) {
      EXPECT_TRUE(isNA(angle)) << a << " " << b << " " << c;
      continue;
    }
    ++positive;
    const double expected = 0.5 * std::atan2(2 * b, a - c);
    // Axes are lines: compare modulo pi.
    double difference = std::fmod(-angle - expected, std::numbers::pi);
    // fmod keeps the sign and stays within pi, so one correction brings the difference into half a
    // turn around 0: 3.1 becomes about -0.04. The angle was negated first, as the function returns
    // the opposite sign to the closed form.
    if (difference > std::numbers::pi / 2) difference -= std::numbers::pi;
    if (difference < -std::numbers::pi / 2) difference += std::numbers::pi;
    EXPECT_NEAR(difference, 0.0, 1e-9) << a << " " << b << " " << c;
  }
  // Guards against a loop that passes by skipping nearly all of its matrices.
  EXPECT_GT(positive, 1000);
  EXPECT_EQ(std::abs(principalAxisAngle(1, 0, 1)), 0.0);
  EXPECT_TRUE(isNA(principalAxisAngle(0, 0, 0)));
  EXPECT_TRUE(isNA(principalAxisAngle(-1, 0, -2)));
  EXPECT_TRUE(isNA(principalAxisAngle(NA, 0, 1)));
  // With the larger variance second, the axis is a quarter turn away, and the opposite sign makes
  // it negative.
  EXPECT_NEAR(principalAxisAngle(1, 0, 4), -std::numbers::pi / 2, 1e-15);
}

TEST(LayerHelpers, StyleHandOffAndColumnViews) {
  GrLineStyle style;
  style.lineColour = 0x112233;
  style.fillColour = 0x445566;
  style.linePattern = 3;
  style.symbol = 7;
  style.symbolSize = 4;
  style.lineWidth = 9;
  style.fillGray = 2;
  style.fillHatch = 5;
  LayerStyle handOff;
  EXPECT_EQ(handOff.lineColour, LayerStyle::kUnsetColour);
  handOff.fromLineStyle(style);
  LayerStyle lineOnly;
  // Starts unset, so whatever the partial copy does not touch still reads as unset below.
  lineOnly.copyLinePart(handOff);
  EXPECT_EQ(lineOnly.lineColour, 0x112233u);
  EXPECT_EQ(lineOnly.width, 9);
  EXPECT_EQ(lineOnly.fillColour, LayerStyle::kUnsetColour);
  LayerStyle fillOnly;
  fillOnly.copyFillPart(handOff);
  EXPECT_EQ(fillOnly.fillHatch, 5);
  EXPECT_EQ(fillOnly.pattern, LayerStyle::kUnsetByte);
  GrLineStyle target;
  fillOnly.fillToStyle(target);
  EXPECT_EQ(target.fillColour, 0x445566u);
  EXPECT_EQ(target.lineColour, 0u) << "the fill part leaves the line part alone";
  lineOnly.lineToStyle(target);
  // The symbol and its size travel with the line part, not with the fill part.
  EXPECT_EQ(target.symbol, 7);
  EXPECT_EQ(target.symbolSize, 4);

  double columns[3][5] = {{0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}};
  ColumnList source(5, 3);
  for (int32_t k = 0; k < 3; ++k) source.columns[k] = columns[k];
  // Takes columns 2 and 0, in that order, from row 1 on. Four of the five rows remain; the first
  // value is 21 and the last of the second column is 4.
  const ColumnList pair = pairView(source, 2, 0, 1);
  ASSERT_EQ(pair.count, 2);
  EXPECT_EQ(pair.row, 4);
  EXPECT_EQ(pair.columns[0][0], 21);
  EXPECT_EQ(pair.columns[1][3], 4);
  // Skipping two of five rows leaves three, beginning at 12.
  const ColumnList tail = offsetView(DblVector::overData(columns[1], 5), 2);
  ASSERT_EQ(tail.count, 1);
  EXPECT_EQ(tail.row, 3);
  EXPECT_EQ(tail.columns[0][0], 12);
}

}  // namespace
}  // namespace tamrix
