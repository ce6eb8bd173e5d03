// The option records of statistical layers: their defaults, the equality
// that decides whether a record is at its defaults, their curve counts and
// names, and their stored records.

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>

#include "data/matrix/vector.h"
#include "graph/model/graph.h"
#include "graph/smoothing/global_reg_options.h"
#include "graph/smoothing/layer_options.h"
#include "graph/smoothing/regression_line_spec.h"
#include "graph/tests/graph_fixtures.h"
#include "matrix/views/column_list.h"
#include "matrix/views/int_vector.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

using testing::Options;

// Unknown codes and failed validation leave errors pending on the thread, which the tests check
// and clear.
class LayerOptionRecords : public ThreadErrorFixture {};

TEST_F(LayerOptionRecords, HistogramDefaultsByType) {
  const HistogramOptions edge(2, nullptr);
  EXPECT_EQ(edge.fill, 0);
  EXPECT_EQ(edge.anchor, 0);
  EXPECT_EQ(edge.binRule, 0);
  EXPECT_EQ(edge.shifts, 25);
  EXPECT_EQ(edge.scale, 0);
  EXPECT_TRUE(isNA(edge.binWidth));
  EXPECT_EQ(edge.layerKind(), 2);
  // The default fill depends on the type: on for 0, off for 2.
  EXPECT_EQ(HistogramOptions(0, nullptr).fill, 1);

  const HistogramOptions ash(3, Options("nshifts=40,binw=0.5,scale=dens").list());
  EXPECT_EQ(ash.shifts, 40);
  // Giving a bin width in the text also switches the bin rule, from the default 0 to 5.
  EXPECT_EQ(ash.binRule, 5);
  EXPECT_EQ(ash.binWidth, 0.5);
  EXPECT_EQ(ash.scale, 1);
  EXPECT_EQ(ash.scaleCode(), 1);
}

TEST_F(LayerOptionRecords, UnknownTypeOrKindCodeIsAnInternalError) {
  (void)HistogramOptions(4, nullptr);
  EXPECT_THAT(0, HasPendingError(errorcode::kInternal));
  // Cleared between the two constructions, so that the second check cannot be met by the error of
  // the first.
  threadErrorClear();
  (void)EmpiricalDistOptions(10, nullptr);
  EXPECT_THAT(0, HasPendingError(errorcode::kInternal));
  threadErrorClear();
  const EmpiricalDistOptions survivor(7, Options("noci,q=b").list());
  // The record counts its kinds from 0 while the layer kinds of this family start at 6: layer kind
  // 7 is stored as 1, and layerKind adds the 6 back.
  EXPECT_EQ(survivor.kind, 1);
  EXPECT_EQ(survivor.layerKind(), 7);
  EXPECT_EQ(survivor.confidenceBands, 0);
  EXPECT_EQ(survivor.quantileMethod, 3);
  EXPECT_EQ(EmpiricalDistOptions(9, nullptr).scaleCode(), 4);
}

TEST_F(LayerOptionRecords, ConstructionFromOptionsTakesTheSpecification) {
  // The letter b occurs twice with different meanings: b=0.4 sets the bandwidth, and a bare b asks
  // for the bracketed estimates.
  const KernelDistOptions density(Options("k=n,b=0.4,b,x,fill,lgnd=det").list());
  EXPECT_EQ(density.kernelSettings.kernel, 5);
  EXPECT_EQ(density.kernelSettings.bandwidth, 0.4);
  EXPECT_EQ(density.kernelSettings.bracketed, 1);
  EXPECT_EQ(density.kernelSettings.linearBinning, 0);
  EXPECT_EQ(density.fill, 1);
  EXPECT_EQ(density.legendStyle, 3);

  const TheoryDistOptions weibull(TheoryDistTransfer(Options("dist=weibull,p2=1.5,c=1,m=40").list()));
  EXPECT_EQ(weibull.distribution, 8);
  EXPECT_TRUE(isNA(weibull.parameters[0])) << "an empty parameter is estimated";
  EXPECT_EQ(weibull.parameters[1], 1.5);
  // The number in the text is not stored as it stands: c=1 arrives as 0.2.
  EXPECT_EQ(weibull.estimation.convergence, 0.2);
  EXPECT_EQ(weibull.estimation.maxIterations, 40);

  // In this record b is the span of the fit, not a kernel bandwidth, and the bare x and u switch
  // options off.
  const LocalRegOptions fit(Options("b=0.5,d=2,x,m=3,s,u").list());
  EXPECT_EQ(fit.span, 0.5);
  EXPECT_EQ(fit.degree, 2);
  EXPECT_EQ(fit.clevelandEvaluation, 0);
  EXPECT_EQ(fit.evalPoints, 0);
  EXPECT_EQ(fit.robustIterations, 3);
  EXPECT_EQ(fit.symmetricNeighbours, 1);
  EXPECT_EQ(fit.localWeighting, 0);

  ScatCellipseOptions ellipse;
  ellipse.setFromText("size=0.5 0.9,c");
  // The sizes in the text replace the default level 0.95 instead of joining it, and each level
  // becomes one element.
  EXPECT_EQ(ellipse.levels, (std::vector<double>{0.5, 0.9}));
  EXPECT_EQ(ellipse.cFlag, 1);
  EXPECT_EQ(ellipse.elementCount(), 2);
}

