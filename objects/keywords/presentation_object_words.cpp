// The command tables of graphs, live graphs, tables, spools, text objects
// (and the classes that keep the text tables: programs, message logs,
// definition screens) and databases, and the member tables each class
// searches, whose rows are in object_members.def.

#include <array>

#include "objects/keywords/graph_view_codes.h"
#include "objects/keywords/object_member_table.h"
#include "objects/keywords/object_word_parts.h"
#include "runtime/type_codes.h"

namespace tamrix::object_words {
namespace {


// Graphs and their subclasses. The graph-type words from "XYBAR" on share 255;
// the graph procedure runner gives it its meaning.
constexpr KeywordRecord kGraphWords[] = {
    {"GRAPH", 0},         {"TEMPLATE", 201},     {"METAFILE", 202},    {"OPTION", 203},
    {"SETOPTION", 203},   {"OPTIONS", 203},      {"SCALE", 204},       {"AXIS", 204},
    {"SCALES", 204},      {"ADDTEXT", 205},      {"TEXT", 205},        {"NAME", 206},
    {"NAMES", 206},       {"LEGEND", 207},       {"SHADE", 208},       {"DRAW", 208},
    {"SETELEM", 209},     {"ELEM", 209},         {"ELEMENT", 209},     {"ALIGN", 210},
    {"TYPE", 211},        {"DATES", 213},        {"DATE", 213},        {"DATELABEL", 213},
    {"PS", 214},          {"POSTSCRIPT", 214},   {"BPLABEL", 215},     {"SAVE", 216},
    {"SETBPELEM", 218},   {"DRAWDEFAULT", 219},  {"TEXTDEFAULT", 220}, {"SORT", 221},
    {"SETOBSLABEL", 222}, {"SETOBSLABELS", 222}, {"SETUPDATE", 223},   {"UPDATE", 224},
    {"SETFONT", 225},     {"PLOT", 230},         {"LINE", 230},        {"BAR", 231},
    {"SCAT", 232},        {"XY", 233},           {"SPIKE", 234},       {"AREA", 235},
    {"XYLINE", 236},      {"DOT", 237},          {"ERRBAR", 238},      {"PIE", 239},
    {"HILO", 248},        {"XYPAIR", 250},       {"XYPAIRS", 250},     {"SCATPAIRS", 249},
    {"SCATPAIR", 249},    {"XYBAR", 255},        {"XYAREA", 255},      {"DISTPLOT", 255},
    {"QQPLOT", 255},      {"SEASPLOT", 255},     {"BOXPLOT", 255},     {"BP", 255},
    {"SCATMAT", 255},     {"BAND", 255},         kClassTableEnd,
};

// Live graphs: the graph-type words as views, then the graph's words from
// "GRAPH" to "SETFONT" with the graph's numbers.
constexpr KeywordRecord kLiveGraphWords[] = {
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
    {"GRAPH", 0},
    {"TEMPLATE", 201},
    {"METAFILE", 202},
    {"OPTION", 203},
    {"SETOPTION", 203},
    {"OPTIONS", 203},
    {"SCALE", 204},
    {"AXIS", 204},
    {"SCALES", 204},
    {"ADDTEXT", 205},
    {"TEXT", 205},
    {"NAME", 206},
    {"NAMES", 206},
    {"LEGEND", 207},
    {"SHADE", 208},
    {"DRAW", 208},
    {"SETELEM", 209},
    {"ELEM", 209},
    {"ELEMENT", 209},
    {"ALIGN", 210},
    {"TYPE", 211},
    {"DATES", 213},
    {"DATE", 213},
    {"DATELABEL", 213},
    {"PS", 214},
    {"POSTSCRIPT", 214},
    {"BPLABEL", 215},
    {"SAVE", 216},
    {"SETBPELEM", 218},
    {"DRAWDEFAULT", 219},
    {"TEXTDEFAULT", 220},
    {"SORT", 221},
    {"SETOBSLABEL", 222},
    {"SETOBSLABELS", 222},
    {"SETUPDATE", 223},
    {"UPDATE", 224},
    {"SETFONT", 225},
    kClassTableEnd,
};

// Tables and dense tables; the procedures are 201-220.
constexpr KeywordRecord kTableWords[] = {
    {"TABLE", 0},          {"SHEET", 0},          {"SETELEM", 201},
    {"COMMENT", 202},      {"SETINDENT", 203},    {"SETHEIGHT", 204},
    {"SETWIDTH", 205},     {"SETJUST", 206},      {"SETJUSTIFICATION", 206},
    {"SETTEXTCOLOR", 207}, {"SETFILLCOLOR", 208}, {"SETBKCOLOR", 208},
    {"SETFONT", 209},      {"SETLINES", 210},     {"SETMERGE", 211},
    {"SETFORMAT", 212},    {"SAVE", 213},         {"INSERTROW", 214},
    {"INSERTCOL", 215},    {"DELETEROW", 216},    {"DELETECOL", 217},
    {"TITLE", 218},        {"COPYRANGE", 219},    {"COPYTABLE", 220},
    kClassTableEnd,
};

// Every number here is a literal that repeats one in spoolcommand: "INSERT" is 201 as kInsert is,
// "SAVE" 230 as kSave is. No assertion below compares the two, so a number changed in one place
// must be changed in the other by hand. The procedures run without a gap from 201 to 219 and then
// jump to 230.
constexpr KeywordRecord kSpoolWords[] = {
    {"DISPLAY", 0},      {"INSERT", 201},      {"REMOVE", 202},      {"EXTRACT", 203},
    {"PRINT", 204},      {"NAME", 205},        {"DISPLAYNAME", 206}, {"COMMENT", 207},
    {"VERTINDENT", 208}, {"HORIZINDENT", 209}, {"VERTSPACING", 210}, {"TOPMARGIN", 211},
    {"LEFTMARGIN", 212}, {"OPTIONS", 213},     {"APPEND", 214},      {"MOVE", 215},
    {"WIDTH", 216},      {"TABLEMODE", 217},   {"GRAPHMODE", 218},   {"FLATTEN", 219},
    {"SAVE", 230},       kClassTableEnd,
};

// "SAVE" has a number in the range of views.
constexpr KeywordRecord kTextWords[] = {
    {"TEXT", 0}, {"APPEND", 201}, {"CLEAR", 202}, {"SVECTOR", 203}, {"SAVE", 1}, kClassTableEnd,
};

// Shared by the bindings of every kind of database.
constexpr KeywordRecord kDatabaseWords[] = {
    {"PACK", 13},
    kClassTableEnd,
};

// The checks run while compiling, so a malformed table stops the build. The + 1 is the closing
// kClassTableEnd row, which std::size counts with the words; a word added to or dropped from the
// table must change the 62 too.
static_assert(isWellFormedWordTable(kGraphWords, kClassTableEnd) && std::size(kGraphWords) == 62 + 1);
// The 62 is 25 graph-type words and the 37 words from "GRAPH" to "SETFONT". It equals the graph's
// count because both tables hold the same words, so a word added to one belongs in the other as
// well.
static_assert(isWellFormedWordTable(kLiveGraphWords, kClassTableEnd) && std::size(kLiveGraphWords) == 62 + 1);
static_assert(isWellFormedWordTable(kTableWords, kClassTableEnd) && std::size(kTableWords) == 24 + 1);
// From here on only the form is checked, not the size, so a row can be added to these three tables
// without touching a count.
static_assert(isWellFormedWordTable(kSpoolWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kTextWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kDatabaseWords, kClassTableEnd));

// The element type and the length are deduced from the rows, so another table needs only a row of
// its own. The rows are fewer than the type codes answered below, since "text" stands for both
// kText and kProgram.
constexpr std::array kPresentationObjectWordList = {
    NamedWordTable{"graph", kGraphWords, true}, NamedWordTable{"live graph", kLiveGraphWords, true},
    NamedWordTable{"table", kTableWords, true}, NamedWordTable{"spool", kSpoolWords, true},
    NamedWordTable{"text", kTextWords, true},   NamedWordTable{"database", kDatabaseWords, true},
};

}  // namespace

// Fills all four slots at once on a match, so nothing of an earlier lookup stays in them: the
// first is the command table, the third the member table or null where the class has none here.
// The second and fourth are null for every type in this switch. The caller must test the result
// before it reads the tables.
bool presentationObjectWords(int32_t typeCode, ObjectWordTables& tables) {
  switch (typeCode) {
    case typecode::kGraph: tables = {kGraphWords, nullptr, nullptr, nullptr}; return true;
    // A command number means something only together with its type code: "BAR" gives
    // graphview::kBar here but 231 for kGraph, and "XY" and "XYLINE" share one number here but are
    // 233 and 236 there.
    case typecode::kGraphVariant:
      // The member table comes from groupMemberTable() and not from a MemberTableId, unlike those
      // of the spool and text cases.
      tables = {kLiveGraphWords, nullptr, groupMemberTable(), nullptr};
      return true;
    case typecode::kTable: tables = {kTableWords, nullptr, nullptr, nullptr}; return true;
    case typecode::kSpool:
      tables = {kSpoolWords, nullptr, memberTable(MemberTableId::spool), nullptr};
      return true;
    // Both codes get the very same tables, so a word or number changed for text objects changes
    // for programs too.
    case typecode::kText:
    case typecode::kProgram:
      tables = {kTextWords, nullptr, memberTable(MemberTableId::text), nullptr};
      return true;
    case typecode::kDatabase: tables = {kDatabaseWords, nullptr, nullptr, nullptr}; return true;
    // An unknown type code leaves the caller's tables as they were.
    default: return false;
  }
}

// The span refers to a constant array that lasts as long as the program, so callers may keep it
// and have nothing to free. It lists the command tables only; the member tables are reached
// through the lookup by type code.
std::span<const NamedWordTable> presentationObjectWordList() { return kPresentationObjectWordList; }

}  // namespace tamrix::object_words
