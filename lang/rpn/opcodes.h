#pragma once
// The instruction set of compiled expressions. Code is a flat array of 32-bit
// words in postfix order: five header words (word 0 the index of the END
// word, word 1 the total word count, words 2-4 zero), the instructions, END,
// then two trailer words naming the assignment target (its kind and slot).
// An instruction is an opcode followed by 0, 1 or 2 operand words; the number
// ranges carry the count of value-stack arguments of the functions.

#include <cstdint>
#include <string_view>

namespace tamrix::rpn {

namespace op {
// Operands and zero-argument functions.
inline constexpr int32_t kSeries = 25000;
inline constexpr int32_t kSeriesMulAdd = 25001;
inline constexpr int32_t kSeriesLog = 25002;
inline constexpr int32_t kSeriesAdd = 25003;
inline constexpr int32_t kSeriesMul = 25004;
inline constexpr int32_t kSeriesDiv = 25005;
inline constexpr int32_t kCoef = 25006;
inline constexpr int32_t kParam = 25007;
inline constexpr int32_t kSeriesFunc = 25008;
inline constexpr int32_t kSeriesFuncAlpha = 25009;
inline constexpr int32_t kLocal = 25010;
inline constexpr int32_t kAlpha = 25011;
inline constexpr int32_t kString = 25012;
inline constexpr int32_t kSample = 25013;
inline constexpr int32_t kGroupRef = 25014;
inline constexpr int32_t kSeriesRef = 25015;
inline constexpr int32_t kCellId = 25016;
inline constexpr int32_t kObsId = 25017;
inline constexpr int32_t kObsNum = 25018;
inline constexpr int32_t kYear = 25019;
inline constexpr int32_t kQuarter = 25020;
inline constexpr int32_t kMonth = 25021;
inline constexpr int32_t kDay = 25022;
inline constexpr int32_t kWeekday = 25023;
inline constexpr int32_t kDate = 25024;
inline constexpr int32_t kEndDate = 25025;
inline constexpr int32_t kHour = 25026;
inline constexpr int32_t kMinute = 25027;
inline constexpr int32_t kSecond = 25028;
inline constexpr int32_t kHourF = 25029;
inline constexpr int32_t kSeas = 25031;
inline constexpr int32_t kTrend = 25032;
inline constexpr int32_t kTrendC = 25033;
inline constexpr int32_t kConst = 25034;
inline constexpr int32_t kConstMul = 25035;
inline constexpr int32_t kCoefSeriesMulAdd = 25036;
inline constexpr int32_t kParamSeriesMulAdd = 25037;
inline constexpr int32_t kSeriesLogDiff = 25038;
inline constexpr int32_t kSeriesLogRatio = 25039;
inline constexpr int32_t kRnd = 25042;
inline constexpr int32_t kNRnd = 25043;
inline constexpr int32_t kNA = 25044;  // compile-time: becomes CONST NA
inline constexpr int32_t kArma = 25045;
inline constexpr int32_t kCrossId = 25046;
inline constexpr int32_t kRNorm = 25047;  // compile-time: becomes NRND
inline constexpr int32_t kRExtreme = 25048;
inline constexpr int32_t kRLogistic = 25049;
inline constexpr int32_t kRLaplace = 25050;
inline constexpr int32_t kNow = 25051;
inline constexpr int32_t kObsRange = 25052;
inline constexpr int32_t kObsSmpl = 25053;
inline constexpr int32_t kStart = 25054;  // compile-time: the start state
// One argument.
inline constexpr int32_t kUnaryPlus = 25055;  // compile-time: dropped
inline constexpr int32_t kNeg = 25056;
inline constexpr int32_t kNot = 25057;
inline constexpr int32_t kLog = 25058;
inline constexpr int32_t kSqr = 25059;
inline constexpr int32_t kAbs = 25060;
inline constexpr int32_t kExp = 25061;
inline constexpr int32_t kSin = 25062;
inline constexpr int32_t kCos = 25063;
inline constexpr int32_t kSqrt = 25064;  // compile-time: becomes SQR
inline constexpr int32_t kPch = 25065;
inline constexpr int32_t kPcha = 25066;
inline constexpr int32_t kPchy = 25067;
inline constexpr int32_t kPc = 25068;
inline constexpr int32_t kPca = 25069;
inline constexpr int32_t kPcy = 25070;
inline constexpr int32_t kFloor = 25075;
inline constexpr int32_t kCeil = 25076;
inline constexpr int32_t kCeiling = 25077;
inline constexpr int32_t kIsNA = 25078;
inline constexpr int32_t kRound = 25080;
inline constexpr int32_t kInv = 25082;
inline constexpr int32_t kQExtreme = 25091;
inline constexpr int32_t kCLogLog = 25092;  // compile-time: becomes QEXTREME
inline constexpr int32_t kLog10 = 25110;
inline constexpr int32_t kAsc = 25111;
inline constexpr int32_t kChr = 25112;
inline constexpr int32_t kVal = 25115;
inline constexpr int32_t kStr = 25116;
inline constexpr int32_t kStrDate = 25127;
inline constexpr int32_t kStrNow = 25131;
inline constexpr int32_t kColumns = 25133;
inline constexpr int32_t kRMinI = 25142;
inline constexpr int32_t kRMaxI = 25143;
inline constexpr int32_t kRIMin = 25144;  // compile-time: becomes RMINI
inline constexpr int32_t kRIMax = 25145;  // compile-time: becomes RMAXI
inline constexpr int32_t kRSumSq = 25154;
// Add factors (in place).
inline constexpr int32_t kAddFactor = 25155;
inline constexpr int32_t kAddFactorInv = 25156;
inline constexpr int32_t kAddFactor2 = 25157;
inline constexpr int32_t kAddFactor2Inv = 25158;
inline constexpr int32_t kAddFactorBoth = 25159;
// Infix operators.
inline constexpr int32_t kAdd = 25161;
inline constexpr int32_t kConcat = 25162;
inline constexpr int32_t kSub = 25163;
inline constexpr int32_t kRSub = 25164;
inline constexpr int32_t kMul = 25165;
inline constexpr int32_t kDiv = 25166;
inline constexpr int32_t kRDiv = 25167;
inline constexpr int32_t kPow = 25168;
inline constexpr int32_t kRPow = 25169;
inline constexpr int32_t kLogX2 = 25170;
inline constexpr int32_t kAnd = 25171;
inline constexpr int32_t kOr = 25172;
inline constexpr int32_t kEq = 25173;
inline constexpr int32_t kGt = 25175;
inline constexpr int32_t kLt = 25177;
inline constexpr int32_t kGe = 25179;
inline constexpr int32_t kLe = 25181;
inline constexpr int32_t kNe = 25183;
inline constexpr int32_t kNeStr = 25184;
inline constexpr int32_t kMulAdd = 25185;
// Two arguments.
inline constexpr int32_t kEqNA = 25187;
inline constexpr int32_t kEqNAStr = 25188;
inline constexpr int32_t kNeqNA = 25189;
inline constexpr int32_t kNeqNAStr = 25190;
inline constexpr int32_t kNan = 25208;
inline constexpr int32_t kLogX = 25228;
inline constexpr int32_t kStr2 = 25244;  // STR with a format
inline constexpr int32_t kInstr = 25245;
inline constexpr int32_t kVal2 = 25246;  // VAL with a format
inline constexpr int32_t kRValCount = 25253;
inline constexpr int32_t kLag = 25254;
inline constexpr int32_t kMovAv = 25255;
inline constexpr int32_t kMovAvc = 25256;
inline constexpr int32_t kMovSum = 25257;
inline constexpr int32_t kMovStdev = 25258;
inline constexpr int32_t kMovObs = 25269;
inline constexpr int32_t kMovNas = 25270;
inline constexpr int32_t kMav = 25271;
inline constexpr int32_t kMavc = 25272;
inline constexpr int32_t kMNas = 25286;
inline constexpr int32_t kSeriesAt = 25287;
inline constexpr int32_t kAlphaAt = 25288;
inline constexpr int32_t kGroupAt = 25289;
// Three arguments.
inline constexpr int32_t kRecode = 25318;
inline constexpr int32_t kRecodeStr = 25319;
inline constexpr int32_t kIif = 25320;  // compile-time: becomes RECODE
inline constexpr int32_t kInstr3 = 25329;
inline constexpr int32_t kMovCov = 25338;
inline constexpr int32_t kMovInner = 25342;
inline constexpr int32_t kMCov = 25343;
inline constexpr int32_t kMInner = 25347;
// Whole-series functions (compiled into SERIESFUNC).
inline constexpr int32_t kFirstSeriesFunction = 25370;
inline constexpr int32_t kInner = 25395;  // compile-time: becomes CROSS
inline constexpr int32_t kCross = 25394;
inline constexpr int32_t kHMean = 25402;
inline constexpr int32_t kMap = 25449;
inline constexpr int32_t kUnmapTxt = 25451;
inline constexpr int32_t kLastSeriesFunction = 25452;
inline constexpr int32_t kWLookup = 25453;
inline constexpr int32_t kWExpand = 25454;
// End and compiler tokens.
inline constexpr int32_t kEnd = 25455;
inline constexpr int32_t kComma = 25456;
inline constexpr int32_t kLParen = 25457;
inline constexpr int32_t kRParen = 25458;
inline constexpr int32_t kStoreLocal = 25459;
inline constexpr int32_t kDLog = 25460;
inline constexpr int32_t kD = 25461;
}  // namespace op

// Header words in front of the first instruction.
inline constexpr int32_t kCodeHeaderWords = 5;

// The value-stack arguments of an opcode by its range: 0 for operands, 1 to 5
// for functions and operators, 3 for MULADD, -1 for whole-series functions,
// END and compiler tokens.
int32_t stackArgumentCount(int32_t opcode);
// The operand words that follow an opcode.
int32_t operandWordCount(int32_t opcode);
// The instruction's name ("SERIES", "LOG", "EQ_STR"); empty for a number
// that is no instruction.
std::string_view opcodeName(int32_t opcode);
// The calling shape of a function: first letter, "_", result letters, "_",
// argument letters ("c_d_dd", "c_v_vd", "i_d_d"); empty for instructions
// that are no function calls.
std::string_view opcodeSignature(int32_t opcode);
// Whether the opcode is a compile-time token that finished code never holds.
bool isCompileTimeToken(int32_t opcode);
// Whether the instruction draws a random number.
bool isRandomDraw(int32_t opcode);
// The opcode of a function name written after "@" (upper case, without the
// "@"): the @-function list; 0 when the name is none.
int32_t functionOpcodeOfName(std::string_view upperName);
// Instruction numbers the instruction set reserves between its groups.
bool isReservedGap(int32_t opcode);

}  // namespace tamrix::rpn
