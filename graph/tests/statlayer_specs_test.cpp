// The specification records of statistical layers: what an option list sets,
// the option text written back (defaults left out) and the summary lines.

#include <gmock/gmock.h>

#include "graph/smoothing/histogram_spec.h"
#include "graph/smoothing/interval_specs.h"
#include "graph/smoothing/kernel_spec.h"
#include "graph/smoothing/local_reg_spec.h"
#include "graph/smoothing/regression_line_spec.h"
#include "graph/smoothing/theory_dist_spec.h"
#include "graph/tests/graph_fixtures.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using ::testing::ElementsAre;
using testing::ThreadErrorFixture;

using testing::Options;

// Several tests write to globalSettings(), so the fixture holds a settings scope as a member. It
// is built with the fixture object, before SetUp runs, and destroyed after the test body.
class SpecRecords : public ThreadErrorFixture {
 protected:
  // The base SetUp has to be called by hand, since an override replaces it. Without the pinned
  // name case, upper-case expectations such as "FIT1" would depend on the settings in force.
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // Texts copied into the records take the name case; pin it.
    globalSettings().lowerCaseNames = 0;
  }
  SettingsScope settings_;
};

// Both keywords set the same choice, in any letter case and in shortened forms. An empty "leg="
// does not block a later "lgnd=detail", and an unknown word falls back to choice 0.
TEST_F(SpecRecords, LegendKeywordsAndAbbreviations) {
  struct Case {
    const char* options;
    int32_t choice;
  };
  const Case cases[] = {
      {"leg=none", 1},      {"lgnd=n", 1},  {"leg=SHORT", 2},        {"lgnd=det", 3},
      {"leg=shortmult", 0}, {"lgnd=sm", 0}, {"leg=,lgnd=detail", 3}, {"leg=bogus", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(LegendChoice(Options(c.options).list()).choice, c.choice);
  }
  // Text is written under the long keyword with the full word, whatever spelling was read. Choice
  // 0 is the default and yields an empty text, so other specs can append it without leaving a
  // stray comma.
  LegendChoice detailed;
  detailed.choice = 3;
  EXPECT_EQ(detailed.optionText(), "lgnd=detail");
  EXPECT_EQ(LegendChoice().optionText(), "");
}

// An unknown key such as "x" falls back to method 0. Unlike the legend, the default here is
// written out: an untouched choice still gives "q=r".
TEST_F(SpecRecords, QuantileMethodKeys) {
  EXPECT_EQ(QuantileMethodChoice(Options("q=V").list()).choice, 2);
  EXPECT_EQ(QuantileMethodChoice(Options("q=x").list()).choice, 0);
  EXPECT_EQ(QuantileMethodChoice(Options("q=g").list()).optionText(), "q=g");
  EXPECT_EQ(QuantileMethodChoice().optionText(), "q=r");
}

// The type passed to the constructor decides defaults as well as options: type 0 starts filled,
// while types 1, 2 and 3 start unfilled. The text states just the departure from that default, so
// type 0 writes "nofill" and type 1 writes "fill".
TEST_F(SpecRecords, HistogramOptionsAndText) {
  struct Case {
    int32_t type;
    const char* options;
    int32_t rule, scale, fill;
    const char* text;
  };
  // A binw word picks a rule, and a positive number picks rule 5 and is kept as typed. A negative
  // number goes back to rule 0 and is dropped from the text. Scale words must match in full apart
  // from case: "DENS" gives scale 1, "density" is ignored. The nshifts option reaches the text for
  // type 3 and is left out for type 0.
  const Case cases[] = {
      {0, "", 0, 0, 1, "anchor=0"},
      {0, "binw=iqr", 2, 0, 1, "anchor=0,binw=iqr"},
      {0, "binw=0.5", 5, 0, 1, "anchor=0,binw=0.5"},
      {0, "binw=-1", 0, 0, 1, "anchor=0"},
      {0, "binw=tamrix", 0, 0, 1, "anchor=0"},
      {0, "scale=DENS", 0, 1, 1, "anchor=0,scale=dens"},
      {0, "scale=density", 0, 0, 1, "anchor=0"},
      {0, "scale=relfreq,rightclosed,nofill", 0, 2, 0, "anchor=0,scale=relfreq,rightclosed,nofill"},
      {1, "", 0, 0, 0, "anchor=0"},
      {1, "fill", 0, 0, 1, "anchor=0,fill"},
      {0, "nshifts=40", 0, 0, 1, "anchor=0"},
      {3, "nshifts=40", 0, 0, 0, "anchor=0,nshifts=40"},
      {2, "anchor=1+1,binw=freedman,lgnd=detail", 4, 0, 0, "anchor=1+1,binw=freedman,lgnd=detail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const HistogramSpec spec(c.type, Options(c.options).list());
    EXPECT_EQ(spec.rule, c.rule);
    EXPECT_EQ(spec.scale, c.scale);
    EXPECT_EQ(spec.fill, c.fill);
    EXPECT_EQ(spec.optionText(), c.text);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // The anchor is stored as the expression that was typed and evaluated on request, so "1+1"
  // survives in the text while anchor() returns 2.
  EXPECT_DOUBLE_EQ(HistogramSpec(0, Options("anchor=1+1").list()).anchor(), 2.0);
}

// Two failures are told apart. An anchor that evaluates to NA is quietly replaced by "0", while
// one that cannot be evaluated is replaced by "0" and also leaves its error pending.
TEST_F(SpecRecords, HistogramAnchorThatDoesNotEvaluateLeavesItsError) {
  const HistogramSpec na(0, Options("anchor=NA").list());
  EXPECT_EQ(na.anchorText.view(), "0");
  EXPECT_EQ(currentThreadErrorCode(), 0);

  // "lgnd=none" would normally give choice 1. It comes after the failing anchor and is not
  // applied, which shows that the constructor carries on to its end without acting on later
  // options.
  const HistogramSpec bad(0, Options("anchor=nosuchname,fill,lgnd=none").list());
  EXPECT_EQ(bad.anchorText.view(), "0");
  EXPECT_NE(currentThreadErrorCode(), 0) << "the command fails with the evaluation's error";
  EXPECT_EQ(bad.legend.choice, 0) << "steps after a pending error do nothing";
}

// The lines are compared exactly, including the label, which is "Binwidth" for a typed width and
// "Bin width" for a rule. The closed side is listed when it was asked for, and the number of
// shifts, 25 by default, appears for type 3 but not for type 0.
TEST_F(SpecRecords, HistogramSummary) {
  SummaryLines lines;
  HistogramSpec(3, Options("binw=0.5,scale=relfreq,rightclosed").list()).summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Anchor: 0", "Binwidth: 0.5", "Scale: Relative frequency",
                                 "Bins: Right Closed", "Number of shifts: 25"));
  lines.clear();
  HistogramSpec(0, Options("binw=silverman").list()).summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Anchor: 0", "Bin width: Normal (Silverman)", "Scale: Frequency"));
}

// "b=0.5" gives a bandwidth and a bare "b" asks for bracketing, so both may stand in one list. A
// bare number is the grid size and wins over an earlier ngrid: "ngrid=200,20" ends with 20. An
// unknown kernel letter falls back to "e".
TEST_F(SpecRecords, KernelOptionsAndText) {
  struct Case {
    const char* options;
    int32_t kernel, userBandwidth, bracketed, exact;
    const char* text;
  };
  const Case cases[] = {
      {"", 0, 0, 0, 0, "k=e,ngrid=100"},
      {"k=N", 5, 0, 0, 0, "k=n,ngrid=100"},
      {"k=z", 0, 0, 0, 0, "k=e,ngrid=100"},
      {"b=0.5,b", 0, 1, 1, 0, "k=e,ngrid=100,b=0.5,b"},
      {"b", 0, 0, 1, 0, "k=e,ngrid=100,b"},
      {"50,x", 0, 0, 0, 1, "k=e,ngrid=50,x"},
      {"ngrid=200,20", 0, 0, 0, 0, "k=e,ngrid=20"},
      {"k=c,ends=3,fill", 6, 0, 0, 0, "k=c,ngrid=100,ends=3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const KernelSpec spec(Options(c.options).list());
    EXPECT_EQ(spec.kernel, c.kernel);
    EXPECT_EQ(spec.userBandwidth, c.userBandwidth);
    EXPECT_EQ(spec.bracketed, c.bracketed);
    EXPECT_EQ(spec.exact, c.exact);
    EXPECT_EQ(spec.optionText(), c.text);
    // The last case holds "fill", which this record does not know. The word is dropped from the
    // text and must not leave an error, because records built on this one accept options of their
    // own.
    EXPECT_EQ(currentThreadErrorCode(), 0) << "a word that is no number is not an error";
  }
  // Bracketing without a typed bandwidth is shown next to the default bandwidth's name, while a
  // typed value replaces that name.
  SummaryLines lines;
  KernelSpec(Options("b,k=t").list()).summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Kernel: Triweight", "Number of grid points: 100",
                                 "Bandwidth: Tamrix (bracketed)", "Evaluation: Linear binning"));
  lines.clear();
  KernelSpec(Options("b=0.25,x").list()).summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Kernel: Epanechnikov", "Number of grid points: 100", "Bandwidth: 0.25",
                                 "Evaluation: Exact"));
}

