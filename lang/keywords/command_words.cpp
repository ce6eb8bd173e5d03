/*
 * Holds the sorted list of built-in command words and finds the position of a word in it by binary
 * search. The table and the search depend on each other: the words must stand in the order that
 * compareNamesForSort gives, and the count in the header must match the number of words. The
 * position found is an index into the array that commandWordTable hands out, so inserting a word
 * moves the positions of the words after it. The data is constant, so a lookup needs no setup.
 */
#include "lang/keywords/command_words.h"

#include <string>

#include "objects/object_list.h"

namespace tamrix {
namespace {

using keyword_token::kCommandWord;

// Stored in the order of compareNamesForSort: "DO_" stands before "DOT".
constexpr KeywordRecord kCommandWords[] = {
    {"ADD", kCommandWord}, {"ADDIN", kCommandWord}, {"ADF", kCommandWord}, {"ALPHA", kCommandWord},
    {"ARCH", kCommandWord}, {"ARCHTEST", kCommandWord}, {"AREA", kCommandWord}, {"ASSOCIATEF", kCommandWord},
    {"AUTO", kCommandWord}, {"BAND", kCommandWord}, {"BAR", kCommandWord}, {"BINARY", kCommandWord},
    {"BOXPLOT", kCommandWord}, {"BREAK", kCommandWord}, {"CAUSE", kCommandWord}, {"CBOC", kCommandWord},
    {"CCOPY", kCommandWord}, {"CD", kCommandWord}, {"CENSORED", kCommandWord}, {"CFETCH", kCommandWord},
    {"CHDIR", kCommandWord}, {"CHECKTXUPDATE", kCommandWord}, {"CHOW", kCommandWord},
    {"CLABEL", kCommandWord}, {"CLEARERRS", kCommandWord}, {"CLOSE", kCommandWord},
    {"CLOSEALL", kCommandWord}, {"COEFCOV", kCommandWord}, {"COINT", kCommandWord},
    {"COINTREG", kCommandWord}, {"COPY", kCommandWord}, {"COR", kCommandWord}, {"COUNT", kCommandWord},
    {"COV", kCommandWord}, {"CREATE", kCommandWord}, {"CROSS", kCommandWord}, {"CROSSTAB", kCommandWord},
    {"CTHEME", kCommandWord}, {"D", kCommandWord}, {"DATA", kCommandWord}, {"DB", kCommandWord},
    {"DBCOPY", kCommandWord}, {"DBCREATE", kCommandWord}, {"DBDELETE", kCommandWord},
    {"DBOPEN", kCommandWord}, {"DBPACK", kCommandWord}, {"DBPASSWORD", kCommandWord},
    {"DBREBUILD", kCommandWord}, {"DBRENAME", kCommandWord}, {"DBREPAIR", kCommandWord},
    {"DBSELECT", kCommandWord}, {"DELETE", kCommandWord}, {"DISTPLOT", kCommandWord}, {"DO", kCommandWord},
    {"DO_", kCommandWord}, {"DOT", kCommandWord}, {"DROP", kCommandWord}, {"EDIT", kCommandWord},
    {"EQUATION", kCommandWord}, {"ERRBAR", kCommandWord}, {"EST", kCommandWord}, {"ESTIMATE", kCommandWord},
    {"EXEC", kCommandWord}, {"EXIT", kCommandWord}, {"EXPAND", kCommandWord}, {"EXTREME", kCommandWord},
    {"FACBREAK", kCommandWord}, {"FACTEST", kCommandWord}, {"FACTOR", kCommandWord}, {"FETCH", kCommandWord},
    {"FIT", kCommandWord}, {"FIX", kCommandWord}, {"FORCST", kCommandWord}, {"FORECAST", kCommandWord},
    {"FORMULA", kCommandWord}, {"FREEZE", kCommandWord}, {"FREMEM", kCommandWord}, {"FRML", kCommandWord},
    {"GENR", kCommandWord}, {"GLM", kCommandWord}, {"GLOBAL", kCommandWord}, {"GMM", kCommandWord},
    {"GRAPH", kCommandWord}, {"GROUP", kCommandWord}, {"HCONVERT", kCommandWord}, {"HFETCH", kCommandWord},
    {"HILO", kCommandWord}, {"HIST", kCommandWord}, {"HLABEL", kCommandWord}, {"HPF", kCommandWord},
    {"IDENT", kCommandWord}, {"IMPORT", kCommandWord}, {"KVBCONVERT", kCommandWord}, {"LIML", kCommandWord},
    {"LINE", kCommandWord}, {"LINK", kCommandWord}, {"LOAD", kCommandWord}, {"LOCAL", kCommandWord},
    {"LOGCLEAR", kCommandWord}, {"LOGIT", kCommandWord}, {"LOGL", kCommandWord}, {"LOGMODE", kCommandWord},
    {"LOGMSG", kCommandWord}, {"LOGSAVE", kCommandWord}, {"LS", kCommandWord}, {"MODE", kCommandWord},
    {"MODEL", kCommandWord}, {"MTOS", kCommandWord}, {"NEW", kCommandWord}, {"NLS", kCommandWord},
    {"ONEWAY", kCommandWord}, {"OPEN", kCommandWord}, {"ORDERED", kCommandWord}, {"OUTPUT", kCommandWord},
    {"PAGEAPPEND", kCommandWord}, {"PAGECONTRACT", kCommandWord}, {"PAGECOPY", kCommandWord},
    {"PAGECREATE", kCommandWord}, {"PAGEDELETE", kCommandWord}, {"PAGELOAD", kCommandWord},
    {"PAGEREFRESH", kCommandWord}, {"PAGERENAME", kCommandWord}, {"PAGESAVE", kCommandWord},
    {"PAGESELECT", kCommandWord}, {"PAGESELECTID", kCommandWord}, {"PAGESTACK", kCommandWord},
    {"PAGESTRUCT", kCommandWord}, {"PAGEUNLINK", kCommandWord}, {"PAGEUNSTACK", kCommandWord},
    {"PARAM", kCommandWord}, {"PIE", kCommandWord}, {"PLOT", kCommandWord}, {"POFF", kCommandWord},
    {"PON", kCommandWord}, {"POOL", kCommandWord}, {"PRINT", kCommandWord}, {"PROBIT", kCommandWord},
    {"PROGRAM", kCommandWord}, {"QQPLOT", kCommandWord}, {"QREG", kCommandWord}, {"R", kCommandWord},
    {"RANGE", kCommandWord}, {"READ", kCommandWord}, {"REASSOCIATE", kCommandWord},
    {"REGCOMPONENTS", kCommandWord}, {"RENAME", kCommandWord}, {"RESET", kCommandWord},
    {"RESIDS", kCommandWord}, {"RLS", kCommandWord}, {"RNDSEED", kCommandWord}, {"RUN", kCommandWord},
    {"SAMPLE", kCommandWord}, {"SAVE", kCommandWord}, {"SCAT", kCommandWord}, {"SCATMAT", kCommandWord},
    {"SCATPAIR", kCommandWord}, {"SEAS", kCommandWord}, {"SEASPLOT", kCommandWord}, {"SERIES", kCommandWord},
    {"SETERR", kCommandWord}, {"SETERRCOUNT", kCommandWord}, {"SETMAXERRS", kCommandWord},
    {"SHELL", kCommandWord}, {"SHOW", kCommandWord}, {"SLEEP", kCommandWord}, {"SMOOTH", kCommandWord},
    {"SMPL", kCommandWord}, {"SOLVE", kCommandWord}, {"SORT", kCommandWord}, {"SPAWN", kCommandWord},
    {"SPEC", kCommandWord}, {"SPIKE", kCommandWord}, {"SPOOL", kCommandWord}, {"SSPACE", kCommandWord},
    {"STATESPACE", kCommandWord}, {"STATS", kCommandWord}, {"STATUSLINE", kCommandWord},
    {"STEPLS", kCommandWord}, {"STOM", kCommandWord}, {"STOMNA", kCommandWord}, {"STORE", kCommandWord},
    {"SYS", kCommandWord}, {"SYSTEM", kCommandWord}, {"TABULATE", kCommandWord}, {"TDXADD", kCommandWord},
    {"TDXDROP", kCommandWord}, {"TDXSCAN", kCommandWord}, {"TEST", kCommandWord}, {"TESTADD", kCommandWord},
    {"TESTDROP", kCommandWord}, {"TESTFIT", kCommandWord}, {"TEXT", kCommandWord}, {"TIC", kCommandWord},
    {"TIC1", kCommandWord}, {"TOBIT", kCommandWord}, {"TOC", kCommandWord}, {"TOC1", kCommandWord},
    {"TSDFETCH", kCommandWord}, {"TSDLOAD", kCommandWord}, {"TSDSAVE", kCommandWord},
    {"TSDSTORE", kCommandWord}, {"TSLS", kCommandWord}, {"UNASSOCIATEF", kCommandWord},
    {"UNLINK", kCommandWord}, {"UPDATE", kCommandWord}, {"UROOT", kCommandWord}, {"VALMAP", kCommandWord},
    {"VAR", kCommandWord}, {"VAREST", kCommandWord}, {"VRATIO", kCommandWord}, {"WALD", kCommandWord},
    {"WF", kCommandWord}, {"WFCLOSE", kCommandWord}, {"WFCREATE", kCommandWord}, {"WFDELETE", kCommandWord},
    {"WFEXTRACT", kCommandWord}, {"WFLOAD", kCommandWord}, {"WFOPEN", kCommandWord},
    {"WFREFRESH", kCommandWord}, {"WFRENAME", kCommandWord}, {"WFSAVE", kCommandWord},
    {"WFSELECT", kCommandWord}, {"WFSTATISTICS", kCommandWord}, {"WFSTATS", kCommandWord},
    {"WFSTRUCTURE", kCommandWord}, {"WFUNLINK", kCommandWord}, {"WFUSE", kCommandWord},
    {"WHITE", kCommandWord}, {"WORKFILE", kCommandWord}, {"WRITE", kCommandWord}, {"X11", kCommandWord},
    {"XCLOSE", kCommandWord}, {"XGET", kCommandWord}, {"XLOG", kCommandWord}, {"XLOGSAVE", kCommandWord},
    {"XOPEN", kCommandWord}, {"XPUT", kCommandWord}, {"XRUN", kCommandWord}, {"XTAB", kCommandWord},
    {"XY", kCommandWord}, {"XYAREA", kCommandWord}, {"XYBAR", kCommandWord}, {"XYLINE", kCommandWord},
    {"XYPAIR", kCommandWord},    kKeywordTableEnd,
};

// The array has one record more than there are words, the end record: 245 for a count of 244. A
// word added without raising the count stops the build here; otherwise the search, which takes its
// upper bound from the count, would miss the last word. The order of the words is not checked, and
// a misplaced word would build but might not be found.
static_assert(sizeof(kCommandWords) / sizeof(kCommandWords[0]) == kCommandWordCount + 1);

}  // namespace

// The array has static storage, so the pointer stays valid for the whole run and the caller does
// not own it.
const KeywordRecord* commandWordTable() { return kCommandWords; }

// "DOT" is compared with the words at 121 (PAGERENAME), 60 (EST), 29 (COINTREG), 44 (DBOPEN), 52
// (DISTPLOT), 56 (DROP) and 54 (DO_), then found at 55. At 54 the result hangs on the sort order:
// a plain byte comparison puts "_" after "T", would turn left there and end with -1. The word is
// not converted to upper case here.
int32_t commandWordIndex(std::string_view upperWord) {
  // A string_view need not end in a zero character, but the comparison takes a C string, so the
  // word is copied.
  const std::string word(upperWord);
  // Both bounds lie outside the range still to be searched: lo stands before it and hi after it.
  // Starting at -1 and 244 leaves every word a candidate, the first and the last included.
  int32_t lo = -1;
  int32_t hi = kCommandWordCount;
  while (hi - lo > 1) {
    // The loop runs only while a position lies strictly between the bounds, so mid stays within 0
    // to 243 and the end record is never compared. With lo at -1 and hi at 2, mid is 0. The gap of
    // 245 shrinks to 1 in at most eight comparisons.
    const int32_t mid = (lo + hi) / 2;
    const int32_t order = compareNamesForSort(word.c_str(), kCommandWords[mid].text);
    if (order == 0) return mid;
    if (order < 0) {
      // The word at mid is already ruled out, so the bound moves onto it. Each round therefore
      // narrows the gap, and the loop must end.
      hi = mid;
    } else {
      lo = mid;
    }
  }
  // The bounds are now neighbours with no word between them. Position 0 is a valid result ("ADD"),
  // so callers must test for a negative value, not for zero.
  return -1;
}

}  // namespace tamrix
