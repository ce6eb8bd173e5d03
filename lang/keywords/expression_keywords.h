/*
 * Defines both tables as constants in the header, so the same data serves searches at run time and
 * lookups at compile time. Run-time code reaches the arrays through the two accessor functions and
 * can walk them up to the end record. A switch names its cases through expressionFunctionId, which
 * searches the keyword table during compilation and leaves only the number, so a number changed in
 * a record reaches those cases on the next build. The tables are inline, so all source files that
 * include the header share one copy. Compile-time checks tie the two published counts to the
 * arrays.
 */
#pragma once
// The expression keyword table: the operator words and the built-in
// @-functions that the expression scanner recognises, with the parser token
// of each word and its function number, and the table of estimation-result
// members that may be written without an object (they refer to the default
// equation). Both are searched linearly, exact and first match; no word
// occurs twice.
//
// Function numbers come in families: 600-630 conversions between matrices,
// tables and series (shared with the statement procedures), 700-804 scalar
// mathematics and distributions, 1204 the NA test, 1300-1399 random numbers,
// texts, dates and the program's environment, 1400-1409 program options and
// user dialogs, 1500-1605 matrix functions and column statistics, 1700-1733
// later text, date, error-count and page functions. Synonyms share a number.
// The evaluator and the scalar-function dispatch switch on these numbers and
// take them from here, by word, through expressionFunctionId.

#include <cstdint>
#include <string_view>

#include "lang/keywords/keyword_record.h"

