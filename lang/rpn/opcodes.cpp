#include "lang/rpn/opcodes.h"

#include <array>
#include <string_view>

namespace tamrix::rpn {
namespace {

constexpr int32_t kFirstOpcode = 25000;
constexpr int32_t kLastOpcode = 25461;
constexpr int32_t kOpcodeCount = kLastOpcode - kFirstOpcode + 1;

struct OpcodeInfo {
  std::string_view name;
  std::string_view signature;
  int8_t operands = 0;
  // The name the @-function list knows it by, when it differs from `name`
  // or when only the instruction name exists (empty: not a function name).
  bool isFunctionName = false;
};

// A run of consecutive opcodes from `first`, named in order.
struct Run {
  int32_t first;
  std::initializer_list<std::string_view> names;
  bool functionNames;
};

class OpcodeTable {
 public:
  OpcodeTable() {
    const Run runs[] = {
        // Operands, fused forms and zero-argument functions.
        {25000,
         {"SERIES",     "SERIES_MULADD", "SERIES_LOG", "SERIES_ADD", "SERIES_MUL",
          "SERIES_DIV", "COEF",          "PARAM",      "SERIESFUNC", "SERIESFUNC_ALPHA",
          "LOCAL",      "ALPHA",         "STRING",     "SAMPLE",     "GROUPREF",
          "SERIESREF",  "CELLID",        "OBSID",      "OBSNUM",     "YEAR",
          "QUARTER",    "MONTH",         "DAY",        "WEEKDAY",    "DATE",
          "ENDDATE",    "HOUR",          "MINUTE",     "SECOND",     "HOURF"},
         false},
        {25031,
         {"SEAS", "TREND", "TRENDC", "CONST", "CONST_MUL", "COEF_SERIES_MULADD", "PARAM_SERIES_MULADD",
          "SERIES_LOGDIFF", "SERIES_LOGRATIO"},
         false},
        {25042,
         {"RND", "NRND", "NA", "ARMA", "CROSSID", "RNORM", "REXTREME", "RLOGISTIC", "RLAPLACE", "NOW",
          "OBSRANGE", "OBSSMPL", "START"},
         false},
        // One argument.
        {25055, {"UNARY_PLUS", "NEG", "NOT"}, false},
        {25058,
         {"LOG",       "SQR",         "ABS",         "EXP",      "SIN",      "COS",      "SQRT",
          "PCH",       "PCHA",        "PCHY",        "PC",       "PCA",      "PCY",      "ASIN",
          "ACOS",      "TAN",         "ATAN",        "FLOOR",    "CEIL",     "CEILING",  "ISNA",
          "ISEMPTY",   "ROUND",       "LOGIT",       "INV",      "CNORM",    "DNORM",    "QNORM",
          "CLOGISTIC", "DLOGISTIC",   "QLOGISTIC",   "CEXTREME", "DEXTREME", "QEXTREME", "CLOGLOG",
          "CLAPLACE",  "DLAPLACE",    "QLAPLACE",    "FACT",     "FACTLOG",  "GAMMA",    "GAMMALOG",
          "GAMMADER",  "DIGAMMA",     "ERF",         "ERFC",     "TRIGAMMA", "RTDIST",   "REXP",
          "RPOISSON",  "RCHISQ",      "RGED",        "LOG10",    "ASC",      "CHR",      "LEN",
          "LENGTH",    "VAL",         "STR",         "LTRIM",    "RTRIM",    "TRIM",     "UPPER",
          "LOWER",     "STRIPQUOTES", "STRIPPARENS", "WCOUNT",   "WUNIQUE",  "WSORT",    "STRDATE",
          "DATEPART",  "DATEVAL",     "DATESTR",     "STRNOW",   "ISPERIOD", "COLUMNS",  "RNAS",
          "ROBS",      "RFIRST",      "RLAST",       "RSUM",     "RMEAN",    "RMIN",     "RMAX",
          "RMINI",     "RMAXI",       "RIMIN",       "RIMAX",    "RIFIRST",  "RILAST",   "RSTDEV",
          "RSTDEVP",   "RSTDEVS",     "RVAR",        "RVARP",    "RVARS",    "RSUMSQ"},
         true},
        {25155, {"ADDFACTOR", "ADDFACTOR_INV", "ADDFACTOR2", "ADDFACTOR2_INV", "ADDFACTOR_BOTH"}, false},
        // Infix operators.
        {25161,
         {"ADD",   "CONCAT", "SUB", "RSUB",   "MUL",    "DIV",    "RDIV",   "POW", "RPOW",
          "LOGX2", "AND",    "OR",  "EQ",     "EQ_STR", "GT",     "GT_STR", "LT",  "LT_STR",
          "GE",    "GE_STR", "LE",  "LE_STR", "NE",     "NE_STR", "MULADD"},
         false},
        // Two arguments.
        {25187, {"EQNA", "EQNA_STR", "NEQNA", "NEQNA_STR"}, false},
        {25191,
         {"TDIST",     "DTDIST",   "CTDIST",      "QTDIST",   "CHISQ",     "CCHISQ",      "DCHISQ",
          "QCHISQ",    "CPOISSON", "DPOISSON",    "QPOISSON", "BINOMIAL",  "BINOMIALLOG", "BETA",
          "BETALOG",   "GAMMAINC", "GAMMAINCINV", "NAN",      "MODULUS",   "MOD",         "RFDIST",
          "RBETA",     "RGAMMA",   "RWEIB",       "RBINOM",   "RNEGBIN",   "RLOGNORM",    "RCAUCHY",
          "RPARETO",   "CEXP",     "DEXP",        "QEXP",     "RUNIF",     "CGED",        "DGED",
          "QGED",      "DLOGGED",  "LOGX",        "LEFT",     "RIGHT",     "MID",         "WLEFT",
          "WRIGHT",    "WMID",     "WORD",        "WORDQ",    "WFIND",     "WFINDNC",     "WKEEP",
          "WDROP",     "WUNION",   "WINTERSECT",  "WNOTIN",   "STR2",      "INSTR",       "VAL2",
          "DATEPART2", "DATEVAL2", "DATESTR2",    "MAKEDATE", "DATEFLOOR", "WSORT2",      "RVALCOUNT",
          "LAG",       "MOVAV",    "MOVAVC",      "MOVSUM",   "MOVSTDEV",  "MOVSTDEVP",   "MOVSTDEVS",
          "MOVVAR",    "MOVVARP",  "MOVVARS",     "MOVMAX",   "MOVMIN",    "MOVSUMSQ",    "MOVSKEW",
          "MOVKURT",   "MOVOBS",   "MOVNAS",      "MAV",      "MAVC",      "MSUM",        "MSTDEV",
          "MSTDEVP",   "MSTDEVS",  "MVAR",        "MVARP",    "MVARS",     "MMAX",        "MMIN",
          "MSUMSQ",    "MSKEW",    "MKURT",       "MOBS",     "MNAS"},
         true},
        {25287, {"SERIES_AT", "ALPHA_AT", "GROUP_AT"}, false},
        // Three arguments.
        {25291,
         {"FDIST",      "DFDIST",     "CFDIST",      "QFDIST",  "CWEIB",      "DWEIB",      "QWEIB",
          "CBINOM",     "DBINOM",     "QBINOM",      "CNEGBIN", "DNEGBIN",    "QNEGBIN",    "CLOGNORM",
          "DLOGNORM",   "QLOGNORM",   "BETADER",     "BETAINC", "BETAINCINV", "BETALOGDER", "DBETA",
          "CBETA",      "QBETA",      "GAMMAINCDER", "DGAMMA",  "CGAMMA",     "QGAMMA",     "RECODE",
          "RECODE_STR", "IIF",        "DUNIF",       "CUNIF",   "QUNIF",      "CPARETO",    "DPARETO",
          "QPARETO",    "MID3",       "WMID3",       "INSTR3",  "INSERT",     "DATEADD",    "DATEDIFF",
          "MAKEDATE3",  "DATEFLOOR3", "CBVNORM",     "DBVNORM", "REPLACE",    "MOVCOV",     "MOVCOVP",
          "MOVCOVS",    "MOVCOR",     "MOVINNER",    "MCOV",    "MCOVP",      "MCOVS",      "MCOR",
          "MINNER",     "PV",         "PMT",         "FV",      "RATE",       "NPER",       "WREPLACE"},
         true},
        // Four and five arguments.
        {25355, {"BETAINCDER", "MAKEDATE4", "REPLACE4", "PV4", "PMT4", "FV4", "RATE4", "NPER4"}, true},
        {25364, {"PV5", "PMT5", "FV5", "RATE5", "NPER5"}, true},
        // Whole-series functions.
        {25370,
         {"OBS",        "SUM",       "MEAN",      "MIN",       "MAX",         "FIRST",     "LAST",
          "MEDIAN",     "VAR",       "VARP",      "VARS",      "STDEV",       "STDEVP",    "STDEVS",
          "SUMSQ",      "SKEW",      "KURT",      "NAS",       "PROD",        "GMEAN",     "COV",
          "COVP",       "COVS",      "COR",       "CROSS",     "INNER",       "RMSE",      "MAE",
          "MAPE",       "THEIL",     "QUANTILE",  "ELEM",      "HMEAN",       "OBSBY",     "SUMSBY",
          "MEANSBY",    "MINSBY",    "MAXSBY",    "MEDIANSBY", "VARSBY",      "VARPSBY",   "VARSSBY",
          "STDEVSBY",   "STDEVPSBY", "STDEVSSBY", "SUMSQSBY",  "QUANTILESBY", "SKEWSBY",   "KURTSBY",
          "NASBY",      "GROUPID",   "CUMMEAN",   "CUMSUM",    "CUMPROD",     "CUMSTDEV",  "CUMSTDEVP",
          "CUMSTDEVS",  "CUMVAR",    "CUMVARP",   "CUMVARS",   "CUMMAX",      "CUMMIN",    "CUMSUMSQ",
          "CUMOBS",     "CUMNAS",    "CUMBMEAN",  "CUMBSUM",   "CUMBPROD",    "CUMBSTDEV", "CUMBSTDEVP",
          "CUMBSTDEVS", "CUMBVAR",   "CUMBVARP",  "CUMBVARS",  "CUMBMAX",     "CUMBMIN",   "CUMBSUMSQ",
          "CUMBOBS",    "CUMBNAS",   "MAP",       "UNMAP",     "UNMAPTXT",    "RANKS",     "WLOOKUP",
          "WEXPAND"},
         true},
        {25455, {"END", "COMMA", "LPAREN", "RPAREN", "STORE_LOCAL", "DLOG", "D"}, false},
    };
    for (const Run& run : runs) {
      int32_t code = run.first;
      for (std::string_view name : run.names) {
        OpcodeInfo& info = at(code++);
        info.name = name;
        info.isFunctionName = run.functionNames;
      }
    }
    // Names that only the instruction uses: the @-function list does not
    // hold the arity variants (they are chosen by the argument count) nor
    // the compile-time-only internal forms.
    for (int32_t code :
         {25244, 25246, 25247, 25248, 25249, 25252, 25319, 25327, 25328, 25329, 25333, 25334,
          25356, 25357, 25358, 25359, 25360, 25361, 25362, 25364, 25365, 25366, 25367, 25368}) {
      at(code).isFunctionName = false;
    }
    for (int32_t code = 25000; code <= 25039; ++code) at(code).operands = 1;
    for (int32_t code : {25031, 25032, 25033, 25034, 25035, 25036, 25037, 25038, 25039})
      at(code).operands = 2;
    at(op::kStoreLocal).operands = 1;

    // Calling shapes: the default of each range, then the marked ones.
    for (int32_t code = 25056; code <= 25154; ++code) at(code).signature = "c_d_d";
    for (int32_t code = 25187; code <= 25289; ++code) at(code).signature = "c_d_dd";
    for (int32_t code = 25291; code <= 25353; ++code) at(code).signature = "c_d_ddd";
    for (int32_t code = 25355; code <= 25362; ++code) at(code).signature = "c_d_dddd";
    for (int32_t code = 25364; code <= 25368; ++code) at(code).signature = "c_d_ddddd";
    const std::pair<int32_t, std::string_view> marked[] = {
        {25058, "i_d_d"},    {25059, "i_d_d"},    {25061, "i_d_d"},     {25078, "i_d_d"},
        {25079, "c_d_v"},    {25082, "i_d_d"},    {25083, "c_d_dF"},    {25110, "i_d_d"},
        {25111, "c_d_v"},    {25112, "c_v_d"},    {25113, "c_d_v"},     {25114, "c_d_v"},
        {25115, "c_d_v"},    {25116, "c_v_d"},    {25124, "c_d_v"},     {25125, "c_v_v"},
        {25126, "c_v_v"},    {25127, "c_v_tv"},   {25128, "c_d_tv"},    {25129, "c_d_v"},
        {25130, "c_v_d"},    {25131, "c_v_v"},    {25132, "c_d_tv"},    {25193, "c_d_ddF"},
        {25196, "c_d_ddF"},  {25208, "i_d_dd"},   {25228, "i_d_dd"},    {25237, "c_d_vv"},
        {25238, "c_d_vv"},   {25244, "c_v_dv"},   {25245, "c_d_vv"},    {25246, "c_d_vv"},
        {25247, "c_d_dv"},   {25248, "c_d_vv"},   {25249, "c_v_dv"},    {25250, "c_d_dv"},
        {25251, "c_d_dv"},   {25252, "c_v_vv"},   {25253, "c_d_0pitd"}, {25287, "c_d_pidt"},
        {25288, "c_v_pidt"}, {25289, "c_d_pidt"}, {25308, "c_d_dddF"},  {25318, "i_d_ddd"},
        {25319, "c_v_dvv"},  {25327, "c_v_vdd"},  {25328, "c_v_vdd"},   {25329, "c_d_vvd"},
        {25330, "c_v_vvd"},  {25331, "c_d_ddv"},  {25332, "c_d_ddv"},   {25333, "c_d_ddv"},
        {25334, "c_d_dvd"},  {25337, "c_v_vvv"},  {25353, "c_v_vvv"},   {25356, "c_d_dddv"},
        {25357, "c_v_vvvd"},
    };
    for (const auto& [code, signature] : marked) at(code).signature = signature;
    for (int32_t code = 25117; code <= 25123; ++code) at(code).signature = "c_v_v";
    for (int32_t code = 25133; code <= 25154; ++code) at(code).signature = "c_d_0pit";
    for (int32_t code = 25105; code <= 25109; ++code) at(code).signature = "c_d_ed";
    for (int32_t code = 25211; code <= 25219; ++code) at(code).signature = "c_d_edd";
    at(25223).signature = "c_d_edd";
    for (int32_t code = 25229; code <= 25236; ++code) at(code).signature = "c_v_vd";
    for (int32_t code = 25239; code <= 25243; ++code) at(code).signature = "c_v_vv";
    for (int32_t code = 25258; code <= 25286; ++code) at(code).signature = "c_d_0pitd";
    for (int32_t code = 25338; code <= 25347; ++code) at(code).signature = "c_d_0pipitd";
    // Operators and compile-time tokens are no calls.
    for (int32_t code : {25055, 25056, 25057, 25064, 25065, 25066, 25067, 25068, 25069, 25070, 25092, 25144,
                         25145, 25254, 25255, 25256, 25257, 25320}) {
      at(code).signature = {};
    }
  }

