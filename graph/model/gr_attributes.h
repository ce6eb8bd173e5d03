#pragma once
// The attribute set of a graph: how it looks (frame, grid, axes, legend,
// per-series line and fill styles, box-plot element styles) and what kind
// of graph each of its layers is (the type word pairs). A plain value
// object: it is copied whole or by groups of settings, is the content of
// templates and of the user's graph defaults, and every graph starts from a
// copy of the process-wide default template.
//
// Colours are 0x00BBGGRR; line widths are codes into the layer width table
// (0.25 to 10 points); frame sizes are hundredths of an inch and margins
// steps of 0.05 inch.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/device/face_table.h"
#include "graph/model/sub_kind_bits.h"
#include "objects/graph_attributes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class GrCreateOpt;
class diskBuffer;
class workIOFile;
struct ObjRef;

// The run-time scale state of one axis, owned by its axis record and made
// on first use. The axis scaling fills it; what the series elements read of
// it is the linear map from values to device coordinates.
struct AxisScale {
  // Values the range must include besides the data; none until set.
  double presetLow = 1e200;
  double presetHigh = -1e200;
  double factor = 0;  // device units per value (per decade on a log axis)
  double offset = 0;
  int32_t logarithmic = 0;
  // The ends of the axis, its first tick and tick step; on a logarithmic
  // axis the multiplier between main ticks and the minor ticks below the
  // first.
  double highEnd = 0;
  double lowEnd = 0;
  double firstTick = 0;
  double tickStep = 0;
  double logMultiplier = 0;
  double minorStart = 0;
  int32_t minorCount = 0;
  // The main first tick the minor ticks of a logarithmic axis count from.
  double minorReference = 0;
  // A logarithmic axis whose first tick reaches past the high end in fewer
  // than six steps of the root of the multiplier: its ticks count through
  // each decade (1, 2, ..., 9, 10, 20, ...).
  int32_t shortSpan = 0;
  // Every value drawn against a linear axis is a whole number.
  int32_t integer = 0;
  // The number formats of the labels and of a value at a point.
  double labelFormat = 0;
  double secondaryFormat = 0;
  // Characters of the longer end label, less 0.5 with a decimal point,
  // plus 1 when the axis crosses zero from a negative first tick.
  double labelLength = 0;

  // The device coordinate of a value; the no-coordinate marker for NA and,
  // on a logarithmic axis, for values not above 0.
  int32_t toCoordinate(double value) const;
  // The value at a device coordinate as text, in the secondary format.
  std::string labelAt(int32_t coordinate) const;
};

// The device coordinate of a missing value.
inline constexpr int32_t kNoCoordinate = static_cast<int32_t>(0xF0000000u);
inline bool isMissingCoordinate(int32_t c) { return c == kNoCoordinate; }

// The plain settings of an axis record: everything but its scale state.
struct GrAxisSettings {
  uint8_t scaleKind = 0;  // 0 linear, 1 with zero, 2 logarithmic, 3 normalised
  uint8_t tickStyle = 0;  // 0 outside, 1 inside, 2 both, 3 none
  uint8_t rangeMode = 0;  // 0 automatic, 1 data, 2 user range, 3 held in the scale
  uint8_t scaleOption = 0;
  uint8_t labelAngle[2] = {0, 0};  // last angle given, angle in use
  uint8_t axisFlags = 0;
  uint8_t unitsCode = 0;            // low nibble unit, high nibble decimals + 1
  uint8_t labelFormat[2] = {0, 0};  // prefix and suffix characters
  int16_t elementCount = 0;
  double userMax = 0;
  double userMin = 0;
  uint32_t labelColour = 0;
  GrFontRef labelFont;
};

inline constexpr uint8_t kAxisLabelsHidden = 0x01;
inline constexpr uint8_t kAxisGridLines = 0x04;
inline constexpr uint8_t kAxisInverted = 0x08;