namespace tamrix {

// Counts the words and not the end record, so valid positions run from 0 to 370. A new word goes
// before kKeywordTableEnd and this constant rises with it, to 372 for one more word. The lookup
// below does not depend on the order of the records, unlike the binary search over the command
// words, so a word need not be placed alphabetically.
inline constexpr int32_t kExpressionKeywordCount = 371;
// Also leaves out the end record: the last member, "@TSTATS", is at position 21.
inline constexpr int32_t kEstimationMemberCount = 22;

namespace expression_keywords_detail {

using namespace keyword_token;

// "NRND" and "RND" carry the numbers of "@NRND" and "@RND" as their token;
// the expression grammar has no such token, so a bare rnd is not accepted.
inline constexpr KeywordRecord kTable[] = {
    {"OR", kOr, kOr}, {"AND", kAnd, kAnd}, {"NOT", kNot, kNot},
    {"STEP", kStep, kStep}, {"THEN", kThen, kThen}, {"TO", kTo, kTo},
    {"NRND", 1313}, {"RND", 1319},
    {"ABS", kFunction, 700}, {"COS", kFunction, 717}, {"EXP", kFunction, 761}, {"LOG", kFunction, 772},
    {"SIN", kFunction, 798}, {"SQR", kFunction, 799}, {"@ABS", kFunction, 700}, {"@ACOS", kFunction, 701},
    {"@ASIN", kFunction, 702}, {"@ASC", kFunction, 1340}, {"@ATAN", kFunction, 703},
    {"@BESSELI", kFunction, 704}, {"@BESSELK", kFunction, 705}, {"@BETA", kFunction, 706},
    {"@BETADER", kFunction, 707}, {"@BETALOG", kFunction, 708}, {"@BETALOGDER", kFunction, 709},
    {"@BETAINC", kFunction, 710}, {"@BETAINCDER", kFunction, 711}, {"@BETAINCINV", kFunction, 712},
    {"@BINOM", kFunction, 713}, {"@BINOMLOG", kFunction, 714}, {"@CBETA", kFunction, 719},
    {"@CBINOM", kFunction, 718}, {"@CBVNORM", kFunction, 720}, {"@DBVNORM", kFunction, 721},
    {"@CAPPLYRANKS", kFunction, 1513}, {"@CCHISQ", kFunction, 722}, {"@CEIL", kFunction, 715},
    {"@CEILING", kFunction, 715}, {"@CEXP", kFunction, 723}, {"@CEXTREME", kFunction, 724},
    {"@CFDIST", kFunction, 725}, {"@CFIRST", kFunction, 1501}, {"@CGAMMA", kFunction, 726},
    {"@CGED", kFunction, 727}, {"@CHISQ", kFunction, 716}, {"@CHOLESKY", kFunction, 1500},
    {"@CHR", kFunction, 1339}, {"@CIFIRST", kFunction, 1502}, {"@CILAST", kFunction, 1503},
    {"@CIMAX", kFunction, 1504}, {"@CIMIN", kFunction, 1505}, {"@CLAPLACE", kFunction, 728},
    {"@CLAST", kFunction, 1506}, {"@CLOGISTIC", kFunction, 729}, {"@CLOGLOG", kFunction, 781},
    {"@CLOGNORM", kFunction, 730}, {"@CMAX", kFunction, 1507}, {"@CMEAN", kFunction, 1508},
    {"@CMEANS", kFunction, 1508}, {"@CMIN", kFunction, 1509}, {"@CNAS", kFunction, 1510},
    {"@CNEGBIN", kFunction, 731}, {"@CNORM", kFunction, 732}, {"@COLRANKS", kFunction, 1514},
    {"@COLSORT", kFunction, 1515}, {"@COLUMNEXTRACT", kFunction, 1512}, {"@COLUMNS", kFunction, 1570},
    {"@COND", kFunction, 1516}, {"@CONDITION", kFunction, 1516}, {"@CONVERT", kFunction, 604},
    {"@COBS", kFunction, 1511}, {"@COR", kFunction, 1517}, {"@COS", kFunction, 717},
    {"@COV", kFunction, 1518}, {"@COVP", kFunction, 1518}, {"@COVS", kFunction, 1519},
    {"@CPARETO", kFunction, 733}, {"@CPOISSON", kFunction, 734}, {"@CSUM", kFunction, 1521},
    {"@CSUMS", kFunction, 1521}, {"@CTDIST", kFunction, 735}, {"@CTUKEY", kFunction, 736},
    {"@CUNIF", kFunction, 737}, {"@CWEIB", kFunction, 738}, {"@DBETA", kFunction, 739},
    {"@DBINOM", kFunction, 740}, {"@DCHISQ", kFunction, 741}, {"@DET", kFunction, 1522},
    {"@DETERMINANT", kFunction, 1522}, {"@DEXP", kFunction, 742}, {"@DEXTREME", kFunction, 743},
    {"@DFDIST", kFunction, 744}, {"@DGAMMA", kFunction, 745}, {"@DGED", kFunction, 746},
    {"@DIGAMMA", kFunction, 748}, {"@DLAPLACE", kFunction, 749}, {"@DLOGGED", kFunction, 747},
    {"@DLOGISTIC", kFunction, 750}, {"@DLOGNORM", kFunction, 751}, {"@DNEGBIN", kFunction, 752},
    {"@DNORM", kFunction, 753}, {"@DOT", kFunction, 1524}, {"@DPARETO", kFunction, 754},
    {"@DPOISSON", kFunction, 755}, {"@DTDIST", kFunction, 756}, {"@DTOO", kFunction, 1327},
    {"@DUNIF", kFunction, 757}, {"@DWEIB", kFunction, 758}, {"@EDIV", kFunction, 1525},
    {"@EEQ", kFunction, 1526}, {"@EEQNA", kFunction, 1527}, {"@EGE", kFunction, 1528},
    {"@EGT", kFunction, 1529}, {"@EIGENVALUES", kFunction, 1530}, {"@EIGENVECTORS", kFunction, 1531},
    {"@EINV", kFunction, 1532}, {"@ELE", kFunction, 1533}, {"@ELEM", kFunction, 1700},
    {"@ELT", kFunction, 1534}, {"@EMULT", kFunction, 1535}, {"@ENEQ", kFunction, 1536},
    {"@ENEQNA", kFunction, 1537}, {"@EPOW", kFunction, 776}, {"@ERF", kFunction, 759},
    {"@ERFC", kFunction, 760}, {"@EXP", kFunction, 761}, {"@EXPLODE", kFunction, 606},
    {"@FACT", kFunction, 763}, {"@FACTLOG", kFunction, 764}, {"@FDIST", kFunction, 762},
    {"@FILEEXIST", kFunction, 1724}, {"@FILLEDMATRIX", kFunction, 1538},
    {"@FILLEDROWVECTOR", kFunction, 1540}, {"@FILLEDSYM", kFunction, 1539},
    {"@FILLEDVECTOR", kFunction, 1541}, {"@FIRST", kFunction, 1542}, {"@FLOOR", kFunction, 765},
    {"@GAMMA", kFunction, 766}, {"@GAMMALOG", kFunction, 767}, {"@GAMMADER", kFunction, 768},
    {"@GAMMAINC", kFunction, 769}, {"@GAMMAINCDER", kFunction, 770}, {"@GAMMAINCINV", kFunction, 771},
    {"@GETMAINDIAGONAL", kFunction, 1543}, {"@GMEAN", kFunction, 1548}, {"@HMEAN", kFunction, 1549},
    {"@IDENTITY", kFunction, 1550}, {"@IFIRST", kFunction, 1551}, {"@ILAST", kFunction, 1552},
    {"@IMAX", kFunction, 1555}, {"@IMIN", kFunction, 1556}, {"@IMPLODE", kFunction, 611},
    {"@INNER", kFunction, 1557}, {"@INVERSE", kFunction, 1558}, {"@ISNA", kFunction, 1204},
    {"@ISOBJECT", kFunction, 1703}, {"@ISSINGULAR", kFunction, 1589}, {"@KRONECKER", kFunction, 1300},
    {"@KURT", kFunction, 1559}, {"@LAST", kFunction, 1560}, {"@LEFT", kFunction, 1361},
    {"@LEN", kFunction, 1362}, {"@LENGTH", kFunction, 1362}, {"@LOG", kFunction, 772},
    {"@LOGIT", kFunction, 729}, {"@LOGX", kFunction, 773}, {"@LOG10", kFunction, 774},
    {"@MAKEDIAGONAL", kFunction, 1523}, {"@MAX", kFunction, 1561}, {"@MEAN", kFunction, 1562},
    {"@MED", kFunction, 1563}, {"@MEDIAN", kFunction, 1563}, {"@MID", kFunction, 1363},
    {"@MIN", kFunction, 1564}, {"@MNRND", kFunction, 1567}, {"@MOD", kFunction, 775},
    {"@MODULUS", kFunction, 775}, {"@MRND", kFunction, 1566}, {"@NAS", kFunction, 1571},
    {"@NAN", kFunction, 1582}, {"@NORM", kFunction, 1569}, {"@OBS", kFunction, 1572},
    {"@ONES", kFunction, 1577}, {"@OTOD", kFunction, 1325}, {"@OTODS", kFunction, 1326},
    {"@OUTER", kFunction, 1520}, {"@PAGEEXIST", kFunction, 1730}, {"@PERMUTE", kFunction, 1605},
    {"@PINVERSE", kFunction, 1565}, {"@PROD", kFunction, 1578}, {"@PSI", kFunction, 748},
    {"@QBETA", kFunction, 777}, {"@QBINOM", kFunction, 778}, {"@QCHISQ", kFunction, 779},
    {"@QEXP", kFunction, 780}, {"@QEXTREME", kFunction, 781}, {"@QFDIST", kFunction, 782},
    {"@QGAMMA", kFunction, 783}, {"@QGED", kFunction, 784}, {"@QLAPLACE", kFunction, 785},
    {"@QLOGISTIC", kFunction, 786}, {"@QLOGNORM", kFunction, 787}, {"@QNEGBIN", kFunction, 788},
    {"@QNORM", kFunction, 789}, {"@QPARETO", kFunction, 790}, {"@QPOISSON", kFunction, 791},
    {"@QTDIST", kFunction, 792}, {"@QTUKEY", kFunction, 793}, {"@QUANTILE", kFunction, 1579},
    {"@QUNIF", kFunction, 794}, {"@QWEIB", kFunction, 795}, {"@RANK", kFunction, 1580},
    {"@RANKS", kFunction, 1581}, {"@RAPPLYRANKS", kFunction, 1585}, {"@RBETA", kFunction, 1301},
    {"@RBINOM", kFunction, 1302}, {"@RCHISQ", kFunction, 1303}, {"@REPLACE", kFunction, 1583},
    {"@RESAMPLE", kFunction, 1604}, {"@REXP", kFunction, 1304}, {"@RFDIST", kFunction, 1306},
    {"@RGAMMA", kFunction, 1307}, {"@RGED", kFunction, 1308}, {"@RIGHT", kFunction, 1364},
    {"@RLOGNORM", kFunction, 1311}, {"@RNDINT", kFunction, 1316}, {"@RNEGBIN", kFunction, 1312},
    {"@ROUND", kFunction, 796}, {"@ROWS", kFunction, 1573}, {"@ROWEXTRACT", kFunction, 1584},
    {"@ROWRANKS", kFunction, 1586}, {"@ROWSORT", kFunction, 1587}, {"@RPARETO", kFunction, 1314},
    {"@RPOISSON", kFunction, 1315}, {"@RTDIST", kFunction, 1317}, {"@RUNIF", kFunction, 1318},
    {"@RWEIB", kFunction, 1320}, {"@SCALE", kFunction, 1588}, {"@SHUFFLE", kFunction, 1605},
    {"@SIN", kFunction, 798}, {"@SKEW", kFunction, 1590}, {"@SOLVESYSTEM", kFunction, 1591},
    {"@SORT", kFunction, 1592}, {"@SQR", kFunction, 799}, {"@SQRT", kFunction, 799},
    {"@STDEV", kFunction, 1593}, {"@STDEVP", kFunction, 1594}, {"@STDEVS", kFunction, 1593},
    {"@STR", kFunction, 1338}, {"@STRIPPARENS", kFunction, 1376}, {"@STRIPQUOTES", kFunction, 1377},
    {"@STRLEN", kFunction, 1362}, {"@SUBEXTRACT", kFunction, 1595}, {"@SUM", kFunction, 1596},
    {"@SUMSQ", kFunction, 1597}, {"@SVD", kFunction, 625}, {"@TABLENAMES", kFunction, 1732},
    {"@TAN", kFunction, 801}, {"@TDIST", kFunction, 800}, {"@TRACE", kFunction, 1599},
    {"@TRANSPOSE", kFunction, 1598}, {"@TRIGAMMA", kFunction, 802}, {"@UNITVECTOR", kFunction, 1600},
    {"@UNVEC", kFunction, 1547}, {"@UNVECH", kFunction, 1546}, {"@VAL", kFunction, 1374},
    {"@VAR", kFunction, 1601}, {"@VARP", kFunction, 1601}, {"@VARS", kFunction, 1602},
    {"@VEC", kFunction, 1544}, {"@VECH", kFunction, 1545}, {"@ZEROS", kFunction, 1603},
    {"@NOWSTR", kFunction, 1357}, {"@STRNOW", kFunction, 1357}, {"@TRIM", kFunction, 1708},
    {"@LTRIM", kFunction, 1706}, {"@RTRIM", kFunction, 1707}, {"@UPPER", kFunction, 1709},
    {"@LOWER", kFunction, 1710}, {"@INSTR", kFunction, 1711}, {"@INSERT", kFunction, 1712},
    {"@WCOUNT", kFunction, 1375}, {"@WLEFT", kFunction, 1365}, {"@WMID", kFunction, 1366},
    {"@WRIGHT", kFunction, 1367}, {"@WORD", kFunction, 1368}, {"@WORDQ", kFunction, 1369},
    {"@WKEEP", kFunction, 1379}, {"@WDROP", kFunction, 1380}, {"@WREPLACE", kFunction, 1381},
    {"@WINTERSECT", kFunction, 1382}, {"@WUNION", kFunction, 1383}, {"@WUNIQUE", kFunction, 1384},
    {"@WDIR", kFunction, 1393}, {"@WNOTIN", kFunction, 1385}, {"@WSORT", kFunction, 1386},
    {"@WDELIM", kFunction, 1387}, {"@WCROSS", kFunction, 1389}, {"@WINTERLEAVE", kFunction, 1388},
    {"@WSPLIT", kFunction, 1390}, {"@WEXPAND", kFunction, 1391}, {"@WLOOKUP", kFunction, 1392},
    {"@WFIND", kFunction, 1394}, {"@WFINDNC", kFunction, 1395}, {"@WQUERY", kFunction, 1409},
    {"@GETNEXTNAME", kFunction, 1396}, {"@ISVALIDNAME", kFunction, 1397},
    {"@MAKEVALIDNAME", kFunction, 1398}, {"@STRIPCOMMAS", kFunction, 1399}, {"@ADDQUOTES", kFunction, 1378},
    {"@UIPROMPT", kFunction, 1404}, {"@UIEDIT", kFunction, 1405}, {"@UILIST", kFunction, 1406},
    {"@UIRADIO", kFunction, 1407}, {"@UIDIALOG", kFunction, 1408}, {"@DATESTR", kFunction, 1713},
    {"@DATEPART", kFunction, 1714}, {"@DATEVAL", kFunction, 1715}, {"@DATEDIFF", kFunction, 1716},
    {"@DATEADD", kFunction, 1717}, {"@DATEFLOOR", kFunction, 1718}, {"@MAKEDATE", kFunction, 1719},
    {"@EQNA", kFunction, 1720}, {"@NEQNA", kFunction, 1721}, {"@IIF", kFunction, 1722},
    {"@RECODE", kFunction, 1722}, {"@ISEMPTY", kFunction, 1723}, {"@DIFFNORM", kFunction, 1725},
    {"@RMSE", kFunction, 1726}, {"@MAE", kFunction, 1727}, {"@MAPE", kFunction, 1728},
    {"@THEIL", kFunction, 1729}, {"@HASOPTION", kFunction, 1401}, {"@EQUALOPTION", kFunction, 1400},
    {"@OPTION", kFunction, 1402},    {"@ACTIVE", kOperandFunction, 1358}, {"@ADDINSPATH", kOperandFunction, 1373},
    {"@DATAPATH", kOperandFunction, 1323}, {"@DATE", kOperandFunction, 1321},
    {"@ERRORCOUNT", kOperandFunction, 1701}, {"@TXPATH", kOperandFunction, 1328},
    {"@GETTHISTYPE", kOperandFunction, 1370}, {"@ISPANEL", kOperandFunction, 1333},
    {"@LASTERRNUM", kOperandFunction, 1360}, {"@LASTERRSTR", kOperandFunction, 1359},
    {"@LINEPATH", kOperandFunction, 1324}, {"@MAXERRCOUNT", kOperandFunction, 1702},
    {"@NRND", kOperandFunction, 1313}, {"@OBSRANGE", kOperandFunction, 803},
    {"@OBSSMPL", kOperandFunction, 804}, {"@PAGECOUNT", kOperandFunction, 1731},
    {"@PAGEFREQ", kOperandFunction, 1335}, {"@PAGEIDS", kOperandFunction, 1336},
    {"@PAGELIST", kOperandFunction, 1733}, {"@PAGENAME", kOperandFunction, 1337},
    {"@PAGESMPL", kOperandFunction, 1334}, {"@REXTREME", kOperandFunction, 1305},
    {"@RLAPLACE", kOperandFunction, 1309}, {"@RLOGISTIC", kOperandFunction, 1310},
    {"@RND", kOperandFunction, 1319}, {"@RNORM", kOperandFunction, 1313},
    {"@RUNPATH", kOperandFunction, 1371}, {"@TEMPPATH", kOperandFunction, 1372},
    {"@TIME", kOperandFunction, 1322}, {"@TOC", kOperandFunction, 797}, {"@VERNUM", kOperandFunction, 1329},
    {"@VERSTR", kOperandFunction, 1330}, {"@WFNAME", kOperandFunction, 1332},
    {"@WFPATH", kOperandFunction, 1331}, {"@NOW", kOperandFunction, 1705},
    {"@XPUTNAMES", kOperandFunction, 1403},    kKeywordTableEnd,
};

// The token tells whether a member is a scalar or a matrix. Records with two values leave the
// number at its default; only "@STDERRS", "@TSTAT" and "@TSTATS" set one, and the last two share
// 205 because they are two spellings of one member. "@COV" stands here as a matrix member and also
// in kTable as function 1518, so the result for that word depends on which table a caller
// searches. expressionFunctionId does not look in this table: "@STDERRS" passed to it does not
// compile, and "@COV" gives 1518.
inline constexpr KeywordRecord kEstimationMembers[] = {
    {"@AIC", kScalarMember}, {"@COEFCOVA", kMatrixMember}, {"@COEFS", kMatrixMember},
    {"@COV", kMatrixMember}, {"@COVARIANCE", kMatrixMember}, {"@DW", kScalarMember}, {"@F", kScalarMember},
    {"@JSTAT", kScalarMember}, {"@LOGL", kScalarMember}, {"@MEANDEP", kScalarMember},
    {"@NCOEF", kScalarMember}, {"@R2", kScalarMember}, {"@RBAR2", kScalarMember},
    {"@REGOBS", kScalarMember}, {"@SC", kScalarMember}, {"@SCHWARZ", kScalarMember},
    {"@SDDEP", kScalarMember}, {"@SE", kScalarMember}, {"@SSR", kScalarMember},
    {"@STDERRS", kMatrixMember, 204}, {"@TSTAT", kMatrixMember, 205}, {"@TSTATS", kMatrixMember, 205},
    kKeywordTableEnd,
};

// Compares a zero-terminated table word with a view that carries its own length, so the two ends
// have to be checked separately. It must stay constexpr, because expressionFunctionId calls it
// during compilation. The comparison is exact, case included: "@abs" does not match "@ABS". The
// pointer must not be null, since it is read even when the view is empty.
constexpr bool sameText(const char* a, std::string_view b) {
  for (char c : b) {
    // This test also catches a table word that is shorter than the view. With "@BETA" against
    // "@BETADER", the terminator is compared with "D" and the function returns before the pointer
    // moves on, so nothing past the end of the table word is read.
    if (*a != c) return false;
    ++a;
  }
  // The view is used up here, so the words are equal only if the table word ends too. Without this
  // check a prefix would match: "@LOG" would be taken for "@LOGX" or "@LOG10".
  return *a == '\0';
}

}  // namespace expression_keywords_detail

// The size of the array comes from its initialiser, so this holds at 372 records, 371 words and
// the end record. It makes whoever adds or removes a word change the constant as well, and code
// that loops by the count then stays within the words. It checks only the number of records: a
// word entered twice or a wrong function number still builds.
static_assert(sizeof(expression_keywords_detail::kTable) / sizeof(KeywordRecord) == kExpressionKeywordCount + 1);
// The same check for the members: 23 records for 22 words.
static_assert(sizeof(expression_keywords_detail::kEstimationMembers) / sizeof(KeywordRecord) ==
              kEstimationMemberCount + 1);

// The first record of each table; the end record follows the last.
inline const KeywordRecord* expressionKeywordTable() { return expression_keywords_detail::kTable; }
// Points to constant data that lives as long as the program, so it may be kept and must not be
// freed. A caller can stop at the end record or after kEstimationMemberCount records; both give
// the same words.
inline const KeywordRecord* estimationMemberTable() { return expression_keywords_detail::kEstimationMembers; }

// The function number of an expression keyword, at compile time: a word the
// table lacks does not compile. For switches over function numbers.
consteval int32_t expressionFunctionId(std::string_view word) {
  // The loop covers the whole array, the end record included, and takes the first record whose
  // word matches. The search costs compile time only; the compiled program holds just the number.
  for (const KeywordRecord& r : expression_keywords_detail::kTable) {
    // The null test comes first because sameText reads through the pointer. What is returned is
    // the function number, not the token: "@NRND" gives 1313, but "NRND" has 1313 as its token and
    // would give the default number. Synonyms give equal values, so "@SQR" and "@SQRT", both 799,
    // cannot both be case labels of one switch. The same holds for other words that share a
    // number, such as "@CLOGISTIC" and "@LOGIT" with 729.
    if (r.text != nullptr && expression_keywords_detail::sameText(r.text, word)) return r.id;
  }
  // Reached only when no record matched. A throw cannot be part of a constant expression, so the
  // compiler rejects the call and nothing is ever thrown at run time. A misspelt word in a case
  // label is found this way during the build. Because the function is consteval, a word known only
  // at run time cannot be passed; such a word has to be searched for through
  // expressionKeywordTable.
  throw "not an expression keyword";
}

}  // namespace tamrix
