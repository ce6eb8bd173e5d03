#pragma once
// The rules of the graph type pages that do not depend on widgets: the
// choices of the "Graph Type" page of a bound graph turned into the pair of
// type words and back, the lists the page offers for its choices, and the
// basic types a frozen graph can be switched between.

#include <cstdint>
#include <vector>

#include "graph/model/gr_attributes.h"

namespace tamrix::typepage {

// Specific types, by code.
inline constexpr int32_t kTypeCount = 18;
inline constexpr const char* kTypeTexts[kTypeCount] = {"Line & Symbol",
                                                       "Bar",
                                                       "Spike",
                                                       "Area",
                                                       "Area Band",
                                                       "Mixed with Lines",
                                                       "Dot Plot",
                                                       "Error Bar",
                                                       "High-Low (Open-Close)",
                                                       "Scatter",
                                                       "XY Line",
                                                       "XY Area",
                                                       "XY Bar (X-X-Y triplets)",
                                                       "Pie",
                                                       "Distribution",
                                                       "Quantile - Quantile",
                                                       "Boxplot",
                                                       "Seasonal Graph"};
// Multiple-series arrangements, by mode.
inline constexpr int32_t kMultipleCount = 10;
inline constexpr const char* kMultipleTexts[kMultipleCount] = {"Single graph",
                                                               "Stack in single graph",
                                                               "Multiple graphs",
                                                               "Single graph - First vs. All",
                                                               "Single graph - Stacked",
                                                               "Single Graph - XY pairs",
                                                               "Multiple graphs - First vs. All",
                                                               "Multiple graphs - XY pairs",
                                                               "Scatterplot matrix",
                                                               "Lower triangular matrix"};
// The graph-data entries; entry 0 is raw data (contraction 18).
inline constexpr int32_t kGraphDataCount = 17;
inline constexpr const char* kGraphDataTexts[kGraphDataCount] = {"Raw data",
                                                                 "Means",
                                                                 "Medians",
                                                                 "Maximums",
                                                                 "Minimums",
                                                                 "Sums",
                                                                 "Sums of squares",
                                                                 "Variances (population)",
                                                                 "Standard deviations (sample)",
                                                                 "Skewness",
                                                                 "Kurtoses",
                                                                 "Quantiles",
                                                                 "Numbers of observations",
                                                                 "Numbers of NAs",
                                                                 "First observations",
                                                                 "Last observations",
                                                                 "Unique values - error if not identical"};
inline constexpr int32_t kRawData = 18;
inline constexpr int32_t kQuantileContraction = 10;

// What the page knows of the graph's source.
struct SourceFacts {
  int32_t seriesCount = 1;
  // A series, link or group of the page.
  bool pageData = true;
  // The source is or holds links whose pages allow native frequencies, and
  // it does not lie on a panel page.
  bool hasLinks = false;
  // The source is a link or a group holding one (whatever the pages).
  bool holdsLinks = false;
  // The source lies on a panel-structured page whose panel options apply.
  bool panelPage = false;
  // Page data on a semi-annual, quarterly or monthly page without panel
  // structure: seasonal graphs are offered.
  bool seasonalPage = false;
};

// The choices of the type page of a bound graph.
struct TypeChoices {
  int32_t type = 0;
  int32_t categorical = 0;
  int32_t multiple = 0;
  int32_t firstSeries = -1;  // mixed graphs: 0 bar, 1 spike, 2 area, 3 area band
  int32_t axisBorder = 0;
  int32_t linkFrequency = 0;  // 1 plots links at their native frequency
  int32_t seasonal = -1;      // 0 paneled lines and means, 1 overlayed lines
  int32_t orientation = 0;    // 1 rotated
  int32_t contraction = kRawData;
  // The summaries of the current layer lists (-1 empty).
  int32_t distSummary = -1;
  int32_t fitSummary = -1;
  int32_t qqSummary = -1;
  int32_t panelMode = 0;
  int32_t panelBand = 0;
  friend bool operator==(const TypeChoices&, const TypeChoices&) = default;
};

bool isXYType(int32_t type);
bool isStackableType(int32_t type);
bool isEmpiricalQuantile(const TypeChoices& c);
bool isRotatableType(int32_t type, bool hasLinks);
// An XY type or an empirical quantile graph over more than two series.
bool isXYStyle(const TypeChoices& c, int32_t seriesCount);

// The specific type of a pair of words.
int32_t typeFromWords(GrTypePair words);
// The choices the stored words stand for (the layer summaries and the panel
// choices are taken as they are in `c`).
void decodeTypeWords(GrTypePair words, const SourceFacts& source, uint16_t panelWord, TypeChoices& c);
// The words the choices compose; `normaliseChoices` first.
void normaliseChoices(TypeChoices& c);
GrTypePair encodeTypeWords(const TypeChoices& c, const SourceFacts& source);
// The panel word the page writes.
uint16_t panelWordOf(const TypeChoices& c, const SourceFacts& source);

// The panel options of a panel page: the modes the list offers for the
// type (entry k is mode k; a seasonal graph's only entry is mode 1), the
// mode of an entry, the entry that shows the choices (a mode past the end
// of the list becomes 0, and a seasonal graph's mode 1), and the band list
// of a mode with its label (empty for modes without bands).
std::vector<const char*> panelModeTexts(int32_t type);
int32_t panelModeOfEntry(int32_t type, int32_t entry);
int32_t panelModeEntry(TypeChoices& c);
std::vector<const char*> panelBandTexts(int32_t mode);
const char* panelBandLabel(int32_t mode);
// Bands are drawn around the mean or median of line graphs only.
bool panelBandEnabled(const TypeChoices& c);

// The mode the type forces, -1 when the mode is free.
int32_t fixedMultipleMode(const TypeChoices& c, const SourceFacts& source);
// The mode after a change from the old type (with its quantile summary).
void remapMultipleMode(TypeChoices& c, int32_t oldType, int32_t oldQQSummary, const SourceFacts& source);

// The specific types the list offers, in list order.
std::vector<int32_t> offeredTypes(const TypeChoices& c, const SourceFacts& source);
// The multiple-series modes the list offers, in list order.
std::vector<int32_t> offeredMultipleModes(const TypeChoices& c, const SourceFacts& source);
// The graph-data entries offered (17, or 16 without the unique values).
int32_t graphDataEntryCount(int32_t type);
// Entry to contraction code and back (-1 for a code no entry has).
int32_t contractionOfEntry(int32_t entry);
int32_t entryOfContraction(int32_t code);
// The graph data stays raw data and the combo is disabled.
bool graphDataFixed(const TypeChoices& c, const SourceFacts& source);
// Axis borders are offered for the type and mode.
bool offersAxisBorders(const TypeChoices& c);
// A quantile typed into the edit: outside 0.0001 to 0.9999 it is 0.05.
double quantileOfText(const char* text);
// Seasonal graphs need two years of observations.
bool seasonalDataSuffices(int64_t observations, int32_t periodsPerYear);

// The frozen graph's type page.
namespace frozen {
// The type index of a pair of words; 18 for the special kinds (box plots,
// seasonal graphs, native-frequency links).
int32_t typeIndex(GrTypePair words);
// The type word of a list entry.
uint32_t typeWord(int32_t entry, int32_t seriesCount);
// The list's texts: five for one series, thirteen for two, fourteen for
// more.
std::vector<const char*> listTexts(int32_t seriesCount);
// The list entry of a type index.
int32_t entryOfIndex(int32_t index, int32_t seriesCount);
bool pairsAllowed(int32_t index, int32_t seriesCount);
bool stackingAllowed(uint32_t typeWord, int32_t index, int32_t seriesCount);
// The sample-break controls: shown, the combo enabled, the box enabled
// (with the combo's choice).
bool breaksShown(bool excludedOrPanel, uint32_t typeWord, int32_t index);
bool breakComboEnabled(int32_t index);
bool connectEnabled(int32_t index, bool comboEnabled, int32_t comboChoice);
}  // namespace frozen

// The NA handling of the sample-break byte: bit 0 pad, bit 1 connect
// adjacent, bit 2 segment with lines. The combo's entry and the byte after
// a combo pick.
int32_t naComboEntry(uint8_t bits);
uint8_t withNaComboEntry(uint8_t bits, int32_t entry);

}  // namespace tamrix::typepage