// Bits of GrAttributes::scaleFlags: the left and right axes mirror each
// other; the two value scales overlap, their ticks aligned.
inline constexpr uint16_t kMirroredAxes = 0x01;
inline constexpr uint16_t kOverlappingDualScales = 0x20;
// The bit of GrAttributes::plotFillColour that leaves the plot area unfilled.
inline constexpr uint32_t kNoPlotFill = 0x10000000;

// The bottom (2) and top (3) axes of the four.
inline bool isHorizontalAxis(int32_t axis) { return axis == 2 || axis == 3; }

// One of the four axes of an attribute set: left, right, bottom, top.
// Copying a record copies its settings; each record keeps its own scale.
struct GrAxisRecord : GrAxisSettings {
  std::unique_ptr<AxisScale> range;

  GrAxisRecord() = default;
  GrAxisRecord(const GrAxisRecord& other) : GrAxisSettings(other) {}
  GrAxisRecord& operator=(const GrAxisRecord& other) {
    GrAxisSettings::operator=(other);
    return *this;
  }
  ~GrAxisRecord() = default;

  // The divisor of the axis labels by the unit code.
  double unitMultiplier() const;
  AxisScale& ensureRange();

  // Option values of the graph commands (graph/options/option_values.cpp).
  // N, P, K, M, B or G into the unit nibble; any other text is ignored.
  void setUnitsOption(const vstring& text);
  // AUTO (A) or a whole angle -90 to 90; else error 862.
  void setAngleOption(const vstring& text);
  // COMMADEC, KSEP, LEADZERO with a sign, DEC=, PREFIX=, SUFFIX=; reads up
  // to 20 strings and stops at the first empty one.
  void setNumberFormatOption(const vstring* strings, int32_t count);
};

// The style of one series of a graph; a singly linked list in series order.
struct GrLineStyle {
  uint32_t lineColour = 0;
  uint32_t fillColour = 0;
  uint8_t linePattern = 0;  // bit 7: no line
  uint8_t symbol = 0;       // bit 7: no symbol
  uint8_t lineWidth = 3;
  uint8_t fillGray = 0;
  uint8_t fillHatch = 0;
  uint8_t symbolSize = 2;
  uint8_t axisCode = 0;
  uint8_t requestedAxis = 0;
  uint8_t inUse = 0;
  uint8_t legendFlags = 0;
  uint8_t stepMode = 0;
  // The user chose the line pattern (setelem's linepattern, the options
  // sheet): a colour graph draws it in its automatic mode. Kept in the
  // style record's reserved word.
  uint8_t patternChosen = 0;
  vstring legendText;
  std::unique_ptr<GrLineStyle> next;

  static constexpr uint8_t kHidden = 0x80;

  // Line colour, pattern, symbol, symbol size and width into the target;
  // with none, a copy of the whole record (without its link) the caller owns.
  GrLineStyle* copyTo(GrLineStyle* target) const;
  // Fill colour, gray and hatch, the same way.
  GrLineStyle* copyFillTo(GrLineStyle* target) const;
  // The plain fields and text, not the link.
  void assignFields(const GrLineStyle& other, bool withText);

  // Setters that ignore codes beyond their tables.
  void setLineWidth(int32_t code);
  void setFillGray(int32_t gray);
  // The style setters of the option parsers. A hidden symbol turns the
  // line on, a hidden line the symbols: one of the two always shows.
  void setColour(uint32_t colour, bool fill);
  void setSymbol(int32_t code, bool hide);
  void setPattern(int32_t code, bool hide);
  void setHatch(int32_t code);
  void setRequestedAxis(int32_t code);
};

// The two words of a layer's graph type.
struct GrTypePair {
  uint32_t type = 0;
  uint32_t subKind = 0;
  friend bool operator==(const GrTypePair&, const GrTypePair&) = default;
};