// The density and fit records write the kernel part first and then their own options, in a fixed
// order that does not follow the input: "d=3,s=fit1,k=u" comes back with k first.
TEST_F(SpecRecords, KernelDensityAndFitTexts) {
  EXPECT_EQ(KernelDensitySpec().optionText(), "k=e,ngrid=100");
  EXPECT_EQ(KernelDensitySpec(Options("fill,lgnd=short").list()).optionText(),
            "k=e,ngrid=100,fill,lgnd=short");

  // Giving a degree is enough to select the polynomial method; no separate option names it. The
  // result name is turned to upper case, which relies on the setting pinned in SetUp.
  const KernelRegSpec fit(Options("d=3,s=fit1,k=u").list());
  EXPECT_EQ(fit.method, KernelRegSpec::kPolynomial);
  EXPECT_EQ(fit.degree(), 3);
  EXPECT_EQ(fit.resultName, "FIT1");
  EXPECT_EQ(fit.optionText(), "k=u,ngrid=100,d=3,s=FIT1");
  SummaryLines lines;
  fit.summarize(lines);
  EXPECT_EQ(lines.back(), "Polynomial degree: 3");
  EXPECT_EQ(KernelRegSpec().optionText(), "k=e,ngrid=100") << "local linear is the default method";

  // The name has 30 characters, 26 letters and 4 digits, so the cut at 24 ends it at X.
  const KernelRegSpec longName(Options("s=abcdefghijklmnopqrstuvwxyz0123").list());
  EXPECT_EQ(longName.resultName, "ABCDEFGHIJKLMNOPQRSTUVWX") << "names are cut at 24 characters";
}

