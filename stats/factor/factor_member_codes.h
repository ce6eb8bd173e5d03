#pragma once
// The member numbers of a factor object: the slot of each @-member word in
// its member table, the code its member evaluation receives and the id by
// which the fit statistics are asked for. Typed through their words, so
// their values never change. They sit with the fit statistics' numeric core,
// which is asked by them, below the member table that names its words by
// them. The factor object numbers its own members: its 201-241 are none of
// estmember's or sysmember's.

#include <cstdint>

namespace tamrix::factormember {

// The discrepancy of the fit, and of the independence model (the
// discrepancy's member asked with the index 0).
inline constexpr int32_t kDiscrepancy = 0;  // @OBJECTIVE, @DISCREP
inline constexpr int32_t kIndependenceDiscrepancy = 1;

// The estimation's counts.
inline constexpr int32_t kValid = 201;           // @VALID
inline constexpr int32_t kVariableCount = 202;   // @NVARS
inline constexpr int32_t kFactorCount = 203;     // @NFACTORS
inline constexpr int32_t kObservations = 204;    // @OBS
inline constexpr int32_t kBalanced = 205;        // @BALANCED
inline constexpr int32_t kConditionCount = 206;  // @NCONDITION
inline constexpr int32_t kParsimonyRatio = 207;  // @PRATIO

// The incremental fit indices, kTuckerLewis to kComparativeFit.
inline constexpr int32_t kTuckerLewis = 208;     // @NNFI
inline constexpr int32_t kRelativeFit = 209;     // @RFI
inline constexpr int32_t kNormedFit = 210;       // @NFI
inline constexpr int32_t kIncrementalFit = 211;  // @IFI
inline constexpr int32_t kComparativeFit = 212;  // @CFI

// The members of matrix kind in the member table, kCovariance to
// kVariableNames: matrices, vectors and the two lists of names.
inline constexpr int32_t kCovariance = 213;             // @COV
inline constexpr int32_t kScaledCovariance = 214;       // @SCALED
inline constexpr int32_t kObservedMatrix = 215;         // @OBSMAT
inline constexpr int32_t kInitialUniqueness = 216;      // @IUNIQUE
inline constexpr int32_t kUniqueness = 217;             // @UNIQUE
inline constexpr int32_t kInitialCommunality = 218;     // @ICOMMUNAL
inline constexpr int32_t kCommunality = 219;            // @COMMUNAL
inline constexpr int32_t kCommon = 220;                 // @COMMON, @REPRODUCED
inline constexpr int32_t kFitted = 221;                 // @FITTED
inline constexpr int32_t kPartialCorrelation = 222;     // @PARTCOR
inline constexpr int32_t kAntiImageCovariance = 223;    // @ANTICOV
inline constexpr int32_t kResidual = 224;               // @RESID
inline constexpr int32_t kResidualCommon = 225;         // @RESIDCOMMON
inline constexpr int32_t kReduced = 226;                // @REDUCED
inline constexpr int32_t kInitialReduced = 227;         // @IREDUCED
inline constexpr int32_t kRowAdjustment = 228;          // @ROWADJUST
inline constexpr int32_t kLoadings = 229;               // @LOADINGS
inline constexpr int32_t kRotatedLoadings = 230;        // @RLOADINGS
inline constexpr int32_t kRotationMatrix = 231;         // @ROTMAT
inline constexpr int32_t kRotationMatrixInverse = 232;  // @ROTMATINV
inline constexpr int32_t kFactorCorrelation = 233;      // @FACTCOR
inline constexpr int32_t kFactorStructure = 234;        // @FACTSTRUCT
inline constexpr int32_t kFactorNames = 235;            // @FACTNAMES
inline constexpr int32_t kVariableNames = 236;          // @VARNAMES

// The model's fit statistics, kParameters to kRmsea.
inline constexpr int32_t kParameters = 237;             // @PARAMS, @NCOEF, @NCOEFS
inline constexpr int32_t kAkaike = 238;                 // @AIC
inline constexpr int32_t kSchwarz = 239;                // @SCHWARZ, @SC
inline constexpr int32_t kHannanQuinn = 240;            // @HQ
inline constexpr int32_t kCrossValidation = 241;        // @ECVI
inline constexpr int32_t kChiSquare = 242;              // @CHISQ
inline constexpr int32_t kChiSquareDf = 243;            // @CHISQDF
inline constexpr int32_t kChiSquareProbability = 244;   // @CHISQPROB
inline constexpr int32_t kBartlett = 245;               // @BARTLETT
inline constexpr int32_t kBartlettProbability = 246;    // @BARTLETTPROB
inline constexpr int32_t kRmsr = 247;                   // @RMSR
inline constexpr int32_t kStandardizedRmsr = 248;       // @SRMSR
inline constexpr int32_t kGfi = 249;                    // @GFI
inline constexpr int32_t kAdjustedGfi = 250;            // @AGFI
inline constexpr int32_t kNoncentrality = 251;          // @NONCENT
inline constexpr int32_t kGammaHat = 252;               // @GAMMAHAT
inline constexpr int32_t kMcDonaldNoncentrality = 253;  // @MDNONCENT
inline constexpr int32_t kRmsea = 254;                  // @RMSEA

// The same statistics of the independence model (whose fitted matrix is the
// diagonal of the independence variances), each the model's plus the shift:
// the model's member asked with the index 0. No word names them.
inline constexpr int32_t kIndependenceShift = 18;
inline constexpr int32_t kIndependenceParameters = kParameters + kIndependenceShift;
inline constexpr int32_t kIndependenceAkaike = kAkaike + kIndependenceShift;
inline constexpr int32_t kIndependenceSchwarz = kSchwarz + kIndependenceShift;
inline constexpr int32_t kIndependenceHannanQuinn = kHannanQuinn + kIndependenceShift;
inline constexpr int32_t kIndependenceCrossValidation = kCrossValidation + kIndependenceShift;
inline constexpr int32_t kIndependenceChiSquare = kChiSquare + kIndependenceShift;
inline constexpr int32_t kIndependenceChiSquareDf = kChiSquareDf + kIndependenceShift;
inline constexpr int32_t kIndependenceChiSquareProbability = kChiSquareProbability + kIndependenceShift;
inline constexpr int32_t kIndependenceBartlett = kBartlett + kIndependenceShift;
inline constexpr int32_t kIndependenceBartlettProbability = kBartlettProbability + kIndependenceShift;
inline constexpr int32_t kIndependenceRmsr = kRmsr + kIndependenceShift;
inline constexpr int32_t kIndependenceStandardizedRmsr = kStandardizedRmsr + kIndependenceShift;
inline constexpr int32_t kIndependenceGfi = kGfi + kIndependenceShift;
inline constexpr int32_t kIndependenceAdjustedGfi = kAdjustedGfi + kIndependenceShift;
inline constexpr int32_t kIndependenceNoncentrality = kNoncentrality + kIndependenceShift;
inline constexpr int32_t kIndependenceGammaHat = kGammaHat + kIndependenceShift;
inline constexpr int32_t kIndependenceMcDonaldNoncentrality = kMcDonaldNoncentrality + kIndependenceShift;
inline constexpr int32_t kIndependenceRmsea = kRmsea + kIndependenceShift;

// The saturated model's two statistics that are not fixed.
inline constexpr int32_t kSaturatedParameters = 273;
inline constexpr int32_t kSaturatedCrossValidation = 274;

// The texts of the estimation, kSample to kMethod.
inline constexpr int32_t kSample = 275;         // @SMPL
inline constexpr int32_t kCommand = 276;        // @COMMAND
inline constexpr int32_t kSpecification = 277;  // @SPEC
inline constexpr int32_t kOptions = 278;        // @OPTIONS
inline constexpr int32_t kMethod = 279;         // @METHOD

static_assert(kIndependenceRmsea + 1 == kSaturatedParameters,
              "the saturated model's follow the independence model's");

}  // namespace tamrix::factormember