// Box-plot element codes of the element styles.
enum BoxElement : int32_t { kBoxBox = 0, kBoxMedian, kBoxMean, kBoxNear, kBoxFar, kBoxWhiskers, kBoxStaples };

// The fixed-size settings, from frameFlags through graphSubKind: copied by
// plain assignment, which keeps each axis record's own scale.
struct GrSettings {
  uint16_t frameFlags = 0x4036;
  int16_t frameHeight = 300;
  int16_t frameWidth = 500;
  uint8_t frameStyle = 1;
  uint8_t frameLineWidth = 2;
  uint8_t marginX = 0;
  uint8_t marginY = 0;
  uint32_t backgroundColour = 0xF0F0F0;
  uint32_t plotFillColour = 0xFFFFFF;
  uint32_t frameColour = 0;
  uint32_t gridColour = 0xCDCDCD;
  uint8_t gridPattern = 0;
  uint8_t gridWidth = 2;
  uint8_t axisPosA = 0;
  uint8_t axisPosB = 0;
  GrFontRef textFont;
  uint16_t displayFlags = 0x3C00;
  uint8_t legendFlags = 1;
  int16_t legendX = 0;
  int16_t legendY = 0;
  uint8_t legendPosition = 0;
  uint8_t legendBox = 1;
  uint8_t legendOption = 0;
  uint32_t legendFillColour = 0xFFFFFF;
  uint32_t legendFrameColour = 0;
  uint32_t legendTextColour = 0;
  GrFontRef legendFont;
  uint16_t dateLabelStep = 1;
  uint16_t dateLabelOption = 0;
  uint64_t dateLabelRule = 0xFF0000;
  uint16_t scaleFlags = 0x0052;
  uint8_t obsLabelBlock[40] = {};
  uint8_t obsLabelOption = 0;
  uint8_t gridOption = 0;
  uint8_t missingValueMode = 0;
  uint32_t panelColour1 = 0xEAEAEA;
  uint32_t panelColour2 = 0;
  uint8_t panelOption = 0;
  uint8_t panelLineWidth = 1;
  uint32_t panelColour3 = 0;
  uint32_t panelColour4 = 0xFFFFFF;
  uint32_t panelColour5 = 0;
  GrFontRef panelFont;
  GrAxisRecord axes[4];
  // The panel word: bits 0-3 the panel mode, bits 4-7 its band, 0x100 set
  // by every build, 0x1000 one graph per series. It is also the panel
  // display that the defaults and the sample page choose.
  uint16_t layoutCode = 0;
  // What the built content looks like (layers, elements, members), kept in
  // memory to tell a refresh from a change of layout.
  uint16_t layoutSignature = 0;
  uint32_t fixedMask = 0;
  uint32_t fixedMask2 = 0;
  // Box, median, mean, near outliers, far outliers.
  uint32_t boxColours[5] = {0xFF0000, 0, 0, 0, 0};
  uint8_t boxWidths[5] = {1, 1, 1, 1, 1};
  uint8_t boxSymbols[5] = {0, 0, 1, 0, 3};
  uint8_t boxSizes[3] = {2, 2, 2};  // mean, near, far
  uint8_t boxFlags = 1;             // bit 4 whiskers hidden, bit 5 staples hidden
  uint8_t boxConfidence = 0;        // 0 none, 1 shaded between the notches, 2 notched
  uint8_t dataOption = 0;
  uint8_t seriesGroupMode = 0;
  uint8_t contraction = 18;
  int16_t contractionQuantile = 500;
  uint32_t graphType = 0;
  uint32_t graphSubKind = 0;
};

class BaseGrAttributes : public GraphAttributes, public GrSettings {
 public:
  // Every default of the settings; the fonts interned (the text font 8
  // points); one type pair (0, 0).
  BaseGrAttributes();
  ~BaseGrAttributes() override = default;

  int16_t typeCount = 1;
  std::vector<GrTypePair> types;
  // The alpha series whose values label the observations.
  vstring title;