// The stored setting holds numbers where the spec holds texts, and the binning flag is reversed:
// linearBinning 0 becomes exact 1. Going there and back must give an equal setting, so a field
// added to one direction needs its counterpart in the other.
TEST_F(SpecRecords, KernelSettingConversions) {
  KernelSetting s;
  s.kernel = 3;
  s.userBandwidth = 1;
  s.bandwidth = 0.125;
  s.gridPoints = 64;
  s.linearBinning = 0;
  s.bracketed = 1;
  s.endpoints = 1.5;
  KernelSpec spec;
  spec.fromSetting(s);
  EXPECT_EQ(spec.bandwidthText.view(), "0.125");
  EXPECT_EQ(spec.gridText.view(), "64");
  EXPECT_EQ(spec.exact, 1);
  EXPECT_EQ(spec.endpointText.view(), "1.5");
  EXPECT_EQ(spec.optionText(), "k=b,ngrid=64,b=0.125,b,x,ends=1.5");
  KernelSetting back;
  spec.toSetting(back);
  EXPECT_TRUE(back.equals(s));

  KernelRegSpec fit;
  uint8_t degree = 0;
  uint8_t legend = 0;
  // A degree from 1 up would be lost if the method alone were copied, so the record's single
  // degree value is split into method and degree text here, and toRecord joins them again.
  fit.fromRecord(KernelSetting(), 3, 2);
  EXPECT_EQ(fit.method, 2);
  EXPECT_EQ(fit.degreeText.view(), "3");
  fit.toRecord(s, degree, legend);
  EXPECT_EQ(degree, 3);
  EXPECT_EQ(legend, 2);
  // The same object is loaded again on purpose. Its degree text goes from "3" back to the default
  // "2", so a value from the earlier record does not linger when the method has no degree.
  fit.fromRecord(KernelSetting(), 0, 0);
  EXPECT_EQ(fit.method, 0) << "degree 0 is Nadaraya-Watson";
  EXPECT_EQ(fit.degreeText.view(), "2");
}