TEST_F(LayerOptionRecords, EllipseSizesFromAVectorObject) {
  // The vector is looked up by name, so a workfile has to exist before it is created and for as
  // long as the specification is evaluated.
  const testing::CreatedWorkfile page(testing::undatedOf(10));
  Vector* v = Vector::constructNamed(vstring("LV"), 2, true, true, true, true);
  ASSERT_NE(v, nullptr);
  v->elements()[0] = 0.8;
  v->elements()[1] = 0.99;
  // The text names the vector in lower case and still finds LV.
  EllipseSpec spec(Options("size=lv").list());
  EXPECT_EQ(spec.sizes(), (std::vector<double>{0.8, 0.99}));
  EXPECT_EQ(spec.validate(1), 0) << "validation takes plain numbers only";
  threadErrorClear();
  spec.sizesText = "nosuchobject";
  // An unknown name yields one missing size, not an empty list, and leaves no error, so a caller
  // has to test for NA.
  EXPECT_EQ(spec.sizes().size(), 1u);
  EXPECT_TRUE(isNA(spec.sizes().front()));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

// isDefault looks at selected fields only. Several cases change a field and still expect true: the
// legend style, the fit method, the histogram shifts, the quantile method of a symmetry record and
// the distribution of a theoretical Q-Q record.
TEST_F(LayerOptionRecords, IsDefaultComparesTheClassFields) {
  struct Case {
    const char* what;
    // A function rather than a finished record, so the table can hold different classes and each
    // case builds its own.
    std::function<std::unique_ptr<StatGraphLayerOptions>()> make;
    bool isDefault;
  };
  const Case cases[] = {
      {"kernel fit of degree 3",
       [] {
         auto r = std::make_unique<KernelRegOptions>();
         r->fitMethod = 3;
         return r;
       },
       true},
      {"kernel fit with a bandwidth",
       [] { return std::make_unique<KernelRegOptions>(Options("b=0.3").list()); }, false},
      {"orthogonal regression",
       [] {
         auto r = std::make_unique<OrthRegOptions>();
         r->legendStyle = 3;
         return r;
       },
       true},
      {"histogram with another axis title and shifts",
       [] {
         auto r = std::make_unique<HistogramOptions>(1, nullptr);
         r->histOptionA = 2;
         r->shifts = 9;
         r->rightClosed = 1;
         return r;
       },
       true},
      {"histogram in density",
       [] { return std::make_unique<HistogramOptions>(0, Options("scale=dens").list()); }, false},
      {"kernel density with its legend",
       [] { return std::make_unique<KernelDistOptions>(Options("lgnd=none").list()); }, true},
      {"filled kernel density", [] { return std::make_unique<KernelDistOptions>(Options("fill").list()); },
       false},
      {"theoretical with a parameter",
       [] { return std::make_unique<TheoryDistOptions>(TheoryDistTransfer(Options("p1=1").list())); }, false},
      {"empirical with another level",
       [] {
         auto r = std::make_unique<EmpiricalDistOptions>(8, nullptr);
         r->confidenceLevel = 0.9;
         return r;
       },
       false},
      {"theoretical Q-Q of another distribution",
       [] { return std::make_unique<QuantileTheoryOptions>(Options("dist=chisq").list()); }, true},
      {"empirical Q-Q without line",
       [] { return std::make_unique<QuantileEmpiricalOptions>(Options("noline").list()); }, false},
      {"symmetry of another method",
       [] {
         auto r = std::make_unique<QuantileSymmetryOptions>();
         r->quantileMethod = 4;
         return r;
       },
       true},
      {"nearest neighbour of another span",
       [] { return std::make_unique<LocalRegOptions>(Options("b=0.5").list()); }, false},
      {"two ellipses", [] { return std::make_unique<ScatCellipseOptions>(Options("size=0.5 0.95").list()); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = c.make();
    EXPECT_EQ(record->isDefault(), c.isDefault);
    // A clone that dropped a field would fall back to its default and could answer differently
    // from the record it came from.
    EXPECT_EQ(record->clone()->isDefault(), c.isDefault);
  }
}

TEST_F(LayerOptionRecords, CurveCountsFollowTheFlagWord) {
  // The two bits of the flag word that reduce the number of separate styles a record asks for.
  constexpr uint32_t kSharedStyle = 0x200000;
  constexpr uint32_t kSharedBand = 0x400000;
  // Bracketing draws three curves, the estimate and one on each side. With a shared style they
  // need a single one.
  KernelDistOptions density(Options("b").list());
  EXPECT_EQ(density.lineCurveCount(0), 3);
  EXPECT_EQ(density.fillCurveCount(0), 0);
  EXPECT_EQ(density.lineCurveCount(kSharedStyle), 1);
  // Filling moves the whole count from lines to fills; the two are not added together.
  density.fill = 1;
  EXPECT_EQ(density.lineCurveCount(0), 0);
  EXPECT_EQ(density.fillCurveCount(0), 3);
  EXPECT_EQ(density.fillCurveCount(kSharedStyle), 1);

  EXPECT_EQ(LocalRegOptions(Options("b").list()).lineCurveCount(0), 3);
  EXPECT_EQ(KernelRegOptions().lineCurveCount(0), 1);
  const TheoryDistOptions filled(TheoryDistTransfer(Options("fill").list()));
  EXPECT_EQ(filled.lineCurveCount(0), 0);
  EXPECT_EQ(filled.fillCurveCount(0), 1);
  EXPECT_EQ(HistogramOptions(1, nullptr).fillCurveCount(0), 1);
  EXPECT_EQ(HistogramOptions(1, nullptr).lineCurveCount(0), 0);

  const QuantileEmpiricalOptions qq;
  // The points and the reference line are separate elements. The noline option leaves one, and so
  // does the shared band bit for the lines counted.
  EXPECT_EQ(qq.elementCount(), 2);
  EXPECT_EQ(qq.lineCurveCount(0), 2);
  EXPECT_EQ(qq.lineCurveCount(kSharedBand), 1);
  EXPECT_EQ(QuantileTheoryOptions(Options("noline").list()).lineCurveCount(0), 1);
}

TEST_F(LayerOptionRecords, NamesAndViewDefaults) {
  // An argument of 1 asks for the short name, 0 for the full one.
  EXPECT_EQ(HistogramOptions(3, nullptr).displayName(1), "ASH");
  EXPECT_EQ(HistogramOptions(3, nullptr).displayName(0), "Average Shifted Histogram");
  EXPECT_EQ(EmpiricalDistOptions(8, nullptr).displayName(0), "Empirical Log-Survivor");
  EXPECT_EQ(KernelRegOptions().displayName(0), "Kernel Fit");
  EXPECT_EQ(QuantileSymmetryOptions().displayName(1), "Symmetry");

  HistogramOptions h(0, nullptr);
  // These values differ from those of the constructor: the bin rule, for example, goes from 0 to
  // 6.
  EXPECT_EQ(h.applyViewDefaults(), 1);
  EXPECT_EQ(h.histOptionA, 2);
  EXPECT_EQ(h.histOptionB, 2);
  EXPECT_EQ(h.binRule, 6);
  // The endpoints given in the text do not survive the view defaults, which set them to missing
  // and turn the fill on.
  KernelDistOptions k(Options("ends=3").list());
  (void)k.applyViewDefaults();
  EXPECT_EQ(k.densityOption, 1);
  EXPECT_TRUE(isNA(k.kernelSettings.endpoints));
  EXPECT_EQ(k.fill, 1);
  EXPECT_TRUE(h.sharesDensityScale());
  EXPECT_FALSE(EmpiricalDistOptions(6, nullptr).sharesDensityScale());

  LegendChoice legend;
  // 0x103 has 3 in its low byte. Only that byte is kept, so the choice handed out below is 3 and
  // not 0x103.
  legend.choice = 0x103;
  h.setLegendChoice(legend);
  EXPECT_EQ(h.legendStyle, 3) << "the low byte of the choice";
  LegendChoice out;
  h.legendChoiceTo(out);
  EXPECT_EQ(out.choice, 3);
}

TEST_F(LayerOptionRecords, SymmetryTransferLeavesTheQuantileMethod) {
  QuantileSymmetryOptions record;
  // A value different from the default and from the 3 that q=b stands for, so an overwrite from
  // either source would show.
  record.quantileMethod = 4;
  QuantileSymmetryTransfer transfer(Options("q=b,noline,lgnd=short").list());
  record.setFromSpec(transfer);
  EXPECT_EQ(record.quantileMethod, 4);
  EXPECT_EQ(record.referenceLine, 0);
  EXPECT_EQ(record.legendStyle, 2);
  QuantileSymmetryTransfer out;
  record.toSpec(out);
  // The method is not written out either: the transfer keeps its initial 0 although the record
  // holds 4.
  EXPECT_EQ(out.method.choice, 0);
  EXPECT_EQ(out.referenceLine, 0);

  // The same transfer given to an empirical Q-Q record does yield 3, which shows that q=b was
  // parsed and that the symmetry record ignores it.
  QuantileEmpiricalOptions empirical(transfer);
  EXPECT_EQ(empirical.quantileMethod, 3);
}

TEST_F(LayerOptionRecords, ScatterKindsWithoutASourceAddNothing) {
  KernelRegOptions fit;
  int32_t line = 0;
  int32_t fill = 0;
  Graph graph(0x10, 0, nullptr, nullptr);
  // Without a source the call returns null, and neither the graph, the line counter nor the error
  // state changes.
  EXPECT_EQ(fit.addToGraph(graph, line, fill, nullptr, nullptr, 0, -1, 0, nullptr), nullptr);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(graph.layerCount(), 0);
  EXPECT_EQ(line, 0);
}

// Stored records: each class written and read back through the object
// factory, its fixed part of the declared size and the same bytes again
// when the record read is written.
class StoredLayerRecords : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    // The base class comes first, so the error state is set up before the file is created. A
    // failed ASSERT in SetUp keeps the test body from running.
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::freshTestPath("layer_records.bin")));
  }
  // Reads the fixed part only; anything a record stores outside it has to be compared through the
  // object read back.
  std::vector<uint8_t> fixedBytes(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(file_.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
    return bytes;
  }
  std::unique_ptr<object> readBack(const ObjRef& ref) {
    // The factory picks the class from the type in the reference and returns a raw pointer, owned
    // from here on by the caller.
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }

  // The records of a test share this file and are told apart by their references alone.
  workIOFile file_;
};

