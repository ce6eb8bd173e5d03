/*
 * Feeds option text to the setters for graph colours, line and symbol styles, axis assignment,
 * label angles, units and number formats, then reads back the stored codes and the thread's error
 * code. Text normally goes through a wrap, upper-case and split sequence first; tests that skip it
 * pass upper-case words directly. The error code lives on the thread, so table loops clear it
 * before a case that checks it. Later tests cover colour arithmetic, layout numerics, the
 * conversion of a display format to a cell format, and the validation and defaults of by-factor
 * options, which need an open workfile when names are resolved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "graph/axes/layout_numerics.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/options/option_values.h"
#include "output/table/cell_format.h"
#include "platform/draw/colour.h"
#include "platform/testing/test_support.h"
#include "runtime/display_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using OptionValues = tamrix::testing::ThreadErrorFixture;

// The option strings of one value as the command layer hands them over:
// upper-cased outside quotes, split at the top-level commas.
void splitInto(vstring* slots, const std::string& text) {
  // The X( ) wrapper gives splitArguments an argument list to cut. The limit of 3 is fixed here,
  // so callers must pass an array of at least three strings.
  vstring whole(("X(" + text + ")").c_str());
  whole.upperCaseOutsideQuotes();
  whole.splitArguments(slots, 3);
}

TEST_F(OptionValues, ColoursAndSeriesSettings) {
  enum Kind { kColour, kSymbol, kSize, kPattern, kHatch, kAxis };
  struct Case {
    Kind kind;
    const char* text;
    int32_t error;
    uint32_t expected;  // the stored byte or colour
  };
  // Colours keep red in the low byte: 255, 128, 0 becomes 0x0080FF. A rejected colour stores 0,
  // while a rejected symbol, size or pattern leaves the earlier value. Choosing none sets bit 0x80
  // and keeps the old index, so symbol 2 becomes 0x82 and pattern 1 becomes 0x81.
  const Case cases[] = {
      {kColour, "red", 0, 0x0000FF},
      {kColour, "255, 128, 0", 0, 0x0080FF},
      {kColour, "rgb(255,128,0)", 0, 0x0080FF},
      {kColour, "256, 0, 0", 833, 0},
      {kColour, "\"red\"", 833, 0},
      {kColour, "-1, 0, 0", 833, 0},
      {kSymbol, "15", 0, 0x82},  // the same as none
      {kSymbol, "filledsquare", 0, 6},
      {kSymbol, "16", 834, 2},  // unchanged
      {kSymbol, "0", 834, 2},
      {kSize, "4xl", 0, 7},
      {kSize, "s", 0, 1},
      {kSize, "9", 834, 2},
      {kPattern, "dash10", 0, 10},
      {kPattern, "12", 0, 0x81},  // none
      {kPattern, "13", 835, 1},
      {kHatch, "bdiagonal", 0, 6},
      {kHatch, "8", 836, 0},
      {kAxis, "r", 0, 1},
      {kAxis, "top", 0, 3},
      {kAxis, "2", 837, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    GrAttributes a(2, false, 0, false, false, false);
    GrLineStyle& s = *a.lineStyle(1, false);
    // Nonzero starting values let a row tell an untouched field from one reset to zero, and show
    // that the index survives under the hidden bit.
    s.symbol = 2;
    s.linePattern = 1;
    vstring args[3];
    splitInto(args, c.text);
    uint32_t stored = 0;
    switch (c.kind) {
      case kColour:
        // The starting colour differs from every expected one, so the 0 in the error rows proves
        // that a bad colour overwrites the field.
        s.lineColour = 0x123456;
        // The colour setter gets the whole array because the three channels may sit in separate
        // slots; the other setters read one slot.
        a.setColourOption(1, args, 0);
        stored = s.lineColour;
        break;
      case kSymbol:
        a.setSymbolOption(1, args[0]);
        stored = s.symbol;
        break;
      case kSize:
        a.setSymbolSizeOption(1, args[0]);
        stored = s.symbolSize;
        break;
      case kPattern:
        a.setLinePatternOption(1, args[0]);
        stored = s.linePattern;
        break;
      case kHatch:
        a.setHatchOption(1, args[0]);
        stored = s.fillHatch;
        break;
      case kAxis:
        a.setAxisAssignOption(1, args[0]);
        stored = s.requestedAxis;
        break;
    }
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(stored, c.expected);
  }
}

TEST_F(OptionValues, ColourErrorsNameTheBadString) {
  vstring args[3];
  splitInto(args, "256, 0, 0");
  EXPECT_EQ(parseGraphColour(args), 0u);
  EXPECT_EQ(currentThreadErrorCode(), 833);
  // The subject is the offending channel alone, not the whole colour text.
  EXPECT_STREQ(threadErrorRecord().subject.text(), "256");
}

TEST_F(OptionValues, ALineOrSymbolStaysVisible) {
  GrAttributes a(1, false, 0, false, false, false);
  GrLineStyle& s = *a.lineStyle(0, false);
  s.linePattern = 0x80;
  s.symbol = 0x03;
  a.setSymbolOption(0, vstring("NONE"));
  EXPECT_EQ(s.symbol, 0x83);
  EXPECT_EQ(s.linePattern, 0);
  a.setLinePatternOption(0, vstring("NONE"));
  EXPECT_EQ(s.linePattern & 0x80, 0x80);
  EXPECT_EQ(s.symbol, 0x03);
  s.symbol = 0x85;
  a.setSymbolSizeOption(0, vstring("4XL"));
  EXPECT_EQ(s.symbol, 0x05);  // giving a size shows the symbol
}

TEST_F(OptionValues, SharedAxesAndBoxPlotElements) {
  GrAttributes stacked(3, false, 0, false, false, false);
  // With this type word the elements share an axis, so assigning element 0 must move the other two
  // as well.
  stacked.types[0].type = 0x2020;
  stacked.setAxisAssignOption(0, vstring("RIGHT"));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(stacked.lineStyle(i)->requestedAxis, 1) << i;
  GrAttributes box(1, false, 0, false, false, false);
  box.types[0].type = 0x500000;
  box.setBoxShown(kBoxFar, false);
  // For a box plot the first argument picks a part of the box rather than a data element.
  // boxSymbol then returns the bare index 3, without the hidden bit.
  box.setSymbolOption(kBoxFar, vstring("STAR"));
  EXPECT_EQ(box.boxSymbol(kBoxFar), 3);
  EXPECT_FALSE(box.isBoxShown(kBoxFar));  // the hidden bit is kept
  vstring args[3] = {"GREEN"};
  box.setColourOption(kBoxWhiskers, args, 1);
  // Whiskers and box share a colour: setting one is read back through the other.
  EXPECT_EQ(box.boxColour(kBoxBox), 0x008000u);
}

TEST_F(OptionValues, AxisAnglesUnitsAndFormats) {
  struct Angle {
    const char* text;
    int32_t error;
    uint8_t last, inUse;
  };
  // Entry 0 of labelAngle remembers the last explicit angle and entry 1 is the one in use, so AUTO
  // clears only the second. The codes fit (90 - angle) / 15 + 1 in whole numbers: 80 gives 1, 0
  // gives 7 and -90 gives 13. A rejected text leaves both at 5.
  const Angle angles[] = {{"80", 0, 1, 1},   {"0", 0, 7, 7}, {"-90", 0, 13, 13}, {"91", 862, 5, 5},
                          {"AUTO", 0, 5, 0}, {"A", 0, 5, 0}, {"X", 862, 5, 5}};
  for (const Angle& c : angles) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    GrAxisRecord axis;
    axis.labelAngle[0] = axis.labelAngle[1] = 5;
    axis.setAngleOption(vstring(c.text));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    EXPECT_EQ(axis.labelAngle[0], c.last);
    EXPECT_EQ(axis.labelAngle[1], c.inUse);
  }
  threadErrorClear();
  GrAxisRecord axis;
  axis.unitsCode = 0x32;
  axis.setUnitsOption(vstring("T"));
  // A repeated unit is accepted without error. Changing the unit to B replaces the low digit only;
  // the high digit 3, which holds the decimals, stays.
  EXPECT_EQ(axis.unitsCode, 0x32);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  axis.setUnitsOption(vstring("B"));
  EXPECT_EQ(axis.unitsCode, 0x34);
  EXPECT_EQ(axis.unitMultiplier(), 1e9);

  struct Format {
    const char* text;
    uint8_t units, flags, prefix, suffix;
  };
  // The high digit of the units byte is the number of decimals plus one: 0x50 means four, dec=0
  // gives 0x10 and dec=na gives 0. The out-of-range dec=12 leaves 0x50, and an unknown word does
  // not stop the words after it.
  const Format formats[] = {
      {"dec=12", 0x50, 0x00, 0, 0},       {"dec=na", 0x00, 0x00, 0, 0},
      {"-ksep, dec=0", 0x10, 0x20, 0, 0}, {"prefix=\"$\", +commadec, suffix=%", 0x50, 0x10, '$', '%'},
      {"prefix=", 0x50, 0x00, 0, 0},      {"leadzero, unknown, ksep", 0x50, 0x40, 0, 0},
  };
  for (const Format& c : formats) {
    SCOPED_TRACE(c.text);
    GrAxisRecord a;
    a.unitsCode = 0x50;  // four decimals before
    // A prefix set beforehand shows that an empty prefix= clears it to 0.
    a.labelFormat[0] = '#';
    vstring slots[20];
    vstring whole(("FORMAT(" + std::string(c.text) + ")").c_str());
    whole.upperCaseOutsideQuotes();
    whole.splitArguments(slots, 20);
    a.setNumberFormatOption(slots, 20);
    EXPECT_EQ(a.unitsCode, c.units);
    EXPECT_EQ(a.axisFlags, c.flags);
    // Rows without a prefix word keep the '#', so their prefix column is not compared.
    if (std::string(c.text).find("prefix") != std::string::npos) {
      EXPECT_EQ(a.labelFormat[0], c.prefix);
    }
    EXPECT_EQ(a.labelFormat[1], c.suffix);
  }
}

TEST(GraphColours, GreyAndLightenedColours) {
  // Red: L = (3 * 255) / 10 = 76, two channels near zero, 128 + (-52 * 11) / 9 = 65.
  EXPECT_EQ(draw::colourToGrey(0x0000FF), 0x414141u);
  EXPECT_EQ(draw::colourToGrey(0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(draw::colourToGrey(0x000000), 0x000000u);
  // Mid grey 0x808080: L = 128, no channel near zero: unchanged.
  EXPECT_EQ(draw::colourToGrey(0x808080), 0x808080u);
  // Blue 0xFF0000: L = 51, 128 + (-77 * 11) / 9 = 34 (0x22).
  EXPECT_EQ(draw::colourToGrey(0xFF0000), 0x222222u);
  // The channels 0x30, 0x20 and 0x10 average 0x20.
  EXPECT_EQ(draw::colorGreyLevel(0x102030), 0x20);
  // Each channel moves towards 255 by the given fraction and is cut to a whole number: 128 + 127 *
  // 0.5 = 191 (0xBF), and 0 becomes 127 (0x7F).
  EXPECT_EQ(draw::lightenColour(0x000080u, 0.5), 0x7F7FBFu);
  EXPECT_EQ(draw::lightenColour(0x123456u, 0.0), 0x123456u);
  EXPECT_EQ(draw::lightenColour(0x123456u, 1.0), 0xFFFFFFu);
}

TEST(LayoutNumerics, ExponentsOffsetsAndAngles) {
  struct Exponent {
    double value, mantissa;
    int32_t exponent;
  };
  const Exponent exponents[] = {{1234.5, 1.2345, 3}, {0.004, 4, -3}, {0, 0, 0}, {10, 10, 0}, {-250, -2.5, 2}};
  for (const Exponent& c : exponents) {
    // decimalExponent rescales its argument in place, so it works on a copy and the mantissa is
    // read after the call. Note that 10 stays 10 with exponent 0.
    double v = c.value;
    EXPECT_EQ(decimalExponent(v), c.exponent) << c.value;
    EXPECT_NEAR(v, c.mantissa, 1e-12) << c.value;
  }
  // Both results agree with (7 - first) mod 5: 7 mod 5 = 2 and 4 mod 5 = 4.
  EXPECT_EQ(periodOffset(0, 7, 5), 2);
  EXPECT_EQ(periodOffset(3, 7, 5), 4);
  const double degree = std::numbers::pi / 180;
  EXPECT_DOUBLE_EQ(labelAngleRadians(37, 2), 30 * degree);
  EXPECT_DOUBLE_EQ(labelAngleRadians(38, 2), 45 * degree);
  EXPECT_DOUBLE_EQ(labelAngleRadians(-37, 0), 60 * degree);
  EXPECT_DOUBLE_EQ(labelAngleRadians(0, 0), 90 * degree);
}

TEST(CellFormat, FromADisplayFormat) {
  DisplayFormat format;
  format.numberWord = 0x2A;
  format.settings[0] = 3;
  format.settings[1] = 0x81;
  CellFormat cell;
  CellFormat::fromDisplayFormat(cell, format, kCellReadOnly);
  // The setting byte 0x81 is widened as a signed value, which fills the upper 24 bits with ones.
  EXPECT_EQ(static_cast<uint32_t>(cell.flags), 0xFFFFFF81u | 0x20000u);
  EXPECT_EQ(cell.formatWord, 0x2A);
  EXPECT_EQ(cell.justification, 3);
  format.settings[1] = 1;
  // Converting into the same cell again replaces its flags; nothing of the first conversion
  // remains.
  CellFormat::fromDisplayFormat(cell, format, 0);
  EXPECT_EQ(cell.flags, 1);
}

class ByOptions : public tamrix::testing::ThreadErrorFixture {};

TEST_F(ByOptions, ValidationRaisesBinsLowersElementFactorsAndRefusesDuplicates) {
  tamrix::testing::CreatedWorkfile wf(tamrix::testing::undatedOf(10));
  // Validation resolves the factor names in the workfile, so the series must exist before validate
  // is called.
  ASSERT_EQ(tamrix::testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(tamrix::testing::runCommandLine("series y = 2"), 0);
  ByCreateOpt o;
  o.names[0] = "@SERIES";
  o.names[1] = "x";
  o.names[2] = "y + 1";
  o.acrossCount = 1;
  o.withinCount = 2;
  o.binCounts[0] = 0;
  o.binCounts[1] = 0;
  o.binCounts[2] = 1;
  o.elementFactors = 5;
  // One across and two within factors put three names in use. Bin counts of 0 and 1 both rise to
  // 2, and the element factors drop from 5 to 2, the number of within factors here.
  ASSERT_TRUE(o.validate(true));
  EXPECT_EQ(o.binCounts[0], 0);  // the series factor keeps its count
  EXPECT_EQ(o.binCounts[1], 2);
  EXPECT_EQ(o.binCounts[2], 2);
  EXPECT_EQ(o.elementFactors, 2);

  o.names[2] = "x";
  // With false the refusal is silent; with true the same refusal also sets the thread's error and
  // its subject.
  EXPECT_FALSE(o.validate(false));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(o.validate(true));
  EXPECT_EQ(currentThreadErrorCode(), kFactorListedTwice);
  EXPECT_STREQ(threadErrorRecord().subject.text(), "x");
  threadErrorClear();
  o.names[2] = "X";  // another text: another factor
  EXPECT_TRUE(o.validate(true));
  o.names[2] = "nosuchseries";
  EXPECT_FALSE(o.validate(false));
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(o.validate(true));
  EXPECT_NE(currentThreadErrorCode(), 0);
}

TEST_F(ByOptions, DefaultsForAGraph) {
  ByCreateOpt o;
  o.forGraph(0x10, 0, nullptr, 3, false);
  EXPECT_STREQ(o.names[0].text(), "@SERIES");
  EXPECT_EQ(o.flags[0], 0xC000200u);
  EXPECT_EQ(o.withinCount, 1);
  EXPECT_EQ(o.seriesFactorPlace, 2);
  // The same object is filled again, so these checks also show that a new call replaces the
  // earlier placement of the series factor.
  o.forGraph(0x10, 0, nullptr, 1, false);  // one series: one graph per series
  EXPECT_EQ(o.acrossCount, 1);
  EXPECT_EQ(o.withinCount, 0);
  o.forGraph(0x03, 0, nullptr, 1, false);  // a pie keeps the series within
  EXPECT_EQ(o.withinCount, 1);
  EXPECT_EQ(o.elementFactorCount(0x03, 0), 1);
  o.forGraph(0, 0, nullptr, 3, false);
  EXPECT_EQ(o.factorCount(), 0);
  EXPECT_EQ(o.elementFactorCount(0x10, 0), 0);
  ByCreateOpt copy(o);
  EXPECT_TRUE(copy.equals(o));
  copy.binCounts[0] = 9;
  EXPECT_TRUE(copy.equals(o));  // beyond the factors in use
  // Raising the count brings a factor into use that the original lacks, which makes the two
  // differ.
  copy.withinCount = 1;
  EXPECT_FALSE(copy.equals(o));
}

}  // namespace
}  // namespace tamrix
