// The command tables of the data objects (series and links, alpha series,
// groups, samples, the matrix family, scalars, strings and value maps) and
// the member tables each class searches, whose rows are in
// object_members.def.

#include <array>

#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/object_member_table.h"
#include "objects/keywords/object_word_parts.h"
#include "runtime/type_codes.h"

namespace tamrix::object_words {
namespace {


// Maps the command words of each data object to the numbers its views and procedures are called
// by. dataObjectWords chooses a word table by type code and pairs it with the member table of that
// class, if it has one, while dataObjectWordList exposes the same word tables under readable
// names. Several spellings may share one number, as HISTOGRAM and HIST share 3. Apart from the
// graph codes, a number has meaning only together with its table: STATS is 24 for a series, 8 for
// a group and 4 for a matrix. The tables are constant and are checked during compilation.
constexpr KeywordRecord kNoMembers[] = {kKeywordTableEnd};

// Numeric series; links, series proxies and model series share the tables.
constexpr KeywordRecord kSeriesWords[] = {
    {"SPREADSHEET", 0},
    {"SHEET", 0},
    {"TABLE", 0},
    {"HISTOGRAM", 3},
    {"HIST", 3},
    {"STATS", 24},
    {"CORRELOGRAM", 4},
    {"CORREL", 4},
    {"IDENT", 4},
    {"ADF", 5},
    {"UROOT", 5},
    {"VRATIO", 7},
    {"ONEWAY", 13},
    {"TABULATE", 13},
    {"FREQ", 13},
    {"TESTSTAT", 14},
    {"STATBY", 15},
    {"TESTBY", 16},
    {"EDFTEST", 22},
    {"BDSTEST", 27},
    {"LRVAR", 42},
    {"LINE", graphview::kLine},
    {"PLOT", graphview::kLine},
    {"BAR", graphview::kBar},
    {"SPIKE", graphview::kSpike},
    {"AREA", graphview::kArea},
    {"DISTPLOT", graphview::kDistribution},
    {"QQPLOT", graphview::kQuantile},
    {"SEASPLOT", graphview::kSeasonal},
    {"BOXPLOT", graphview::kBoxplot},
    {"BP", graphview::kBoxplot},
    {"DOT", graphview::kDot},
    {"SMOOTH", 201},
    {"SEAS", 202},
    {"X11", 203},
    {"X12", 207},
    {"HPF", 204},
    {"FILL", 205},
    {"SETCONVERT", 206},
    {"TRAMOSEATS", 208},
    {"TRAMO", 208},
    {"RESAMPLE", 209},
    {"MAP", 210},
    {"VALMAP", 210},
    {"HTML", 211},
    {"BPF", 212},
    {"BANDPASS", 212},
    {"SETJUST", 213},
    {"SETJUSTIFICATION", 213},
    {"SETINDENT", 214},
    {"SETFORMAT", 215},
    {"SETWIDTH", 216},
    {"CLASSIFY", 217},
    {"SORT", 218},
    {"DISTDATA", 219},
    {"MAKEWHITEN", 220},
    {"INTERPOLATE", 221},
    {"IPOLATE", 221},
    kClassTableEnd,
};

// Numbers differ from the series table even for equal words: SETJUST is 211 here but 213 for a
// series, where 211 is HTML. A code must therefore be read with the type of the object it came
// from.
constexpr KeywordRecord kAlphaWords[] = {
    {"SPREADSHEET", 0},        {"SHEET", 0},   {"TABLE", 0}, {"MAKEMAP", 4},  {"ONEWAY", 13},
    {"TABULATE", 13},          {"FREQ", 13},   {"MAP", 210}, {"VALMAP", 210}, {"SETJUST", 211},
    {"SETJUSTIFICATION", 211}, kClassTableEnd,
};

// Groups and pool lists.
constexpr KeywordRecord kGroupWords[] = {
    {"SPREADSHEET", 0},
    {"SHEET", 0},
    {"TABLE", 0},
    {"DTABLE", 1},
    {"CORRELOGRAM", 5},
    {"CORREL", 5},
    {"IDENT", 5},
    {"CROSSCOR", 6},
    {"CROSS", 6},
    {"COINTEGRATION", 7},
    {"COINT", 7},
    {"STATS", 8},
    {"CAUSE", 10},
    {"UROOT", 11},
    {"XTAB", 13},
    {"CROSSTAB", 13},
    {"FREQ", 13},
    {"TESTBTW", 14},
    {"PCOMP", 17},
    {"LRCOV", 23},
    {"FACTOR", 55},
    {"GRAPH", graphview::kLine},
    {"LINE", graphview::kLine},
    {"PLOT", graphview::kLine},
    {"BAR", graphview::kBar},
    {"SPIKE", graphview::kSpike},
    {"AREA", graphview::kArea},
    {"HILO", graphview::kHighLow},
    {"ERRBAR", graphview::kErrorBar},
    {"PIE", graphview::kPie},
    {"SCAT", graphview::kScatter},
    {"SCATPAIR", graphview::kScatterPairs},
    {"SCATPAIRS", graphview::kScatterPairs},
    {"XYLINE", graphview::kXyLine},
    {"XY", graphview::kXyLine},
    {"XYPAIR", graphview::kXyPairs},
    {"XYPAIRS", graphview::kXyPairs},
    {"XYBAR", graphview::kXyBar},
    {"XYAREA", graphview::kXyArea},
    {"DISTPLOT", graphview::kDistribution},
    {"QQPLOT", graphview::kQuantile},
    {"SEASPLOT", graphview::kSeasonal},
    {"BOXPLOT", graphview::kBoxplot},
    {"BP", graphview::kBoxplot},
    {"SCATMAT", graphview::kScatterMatrix},
    {"DOT", graphview::kDot},
    {"BAND", graphview::kBand},
    {"CORRELATIONS", 91},
    {"COR", 91},
    {"CORR", 91},
    {"COVARIANCE", 92},
    {"COV", 92},
    {"APPEND", 201},
    {"ADD", 201},
    {"DROP", 202},
    {"RESAMPLE", 223},
    {"SETJUST", 224},
    {"SETJUSTIFICATION", 224},
    {"SETINDENT", 225},
    {"SETFORMAT", 226},
    {"SETWIDTH", 227},
    {"SORT", 228},
    {"DISTDATA", 229},
    {"MAKESYSTEM", 230},
    {"MAKEPCOMP", 231},
    {"MAKEWHITEN", 232},
    kClassTableEnd,
};

// The single word's 220 is also MAKEWHITEN in the series table, so it too depends on the object's
// type.
constexpr KeywordRecord kSampleWords[] = {{"SET", 220}, kClassTableEnd};

// Matrices, vectors, row vectors, symmetric matrices, coefficient vectors,
// and the coefficient and estimate vectors of estimation results.
constexpr KeywordRecord kMatrixWords[] = {
    {"TABLE", 0},
    {"SHEET", 0},
    {"MATRIX", 0},
    {"STATS", 4},
    {"PCOMP", 6},
    {"MAKEPCOMP", 7},
    {"EIGEN", 8},
    {"LINE", graphview::kLine},
    {"PLOT", graphview::kLine},
    {"BAR", graphview::kBar},
    {"SPIKE", graphview::kSpike},
    {"AREA", graphview::kArea},
    {"HILO", graphview::kHighLow},
    {"ERRBAR", graphview::kErrorBar},
    {"PIE", graphview::kPie},
    {"SCAT", graphview::kScatter},
    {"SCATPAIR", graphview::kScatterPairs},
    {"SCATPAIRS", graphview::kScatterPairs},
    {"XYLINE", graphview::kXyLine},
    {"XY", graphview::kXyLine},
    {"XYPAIR", graphview::kXyPairs},
    {"XYPAIRS", graphview::kXyPairs},
    {"XYBAR", graphview::kXyBar},
    {"XYAREA", graphview::kXyArea},
    {"DISTPLOT", graphview::kDistribution},
    {"QQPLOT", graphview::kQuantile},
    {"BOXPLOT", graphview::kBoxplot},
    {"BP", graphview::kBoxplot},
    {"SCATMAT", graphview::kScatterMatrix},
    {"DOT", graphview::kDot},
    {"BAND", graphview::kBand},
    {"CORRELATIONS", 91},
    {"COR", 91},
    {"CORR", 91},
    {"COV", 92},
    {"COVARIANCE", 92},
    {"READ", 201},
    {"WRITE", 202},
    {"FILL", 203},
    {"SETJUST", 204},
    {"SETJUSTIFICATION", 204},
    {"SETINDENT", 205},
    {"SETFORMAT", 206},
    {"SETWIDTH", 207},
    kClassTableEnd,
};

// Both words open the same view, number 0, which is also what SHEET and TABLE give in the series,
// group and matrix tables.
constexpr KeywordRecord kScalarWords[] = {
    {"TABLE", 0},
    {"SHEET", 0},
    kClassTableEnd,
};

// Strings and string vectors.
constexpr KeywordRecord kStringWords[] = {
    {"STRING", 0},
    {"TEXT", 0},
    {"LIST", 1},
    kClassTableEnd,
};

// APPEND and ADD are one command, 201, as they are for a group; the remaining numbers are this
// table's own.
constexpr KeywordRecord kValueMapWords[] = {
    {"SPREADSHEET", 0}, {"SHEET", 0}, {"STATS", 1},   {"USAGE", 3},
    {"APPEND", 201},    {"ADD", 201}, kClassTableEnd,
};

// The count is of rows, not of distinct commands: 58 words, with each alternative spelling
// counted, plus the end row. Adding or removing a word stops the build until the number here is
// changed to match.
static_assert(isWellFormedWordTable(kSeriesWords, kClassTableEnd) && std::size(kSeriesWords) == 58 + 1);
// Tables without a count, like this one, can gain a word without any edit here, but must still end
// with kClassTableEnd to pass.
static_assert(isWellFormedWordTable(kAlphaWords, kClassTableEnd));
// CORRELATIONS, COR and CORR take three of the 66 rows although all give 91.
static_assert(isWellFormedWordTable(kGroupWords, kClassTableEnd) && std::size(kGroupWords) == 66 + 1);
static_assert(isWellFormedWordTable(kSampleWords, kClassTableEnd));
// This table serves four type codes, so a word added here reaches matrices, vectors, symmetric
// matrices and coefficient vectors alike.
static_assert(isWellFormedWordTable(kMatrixWords, kClassTableEnd) && std::size(kMatrixWords) == 44 + 1);
static_assert(isWellFormedWordTable(kScalarWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kStringWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kValueMapWords, kClassTableEnd));

// The array's size follows from its entries, so a new table compiles without being listed; it has
// to be added here by hand to appear in dataObjectWordList. The names are labels for the tables
// and play no part in the choice by type code.
constexpr std::array kDataObjectWordList = {
    NamedWordTable{"series", kSeriesWords, true}, NamedWordTable{"alpha series", kAlphaWords, true},
    NamedWordTable{"group", kGroupWords, true},   NamedWordTable{"sample", kSampleWords, true},
    NamedWordTable{"matrix", kMatrixWords, true}, NamedWordTable{"scalar", kScalarWords, true},
    NamedWordTable{"string", kStringWords, true}, NamedWordTable{"value map", kValueMapWords, true},
};

}  // namespace

// The same table that dataObjectWords hands out for the three group types, for callers that need
// the members without a type code.
const KeywordRecord* groupMemberTable() { return memberTable(MemberTableId::group); }

// Fills `tables` and returns true for a type listed here. For any other type it returns false and
// leaves `tables` as the caller passed it, so the result must be checked before the tables are
// read. The second and fourth slots are null in every case, and the third is null for types with
// no member table of their own.
bool dataObjectWords(int32_t typeCode, ObjectWordTables& tables) {
  switch (typeCode) {
    case typecode::kSeries:
    case typecode::kLink:
      // A link gets exactly what a series gets, so a change to either table affects both.
      tables = {kSeriesWords, nullptr, memberTable(MemberTableId::series), nullptr};
      return true;
    case typecode::kAlpha:
      // An alpha series has its own commands but searches the members of a numeric series, so a
      // row added to the series members becomes visible here as well.
      tables = {kAlphaWords, nullptr, memberTable(MemberTableId::series), nullptr};
      return true;
    case typecode::kGroup:
    case typecode::kGroupWithData:
    case typecode::kGroupVariant:
      // All three kinds of group share the words and the members; a command that suits only one of
      // them has to be told apart after the lookup.
      tables = {kGroupWords, nullptr, memberTable(MemberTableId::group), nullptr};
      return true;
    case typecode::kSample:
      tables = {kSampleWords, nullptr, memberTable(MemberTableId::sample), nullptr};
      return true;
    case typecode::kMatrix:
    case typecode::kVector:
    case typecode::kSymmetricMatrix:
    // The null third slot means there is no member table for this class, which differs from the
    // table without rows that emptyMemberTable returns.
    case typecode::kCoefficientVector: tables = {kMatrixWords, nullptr, nullptr, nullptr}; return true;
    case typecode::kScalar: tables = {kScalarWords, nullptr, nullptr, nullptr}; return true;
    case typecode::kString:
    case typecode::kStringValue:
    case typecode::kStringVector: tables = {kStringWords, nullptr, nullptr, nullptr}; return true;
    case typecode::kValueMap: tables = {kValueMapWords, nullptr, nullptr, nullptr}; return true;
    // Reached by every type code not named above, so a new data type has no words until it gets a
    // case.
    default: return false;
  }
}

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const NamedWordTable> dataObjectWordList() { return kDataObjectWordList; }

}  // namespace tamrix::object_words

namespace tamrix {

const KeywordRecord* commonMemberTable() { return memberTable(MemberTableId::common); }
// Holds nothing but the end row, so a search that runs up to that row finds no member and needs no
// null test. It ends with kKeywordTableEnd, unlike the command tables, which end with
// kClassTableEnd.
const KeywordRecord* emptyMemberTable() { return object_words::kNoMembers; }

}  // namespace tamrix