  // Box-plot element styles by element code 0 to 6 (whiskers and staples
  // use the box's entries).
  uint32_t boxColour(int32_t element) const;
  void setBoxColour(int32_t element, uint32_t colour);
  int32_t boxWidth(int32_t element) const;
  void setBoxWidth(int32_t element, int32_t code);
  int32_t boxSymbol(int32_t element) const;
  void setBoxSymbol(int32_t element, int32_t symbol);
  void setBoxShown(int32_t element, bool shown);
  bool isBoxShown(int32_t element) const;
  int32_t boxSize(int32_t element) const;
  void setBoxSize(int32_t element, int32_t size);

  // Flag setters.
  void setNoBackground(bool on);               // frameFlags bit 5
  void setGradient(int32_t nibble);            // frameFlags bits 12 to 15
  void setDisplayFlag(uint16_t bit, bool on);  // 0x2000, 0x400, 0x800, 0x1000
  void setOverlappingScales(bool on);
  void setSharedLegend(bool on);
  void setLegendShown(bool on);
  bool sharesLegend() const { return (legendFlags & 0x02) != 0; }
  // The segment bit (4) of the missing-value mode byte.
  void setFlag4(bool on);
  // Setters that ignore values beyond their ranges.
  void setMargins(int32_t x, int32_t y);
  // Margins in inches, in steps of 0.05 up to 15 steps; held while the lock
  // word's bit 4 (x) or 5 (y) is set.
  void setMarginX(double inches);
  void setMarginY(double inches);
  void setFrameLineWidth(int32_t code);
  void setGridWidth(int32_t code);
  // Frame width and height in inches, clamped to 0.25 to 30 (NA in either:
  // automatic frame size); a line width strictly between 0 and 10 points
  // also sets the frame border.
  void setFrameSize(double width, double height, double lineWidthPoints);

  // The tick mode of the observation axis in scaleFlags bits 0x02 and 0x10:
  // 0 automatic, 1 on observations, 2 between, 3 between without the last.
  void setObsTickMode(int32_t mode);
  int32_t obsTickMode() const;
  // Quantiles strictly between 0.0001 and 0.9999 are stored in
  // ten-thousandths; others are ignored.
  void setContractionQuantile(double q);

  // A height below 10 becomes 280, above 3000 3000; a width below 10
  // follows the height (50 / 28 of it), at most 3000.
  void normaliseFrameSize();
};

// The attribute set of a graph: its look and the type of each layer.
class GrAttributes : public BaseGrAttributes {
 public:
  GrAttributes();
  // The template copy: the base defaults, then source's fixed settings,
  // texts, options and type pairs; no styles, no nested sets.
  GrAttributes(const GrAttributes& source);
  // min(styleCount, 300) default styles; with makeChain a chain of
  // styleCount nested sets of one style each; a preset other than 0 applied.
  GrAttributes(int32_t styleCount, bool makeChain, int32_t preset, bool thicken, bool widen, bool recolour);
  GrAttributes& operator=(const GrAttributes&) = delete;
  // Destroys the styles, options and the nested chain.
  ~GrAttributes() override;

  // An independent copy, texts and nested sets included.
  virtual std::unique_ptr<GrAttributes> clone() const;
  std::unique_ptr<GraphAttributes> cloneAttributes() const override;

  // Copying.
  void copyBase(GrAttributes& target) const;
  // The deep copy into target (a new set when null); answers it.
  GrAttributes* copyTo(GrAttributes* target, bool withTexts) const;
  void copySelected(const GrAttributes& source, uint32_t groups, uint32_t modifiers);
  void copyTypeGroups(const GrAttributes& source, uint32_t groups, uint32_t modifiers);

