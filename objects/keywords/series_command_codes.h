#pragma once
// The command numbers of a numeric series and of an alpha series: the slot
// of each view and procedure word in their command tables (views below 200,
// procedures from 200) and the code their dispatchers receive; the views a
// menu reaches without a word have numbers of their own. Stored with views
// and typed through their words, so their values never change; the tables
// name the words by these and the series' views and procedures tell a
// command by them. The graph words are graphview's.

#include <cstdint>

namespace tamrix::seriescommand {

// Views.
inline constexpr int32_t kSpreadsheet = 0;            // SPREADSHEET, SHEET, TABLE
inline constexpr int32_t kHistogram = 3;              // HISTOGRAM, HIST
inline constexpr int32_t kCorrelogram = 4;            // CORRELOGRAM, CORREL, IDENT
inline constexpr int32_t kUnitRoot = 5;               // ADF, UROOT
inline constexpr int32_t kHodrickPrescottView = 6;    // the menu's HPF
inline constexpr int32_t kVarianceRatio = 7;          // VRATIO
inline constexpr int32_t kSmoothingView = 10;         // the menu's SMOOTH
inline constexpr int32_t kSeasonalView = 11;          // the menu's SEAS
inline constexpr int32_t kOneWayTabulation = 13;      // ONEWAY, TABULATE, FREQ
inline constexpr int32_t kSimpleTests = 14;           // TESTSTAT
inline constexpr int32_t kStatsByClass = 15;          // STATBY
inline constexpr int32_t kTestsByClass = 16;          // TESTBY
inline constexpr int32_t kProperties = 17;            // the properties sheet
inline constexpr int32_t kX12View = 18;               // the menu's X12
inline constexpr int32_t kX11View = 19;               // the menu's X11
inline constexpr int32_t kEdfTests = 22;              // EDFTEST
inline constexpr int32_t kStatsTable = 24;            // STATS
inline constexpr int32_t kBdsTest = 27;               // BDSTEST
inline constexpr int32_t kTramoSeatsView = 28;        // the menu's TRAMOSEATS
inline constexpr int32_t kResampleView = 29;          // the menu's RESAMPLE
inline constexpr int32_t kBandPassView = 32;          // the menu's BPF
inline constexpr int32_t kClassifyView = 35;          // the menu's CLASSIFY
inline constexpr int32_t kDistributionDataView = 40;  // the menu's DISTDATA
inline constexpr int32_t kMakeWhitenedView = 41;      // the menu's MAKEWHITEN
inline constexpr int32_t kLongRunVariance = 42;       // LRVAR
inline constexpr int32_t kInterpolateView = 43;       // the menu's INTERPOLATE
inline constexpr int32_t kObjectGraph = 52;           // the series' graph
inline constexpr int32_t kGraphPrompt = 53;           // the graph type prompt of a new graph

// Procedures.
inline constexpr int32_t kSmooth = 201;            // SMOOTH
inline constexpr int32_t kSeasonal = 202;          // SEAS
inline constexpr int32_t kX11 = 203;               // X11
inline constexpr int32_t kHodrickPrescott = 204;   // HPF
inline constexpr int32_t kFill = 205;              // FILL
inline constexpr int32_t kSetConversion = 206;     // SETCONVERT
inline constexpr int32_t kX12 = 207;               // X12
inline constexpr int32_t kTramoSeats = 208;        // TRAMOSEATS, TRAMO
inline constexpr int32_t kResample = 209;          // RESAMPLE
inline constexpr int32_t kValueMap = 210;          // MAP, VALMAP
inline constexpr int32_t kHtml = 211;              // HTML, kept for old programs
inline constexpr int32_t kBandPass = 212;          // BPF, BANDPASS
inline constexpr int32_t kSetJustification = 213;  // SETJUST, SETJUSTIFICATION
inline constexpr int32_t kSetIndent = 214;         // SETINDENT
inline constexpr int32_t kSetFormat = 215;         // SETFORMAT
inline constexpr int32_t kSetWidth = 216;          // SETWIDTH
inline constexpr int32_t kClassify = 217;          // CLASSIFY
inline constexpr int32_t kSort = 218;              // SORT
inline constexpr int32_t kDistributionData = 219;  // DISTDATA
inline constexpr int32_t kMakeWhitened = 220;      // MAKEWHITEN
inline constexpr int32_t kInterpolate = 221;       // INTERPOLATE, IPOLATE

}  // namespace tamrix::seriescommand

// The commands of an alpha series; those it shares are a numeric series'.
namespace tamrix::alphacode {

inline constexpr int32_t kSheet = seriescommand::kSpreadsheet;
inline constexpr int32_t kMakeMap = 4;  // MAKEMAP
inline constexpr int32_t kFrequency = seriescommand::kOneWayTabulation;
inline constexpr int32_t kProperties = seriescommand::kProperties;
inline constexpr int32_t kValueMap = seriescommand::kValueMap;
inline constexpr int32_t kJustification = 211;  // SETJUST, SETJUSTIFICATION

}  // namespace tamrix::alphacode