TEST_F(StoredLayerRecords, EveryClassRoundTripsWithItsDeclaredSize) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<StatGraphLayerOptions>()> make;
    // The type number the reference must carry, by which the record is found again as the right
    // class; the size counts the bytes of the fixed part.
    int16_t type;
    int32_t size;
  };
  // The option texts choose values away from the defaults, so a field that is not read back
  // changes a byte when the record is written again.
  const Case cases[] = {
      {"kernel fit",
       [] { return std::make_unique<KernelRegOptions>(Options("k=b,b=0.2,x,ends=4,d=3,lgnd=s").list()); }, 88,
       26},
      {"nearest neighbour",
       [] { return std::make_unique<LocalRegOptions>(Options("b=0.6,d=2,neval=70,b,s,u,m=5").list()); }, 89,
       22},
      {"regression line", [] { return std::make_unique<GlobalRegOptions>(Options("yl,xp=3,m=6").list()); }, 87, 23},
      {"orthogonal", [] { return std::make_unique<OrthRegOptions>(Options("lgnd=det").list()); }, 90, 1},
      {"theoretical",
       [] {
         return std::make_unique<TheoryDistOptions>(
             TheoryDistTransfer(Options("dist=gamma,p1=2,p3=0.5,fill,b,s,m=7").list()));
       },
       93, 42},
      {"kernel density",
       [] { return std::make_unique<KernelDistOptions>(Options("k=c,ngrid=300,fill").list()); }, 94, 27},
      {"histogram",
       [] {
         return std::make_unique<HistogramOptions>(
             3, Options("anchor=0.5,binw=2,nshifts=9,rightclosed,scale=relfreq").list());
       },
       95, 25},
      {"empirical",
       [] { return std::make_unique<EmpiricalDistOptions>(9, Options("ci=0.8,q=g,lgnd=none").list()); }, 96,
       13},
      {"empirical Q-Q",
       [] { return std::make_unique<QuantileEmpiricalOptions>(Options("q=v,noline").list()); }, 98, 3},
      {"theoretical Q-Q",
       [] { return std::make_unique<QuantileTheoryOptions>(Options("q=t,lgnd=short").list()); }, 99, 3},
      {"symmetry", [] { return std::make_unique<QuantileSymmetryOptions>(Options("noline,lgnd=n").list()); },
       112, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = c.make();
    // A mistake in the option text would show up here and not be taken for a failure of writing.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ObjRef ref;
    record->write(file_, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, c.type);
    EXPECT_EQ(ref.fixedSize(), c.size);
    // These classes keep everything in the fixed part, so comparing those bytes compares the whole
    // record.
    EXPECT_EQ(ref.trailingSize, 0);

    const auto back = readBack(ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    auto* read = dynamic_cast<StatGraphLayerOptions*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->recordType(), c.type);
    EXPECT_EQ(read->legendStyle, record->legendStyle);
    ObjRef again;
    read->write(file_, again);
    // Comparing bytes covers fields that the test does not name, whatever the class of the record.
    EXPECT_EQ(fixedBytes(again), fixedBytes(ref));
  }
}

