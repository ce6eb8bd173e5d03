#pragma once
// The graph view codes: the slot of each graph type word (LINE, BAR, ...,
// BAND) in the word tables of series, groups, matrices and live graphs, and
// the code the graph view command receives. Stored with views and typed
// through their words, so their values never change; a word table names its
// graph words by these and a dispatcher tells a graph view by isGraphView.

#include <cstdint>

namespace tamrix::graphview {

inline constexpr int32_t kLine = 70;  // LINE, PLOT
inline constexpr int32_t kBar = 71;
inline constexpr int32_t kSpike = 72;
inline constexpr int32_t kArea = 73;
inline constexpr int32_t kHighLow = 74;   // HILO
inline constexpr int32_t kErrorBar = 75;  // ERRBAR
inline constexpr int32_t kPie = 76;
inline constexpr int32_t kScatter = 77;       // SCAT
inline constexpr int32_t kScatterPairs = 78;  // SCATPAIR, SCATPAIRS
inline constexpr int32_t kXyLine = 79;        // XYLINE, XY
inline constexpr int32_t kXyPairs = 80;       // XYPAIR, XYPAIRS
inline constexpr int32_t kXyBar = 81;
inline constexpr int32_t kXyArea = 82;
inline constexpr int32_t kDistribution = 83;   // DISTPLOT
inline constexpr int32_t kQuantile = 84;       // QQPLOT
inline constexpr int32_t kSeasonal = 85;       // SEASPLOT
inline constexpr int32_t kBoxplot = 86;        // BOXPLOT, BP
inline constexpr int32_t kScatterMatrix = 87;  // SCATMAT
inline constexpr int32_t kDot = 88;
inline constexpr int32_t kBand = 89;

inline constexpr int32_t kFirst = kLine;
inline constexpr int32_t kLast = kBand;

// Whether a view code is one of the graph type words'.
constexpr bool isGraphView(int32_t code) { return code >= kFirst && code <= kLast; }

}  // namespace tamrix::graphview