  OpcodeInfo& at(int32_t code) { return table_[static_cast<size_t>(code - kFirstOpcode)]; }
  const OpcodeInfo* find(int32_t code) const {
    if (code < kFirstOpcode || code > kLastOpcode) return nullptr;
    return &table_[static_cast<size_t>(code - kFirstOpcode)];
  }

 private:
  std::array<OpcodeInfo, kOpcodeCount> table_{};
};

const OpcodeTable& opcodeTable() {
  static const OpcodeTable table;
  return table;
}

}  // namespace

int32_t stackArgumentCount(int32_t opcode) {
  if (opcode == op::kMulAdd) return 3;
  if (opcode >= 25000 && opcode <= 25054) return 0;
  if (opcode >= 25055 && opcode <= 25159) return 1;
  if (opcode >= 25161 && opcode <= 25290) return 2;
  if (opcode >= 25291 && opcode <= 25353) return 3;
  if (opcode >= 25355 && opcode <= 25362) return 4;
  if (opcode >= 25364 && opcode <= 25368) return 5;
  return -1;
}

int32_t operandWordCount(int32_t opcode) {
  const OpcodeInfo* info = opcodeTable().find(opcode);
  return info == nullptr ? 0 : info->operands;
}

std::string_view opcodeName(int32_t opcode) {
  const OpcodeInfo* info = opcodeTable().find(opcode);
  return info == nullptr ? std::string_view{} : info->name;
}

std::string_view opcodeSignature(int32_t opcode) {
  const OpcodeInfo* info = opcodeTable().find(opcode);
  return info == nullptr ? std::string_view{} : info->signature;
}

bool isCompileTimeToken(int32_t opcode) {
  switch (opcode) {
    case op::kNA:
    case op::kRNorm:
    case op::kStart:
    case op::kUnaryPlus:
    case op::kSqrt:
    case op::kCLogLog:
    case op::kRIMin:
    case op::kRIMax:
    case op::kIif:
    case op::kComma:
    case op::kLParen:
    case op::kRParen:
    case op::kDLog:
    case op::kD: return true;
    default: break;
  }
  return (opcode >= op::kPch && opcode <= op::kPcy) || (opcode >= op::kLag && opcode <= op::kMovSum) ||
         (opcode >= op::kFirstSeriesFunction && opcode <= op::kWExpand);
}

bool isRandomDraw(int32_t opcode) {
  switch (opcode) {
    case op::kRnd:
    case op::kNRnd:
    case op::kRExtreme:
    case op::kRLogistic:
    case op::kRLaplace: return true;
    default: break;
  }
  return (opcode >= 25105 && opcode <= 25109) || (opcode >= 25211 && opcode <= 25219) || opcode == 25223;
}

bool isReservedGap(int32_t opcode) {
  switch (opcode) {
    case 25030:
    case 25040:
    case 25041:
    case 25160:
    case 25186:
    case 25290:
    case 25354:
    case 25363:
    case 25369: return true;
    default: return false;
  }
}

int32_t functionOpcodeOfName(std::string_view upperName) {
  if (upperName.empty()) return 0;
  for (int32_t code = kFirstOpcode; code <= kLastOpcode; ++code) {
    const OpcodeInfo* info = opcodeTable().find(code);
    if (info->isFunctionName && info->name == upperName) return code;
  }
  return 0;
}

}  // namespace tamrix::rpn