// The variable name and the relation name are both derived from the transform kind and its
// parameter. A polynomial is read for x but not for y, so "yd=3" leaves y at kind 0.
TEST_F(SpecRecords, FitTransformsAndTheirNames) {
  struct Case {
    const char* options;
    int32_t yKind, xKind;
    const char* xName;
    const char* relation;
  };
  // Box-Cox with parameter p is written ((x)^p-1)/p. For p = 1 this shortens to ((x)-1), and p =
  // 0, which would divide by zero, uses the limit Log(x). A power of 1 is plain x. In relation
  // names a Box-Cox side brings a slash instead of a hyphen, and two Box-Cox sides are named once,
  // although two inverse sides are named twice.
  const Case cases[] = {
      {"yl,xd=3", 1, 5, "Poly(deg=3) of x", "Log-Polynomial"},
      {"yd=3", 0, 0, "x", "Linear"},
      {"xb=0.5", 0, 4, "((x)^0.5-1)/0.5", "Linear/Box-Cox"},
      {"xb=1", 0, 4, "((x)-1)", "Linear/Box-Cox"},
      {"xb=0", 0, 4, "Log(x)", "Linear/Box-Cox"},
      {"xp=1", 0, 3, "x", "Linear-Power"},
      {"xp=2.5", 0, 3, "(x)^2.5", "Linear-Power"},
      {"yb=0.5,xb=0.5", 4, 4, "((x)^0.5-1)/0.5", "Box-Cox"},
      {"yb=1,xl", 4, 1, "Log(x)", "Box-Cox/Log"},
      {"xi,yi", 2, 2, "1/(x)", "Inverse-Inverse"},
      {"xl,xp=3", 0, 3, "(x)^3", "Linear-Power"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const RegressionLineSpec spec(Options(c.options).list());
    EXPECT_EQ(spec.y.kind, c.yKind);
    EXPECT_EQ(spec.x.kind, c.xKind);
    EXPECT_EQ(spec.x.describeVariable("x"), c.xName);
    EXPECT_EQ(spec.describe(), c.relation);
  }
}

// The round trip is exact for the Box-Cox parameter but not for a degree: 3.7 is stored as the
// text "3" and comes back as 3.0. A robust iteration count of 6 turns the robust flag on and is
// kept as text.
TEST_F(SpecRecords, FitTransformRecordRoundTrip) {
  GlobalRegFields fields;
  fields.xTransform.kind = 4;
  fields.xTransform.parameter = 0.25;
  fields.yTransform.kind = 5;
  fields.yTransform.parameter = 3.7;
  fields.robustIterations = 6;
  fields.legend = 3;
  RegressionLineSpec spec;
  spec.fromFields(fields);
  EXPECT_EQ(spec.x.boxCoxText, "0.25");
  EXPECT_EQ(spec.y.degreeText, "3") << "the degree is the floor of the parameter";
  EXPECT_EQ(spec.robust, 1);
  EXPECT_EQ(spec.iterationsText, "6");
  GlobalRegFields back;
  spec.toFields(back);
  EXPECT_DOUBLE_EQ(back.xTransform.parameter, 0.25);
  EXPECT_DOUBLE_EQ(back.yTransform.parameter, 3.0);
  EXPECT_EQ(back.robustIterations, 6);
  EXPECT_EQ(back.legend, 3);

  // The parameter of a kind without one takes no part in equality.
  FitTransform a;
  // Both transforms start with the same kind, which uses no parameter, so 7 against the default
  // makes no difference. Once both are of kind 3, a power, the same two parameters make them
  // unequal.
  FitTransform b;
  b.parameter = 7;
  EXPECT_TRUE(a.equals(b));
  a.kind = b.kind = 3;
  EXPECT_FALSE(a.equals(b));
}

// Evaluation at all points makes the number of points meaningless, so neval disappears from the
// text once "x" is given. A bare "s" asks for symmetric neighbours, whereas "s=lfit" names the
// result, and a bare number is taken as neval.
TEST_F(SpecRecords, NearestNeighbourOptionsAndText) {
  struct Case {
    const char* options;
    const char* text;
  };
  const Case cases[] = {
      {"", "b=0.3,d=1,neval=100"},
      {"x,u,m=3", "b=0.3,d=1,x,u,m=3"},
      {"200", "b=0.3,d=1,neval=200"},
      {"b,s", "b=0.3,b,d=1,neval=100,s"},
      {"b=0.5,d=2,neval=50,s=lfit", "b=0.5,d=2,neval=50,s=LFIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(LocalRegSpec(Options(c.options).list()).optionText(), c.text);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  SummaryLines lines;
  LocalRegSpec().summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Bandwidth: 0.3", "Polynomial degree: 1",
                                 "Evaluation: Cleveland Subsampling (100 points)", "Weighting: Local"));
  lines.clear();
  // The "u" option removes the local weighting, so its summary speaks of robustness iterations
  // alone. With "m=2" and no "u", both are named in one line.
  LocalRegSpec(Options("x,u,m=3,b,s").list()).summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Bandwidth: 0.3 (bracketed)", "Polynomial degree: 1", "Evaluation: Exact",
                                 "Weighting: 3 robustness iterations", "Symmetric neighbors"));
  lines.clear();
  LocalRegSpec(Options("m=2").list()).summarize(lines);
  EXPECT_EQ(lines.back(), "Weighting: Local with 2 robustness iterations");
}