TEST_F(StoredLayerRecords, FieldOrderOfTheStoredLayouts) {
  HistogramOptions h(1, Options("anchor=2,lgnd=short").list());
  ObjRef ref;
  h.write(file_, ref);
  const std::vector<uint8_t> bytes = fixedBytes(ref);
  ASSERT_EQ(bytes.size(), 25u);
  EXPECT_EQ(bytes[0], 1) << "the kind first";
  EXPECT_EQ(bytes[2], 1) << "then the scale and the two option bytes";
  double anchor = 0;
  // Offset 5 is not aligned for a double, so the bytes are copied out instead of being read
  // through a cast pointer.
  std::memcpy(&anchor, &bytes[5], 8);
  EXPECT_EQ(anchor, 2.0);
  EXPECT_EQ(bytes[22], 0) << "right-closed";
  EXPECT_EQ(bytes[24], 2) << "the legend last";

  GlobalRegFields line;
  // Four different bytes make the order visible: the lowest, 0x04, comes first and 0x01 is at
  // index 3.
  line.robustIterations = 0x01020304;
  line.yTransform.kind = 1;
  line.xTransform.kind = 5;
  line.xTransform.parameter = 3;
  line.legend = 4;
  {
    // The scope ends the writing buffer before another one reads the record. The size is declared
    // up front, and the fields have to fill exactly that many bytes.
    diskBuffer record(file_, 87, GlobalRegFields::kRecordBytes);
    line.writeFields(record);
    (void)record.finish(ref, nullptr, 0);
  }
  ASSERT_EQ(currentThreadErrorCode(), 0) << "the 23 bytes fill the declared size";
  const std::vector<uint8_t> reg = fixedBytes(ref);
  EXPECT_EQ(reg[0], 0x04);
  EXPECT_EQ(reg[3], 0x01);
  // The four bytes of the iterations and sixteen more come before the y kind at 20, the x kind at
  // 21 and the legend at 22, which makes 23 in all.
  EXPECT_EQ(reg[20], 1);
  EXPECT_EQ(reg[21], 5);
  EXPECT_EQ(reg[22], 4);
  diskBuffer reading(file_);
  reading.openRecord(ref);
  GlobalRegFields back;
  back.readFields(reading);
  EXPECT_TRUE(back.equals(line));
  EXPECT_EQ(back.legend, 4);
  // This parameter was not set before writing, so the missing value itself has to pass through the
  // file.
  EXPECT_TRUE(isNA(back.yTransform.parameter));
}