  // Line styles.
  GrLineStyle* lineStyle(int32_t i, bool create);
  const GrLineStyle* lineStyle(int32_t i) const;
  void ensureLineStyles(int32_t n);
  void truncateLineStyles(int32_t n);
  uint32_t lineColor(int32_t i);
  uint32_t fillColor(int32_t i);
  // The box-plot colour of the box, whiskers and staples: the line colour
  // of the template's style n (mod 30), or colour n of the basic palette.
  void setBoxColourByIndex(int32_t n, bool fromTemplate);
  void clearLegendMarks();
  int32_t styleCount() const { return styleCount_; }
  // The number of a style of this set, or -1 for one it does not hold.
  int32_t indexOfStyle(const GrLineStyle& style) const;
  // How many styles before this one in the set draw their lines in the
  // same colour (the colour alone does not tell them apart); 0 for a style
  // the set does not hold.
  int32_t earlierStylesOfColour(const GrLineStyle& style) const;

  // Type words.
  void setTypeWords(uint32_t type, uint32_t subKind, int32_t index);
  bool isType(uint32_t t, uint32_t s, int32_t index) const;
  bool isMultipleSet() const { return (types[0].subKind & grsubkind::kMultiple) != 0; }
  bool padsObservations() const;
  bool segmentsObservations() const;
  // Makes room for n pairs (new ones zero) without changing typeCount.
  void ensureTypePairs(int32_t n);

  // Options.
  GrCreateOpt* createOptions() const { return createOptions_.get(); }
  GrCreateOpt* byOptions() const { return byOptions_.get(); }
  void setCreateOptions(const GrCreateOpt* options);
  void setByOptions(const GrCreateOpt* options);
  // Takes ownership, replacing what is held.
  void adoptCreateOptions(std::unique_ptr<GrCreateOpt> options);
  GrCreateOpt* boxPlotOptions() const;

  // The nested set of the next member graph. The set owns it, except while
  // a multiple graph links its members' own sets into the chain, which it
  // unlinks before any set is destroyed.
  GrAttributes* next() const { return next_; }
  void setNextOwned(GrAttributes* next);
  // Links a set that another graph owns; unlinked, never destroyed, here.
  void linkNext(GrAttributes* next);
  bool nextIsLink() const { return nextIsLink_; }
  // Unlinks without destroying; answers the old link.
  GrAttributes* unlinkNext();

  // Presets and tweaks (attribute_copy.cpp).
  void applyPreset(int32_t preset, bool thicken, bool widen, bool recolour);
  void applyPresentationTweaks(bool thicken, bool widen, bool recolour);

  // Option values of the graph commands (graph/options/option_values.cpp).
  void setColourOption(int32_t element, vstring* arguments, int32_t which);
  void setSymbolOption(int32_t element, const vstring& text);
  void setSymbolSizeOption(int32_t element, const vstring& text);
  // The pattern code of a keyword or number 1 to 12, hidden for NONE; false
  // with error 835.
  [[nodiscard]] static bool parseLinePattern(const vstring& text, int32_t& code, bool& hidden);
  void setLinePatternOption(int32_t element, const vstring& text);
  void setHatchOption(int32_t element, const vstring& text);
  void setAxisAssignOption(int32_t element, const vstring& text);
  bool isBoxPlot() const { return ((types[0].type >> 20) & 0xFF) == 0x05; }
  // The box width rule (FIXED or F, N, ROOTN or R: 0 to 2, in boxFlags bits
  // 2 and 3) and the confidence display (NONE, SHADE or SH, NOTCH); any
  // other word is error 831 and changes nothing.
  void setBoxWidthRule(const vstring& text);
  void setBoxConfidenceDisplay(const vstring& text);
  // One option of the graph commands by its code (graph/objects/
  // graph_editing.cpp); false for a code or value it refuses.
  [[nodiscard]] bool setOption(int32_t code, int32_t value);