// The object itself is not needed, as the error is raised while the constructor reads the list.
TEST_F(SpecRecords, NearestNeighbourBareWordThatIsNoNumberFails) {
  // Unlike the kernel reader, this one keeps the evaluation's error.
  (void)LocalRegSpec(Options("nosuchword").list());
  EXPECT_NE(currentThreadErrorCode(), 0);
}

// "noci" wins over a given probability, which is then left out of the text. "ci=0.950" counts as
// the default in spite of its trailing zero and is not written either, and "n" is enough for
// "noci".
TEST_F(SpecRecords, ConfidenceIntervalText) {
  struct Case {
    const char* options;
    const char* text;
  };
  const Case cases[] = {
      {"noci,ci=0.9", "q=r,noci"}, {"ci=0.9,q=b", "q=b,ci=0.9"},     {"ci=0.950", "q=r"},
      {"n", "q=r,noci"},           {"q=t,lgnd=s", "q=t,lgnd=short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(ConfidenceIntervalSpec(Options(c.options).list()).optionText(), c.text);
  }
  SummaryLines lines;
  ConfidenceIntervalSpec(Options("ci=0.9,q=b").list()).summarize(lines);
  EXPECT_THAT(lines, ElementsAre("Quantile method: Blom", "Confidence intervals: 0.9"));
  lines.clear();
  ConfidenceIntervalSpec(Options("noci").list()).summarize(lines);
  EXPECT_EQ(lines.back(), "Confidence intervals: None");
}

// Sizes share one option and are separated by blanks, since a comma would start the next option.
// An empty size list falls back to the text ".95", so sizes() still has a value to return.
TEST_F(SpecRecords, EllipseSizesAndQuantileTexts) {
  EXPECT_EQ(EllipseSpec(Options("size=0.5 0.9,c").list()).sizes(), (std::vector<double>{0.5, 0.9}));
  EXPECT_EQ(EllipseSpec(Options("size=0.5 0.9,c").list()).cFlag, 1);
  EXPECT_EQ(EllipseSpec(Options("size=").list()).sizesText, ".95");
  EXPECT_EQ(EllipseSpec().sizes(), (std::vector<double>{0.95}));

  EXPECT_EQ(QuantileEmpiricalTransfer(Options("noline,q=t,lgnd=none").list()).optionText(),
            "q=t,noline,lgnd=none");
  EXPECT_EQ(QuantileSymmetryTransfer().optionText(), "q=r");
}

// The dist keyword takes precedence over type, and names are written in lower case. Values out of
// range are moved into it instead of being refused: "c=1" becomes 0.2 and "c=0" becomes 1e-24,
// while "m=0" returns to the default and so leaves the text.
TEST_F(SpecRecords, TheoreticalDistributionOptionsAndText) {
  struct Case {
    const char* options;
    int32_t index;
    const char* text;
  };
  const Case cases[] = {
      {"dist=xman,p1=0", 4, "dist=xman,p1=0"},
      {"type=chisq", 6, "dist=chisq"},
      {"dist=normal", 0, ""},
      {"dist=WEIBULL,type=exp", 8, "dist=weibull"},
      {"c=1", 0, "c=0.2"},
      {"c=0", 0, "c=1e-24"},
      {"m=0", 0, ""},
      {"m=40,b,s", 0, "m=40,b,s"},
      {"showopts", 0, "+showopts"},
      {"showopts,-showopts", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const TheoryDistSpecTransfer spec(Options(c.options).list());
    EXPECT_EQ(spec.index, c.index);
    EXPECT_EQ(spec.optionText(), c.text);
  }
  EXPECT_EQ(TheoryDistTransfer().optionText(), "");
  EXPECT_EQ(TheoryDistTransfer(Options("fill").list()).optionText(), "fill");
  EXPECT_EQ(TheoryDistTransfer(Options("dist=gamma,p2=2,lgnd=det").list()).optionText(),
            "dist=gamma,p2=2,lgnd=detail");
}

// The show-options default comes from a global bit, and the text records a departure from it. With
// the bit set, "-showopts" must be written; with it clear, as in the table above, "+showopts" is.
TEST_F(SpecRecords, GlobalShowOptionsBitIsTheDefault) {
  globalSettings().estimationOptions = 4;
  EXPECT_EQ(TheoryDistSpecTransfer().optionText(), "");
  EXPECT_EQ(TheoryDistSpecTransfer(Options("-showopts").list()).optionText(), "-showopts");
}

// Weibull is fitted by iteration, so its convergence and iteration limit are listed; the normal
// distribution has neither line. Parameters keep their own number, so a lone p2 is shown as
// "Parameter 2".
TEST_F(SpecRecords, TheoreticalSummaryNamesTheFitOnlyForIterativeFits) {
  SummaryLines weibull;
  TheoryDistSpecTransfer(Options("dist=weibull,p1=2").list()).summarize(weibull);
  EXPECT_THAT(weibull, ElementsAre("Distribution: Weibull", "Parameter 1: 2", "Convergence: 0.0001",
                                   "Maximum Iterations: 500"));
  SummaryLines normal;
  TheoryDistSpecTransfer(Options("p2=3").list()).summarize(normal);
  EXPECT_THAT(normal, ElementsAre("Distribution: Normal", "Parameter 2: 3"));
}

// The quantile options come first, then the distribution's text, and the legend closes the list
// although "lgnd" stood before "fill" in the input.
TEST_F(SpecRecords, QuantileTheoryTextWritesTheLegendOnce) {
  const QuantileTheoryTransfer t(Options("dist=exp,noline,q=o,lgnd=short,fill").list());
  EXPECT_EQ(t.distribution.index, 1);
  EXPECT_EQ(t.referenceLine, 0);
  EXPECT_EQ(t.optionText(), "q=o,noline,dist=exp,fill,lgnd=short");
}

// The histogram record is built before the error is set, so the empty text comes from the writer
// and not from a failed constructor. "binw=iqr" would give rule 2, but its constructor runs with
// the error pending and leaves rule 0.
TEST_F(SpecRecords, WritersAndSummariesDoNothingWhileAnErrorIsPending) {
  const HistogramSpec h;
  threadErrorSet(65);
  EXPECT_EQ(h.optionText(), "");
  SummaryLines lines;
  h.summarize(lines);
  LocalRegSpec().summarize(lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(HistogramSpec(0, Options("binw=iqr").list()).rule, 0);
  EXPECT_THAT(0, HasPendingError(65));
}

// The number has 401 characters and the size list 4000, both beyond their fields. The texts are
// cut to the field size without failing, and they fill it completely.
TEST_F(SpecRecords, LongTextsAreCutAtTheFieldSize) {
  const std::string longNumber = "1" + std::string(400, '0');
  const std::string options = "ci=" + longNumber;
  EXPECT_EQ(ConfidenceIntervalSpec(Options(options.c_str()).list()).probabilityText.size(), kSpecTextChars);
  std::string sizes = "size=";
  for (int32_t i = 0; i < 1000; ++i) sizes += "0.5 ";
  EXPECT_EQ(EllipseSpec(Options(sizes.c_str()).list()).sizesText.size(), kEllipseSizeChars);
}

// The accessors evaluate stored texts and report failure through their result: NA for a real
// value, 0 for a count. 1e12 is a valid number but exceeds the 32-bit range, so shifts() returns
// 0. The evaluation's error is not left for the caller.
TEST_F(SpecRecords, EvaluatingAccessorsLeaveNoError) {
  HistogramSpec h;
  h.rule = HistogramSpec::kUserRule;
  h.binWidthText = "nosuchname+";
  h.shiftsText = "1e12";
  EXPECT_TRUE(isNA(h.binWidth()));
  EXPECT_EQ(h.shifts(), 0);
  LocalRegSpec fit;
  fit.spanText = "(";
  EXPECT_TRUE(isNA(fit.span()));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The default span would evaluate to 0.3, so the NA here is caused by the pending error alone,
  // which must also survive the call.
  threadErrorSet(65);
  EXPECT_TRUE(isNA(LocalRegSpec().span())) << "nothing is evaluated while an error is pending";
  EXPECT_THAT(0, HasPendingError(65));
}

TEST_F(SpecRecords, UserRuleKeywordIsTakenForAValue) {
  // "user" names no rule of its own: it is evaluated, as a bin width would be.
  const HistogramSpec spec(0, Options("binw=user").list());
  // A number such as 0.5 would have set rule 5 and been kept as text. This word yields no width,
  // so both the rule and the text stay at their defaults.
  EXPECT_EQ(spec.rule, 0);
  EXPECT_TRUE(spec.binWidthText.view().empty());
}

}  // namespace
}  // namespace tamrix