TEST_F(StoredLayerRecords, EllipseLevelsTravelAsANestedVector) {
  ScatCellipseOptions two(Options("size=0.5 0.9,c,lgnd=det").list());
  ObjRef ref;
  two.write(file_, ref);
  // The fixed size does not grow with the number of levels, since these are stored apart from it.
  EXPECT_EQ(ref.fixedSize(), 21);
  const auto back = readBack(ref);
  auto* read = dynamic_cast<ScatCellipseOptions*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->levels, (std::vector<double>{0.5, 0.9}));
  EXPECT_EQ(read->cFlag, 1);
  EXPECT_EQ(read->ellipseOption, 1);
  EXPECT_EQ(read->legendStyle, 3);

  ScatCellipseOptions none;
  // An empty list has to come back empty. The constructor starts with the level 0.95, so reading
  // has to replace that default even when there is nothing to put in its place.
  none.levels.clear();
  none.write(file_, ref);
  const auto empty = readBack(ref);
  EXPECT_TRUE(dynamic_cast<ScatCellipseOptions*>(empty.get())->levels.empty());
  EXPECT_EQ(ScatCellipseOptions().levels, (std::vector<double>{0.95}));
}

TEST_F(StoredLayerRecords, QuantileTheoryRecordHoldsNoDistribution) {
  QuantileTheoryOptions chisq(Options("dist=chisq,noline,q=b").list());
  // The record in memory does hold the distribution, 6 for chisq; it is lost only on the way
  // through the file.
  EXPECT_EQ(chisq.distribution.distribution, 6);
  ObjRef ref;
  chisq.write(file_, ref);
  const auto back = readBack(ref);
  auto* read = dynamic_cast<QuantileTheoryOptions*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->distribution.distribution, 0) << "read back with the normal distribution";
  // The options that the record does store come back as given, so only the distribution falls
  // back.
  EXPECT_EQ(read->referenceLine, 0);
  EXPECT_EQ(read->quantileMethod, 3);
}

