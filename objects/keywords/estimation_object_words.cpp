// The command and member tables of the estimation objects (equations, pools,
// systems, VARs, state spaces, likelihood objects, factor objects) and of
// models. Member numbers 0-18 and 101-132 are the keys of the summary-
// statistic catalogue, so that a member such as @R2 reads the statistic
// stored under the same key; 201-205 are the coefficients, their covariance,
// the residual covariance, standard errors and t-statistics; 235-241 the
// estimation's command, sample, options, method, specification, substituted
// specification and degrees of freedom; 100001-100004 the members of the
// specification text, shared with text objects. Factor objects number their
// own statistics (0, 201-279).

#include <array>

#include "objects/keywords/equation_test_codes.h"
#include "objects/keywords/object_word_parts.h"
#include "runtime/type_codes.h"

namespace tamrix::object_words {
namespace {

using keyword_token::kMatrixMember;
using keyword_token::kMemberWithArguments;
using keyword_token::kScalarMember;

constexpr KeywordRecord kEquationWords[] = {
    {"REPRESENTATIONS", 0},
    {"SPEC", 0},
    {"RESULTS", 1},
    {"OUTPUT", 1},
    {"STATS", 1},
    {"DEFAULT", 1},
    {"RESIDUAL", 3},
    {"RESID", 3},
    {"RESIDS", 3},
    {"RESIDUALGRAPH", 3},
    {"RESIDGRAPH", 3},
    {"GRAPH", 3},
    {"TABLE", 2},
    {"COVARIANCE", 4},
    {"COV", 4},
    {"COEFCOV", 4},
    {"IDENT", 5},
    {"CORRELOGRAM", 5},
    {"CORREL", 5},
    {"HIST", 6},
    {"ADD", eqtest::kOmitted},
    {"TESTADD", eqtest::kOmitted},
    {"OMITTED", eqtest::kOmitted},
    {"REDUNDANT", eqtest::kRedundant},
    {"DROP", eqtest::kRedundant},
    {"TESTDROP", eqtest::kRedundant},
    {"RESET", eqtest::kReset},
    {"WALD", 10},
    {"BREAK", eqtest::kChow},
    {"CHOW", eqtest::kChow},
    {"CHOWFORECAST", eqtest::kChowForecast},
    {"AUTO", eqtest::kSerialCorrelation},
    {"ARCHTEST", eqtest::kArch},
    {"WHITE", eqtest::kWhite},
    {"HETTEST", eqtest::kHeteroskedasticity},
    {"RLS", eqtest::kRecursive},
    {"GARCH", 19},
    {"PREDICT", 29},
    {"CORRELSQ", 23},
    {"MEANS", 24},
    {"ELLIPSE", 25},
    {"CELLIPSE", 25},
    {"ARMA", 26},
    {"DEPFREQ", 28},
    {"EFFECTS", 31},
    {"TESTFIT", 36},
    {"GRAD", 37},
    {"GRADS", 37},
    {"DERIV", 39},
    {"DERIVS", 39},
    {"FIXEDTEST", 45},
    {"RANHAUS", 46},
    {"QRPROCESS", 52},
    {"QRSLOPE", 48},
    {"QRSYMM", 49},
    {"UBREAK", eqtest::kUnknownBreak},
    {"FACBREAK", eqtest::kFactorBreak},
    {"ORTHOGTEST", eqtest::kOrthogonality},
    {"ENDOGTEST", eqtest::kEndogeneity},
    {"INSTSUM", eqtest::kInstrumentSummary},
    {"BREAKTEST", eqtest::kInstrumentBreak},
    {"WEAKINST", eqtest::kWeakInstruments},
    {"COEFSCALE", 60},
    {"VARINF", 61},
    {"INFSTATS", 62},
    {"INFBETAS", 63},
    {"CINTERVAL", 64},
    {"CVARDECOMP", 65},
    {"LVAGEPLOT", 66},
    {"COINT", eqtest::kCointegration},
    {"TEST", 99},
    {"LS", 201},
    {"TSLS", 202},
    {"PROBIT", 204},
    {"LOGIT", 203},
    {"ARCH", 205},
    {"GMM", 206},
    {"LIML", 219},
    {"EXTREME", 226},
    {"TOBIT", 212},
    {"CENSORED", 212},
    {"ORDERED", 213},
    {"COUNT", 214},
    {"BINARY", 215},
    {"QREG", 216},
    {"STEPLS", 217},
    {"GLM", 218},
    {"COINTREG", 220},
    {"FORECAST", 250},
    {"FORCST", 250},
    {"FIT", 251},
    {"MAKEGARCH", 252},
    {"MAKERESID", 253},
    {"MAKERESIDS", 253},
    {"MAKELIMIT", 254},
    {"MAKELIMITS", 254},
    {"MODEL", 256},
    {"MAKEMODEL", 256},
    {"MAKEREG", 257},
    {"MAKEREGS", 257},
    {"UPDATECOEF", 258},
    {"UPDATECOEFS", 258},
    {"MAKEGRADS", 259},
    {"MAKEGRAD", 259},
    {"MAKEDERIVS", 260},
    {"MAKEDERIV", 260},
    kClassTableEnd,
};

// The scalar statistics of equations; also the first member table of pools.
constexpr KeywordRecord kEquationFirstMembers[] = {
    {"@SE", kScalarMember, 4},
    {"@SSR", kScalarMember, 6},
    {"@NCOEFS", kScalarMember, 15},
    {"@NCOEF", kScalarMember, 15},
    {"@REGOBS", kScalarMember, 16},
    {"@R2", kScalarMember, 0},
    {"@AIC", kScalarMember, 5},
    {"@SC", kScalarMember, 7},
    {"@SCHWARZ", kScalarMember, 7},
    {"@MEANDEP", kScalarMember, 1},
    {"@RBAR2", kScalarMember, 2},
    {"@SDDEP", kScalarMember, 3},
    {"@LOGL", kScalarMember, 8},
    {"@RLOGL", kScalarMember, 101},
    {"@F", kScalarMember, 10},
    {"@DW", kScalarMember, 11},
    {"@FPROB", kScalarMember, 12},
    {"@JSTAT", kScalarMember, 13},
    {"@HQ", kScalarMember, 9},
    {"@EQHQ", kScalarMember, 9},
    {"@QUANTDEP", kScalarMember, 108},
    {"@QLRSTAT", kScalarMember, 110},
    {"@QLRPROB", kScalarMember, 111},
    {"@LRSTAT", kScalarMember, 103},
    {"@LRPROB", kScalarMember, 104},
    {"@SPARSITY", kScalarMember, 112},
    {"@OBJECTIVE", kScalarMember, 113},
    {"@ROBJECTIVE", kScalarMember, 114},
    {"@RANK", kScalarMember, 115},
    {"@DEVIANCE", kScalarMember, 116},
    {"@DEVIANCESTAT", kScalarMember, 119},
    {"@RDEVIANCE", kScalarMember, 117},
    {"@PEARSONSSR", kScalarMember, 118},
    {"@PEARSONSTAT", kScalarMember, 120},
    {"@DISPERSION", kScalarMember, 121},
    {"@FIXEDDISP", kScalarMember, 122},
    {"@WGTSCALE", kScalarMember, 123},
    {"@HACBW", kScalarMember, 127},
    {"@NCASES", kScalarMember, 124},
    {"@COMMAND", kScalarMember, 235},
    {"@SMPL", kScalarMember, 236},
    {"@SPEC", kScalarMember, 239},
    {"@SUBST", kScalarMember, 240},
    {"@OPTIONS", kScalarMember, 237},
    {"@METHOD", kScalarMember, 238},
    {"@DF", kScalarMember, 241},
    {"@INSTRANK", kScalarMember, 107},
    {"@LIMLK", kScalarMember, 128},
    {"@LRVAR", kScalarMember, 130},
    {"@JPROB", kScalarMember, 131},
    {"@WMEANDEP", kScalarMember, 132},
    kKeywordTableEnd,
};

// The own members of equations; pools search it after their own table.
constexpr KeywordRecord kCoefficientStatisticMembers[] = {
    {"@COEF", kMatrixMember, 201},       {"@COEFS", kMatrixMember, 201},
    {"@COEFCOV", kMatrixMember, 202},    {"@COV", kMatrixMember, 202},
    {"@COVARIANCE", kMatrixMember, 202}, {"@VARS", kMatrixMember, 1351},
    {"@VARLIST", kMatrixMember, 1351},   {"@INSTLIST", kMatrixMember, 1352},
    {"@INST", kMatrixMember, 1352},      {"@COEFLIST", kMatrixMember, 1353},
    {"@STDERR", kMatrixMember, 204},     {"@STDERRS", kMatrixMember, 204},
    {"@TSTAT", kMatrixMember, 205},      {"@TSTATS", kMatrixMember, 205},
    {"@NCROSS", kScalarMember, 206},     {"@NPERS", kScalarMember, 208},
    {"@EFFECTS", kMatrixMember, 219},    {"@INSTWGT", kMatrixMember, 251},
    {"@BYLIST", kMatrixMember, 1354},    {"@EXTRALIST", kMatrixMember, 1355},
    {"@ARMASPEC", kMatrixMember, 1356},  {"@COEFCOVA", kMatrixMember, 202},
    kKeywordTableEnd,
};

constexpr KeywordRecord kPoolWords[] = {
    {"REPRESENTATIONS", 9}, {"RESULTS", 1},      {"OUTPUT", 1},       {"STATS", 1},
    {"DEFAULT", 1},         {"RESIDUAL", 2},     {"RESID", 2},        {"RESIDS", 2},
    {"RESIDUALGRAPH", 3},   {"RESIDGRAPH", 3},   {"GRAPH", 3},        {"COVARIANCE", 4},
    {"COEFCOV", 4},         {"COV", 4},          {"DESCRIBE", 5},     {"RESIDCOV", 6},
    {"RESIDCOR", 7},        {"WALD", 10},        {"UROOT", 11},       {"ELLIPSE", 12},
    {"CELLIPSE", 12},       {"COINT", 13},       {"SPREADSHEET", 20}, {"SHEET", 20},
    {"TABLE", 20},          {"TESTADD", 26},     {"OMITTED", 26},     {"REDUNDANT", 27},
    {"TESTDROP", 27},       {"FIXEDTEST", 28},   {"RANHAUS", 29},     {"UPDATECOEF", 33},
    {"UPDATECOEFS", 33},    {"LS", 201},         {"EST", 201},        {"TSLS", 202},
    {"GENR", 210},          {"DEF", 211},        {"DEFINE", 211},     {"SPEC", 211},
    {"SYSTEM", 212},        {"MAKESYSTEM", 212}, {"MODEL", 213},      {"MAKEMODEL", 213},
    {"STORE", 214},         {"D", 215},          {"DELETE", 215},     {"GROUP", 216},
    {"MAKEGROUP", 216},     {"FETCH", 217},      {"READ", 218},       {"WRITE", 219},
    {"ADD", 220},           {"DROP", 221},       {"MAKERESID", 222},  {"MAKERESIDS", 222},
    {"MAKESTAT", 223},      {"MAKESTATS", 223},  {"ADDGROUP", 224},   kClassTableEnd,
};

constexpr KeywordRecord kPoolMembers[] = {
    {"@EFFECTS", kMatrixMember, 219},
    {"@NCROSS", kScalarMember, 206},
    {"@NCROSSEST", kScalarMember, 207},
    {"@NPERS", kScalarMember, 208},
    {"@REGOBS", kScalarMember, 217},
    {"@TOTALOBS", kScalarMember, 218},
    {"@IDNAME", kScalarMember, 233},
    {"@IDNAMES", kScalarMember, 233},
    {"@IDNAMEEST", kScalarMember, 234},
    {"@IDNAMESEST", kScalarMember, 234},
    {"@COMMAND", kScalarMember, 235},
    {"@SMPL", kScalarMember, 236},
    {"@SPEC", kScalarMember, 239},
    {"@METHOD", kScalarMember, 238},
    {"@OPTIONS", kScalarMember, 237},
    {"@RESIDCOV", kMatrixMember, 203},
    {"@CROSSIDS", kMatrixMember, 1351},
    {"@CROSSIDSEST", kMatrixMember, 1352},
    kKeywordTableEnd,
};

constexpr KeywordRecord kSystemWords[] = {
    {"SPEC", 0},          {"TEXT", 0},         {"STATS", 1},       {"RESULTS", 1},
    {"OUTPUT", 1},        {"DEFAULT", 1},      {"RESIDCOV", 2},    {"RESIDCOVARIANCE", 2},
    {"RESIDGRAPH", 3},    {"RESIDS", 3},       {"COEFCOV", 4},     {"COEFCOVARIANCE", 4},
    {"COV", 4},           {"ENDOG", 5},        {"WALD", 6},        {"RESIDCOR", 9},
    {"GRAD", 13},         {"GRADS", 13},       {"DERIV", 14},      {"DERIVS", 14},
    {"JACOBIAN", 15},     {"ELLIPSE", 17},     {"CELLIPSE", 17},   {"QSTATS", 24},
    {"JBERA", 25},        {"CORREL", 26},      {"UPDATECOEF", 33}, {"UPDATECOEFS", 33},
    {"LS", 200},          {"TSLS", 203},       {"WLS", 201},       {"WTSLS", 204},
    {"SUR", 202},         {"3SLS", 205},       {"FIML", 207},      {"GMM", 206},
    {"ARCH", 208},        {"MAKERESIDS", 210}, {"MAKERESID", 210}, {"MODEL", 211},
    {"MAKEMODEL", 211},   {"APPEND", 212},     {"ADD", 212},       {"MAKEENDOG", 213},
    {"LOGLIKE", 31},      {"MAKEGARCH", 232},  {"GARCH", 19},      {"REPRESENTATIONS", 21},
    {"MAKELOGLIKE", 235}, {"MAKESYSTEM", 237}, kClassTableEnd,
};

constexpr KeywordRecord kSystemMembers[] = {
    {"@DW", kScalarMember, 11},
    {"@EQNCOEF", kScalarMember, 15},
    {"@EQNCOEFS", kScalarMember, 15},
    {"@EQREGOBS", kScalarMember, 16},
    {"@MEANDEP", kScalarMember, 1},
    {"@R2", kScalarMember, 0},
    {"@RBAR2", kScalarMember, 2},
    {"@SDDEP", kScalarMember, 3},
    {"@SE", kScalarMember, 4},
    {"@SSR", kScalarMember, 6},
    {"@AIC", kScalarMember, 212},
    {"@COEF", kMatrixMember, 201},
    {"@COEFS", kMatrixMember, 201},
    {"@COEFCOV", kMatrixMember, 202},
    {"@COEFCOVA", kMatrixMember, 202},
    {"@COV", kMatrixMember, 202},
    {"@COVARIANCE", kMatrixMember, 202},
    {"@DETRESID", kScalarMember, 209},
    {"@HQ", kScalarMember, 216},
    {"@JSTAT", kScalarMember, 13},
    {"@LOGL", kScalarMember, 214},
    {"@NCOEF", kScalarMember, 210},
    {"@NCOEFS", kScalarMember, 210},
    {"@NEQN", kScalarMember, 206},
    {"@REGOBS", kScalarMember, 217},
    {"@RESIDCOV", kMatrixMember, 203},
    {"@RESIDCOVA", kMatrixMember, 203},
    {"@SC", kScalarMember, 213},
    {"@SCHWARZ", kScalarMember, 213},
    {"@STDERR", kMatrixMember, 204},
    {"@STDERRS", kMatrixMember, 204},
    {"@TOTALOBS", kScalarMember, 218},
    {"@TSTAT", kMatrixMember, 205},
    {"@TSTATS", kMatrixMember, 205},
    {"@ARCHCOEF", kMatrixMember, 244},
    {"@GARCHCOEF", kMatrixMember, 245},
    {"@TARCHCOEF", kMatrixMember, 246},
    {"@CONSTCOEF", kMatrixMember, 247},
    {"@EXOGCOEF", kMatrixMember, 248},
    {"@PHOCOEF", kMatrixMember, 249},
    {"@ARCHCOV", kMatrixMember, 250},
    {"@COMMAND", kScalarMember, 235},
    {"@SMPL", kScalarMember, 236},
    {"@METHOD", kScalarMember, 238},
    {"@OPTIONS", kScalarMember, 237},
    {"@SPEC", kScalarMember, 239},
    {"@LINECOUNT", kScalarMember, 100001},
    {"@COUNT", kScalarMember, 100001},
    {"@LINE", kScalarMember, 100002},
    {"@SVECTOR", kMatrixMember, 100003},
    {"@SVECTORNB", kMatrixMember, 100004},
    kKeywordTableEnd,
};

// VAR view 26 is reached by no word.
constexpr KeywordRecord kVarWords[] = {
    {"REPRESENTATIONS", 0}, {"SPEC", 0},        {"STATS", 1},        {"OUTPUT", 1},
    {"RESULTS", 1},         {"DEFAULT", 1},     {"RESIDCOV", 2},     {"RESIDCOVARIANCE", 2},
    {"GRAPH", 3},           {"RESIDGRAPH", 3},  {"RESIDS", 3},       {"IMPULSE", 4},
    {"ENDOG", 5},           {"DECOMP", 6},      {"COINT", 7},        {"RESIDCOR", 9},
    {"LAGLEN", 15},         {"ARROOTS", 17},    {"QSTATS", 18},      {"JBERA", 19},
    {"CORREL", 20},         {"ARLM", 21},       {"WHITE", 24},       {"SVAROUT", 25},
    {"COINTGRAPH", 28},     {"TESTEXOG", 29},   {"TESTLAGS", 40},    {"LS", 200},
    {"EST", 200},           {"EC", 201},        {"MAKERESIDS", 210}, {"MAKERESID", 210},
    {"MODEL", 211},         {"MAKEMODEL", 211}, {"MAKEENDOG", 212},  {"MAKESYSTEM", 213},
    {"MAKECOINT", 216},     {"SVAR", 223},      {"CLEARTEXT", 230},  {"APPEND", 231},
    kClassTableEnd,
};

// "A", "B" and "C" must be followed by an argument list.
constexpr KeywordRecord kVarMembers[] = {
    {"A", kMemberWithArguments, 211},    {"B", kMemberWithArguments, 211},
    {"C", kMemberWithArguments, 211},    {"@EQAIC", kScalarMember, 5},
    {"@EQLOGL", kScalarMember, 8},       {"@EQHQ", kScalarMember, 9},
    {"@EQNCOEF", kScalarMember, 15},     {"@EQNCOEFS", kScalarMember, 15},
    {"@EQREGOBS", kScalarMember, 16},    {"@EQSC", kScalarMember, 7},
    {"@EQSCHWARZ", kScalarMember, 7},    {"@F", kScalarMember, 10},
    {"@MEANDEP", kScalarMember, 1},      {"@R2", kScalarMember, 0},
    {"@RBAR2", kScalarMember, 2},        {"@SDDEP", kScalarMember, 3},
    {"@SE", kScalarMember, 4},           {"@SSR", kScalarMember, 6},
    {"@AIC", kScalarMember, 212},        {"@DETRESID", kScalarMember, 209},
    {"@HQ", kScalarMember, 216},         {"@LOGL", kScalarMember, 214},
    {"@NCOEF", kScalarMember, 210},      {"@NCOEFS", kScalarMember, 210},
    {"@NEQN", kScalarMember, 206},       {"@REGOBS", kScalarMember, 217},
    {"@RESIDCOV", kMatrixMember, 203},   {"@RESIDCOVA", kMatrixMember, 203},
    {"@SC", kScalarMember, 213},         {"@SCHWARZ", kScalarMember, 213},
    {"@TOTALOBS", kScalarMember, 218},   {"@COEFMAT", kMatrixMember, 220},
    {"@COEFSE", kMatrixMember, 204},     {"@LRRSP", kMatrixMember, 221},
    {"@LRRSPSE", kMatrixMember, 222},    {"@IMPFACT", kMatrixMember, 223},
    {"@SVARAMAT", kMatrixMember, 224},   {"@SVARBMAT", kMatrixMember, 225},
    {"@SVARRCOV", kMatrixMember, 226},   {"@SVARCOVAB", kMatrixMember, 227},
    {"@SVAROVERID", kScalarMember, 228}, {"@SVARCVGTYPE", kScalarMember, 231},
    {"@COINTVEC", kMatrixMember, 229},   {"@COINTSE", kMatrixMember, 230},
    {"@COMMAND", kScalarMember, 235},    {"@SMPL", kScalarMember, 236},
    {"@METHOD", kScalarMember, 238},     {"@OPTIONS", kScalarMember, 237},
    {"@SPEC", kScalarMember, 239},       {"@RANK", kScalarMember, 243},
    {"@LAGS", kScalarMember, 242},       kKeywordTableEnd,
};

constexpr KeywordRecord kStateSpaceWords[] = {
    {"SPEC", 0},         {"TEXT", 0},          {"STATS", 1},        {"RESULTS", 1},       {"OUTPUT", 1},
    {"DEFAULT", 1},      {"STRUCTURE", 2},     {"COEFCOV", 6},      {"WALD", 7},          {"GRAD", 8},
    {"GRADS", 8},        {"RESIDS", 10},       {"RESIDCOR", 11},    {"RESIDCOV", 12},     {"ENDOG", 13},
    {"SIGNALGRAPH", 15}, {"SIGNALGRAPHS", 15}, {"STATEFINAL", 16},  {"STATEINIT", 17},    {"STATEGRAPH", 18},
    {"STATEGRAPHS", 18}, {"UPDATECOEF", 33},   {"UPDATECOEFS", 33}, {"ELLIPSE", 39},      {"CELLIPSE", 39},
    {"ML", 201},         {"MLE", 201},         {"MAKESIGNAL", 202}, {"MAKESIGNALS", 202}, {"MAKESTATE", 203},
    {"MAKESTATES", 203}, {"MAKERESIDS", 204},  {"MAKERESID", 204},  {"MAKEENDOG", 205},   {"MAKEFILTER", 206},
    {"APPEND", 207},     {"ADD", 207},         {"FORECAST", 208},   {"FORC", 208},        {"MAKEGRADS", 209},
    {"MAKEGRAD", 209},   {"MAKEMODEL", 210},   kClassTableEnd,
};

// The filter and smoother members share 232; the member evaluator tells them
// apart by their text. They take an observation (a date or an index) as
// their argument, which a member without an argument list would read as an
// element index of the whole matrix.
constexpr KeywordRecord kStateSpaceMembers[] = {
    {"@EQNCOEF", kScalarMember, 15},
    {"@EQNCOEFS", kScalarMember, 15},
    {"@EQREGOBS", kScalarMember, 16},
    {"@MEANDEP", kScalarMember, 1},
    {"@SDDEP", kScalarMember, 3},
    {"@SSR", kScalarMember, 6},
    {"@AIC", kScalarMember, 212},
    {"@COEF", kMatrixMember, 201},
    {"@COEFS", kMatrixMember, 201},
    {"@COEFCOV", kMatrixMember, 202},
    {"@COEFCOVA", kMatrixMember, 202},
    {"@COV", kMatrixMember, 202},
    {"@COVARIANCE", kMatrixMember, 202},
    {"@HQ", kScalarMember, 216},
    {"@LOGL", kScalarMember, 214},
    {"@NCOEF", kScalarMember, 210},
    {"@NCOEFS", kScalarMember, 210},
    {"@NEQN", kScalarMember, 206},
    {"@NEQNS", kScalarMember, 206},
    {"@REGOBS", kScalarMember, 217},
    {"@RESIDCOV", kMatrixMember, 203},
    {"@RESIDCOVA", kMatrixMember, 203},
    {"@SC", kScalarMember, 213},
    {"@SCHWARZ", kScalarMember, 213},
    {"@STDERR", kMatrixMember, 204},
    {"@STDERRS", kMatrixMember, 204},
    {"@TSTAT", kMatrixMember, 205},
    {"@TSTATS", kMatrixMember, 205},
    {"@TOTALOBS", kScalarMember, 218},
    {"@COMMAND", kScalarMember, 235},
    {"@SMPL", kScalarMember, 236},
    {"@METHOD", kScalarMember, 238},
    {"@OPTIONS", kScalarMember, 237},
    {"@PRED_SIGNAL", kScalarMember, 232},
    {"@PRED_SIGNALCOV", kScalarMember, 232},
    {"@PRED_SIGNALSE", kScalarMember, 232},
    {"@PRED_ERRCOV", kScalarMember, 232},
    {"@PRED_ERRCOVINV", kScalarMember, 232},
    {"@PRED_ERR", kScalarMember, 232},
    {"@PRED_ERRSE", kScalarMember, 232},
    {"@PRED_ERRSTD", kScalarMember, 232},
    {"@CURR_ERR", kScalarMember, 232},
    {"@CURR_GAIN", kScalarMember, 232},
    {"@PRED_STATEERR", kScalarMember, 232},
    {"@CURR_STATE", kScalarMember, 232},
    {"@CURR_STATECOV", kScalarMember, 232},
    {"@CURR_STATESE", kScalarMember, 232},
    {"@PRED_STATE", kScalarMember, 232},
    {"@PRED_STATECOV", kScalarMember, 232},
    {"@PRED_STATESE", kScalarMember, 232},
    {"@SM_R", kScalarMember, 232},
    {"@SM_E", kScalarMember, 232},
    {"@SM_N", kScalarMember, 232},
    {"@SM_D", kScalarMember, 232},
    {"@SM_DERIV", kScalarMember, 232},
    {"@SM_SIGNAL", kScalarMember, 232},
    {"@SM_SIGNALCOV", kScalarMember, 232},
    {"@SM_SIGNALSE", kScalarMember, 232},
    {"@SM_SIGNALERR", kScalarMember, 232},
    {"@SM_SIGNALERRCOV", kScalarMember, 232},
    {"@SM_SIGNALERRSE", kScalarMember, 232},
    {"@SM_SIGNALERRSTD", kScalarMember, 232},
    {"@SM_STATE", kScalarMember, 232},
    {"@SM_STATECOV", kScalarMember, 232},
    {"@SM_STATESE", kScalarMember, 232},
    {"@SM_STATEERR", kScalarMember, 232},
    {"@SM_STATEERRCOV", kScalarMember, 232},
    {"@SM_STATEERRSE", kScalarMember, 232},
    {"@SM_STATEERRSTD", kScalarMember, 232},
    {"@SM_CROSSERRCOV", kScalarMember, 232},
    {"@LINECOUNT", kScalarMember, 100001},
    {"@COUNT", kScalarMember, 100001},
    {"@LINE", kScalarMember, 100002},
    {"@SVECTOR", kMatrixMember, 100003},
    {"@SVECTORNB", kMatrixMember, 100004},
    kKeywordTableEnd,
};

constexpr KeywordRecord kLikelihoodWords[] = {
    {"SPECIFICATION", 0}, {"SPEC", 0},        {"TEXT", 0},        {"RESULTS", 1},     {"OUTPUT", 1},
    {"STATS", 1},         {"DEFAULT", 1},     {"COVARIANCE", 2},  {"COV", 2},         {"COEFCOV", 2},
    {"WALD", 3},          {"CHECKDERIV", 4},  {"CHECKDERIVS", 4}, {"GRAD", 5},        {"GRADS", 5},
    {"UPDATECOEF", 9},    {"UPDATECOEFS", 9}, {"ELLIPSE", 12},    {"CELLIPSE", 12},   {"EST", 201},
    {"ML", 201},          {"APPEND", 202},    {"ADD", 202},       {"MAKEGRADS", 203}, {"MAKEGRAD", 203},
    {"MAKEMODEL", 204},   kClassTableEnd,
};

constexpr KeywordRecord kLikelihoodMembers[] = {
    {"@AIC", kScalarMember, 5},
    {"@COEF", kMatrixMember, 201},
    {"@COEFS", kMatrixMember, 201},
    {"@COEFCOV", kMatrixMember, 202},
    {"@COEFCOVA", kMatrixMember, 202},
    {"@COV", kMatrixMember, 202},
    {"@COVARIANCE", kMatrixMember, 202},
    {"@HQ", kScalarMember, 9},
    {"@LOGL", kScalarMember, 8},
    {"@NCOEF", kScalarMember, 15},
    {"@NCOEFS", kScalarMember, 15},
    {"@REGOBS", kScalarMember, 16},
    {"@SC", kScalarMember, 7},
    {"@SCHWARZ", kScalarMember, 7},
    {"@STDERR", kMatrixMember, 204},
    {"@STDERRS", kMatrixMember, 204},
    {"@TSTAT", kMatrixMember, 205},
    {"@TSTATS", kMatrixMember, 205},
    {"@COMMAND", kScalarMember, 235},
    {"@SMPL", kScalarMember, 236},
    {"@METHOD", kScalarMember, 238},
    {"@OPTIONS", kScalarMember, 237},
    {"@LINECOUNT", kScalarMember, 100001},
    {"@COUNT", kScalarMember, 100001},
    {"@LINE", kScalarMember, 100002},
    {"@SVECTOR", kMatrixMember, 100003},
    {"@SVECTORNB", kMatrixMember, 100004},
    kKeywordTableEnd,
};

constexpr KeywordRecord kFactorWords[] = {
    {"SPEC", 0},        {"REPRESENTATIONS", 0}, {"RESULTS", 1},   {"OUTPUT", 1},
    {"DEFAULT", 1},     {"OBSERVED", 2},        {"COV", 2},       {"FITTED", 4},
    {"RESID", 6},       {"RESIDS", 6},          {"REDUCED", 9},   {"FITSTATS", 10},
    {"EIGEN", 11},      {"MAXCOR", 12},         {"MAXCORR", 12},  {"SMC", 13},
    {"MSA", 14},        {"ROTATEOUT", 15},      {"LOADINGS", 16}, {"SCORES", 19},
    {"STRUCTURE", 20},  {"ANTICOV", 22},        {"PARTCOR", 23},  {"ML", 200},
    {"GLS", 201},       {"ULS", 202},           {"PCOMP", 206},   {"PF", 203},
    {"IPF", 204},       {"PACE", 205},          {"ROTATE", 250},  {"MAKESCORES", 251},
    {"FACTNAMES", 252}, {"ROTATECLEAR", 253},   kClassTableEnd,
};

constexpr KeywordRecord kFactorMembers[] = {
    {"@PARAMS", kScalarMember, 237},       {"@NCOEF", kScalarMember, 237},
    {"@NCOEFS", kScalarMember, 237},       {"@OBJECTIVE", kScalarMember, 0},
    {"@DISCREP", kScalarMember, 0},        {"@AIC", kScalarMember, 238},
    {"@SCHWARZ", kScalarMember, 239},      {"@SC", kScalarMember, 239},
    {"@HQ", kScalarMember, 240},           {"@ECVI", kScalarMember, 241},
    {"@CHISQ", kScalarMember, 242},        {"@CHISQDF", kScalarMember, 243},
    {"@CHISQPROB", kScalarMember, 244},    {"@BARTLETT", kScalarMember, 245},
    {"@BARTLETTPROB", kScalarMember, 246}, {"@RMSR", kScalarMember, 247},
    {"@SRMSR", kScalarMember, 248},        {"@GFI", kScalarMember, 249},
    {"@AGFI", kScalarMember, 250},         {"@NONCENT", kScalarMember, 251},
    {"@GAMMAHAT", kScalarMember, 252},     {"@MDNONCENT", kScalarMember, 253},
    {"@RMSEA", kScalarMember, 254},        {"@VALID", kScalarMember, 201},
    {"@NVARS", kScalarMember, 202},        {"@NFACTORS", kScalarMember, 203},
    {"@OBS", kScalarMember, 204},          {"@BALANCED", kScalarMember, 205},
    {"@NCONDITION", kScalarMember, 206},   {"@PRATIO", kScalarMember, 207},
    {"@NNFI", kScalarMember, 208},         {"@RFI", kScalarMember, 209},
    {"@NFI", kScalarMember, 210},          {"@IFI", kScalarMember, 211},
    {"@CFI", kScalarMember, 212},          {"@OBSMAT", kMatrixMember, 215},
    {"@COV", kMatrixMember, 213},          {"@SCALED", kMatrixMember, 214},
    {"@FITTED", kMatrixMember, 221},       {"@COMMON", kMatrixMember, 220},
    {"@REPRODUCED", kMatrixMember, 220},   {"@RESID", kMatrixMember, 224},
    {"@RESIDCOMMON", kMatrixMember, 225},  {"@REDUCED", kMatrixMember, 226},
    {"@IREDUCED", kMatrixMember, 227},     {"@ANTICOV", kMatrixMember, 223},
    {"@PARTCOR", kMatrixMember, 222},      {"@IUNIQUE", kMatrixMember, 216},
    {"@UNIQUE", kMatrixMember, 217},       {"@COMMUNAL", kMatrixMember, 219},
    {"@ICOMMUNAL", kMatrixMember, 218},    {"@ROWADJUST", kMatrixMember, 228},
    {"@LOADINGS", kMatrixMember, 229},     {"@RLOADINGS", kMatrixMember, 230},
    {"@ROTMAT", kMatrixMember, 231},       {"@ROTMATINV", kMatrixMember, 232},
    {"@FACTCOR", kMatrixMember, 233},      {"@FACTSTRUCT", kMatrixMember, 234},
    {"@FACTNAMES", kMatrixMember, 235},    {"@VARNAMES", kMatrixMember, 236},
    {"@COMMAND", kScalarMember, 276},      {"@SMPL", kScalarMember, 275},
    {"@METHOD", kScalarMember, 279},       {"@OPTIONS", kScalarMember, 278},
    {"@SPEC", kScalarMember, 277},         kKeywordTableEnd,
};

constexpr KeywordRecord kModelWords[] = {
    {"EQS", 0},         {"EQUATIONS", 0},    {"VARS", 1},
    {"VARIABLES", 1},   {"TEXT", 2},         {"SPEC", 2},
    {"UPDATE", 3},      {"BLOCK", 6},        {"BLOCKS", 6},
    {"TRACE", 7},       {"MSG", 9},          {"MSGS", 9},
    {"MESSAGES", 9},    {"LABEL", 199},      {"SOLVE", 201},
    {"SOLVEOPT", 202},  {"APPEND", 203},     {"ADD", 203},
    {"SCENARIO", 204},  {"MAKEGRAPH", 205},  {"GRAPH", 205},
    {"MAKEGROUP", 206}, {"TABLE", 206},      {"MERGE", 207},
    {"OVERRIDE", 208},  {"EXCLUDE", 209},    {"MAKERESIDS", 210},
    {"CONTROL", 211},   {"ADDASSIGN", 212},  {"ADDINIT", 213},
    {"UNLINK", 214},    {"STOCHASTIC", 215}, {"STOCHASTICOPT", 215},
    {"TRACK", 216},     {"SETTRACE", 217},   {"INNOV", 218},
    {"@INNOV", 218},    kClassTableEnd,
};

constexpr KeywordRecord kModelMembers[] = {
    {"@VARLIST", kScalarMember, 1352},
    {"@ENDOGLIST", kScalarMember, 1353},
    {"@EXOGLIST", kScalarMember, 1354},
    {"@ADDFACTORS", kScalarMember, 1355},
    {"@AFLIST", kScalarMember, 1355},
    {"@OVERRIDELIST", kScalarMember, 1356},
    {"@OVERRIDES", kScalarMember, 1356},
    {"@OLIST", kScalarMember, 1356},
    kKeywordTableEnd,
};

static_assert(isWellFormedWordTable(kEquationWords, kClassTableEnd) && std::size(kEquationWords) == 106 + 1);
static_assert(isWellFormedWordTable(kEquationFirstMembers, kKeywordTableEnd) &&
              std::size(kEquationFirstMembers) == 51 + 1);
static_assert(isWellFormedWordTable(kCoefficientStatisticMembers, kKeywordTableEnd));
static_assert(isWellFormedWordTable(kPoolWords, kClassTableEnd) && std::size(kPoolWords) == 59 + 1);
static_assert(isWellFormedWordTable(kPoolMembers, kKeywordTableEnd));
static_assert(isWellFormedWordTable(kSystemWords, kClassTableEnd) && std::size(kSystemWords) == 50 + 1);
static_assert(isWellFormedWordTable(kSystemMembers, kKeywordTableEnd));
static_assert(isWellFormedWordTable(kVarWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kVarMembers, kKeywordTableEnd));
static_assert(isWellFormedWordTable(kStateSpaceWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kStateSpaceMembers, kKeywordTableEnd));
static_assert(isWellFormedWordTable(kLikelihoodWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kLikelihoodMembers, kKeywordTableEnd));
static_assert(isWellFormedWordTable(kFactorWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kFactorMembers, kKeywordTableEnd) && std::size(kFactorMembers) == 65 + 1);
static_assert(isWellFormedWordTable(kModelWords, kClassTableEnd));
static_assert(isWellFormedWordTable(kModelMembers, kKeywordTableEnd));

constexpr std::array kList = {
    NamedWordTable{"equation", kEquationWords, true},
    NamedWordTable{"equation statistics", kEquationFirstMembers, false},
    NamedWordTable{"coefficient statistics", kCoefficientStatisticMembers, false},
    NamedWordTable{"pool", kPoolWords, true},
    NamedWordTable{"pool members", kPoolMembers, false},
    NamedWordTable{"system", kSystemWords, true},
    NamedWordTable{"system members", kSystemMembers, false},
    NamedWordTable{"VAR", kVarWords, true},
    NamedWordTable{"VAR members", kVarMembers, false},
    NamedWordTable{"state space", kStateSpaceWords, true},
    NamedWordTable{"state space members", kStateSpaceMembers, false},
    NamedWordTable{"likelihood object", kLikelihoodWords, true},
    NamedWordTable{"likelihood object members", kLikelihoodMembers, false},
    NamedWordTable{"factor object", kFactorWords, true},
    NamedWordTable{"factor object members", kFactorMembers, false},
    NamedWordTable{"model", kModelWords, true},
    NamedWordTable{"model members", kModelMembers, false},
};

}  // namespace

bool estimationObjectWords(int32_t typeCode, ObjectWordTables& tables) {
  switch (typeCode) {
    case typecode::kEquation:
      tables = {kEquationWords, kEquationFirstMembers, kCoefficientStatisticMembers, nullptr};
      return true;
    case typecode::kPool:
      tables = {kPoolWords, kEquationFirstMembers, kPoolMembers, kCoefficientStatisticMembers};
      return true;
    case typecode::kSystem: tables = {kSystemWords, nullptr, kSystemMembers, nullptr}; return true;
    case typecode::kVar: tables = {kVarWords, nullptr, kVarMembers, nullptr}; return true;
    case typecode::kStateSpace:
      tables = {kStateSpaceWords, nullptr, kStateSpaceMembers, nullptr};
      return true;
    case typecode::kLogLikelihood:
      tables = {kLikelihoodWords, nullptr, kLikelihoodMembers, nullptr};
      return true;
    case typecode::kFactor: tables = {kFactorWords, nullptr, kFactorMembers, nullptr}; return true;
    case typecode::kModel: tables = {kModelWords, nullptr, kModelMembers, nullptr}; return true;
    default: return false;
  }
}

std::span<const NamedWordTable> estimationObjectWordList() { return kList; }

}  // namespace tamrix::object_words
