// The table of record type codes and the reading constructors registered
// under them (declared in type_codes.h).

#include <array>
#include <cassert>

#include "runtime/type_codes.h"

namespace tamrix::recordtype {
namespace {

// Shortens the rows below, most of which are of this kind.
constexpr RecordKind O = RecordKind::kObject;
// Fills the column in which other rows give a variant number, as "sample" does with 1 under code 5
// and 0 under code 65.
constexpr int16_t kNo = kNoVariant;

// Every code the system knows, in code order. "Written now" marks the codes
// the current writers produce; of a class read under several codes whose
// current one is not known here (group_spec, Pool), none is marked.
constexpr RecordTypeInfo kRecordTypes[] = {
    {1, RecordKind::kRefused, "object directory", kNo, true},
    {3, RecordKind::kString, "vstring", kNo, true},
    {4, RecordKind::kRefused, "page record", kNo, true},
    {5, O, "sample", 1, true},
    {8, RecordKind::kString, "command", kNo, true},
    {10, O, "series", 0, true},
    {11, O, "series", 0, true},
    {12, O, "coefficient", kNo, true},
    {13, O, "Matrix", kNo, true},
    {14, O, "Vector", kNo, true},
    {15, O, "TriangularMatrix", kNo, true},
    {16, O, "dblArray", kNo, true},
    {17, O, "EqEstimates", kNo, true},
    {18, O, "summary_stat", 0, true},
    {19, O, "Equation", 3, true},
    {20, RecordKind::kRefused, "GrTextObject", kNo, true},
    {22, O, "Graph", 3, false},
    {24, O, "graph record", kNo, true},
    {27, RecordKind::kRefused, "UserScaleObject", kNo, true},
    {28, RecordKind::kRefused, "DrawObj", kNo, true},
    {29, O, "DenseSheet", 1, false},
    {30, O, "series_list", kNo, true},
    {31, O, "group_spec", kNo, false},
    {32, O, "Scalar", kNo, true},
    {33, O, "TextObject", kNo, true},
    {35, O, "Model", kNo, true},
    {36, O, "VAR", kNo, true},
    {37, O, "System", 0, false},
    {38, O, "Pool", kNo, false},
    {40, O, "GroupReportSettings", kNo, true},
    {41, O, "GroupReportEntry", kNo, true},
    {42, O, "StateSpace", 42, false},
    {43, O, "RPNModel", kNo, true},
    {44, O, "MLEobject", kNo, true},
    {45, O, "group_spec", kNo, false},
    {46, O, "Graph", 4, false},
    {47, O, "GrAttributes", 4, false},
    {48, O, "graph layer data", kNo, true},
    {49, O, "StateSpace", 49, true},
    {50, O, "JohansenSpec", kNo, true},
    {51, O, "ImpRsp", kNo, true},
    {52, O, "SVARresults", kNo, true},
    {55, RecordKind::kRefused, "data attribute record", kNo, true},
    {56, O, "Graph", 4, false},
    {57, O, "DenseSheet", 0, true},
    {58, O, "ValMap", kNo, true},
    {60, O, "series", 0, true},
    {61, O, "WFStructure", kNo, true},
    {63, RecordKind::kRefused, "embedded array", kNo, true},
    {64, O, "Pool", kNo, false},
    {65, O, "sample", 0, true},
    {66, O, "seriesAlpha", kNo, true},
    {67, O, "seriesLink", kNo, true},
    {68, RecordKind::kRefused, "FillObj", kNo, true},
    {69, O, "Graph", 4, false},
    {70, O, "BPAttributes", 0, false},
    {71, O, "BPData", kNo, true},
    {73, O, "TsCxEqEstimates", kNo, true},
    {74, O, "seriesAlpha", kNo, true},
    {75, O, "Equation", 3, false},
    {76, O, "ANVector", kNo, true},
    {77, O, "FixedEffectSpec", kNo, true},
    {78, O, "GrAttributes", 6, true},
    {79, O, "Graph", 6, true},
    {80, O, "GraphLayer", kNo, true},
    {81, O, "BPGraphLayer", kNo, true},
    {82, O, "XYEllipseLayer", kNo, true},
    {83, O, "XYLineLayer", kNo, true},
    {84, O, "XYAngleLineLayer", kNo, true},
    {85, O, "vsample", kNo, true},
    {86, O, "ScatplotLayerList", kNo, true},
    {87, O, "GlobalRegOptions", kNo, true},
    {88, O, "KernelRegOptions", kNo, true},
    {89, O, "LocalRegOptions", kNo, true},
    {90, O, "OrthRegOptions", kNo, true},
    {91, O, "ScatCellipseOptions", kNo, true},
    {92, O, "DistribLayerList", kNo, true},
    {93, O, "TheoryDistOptions", kNo, true},
    {94, O, "KernelDistOptions", kNo, true},
    {95, O, "HistogramOptions", kNo, true},
    {96, O, "EmpiricalDistOptions", kNo, true},
    {97, O, "QuantileLayerList", kNo, true},
    {98, O, "QuantileEmpiricalOptions", kNo, true},
    {99, O, "QuantileTheoryOptions", kNo, true},
    {100, O, "fstringArray", kNo, true},
    {101, O, "summary_stat", 1, true},
    {102, O, "Equation", 3, true},
    {103, O, "ByCreateOpt", kNo, true},
    {104, O, "ObsGrpLabel", kNo, true},
    {105, O, "stepwise-regression settings", kNo, true},
    {106, O, "BPAttributes", 6, true},
    {107, O, "SpoolViewObject", kNo, true},
    {108, O, "System", 6, true},
    {109, O, "FactorAnalysis", kNo, true},
    {110, RecordKind::kRefused, "FactorEstResults", kNo, true},
    {111, RecordKind::kRefused, "FactorRotateResults", kNo, true},
    {112, O, "QuantileSymmetryOptions", kNo, true},
    {113, O, "Equation", 3, true},
    {114, O, "StringObj", kNo, true},
    {115, O, "vecAlpha", kNo, true},
    {116, O, "NsregResults", kNo, true},
};

// One more than the highest code in the list, 116. A row with code 117 or above needs this raised
// first, because the index constructor stores by code without a range check.
constexpr int32_t kCodeCount = 117;

// The table entry of each code, 0 to 116, made once from the list above.
struct CodeIndex {
  // The braces set every pointer to null, and the codes that the list leaves out, such as 2, 6, 7
  // and 9, stay so.
  std::array<const RecordTypeInfo*, kCodeCount> entries{};
  CodeIndex() {
    // Keeps the address of the row itself, which is valid for the whole run because the list is
    // static. Codes must be unique: of two rows with the same code, the later would silently take
    // the place of the earlier.
    for (const RecordTypeInfo& info : kRecordTypes) entries[static_cast<size_t>(info.code)] = &info;
  }
};

const CodeIndex& codeIndex() {
  // Built on the first call, and by one thread only if several arrive together. A lookup made
  // while other static objects are being constructed therefore still finds a complete index.
  static const CodeIndex index;
  return index;
}

// Registration happens at start-up, before any file is read.
std::array<RecordReader, kCodeCount>& readers() {
  // All slots start out empty. The table is handed out by reference, so what registerRecordReader
  // stores is what recordReader later finds; no lock guards it, which is why registration has to
  // be over before reading begins.
  static std::array<RecordReader, kCodeCount> table{};
  return table;
}

}  // namespace

const RecordTypeInfo* recordTypeInfo(int32_t code) {
  // Rejects negative codes before the cast to size_t would turn them into huge indexes. Null means
  // either a code out of range or a gap in the list, so callers have to test the result before
  // using it.
  if (code < 0 || code >= kCodeCount) return nullptr;
  return codeIndex().entries[static_cast<size_t>(code)];
}

// Readers are kept by code, not by class: "series" is listed under 10, 11 and 60, and each of
// these needs its own registration. Passing a null reader empties the slot again.
RecordReader registerRecordReader(int32_t code, RecordReader reader) {
  const RecordTypeInfo* info = recordTypeInfo(code);
  assert(info != nullptr && info->kind == RecordKind::kObject && "a reader for a code no class reads");
  // Repeats the asserted condition for builds in which assert does nothing. Code 2 (not listed), 3
  // (a string) and 4 (refused) all end here with the table unchanged. Null is also the answer to a
  // first registration, so the result does not tell the two apart.
  if (info == nullptr || info->kind != RecordKind::kObject) return nullptr;
  RecordReader& slot = readers()[static_cast<size_t>(code)];
  // Taken before the slot is overwritten, so that a caller can register the earlier reader again
  // later.
  const RecordReader previous = slot;
  slot = reader;
  return previous;
}

RecordReader recordReader(int32_t code) {
  const RecordTypeInfo* info = recordTypeInfo(code);
  // Code 8 is listed but is a string, so it stops here, while code 10 goes on to its slot. The
  // result is also null for an object code whose reader was never registered; recordTypeInfo tells
  // these cases apart.
  if (info == nullptr || info->kind != RecordKind::kObject) return nullptr;
  return readers()[static_cast<size_t>(code)];
}

}  // namespace tamrix::recordtype
