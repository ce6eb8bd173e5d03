/*
 * Translates between the two packed type words of a graph and the separate choices a page shows,
 * and works out which choices a given source is offered. Decoding finds the type through
 * typeFromWords and derives the other choices from it; encoding starts from a base word per type
 * and ORs flags in, so normaliseChoices has to run first to drop choices that belong to another
 * type. After a type change, remapMultipleMode translates the arrangement into the new type's
 * numbering. No state is kept between calls. The frozen functions do a smaller version of the job,
 * with list rows that shift with the number of series.
 */
#include "graph/pages/type_page_rules.h"

#include <cstdlib>

#include "graph/model/sub_kind_bits.h"
#include "runtime/number_scan.h"

namespace tamrix::typepage {
namespace {

// Keeps bits 0-7, 20-23 and 28-31, so that the mixed flag 0x1000 and the stacking flag 0x2000 do
// not disturb a comparison: a stacked bar 0x2020 reduces to 0x20.
constexpr uint32_t kBasicMask = 0xF0F000FF;
// The XY classes: the low four bits with bits 16-19 and 28-31.
constexpr uint32_t kXYMask = 0xF00F000F;

// Bits 20-27 as one number: 0x30 and 0x40 are the two seasonal forms, 0x20 is native link
// frequency, and a boxplot's 0x500000 gives 0x05.
uint32_t kindByte(uint32_t type) { return (type >> 20) & 0xFF; }

bool oneOf(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (v == s) return true;
  return false;
}

struct BaseWords {
  uint32_t type;
  uint32_t subKind;
};
// Indexed by type code, so the order must stay that of kTypeTexts. Distribution and quantile
// graphs differ by layer bits alone, and the seasonal entry is zero because the seasonal choice
// supplies its kind byte later.
constexpr BaseWords kBaseWords[kTypeCount] = {{0x10, 0},
                                              {0x20, 0},
                                              {0x40, 0},
                                              {0x30, 0},
                                              {0x70, 0},
                                              {0x1000, 0},
                                              {0x50, 0},
                                              {0x80, 0},
                                              {0x60, 0},
                                              {0x20001, 0},
                                              {0x10001, 0},
                                              {0x40000001, 0},
                                              {0x10000001, 0},
                                              {0x3, 0},
                                              {0, grsubkind::kDistributionLayers},
                                              {0, grsubkind::kQuantileLayers},
                                              {0x500000, 0},
                                              {0, 0}};

// The line, bar, spike, area, band, error bar and high-low graphs by their
// masked type word; -1 for any other word.
int32_t observationTypeCode(uint32_t basic) {
  // The results follow the type codes, not the size of the words: 0x40 is spike, code 2, while
  // 0x30 is area, code 3. The dot plot word 0x50 is left to the callers, which test it themselves.
  switch (basic) {
    case 0x10: return 0;
    case 0x20: return 1;
    case 0x30: return 3;
    case 0x70: return 4;
    case 0x40: return 2;
    case 0x80: return 7;
    case 0x60: return 8;
    default: return -1;
  }
}

}  // namespace

bool isXYType(int32_t type) { return type >= 9 && type <= 11; }
bool isStackableType(int32_t type) { return oneOf(type, {0, 1, 3, 6}); }
// The type is tested too, because qqSummary can linger from an earlier choice until
// normaliseChoices clears it.
bool isEmpiricalQuantile(const TypeChoices& c) {
  return c.type == 15 && (c.qqSummary == 2 || c.qqSummary == 4);
}
bool isRotatableType(int32_t type, bool hasLinks) {
  return (type >= 1 && type <= 4) || (type >= 6 && type <= 8) || type == 16 || (type == 0 && !hasLinks);
}
bool isXYStyle(const TypeChoices& c, int32_t seriesCount) {
  return (isXYType(c.type) || isEmpiricalQuantile(c)) && seriesCount > 2;
}

// The order of the tests matters. Mixed must come before the observation types, since a mixed
// graph starting with bars is 0x1020, which kBasicMask reduces to 0x20, a plain bar. Words that
// match nothing count as a line graph, code 0.
int32_t typeFromWords(GrTypePair w) {
  const uint32_t kind = kindByte(w.type);
  if (kind == 0x30 || kind == 0x40) return 17;
  if ((w.subKind & grsubkind::kStatisticalLayers) == grsubkind::kDistributionLayers) return 14;
  if ((w.subKind & grsubkind::kStatisticalLayers) == grsubkind::kQuantileLayers) return 15;
  if ((w.type & 0x1000) != 0) return 5;
  const bool plain = (w.subKind & grsubkind::kVariant) == 0;
  const uint32_t basic = w.type & kBasicMask;
  if (const int32_t code = plain ? observationTypeCode(basic) : -1; code >= 0) return code;
  const uint32_t xy = w.type & kXYMask;
  if (xy == 0x20001 || xy == 0x20020001) return 9;
  if (xy == 0x10001 || xy == 0x20010001) return 10;
  if (plain) {
    switch (basic) {
      case 0x40000001: return 11;
      case 0x10000001: return 12;
      case 0x3: return 13;
      case 0x500000: return 16;
      case 0x50: return 6;
      default: break;
    }
  }
  return 0;
}

// Type and categorical are set first because the multiple mode and fixedMultipleMode read them.
// qqSummary must already be right in c, as it decides whether a quantile graph counts as XY.
// Orientation and contraction are not touched.
void decodeTypeWords(GrTypePair w, const SourceFacts& source, uint16_t panelWord, TypeChoices& c) {
  uint32_t type = w.type;
  if ((type & 0x0F) == 1) {
    const uint32_t cls = type & 0xF00F0000;
    // A low digit of 1 without a recognised class is read as an XY line: 0x1 becomes 0x10001, code
    // 10. An XY bar 0x10000001 becomes 0x10010001, which kBasicMask still reduces to the XY bar
    // word.
    const bool kept =
        (cls == 0x20000 || cls == 0x20020000 || cls == 0x40000000) && (w.subKind & grsubkind::kVariant) == 0;
    if (!kept) type |= 0x10001;
  }
  c.type = typeFromWords({type, w.subKind});
  c.categorical = (w.subKind & grsubkind::kByFactor) != 0 ? 1 : 0;
  uint32_t multiple = w.subKind & grsubkind::kMultiple;
  // On a panel page the multiple flag counts only if the panel word has 0x1000, the bit
  // panelWordOf sets for multiple arrangements.
  if (source.panelPage && (panelWord & 0x1000) == 0) multiple = 0;
  const bool xy = isXYType(c.type) || isEmpiricalQuantile(c);
  if (multiple != 0) {
    const int32_t matrix = grsubkind::matrixChoice(w.subKind);
    if (matrix == 1)
      c.multiple = 8;
    else if (matrix == 2)
      c.multiple = 9;
    else if ((type & 0x20000000) != 0)
      c.multiple = 7;
    else
      c.multiple = xy ? 6 : 2;
  } else if ((type & 0x20000000) != 0) {
    c.multiple = 5;
  } else if ((type & 0x2000) != 0) {
    c.multiple = xy ? 4 : 1;
  } else {
    c.multiple = xy ? 3 : 0;
  }
  // A forced mode overrides the stored flags; a single series gives 0 whatever the words say.
  const int32_t fixed = fixedMultipleMode(c, source);
  if (fixed >= 0) c.multiple = fixed;
  c.firstSeries = 0;
  // Reverses kFirstSeries of encodeTypeWords. Types other than mixed also get a value here, 0 by
  // default, until normaliseChoices resets it to -1.
  if ((w.subKind & grsubkind::kVariant) == 0) {
    switch (w.type & kBasicMask) {
      case 0x40: c.firstSeries = 1; break;
      case 0x30: c.firstSeries = 2; break;
      case 0x70: c.firstSeries = 3; break;
      default: break;
    }
  }
  c.axisBorder = grsubkind::axisBorderChoice(w.subKind);
  const uint32_t kind = kindByte(w.type);
  c.linkFrequency = kind == 0x20 && source.hasLinks ? 1 : 0;
  c.seasonal = kind == 0x30 ? 0 : kind == 0x40 ? 1 : -1;
}

bool offersAxisBorders(const TypeChoices& c) {
  const bool type = (c.type >= 0 && c.type <= 3) || c.type == 5 || c.type == 6 || isXYType(c.type);
  return type && c.multiple != 1 && c.multiple != 4;
}

// Needed because encodeTypeWords ORs in what it finds: a line graph 0x10 with firstSeries left at
// 0 would gain 0x20 and become 0x30, an area graph. It also leaves at most one layer summary set,
// since each belongs to different types.
void normaliseChoices(TypeChoices& c) {
  if (!offersAxisBorders(c)) c.axisBorder = 0;
  if (c.type != 5) c.firstSeries = -1;
  if (c.type != 0) c.linkFrequency = 0;
  if (c.type != 17) c.seasonal = -1;
  if (!((c.type == 9 || c.type == 10) && c.multiple != 4)) c.fitSummary = -1;
  if (c.type != 14) c.distSummary = -1;
  if (c.type != 15) c.qqSummary = -1;
}

// A type code outside the table is encoded as a line graph. Later steps may replace bits set by
// earlier ones, so the order of the statements is part of the result.
GrTypePair encodeTypeWords(const TypeChoices& c, const SourceFacts& source) {
  const BaseWords base = c.type >= 0 && c.type < kTypeCount ? kBaseWords[c.type] : kBaseWords[0];
  uint32_t t = base.type;
  uint32_t s = base.subKind;
  static constexpr uint32_t kFirstSeries[4] = {0x20, 0x40, 0x30, 0x70};
  if (c.firstSeries >= 0 && c.firstSeries <= 3) t |= kFirstSeries[c.firstSeries];
  if (c.axisBorder >= 1 && c.axisBorder <= 3) s |= grsubkind::axisBorderBits(c.axisBorder);
  switch (c.multiple) {
    case 1:
    case 4: t |= 0x2000; break;
    case 2:
    case 6: s |= grsubkind::kMultiple; break;
    // Pairs also force the low digit 1; a scatter 0x20001 becomes 0x20020001, which typeFromWords
    // still reads as code 9.
    case 5: t |= 0x20000001; break;
    case 7:
      t |= 0x20000001;
      s |= grsubkind::kMultiple;
      break;
    case 8: s |= grsubkind::kMultiple | grsubkind::kSquareMatrix; break;
    case 9: s |= grsubkind::kMultiple | grsubkind::kLowerTriangle; break;
    default: break;
  }
  // The mask clears bits 20-27 except bit 25, which is then set, so kindByte gives exactly 0x20.
  if (c.linkFrequency == 1 && source.hasLinks) t = (t & 0xF20FFFFF) | 0x2000000;
  if (c.qqSummary >= 0) s |= grsubkind::kQuantileLayers;
  if (c.fitSummary >= 0) s = (s & ~grsubkind::kStatisticalLayers) | grsubkind::kFitLayers;
  if (c.distSummary >= 0) s = (s & ~grsubkind::kStatisticalLayers) | grsubkind::kDistributionLayers;
  if (c.seasonal == 0 || c.seasonal == 1) t = (t & ~0x0FF00000u) | ((c.seasonal == 0 ? 0x30u : 0x40u) << 20);
  // An empirical quantile graph gets the low digit of an XY graph. It still decodes as code 15,
  // because typeFromWords tests the layer bits before the class.
  if ((s & grsubkind::kStatisticalLayers) == grsubkind::kQuantileLayers &&
      (c.qqSummary == 2 || c.qqSummary == 4))
    t |= 0x1;
  if (c.orientation == 1 && isRotatableType(c.type, source.hasLinks)) s |= grsubkind::kRotated;
  const bool nonEmpiricalQQ = c.type == 15 && !isEmpiricalQuantile(c);
  // The line graph case asks holdsLinks rather than hasLinks, so the bit is also set for links
  // whose pages do not allow native frequencies.
  if ((c.multiple == 0 && (c.type == 14 || nonEmpiricalQQ)) ||
      (c.type == 0 && source.holdsLinks && c.linkFrequency == 0)) {
    s |= grsubkind::kKeptFromView;
  }
  // By-factor takes precedence: a categorical graph does not get the contracted bit even with a
  // contraction chosen. The contraction code itself is not part of the words.
  if (c.categorical != 0) {
    s |= grsubkind::kByFactor;
  } else if (c.contraction != kRawData) {
    s |= grsubkind::kContracted;
  }
  return {t, s};
}

// Bits 0-3 hold the mode, bits 4-7 the band and bit 12 a multiple arrangement; 0x100 is always
// set. On a panel page, mode 3 with band 2 and several series in multiple graphs gives 0x1123.
uint16_t panelWordOf(const TypeChoices& c, const SourceFacts& source) {
  uint32_t w = 0x100;
  if (source.panelPage)
    w |= static_cast<uint32_t>(c.panelMode & 0xF) | (static_cast<uint32_t>(c.panelBand & 0xF) << 4);
  if (oneOf(c.multiple, {2, 6, 7, 8, 9}) && source.seriesCount > 1) w |= 0x1000;
  return static_cast<uint16_t>(w);
}

std::vector<const char*> panelModeTexts(int32_t type) {
  if (type == 17) return {"Individual cross sections"};
  if (type == 0)
    return {"Stack cross sections", "Individual cross sections", "Combined cross sections",
            "Mean plus SD bounds", "Median plus quantiles"};
  std::vector<const char*> texts{"Stack cross sections", "Individual cross sections",
                                 "Combined cross sections", "Mean of cross sections",
                                 "Median of cross sections"};
  if (type == 14 || type == 15) texts.resize(2);
  if (type == 16) texts.resize(3);
  return texts;
}

int32_t panelModeOfEntry(int32_t type, int32_t entry) {
  const auto count = static_cast<int32_t>(panelModeTexts(type).size());
  if (entry < 0 || entry >= count) return 0;
  return type == 17 ? entry + 1 : entry;
}

// Corrects c as well as returning the row: mode 4 left over from a bar graph becomes 0 for a
// boxplot, whose list has three rows.
int32_t panelModeEntry(TypeChoices& c) {
  if (c.type == 17) {
    c.panelMode = 1;
    return 0;
  }
  if (c.panelMode < 0 || c.panelMode >= static_cast<int32_t>(panelModeTexts(c.type).size())) c.panelMode = 0;
  return c.panelMode;
}

std::vector<const char*> panelBandTexts(int32_t mode) {
  if (mode == 3) return {"None", "1 Std.Dev.", "2 Std.Dev.", "3 Std.Dev."};
  if (mode == 4)
    return {"None",
            ".750 & .250 quantile",
            ".900 & .100 quantile",
            ".950 & .050 quantile",
            ".975 & .025 quantile",
            ".995 & .005 quantile",
            " Max &  Min"};
  return {};
}

const char* panelBandLabel(int32_t mode) { return mode == 4 ? "Extreme quantiles:" : "Number of SDs:"; }

bool panelBandEnabled(const TypeChoices& c) { return c.type == 0 && (c.panelMode == 3 || c.panelMode == 4); }

// The order matters: one series gives 0 even for a seasonal graph, which otherwise forces 2.
int32_t fixedMultipleMode(const TypeChoices& c, const SourceFacts& source) {
  const int32_t n = source.seriesCount;
  if (n <= 1) return 0;
  if (n == 2 && (isXYType(c.type) || isEmpiricalQuantile(c))) return 0;
  if (oneOf(c.type, {7, 8, 12, 4, 5})) return 0;
  if (c.type == 13 && c.categorical == 0) return 0;
  if (c.type == 17) return 2;
  return -1;
}

// Modes 0 to 2 serve plain graphs and 3 to 9 XY-style ones, so crossing over translates the mode:
// stacked bars, 1, become a stacked scatter, 4, when there are three or more series, and scatter
// pairs in multiple graphs, 7, become 2 for a line graph. c already holds the new type; the copy
// stands for the old one.
void remapMultipleMode(TypeChoices& c, int32_t oldType, int32_t oldQQSummary, const SourceFacts& source) {
  const int32_t n = source.seriesCount;
  TypeChoices old = c;
  old.type = oldType;
  old.qqSummary = oldQQSummary;
  const bool wasXY = isXYStyle(old, n);
  const bool isXY = isXYStyle(c, n);
  int32_t& m = c.multiple;
  if (wasXY && !isXY) {
    if (m == 3 || m == 5)
      m = 0;
    else if (m == 4)
      m = isStackableType(c.type) ? 1 : 0;
    else if (m >= 6 && m <= 9)
      m = 2;
  } else if (!wasXY && isXY) {
    if (m == 0)
      m = 3;
    else if (m == 1)
      m = 4;
    else if (m == 2)
      m = 6;
  } else if (isStackableType(oldType) && m == 1) {
    const bool noStacking = fixedMultipleMode(c, source) >= 0 || oneOf(c.type, {2, 14, 16}) ||
                            (c.type == 15 && !isEmpiricalQuantile(c));
    if (noStacking) m = 0;
  }
  if (isXY) {
    // Drops modes that offeredMultipleModes withholds: stacking for empirical quantile graphs and
    // pairs for XY areas.
    if (isEmpiricalQuantile(c) && m == 4) m = 3;
    if (c.type == 11 && m == 5) m = 3;
    if (c.type == 11 && m == 7) m = 6;
  } else if (c.type == 14 || (c.type == 15 && !isEmpiricalQuantile(c))) {
    m = 2;
  }
}

// Rows are not type codes: one series without categories gets 0, 1, 2, 3, 6, 14, 15 and 16, so row
// 4 is type 6. Triplets, type 12, need a third series.
std::vector<int32_t> offeredTypes(const TypeChoices& c, const SourceFacts& source) {
  const int32_t n = source.seriesCount;
  const bool basic = c.categorical == 0;
  std::vector<int32_t> out{0, 1, 2, 3};
  if (basic && n > 1) out.insert(out.end(), {4, 5});
  out.push_back(6);
  if (n > 1) {
    if (basic) out.insert(out.end(), {7, 8});
    out.insert(out.end(), {9, 10});
    if (basic) {
      out.push_back(11);
      if (n > 2) out.push_back(12);
    }
    out.push_back(13);
  }
  out.insert(out.end(), {14, 15, 16});
  if (basic && source.pageData && source.seasonalPage) out.push_back(17);
  return out;
}

std::vector<int32_t> offeredMultipleModes(const TypeChoices& c, const SourceFacts& source) {
  const int32_t n = source.seriesCount;
  if (!isXYStyle(c, n)) {
    std::vector<int32_t> out{0};
    if (isStackableType(c.type)) out.push_back(1);
    out.push_back(2);
    return out;
  }
  std::vector<int32_t> out{3};
  if (c.type != 15) out.push_back(4);
  // Two pairs take four series, hence the test for more than three.
  if (c.type != 11 && n > 3) out.push_back(5);
  out.push_back(6);
  if (c.type != 11 && n > 3) out.push_back(7);
  out.insert(out.end(), {8, 9});
  return out;
}

int32_t graphDataEntryCount(int32_t type) { return oneOf(type, {0, 1, 2, 6}) ? 17 : 16; }

// Entries 1 to 16 are codes 0 to 15 of the CONTRACT option, so a graph the
// command made with UNIQUE shows its "Unique values" entry.
int32_t contractionOfEntry(int32_t entry) {
  // Row 11, the quantiles, gives code 10, which is kQuantileContraction. A row outside the list
  // counts as raw data.
  if (entry <= 0 || entry > 16) return kRawData;
  return entry - 1;
}

int32_t entryOfContraction(int32_t code) {
  if (code == kRawData) return 0;
  if (code >= 0 && code <= 15) return code + 1;
  return -1;
}

bool graphDataFixed(const TypeChoices& c, const SourceFacts& source) {
  const bool basic = c.categorical == 0;
  return oneOf(c.type, {7, 8, 11, 12, 14, 15, 16, 17}) || (basic && isXYType(c.type)) ||
         (basic && source.panelPage) || c.linkFrequency == 1;
}

// Only blanks may follow the number: 0.25 with a trailing blank is accepted, 0.25x gives the
// default. The limits are exclusive, so 0.0001 itself gives 0.05, and a NaN fails both
// comparisons.
double quantileOfText(const char* text) {
  if (text == nullptr) return 0.05;
  const char* end = nullptr;
  const double q = scanCNumber(text, &end);
  if (end == text) return 0.05;
  while (*end == ' ') ++end;
  if (*end != '\0') return 0.05;
  return q > 0.0001 && q < 0.9999 ? q : 0.05;
}

// The product is formed in 64 bits so that it cannot overflow. Monthly data, with 12 periods, need
// 24 observations.
bool seasonalDataSuffices(int64_t observations, int32_t periodsPerYear) {
  return observations >= 2 * static_cast<int64_t>(periodsPerYear);
}

namespace frozen {

namespace {
constexpr uint32_t kEntryWords[14] = {0x10, 0x20, 0x40,    0x30,    0x70,       0x1000,     0x50,
                                      0x80, 0x60, 0x20001, 0x10001, 0x40000001, 0x10000001, 0x3};
}  // namespace

// Unlike typeFromWords, any non-zero kind byte ends the search at 18, and layer bits are not
// looked at. Scatter is tested with kXYMask first, because kBasicMask drops bits 16-19 and reduces
// both 0x20001 and 0x10001 to 0x1.
int32_t typeIndex(GrTypePair w) {
  if (kindByte(w.type) != 0) return 18;
  if ((w.type & 0x1000) != 0) return 5;
  const bool plain = (w.subKind & grsubkind::kVariant) == 0;
  const uint32_t basic = w.type & kBasicMask;
  if (const int32_t code = plain ? observationTypeCode(basic) : -1; code >= 0) return code;
  const uint32_t xy = w.type & kXYMask;
  if (xy == 0x20001 || xy == 0x20020001) return 9;
  switch (basic) {
    case 0x1:
    case 0x20000001: return 10;
    case 0x40000001: return 11;
    case 0x10000001: return 12;
    case 0x3: return 13;
    case 0x50: return 6;
    default: return 0;
  }
}

// Rows shift where listTexts skips types: with one series row 4 is the dot plot and gives 0x50,
// with two series row 12 is the pie and gives 0x3. A row outside the table gives the line word
// 0x10.
uint32_t typeWord(int32_t entry, int32_t seriesCount) {
  if (entry == 4 && seriesCount < 2) entry = 6;
  if (entry == 12 && seriesCount == 2) entry = 13;
  return entry >= 0 && entry < 14 ? kEntryWords[entry] : 0x10;
}

std::vector<const char*> listTexts(int32_t seriesCount) {
  if (seriesCount < 2) return {kTypeTexts[0], kTypeTexts[1], kTypeTexts[2], kTypeTexts[3], kTypeTexts[6]};
  std::vector<const char*> out;
  for (int32_t i = 0; i < 14; ++i) {
    if (i == 12 && seriesCount < 3) continue;
    out.push_back(kTypeTexts[i]);
  }
  return out;
}

// Applies the shifts of typeWord in reverse. An index past the list, such as 18 for the special
// kinds, selects row 0.
int32_t entryOfIndex(int32_t index, int32_t seriesCount) {
  if (index == 6 && seriesCount < 2) return 4;
  if (index == 13 && seriesCount == 2) return 12;
  const auto count = static_cast<int32_t>(listTexts(seriesCount).size());
  return index >= 0 && index < count ? index : 0;
}

bool pairsAllowed(int32_t index, int32_t seriesCount) {
  return (index == 9 || index == 10) && seriesCount >= 4;
}

bool stackingAllowed(uint32_t typeWord, int32_t index, int32_t seriesCount) {
  const bool xy = (typeWord & 0x0F) == 1;
  if (seriesCount < (xy ? 3 : 2)) return false;
  // The mask 0x30000000 rules out XY bars and XY pairs, while an XY area, 0x40000001, passes.
  return xy ? (typeWord & 0x30000000) == 0 : oneOf(index, {0, 1, 3, 6});
}

bool breaksShown(bool excludedOrPanel, uint32_t typeWord, int32_t index) {
  return excludedOrPanel && kindByte(typeWord) == 0 && !oneOf(index, {9, 12, 13});
}

bool breakComboEnabled(int32_t index) { return index != 10 && index != 11; }

// The choice counts only while the combo is enabled. breakComboEnabled turns it off for indexes 10
// and 11, so a leftover choice of 2 does not disable the box there.
bool connectEnabled(int32_t index, bool comboEnabled, int32_t comboChoice) {
  if (comboEnabled && comboChoice == 2) return false;
  return oneOf(index, {0, 3, 4, 10, 11});
}

}  // namespace frozen

// Padding wins when both bits are set: 0x05 gives entry 1.
int32_t naComboEntry(uint8_t bits) {
  if ((bits & 0x01) != 0) return 1;
  if ((bits & 0x04) != 0) return 2;
  return 0;
}

// Entries 0 and 1 keep the connect bit and entry 2 clears it: 0x03 becomes 0x02, 0x03 and 0x04 for
// entries 0, 1 and 2. Bits above these three pass through unchanged.
uint8_t withNaComboEntry(uint8_t bits, int32_t entry) {
  auto b = static_cast<uint8_t>(bits & ~0x05);
  if (entry == 1) b |= 0x01;
  if (entry == 2) b = static_cast<uint8_t>((b & ~0x02) | 0x04);
  return b;
}

}  // namespace tamrix::typepage