TEST_F(StoredLayerRecords, ShortRecordKeepsTheDefaultsOfWhatItLacks) {
  // A histogram record cut after its first five bytes.
  ObjRef ref;
  {
    // The declared size matches the five bytes written, so the record itself is complete in the
    // file and only the reader expects more.
    diskBuffer record(file_, HistogramOptions::kRecordType, 5);
    // The order in the braces is the order in the file. The first byte is the histogram type and
    // the fifth comes back as the bin rule 4.
    for (const uint8_t b : {uint8_t{2}, uint8_t{1}, uint8_t{1}, uint8_t{1}, uint8_t{4}}) record.writeByte(b);
    (void)record.finish(ref, nullptr, 0);
  }
  const auto back = readBack(ref);
  // Reading past the end leaves an error pending but still returns the object, so a caller has to
  // check both.
  EXPECT_NE(currentThreadErrorCode(), 0);
  auto* read = dynamic_cast<HistogramOptions*>(back.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->binRule, 4);
  // The shifts and the anchor lie beyond the fifth byte and keep the values the constructor gave
  // them.
  EXPECT_EQ(read->shifts, 25);
  EXPECT_EQ(read->anchor, 0.0);
}

TEST_F(StoredLayerRecords, RegressionLineRecordWithUnknownKindsKeepsTheDefaults) {
  GlobalRegFields line;
  // A kind the reader does not accept, placed in an otherwise ordinary record of the full 23
  // bytes.
  line.xTransform.kind = 9;
  line.robustIterations = 5;
  ObjRef ref;
  {
    diskBuffer record(file_, GlobalRegOptions::kRecordType, GlobalRegFields::kRecordBytes);
    line.writeFields(record);
    (void)record.finish(ref, nullptr, 0);
  }
  const auto back = readBack(ref);
  auto* read = dynamic_cast<GlobalRegOptions*>(back.get());
  ASSERT_NE(read, nullptr);
  // The record is still built, but it counts as default although 5 iterations were stored beside
  // the unknown kind.
  EXPECT_TRUE(read->isDefault());
}

}  // namespace
}  // namespace tamrix