  // The stored record (type 78, graph/records/attribute_record.cpp). A
  // graph writes its set without the nested set that follows it: each
  // member graph stores its own.
  void write(workIOFile& file, ObjRef& ref) override { writeRecord(file, ref, true); }
  void writeRecord(workIOFile& file, ObjRef& ref, bool withNext);
  // Fills the set from record 78 open in the buffer; false with the
  // thread's error set (the set keeps what was read).
  bool readRecord(diskBuffer& record);
  // Record 78 of files up to 800549 (graph/records/older_records.cpp);
  // an axis without its font record is error 504.
  bool readOlderRecord(diskBuffer& record);
  // Attribute set form 4 (record 47), with its sizes and positions as
  // numeric texts; an axis without its font record is error 504.
  bool readForm4(diskBuffer& record);

  // Helpers of the older forms and the option code. Frame sizes in inches
  // (0.25 to 30; NA or a locked size leave them); frame shape codes 0 to 4;
  // the format group and entry of the date label rule.
  void setFrameWidthInches(double inches);
  void setFrameHeightInches(double inches);
  void applyFrameShape(int32_t code);
  void setDateUnit(int32_t code);
  void setDateFormatIndex(int32_t index);

  int16_t styleReserve = 0;
  uint16_t styleOption = 0;

 private:
  void destroyChain();

  std::unique_ptr<GrCreateOpt> byOptions_;
  std::unique_ptr<GrCreateOpt> createOptions_;
  int16_t styleCount_ = 0;
  std::unique_ptr<GrLineStyle> styles_;
  GrAttributes* next_ = nullptr;
  bool nextIsLink_ = false;
};

// The template every new graph copies: 30 styles, no preset. Replaced from
// the user's graph defaults at start-up; lives for the whole run.
GrAttributes& graphDefaultAttributes();

// The type pair an old graph type code stands for.
GrTypePair legacyTypePair(int32_t oldCode);
// The type word and sub-kind of an old (form 4) type word.
GrTypePair convertOldTypeWord(uint32_t oldWord);
// Kind 3 sets 0x300000, 6 sets 0x500000, any other non-zero kind 0x1000000.
void addKindBits(int32_t kind, GrTypePair& pair);
// 1 for a value a graph can hold; 0 for NA, and with error 822 for one
// beyond 1e37 in size.
int32_t checkGraphValue(double value);
// The new format entry of an old date format group (1 to 8) and entry.
int32_t convertedDateFormatEntry(int32_t group, int32_t entry);

// The palettes of default styles and presets.
enum class GrPalette { kBasic, kA, kB, kC, kD };
uint32_t paletteColour(GrPalette palette, int32_t i);
// The fill grays of default styles (by i mod 8) and of presets (i mod 10).
uint8_t defaultStyleGray(int32_t i);
uint8_t presetStyleGray(int32_t i);
// The style number i starts as: the template's style i mod 30 without its
// text when the template has one, its pattern and symbol moved on by one
// for each time the template's 30 came round before (so that style 30 is
// not style 0 again); else the palette defaults.
void setDefaultStyle(GrLineStyle& style, int32_t i);
// The line colour style number i starts with, as setDefaultStyle gives it.
uint32_t defaultStyleColour(int32_t i);

// The line width table: 16 widths in points by code 0 to 15, and the code
// of a width (the first whose midpoint to the next it does not exceed).
double widthPointsOfCode(int32_t code);
int32_t widthCodeOfPoints(double points);
// The name of a line width code 0 to 12 ("1/4 pt" to "7.0 pt"); empty
// beyond.
std::string_view lineWidthName(int32_t code);
// The name of a line pattern code 0 to 10 ("Solid", "Dash 1" to "Dash 10");
// empty beyond.
std::string_view linePatternName(int32_t code);
inline constexpr int32_t kLinePatternCount = 11;

// Whether two type pairs are the same graph type: the type words under
// 0xF0F000FF and the sub-kinds' low nibbles.
bool sameGraphType(uint32_t t1, uint32_t s1, uint32_t t2, uint32_t s2);

}  // namespace tamrix
