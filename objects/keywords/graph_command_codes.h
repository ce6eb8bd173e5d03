#pragma once
// The command numbers of a graph object: the slot of each view and
// procedure word in the command tables of frozen and live graphs (views
// below 200, procedures from 200) and the code their dispatchers receive.
// A frozen graph's type words are procedures that change its type in place;
// a live graph's are graphview's views. Stored with views and typed through
// their words, so their values never change; the tables name the words by
// these and the graphs' views and procedures tell a command by them.

#include <cstdint>

namespace tamrix::graphcommand {

// Views.
inline constexpr int32_t kGraph = 0;  // GRAPH

// Procedures.
inline constexpr int32_t kTemplate = 201;         // TEMPLATE
inline constexpr int32_t kMetafile = 202;         // METAFILE
inline constexpr int32_t kOptions = 203;          // OPTION, SETOPTION, OPTIONS
inline constexpr int32_t kScale = 204;            // SCALE, AXIS, SCALES
inline constexpr int32_t kAddText = 205;          // ADDTEXT, TEXT
inline constexpr int32_t kName = 206;             // NAME, NAMES
inline constexpr int32_t kLegend = 207;           // LEGEND
inline constexpr int32_t kDraw = 208;             // SHADE, DRAW
inline constexpr int32_t kSetElem = 209;          // SETELEM, ELEM, ELEMENT
inline constexpr int32_t kAlign = 210;            // ALIGN
inline constexpr int32_t kType = 211;             // TYPE
inline constexpr int32_t kDateLabel = 213;        // DATES, DATE, DATELABEL
inline constexpr int32_t kPostscript = 214;       // PS, POSTSCRIPT
inline constexpr int32_t kBoxplotLabel = 215;     // BPLABEL, no longer supported
inline constexpr int32_t kSave = 216;             // SAVE
inline constexpr int32_t kSetBoxplotElem = 218;   // SETBPELEM
inline constexpr int32_t kDrawDefault = 219;      // DRAWDEFAULT
inline constexpr int32_t kTextDefault = 220;      // TEXTDEFAULT
inline constexpr int32_t kSort = 221;             // SORT
inline constexpr int32_t kSetObsLabel = 222;      // SETOBSLABEL, SETOBSLABELS
inline constexpr int32_t kSetUpdate = 223;        // SETUPDATE
inline constexpr int32_t kUpdate = 224;           // UPDATE
inline constexpr int32_t kSetFont = 225;          // SETFONT
inline constexpr int32_t kFirstProcedure = kTemplate;
inline constexpr int32_t kLastProcedure = kSetFont;

// The type changes of a frozen graph.
inline constexpr int32_t kLineType = 230;          // PLOT, LINE
inline constexpr int32_t kBarType = 231;           // BAR
inline constexpr int32_t kScatterType = 232;       // SCAT
inline constexpr int32_t kXyType = 233;            // XY
inline constexpr int32_t kSpikeType = 234;         // SPIKE
inline constexpr int32_t kAreaType = 235;          // AREA
inline constexpr int32_t kXyLineType = 236;        // XYLINE
inline constexpr int32_t kDotType = 237;           // DOT
inline constexpr int32_t kErrorBarType = 238;      // ERRBAR
inline constexpr int32_t kPieType = 239;           // PIE
inline constexpr int32_t kHighLowType = 248;       // HILO
inline constexpr int32_t kScatterPairsType = 249;  // SCATPAIRS, SCATPAIR
inline constexpr int32_t kXyPairsType = 250;       // XYPAIR, XYPAIRS
inline constexpr int32_t kFirstTypeChange = kLineType;
inline constexpr int32_t kLastTypeChange = kXyPairsType;
// The types only data can make (XYBAR, DISTPLOT, BOXPLOT, ...): refused.
inline constexpr int32_t kDataOnlyType = 255;

}  // namespace tamrix::graphcommand
