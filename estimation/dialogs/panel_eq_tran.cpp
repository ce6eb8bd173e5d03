/*
 * Layers the panel-only options over the set that TsCxEqTran reads and writes. The constructor
 * takes methodKind from the equation, and readOptions relies on it: under GMM the cross-section
 * effects and the instrument weighting are read here, while under another method the differencing
 * effects are dropped. transformCode and appendOwnOptions then work from the fields that reading
 * left.
 */
#include "estimation/dialogs/panel_eq_tran.h"

#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/equation.h"

namespace tamrix {

PanelEqTran::PanelEqTran(const Equation& equation) {
  // An equation with another method keeps the methodKind that the base class gave it.
  switch (equation.method()) {
    case method::kLeastSquares: methodKind = tscx::kLeastSquares; break;
    case method::kTsls: methodKind = tscx::kTsls; break;
    case method::kGmm: methodKind = tscx::kGmm; break;
    default: break;
  }
}

void PanelEqTran::readOptions(const EquationOptions* options) {
  if (options == nullptr) return;
  TsCxEqTran::readOptions(options);
  if (methodKind == tscx::kGmm) {
    const std::string cx = optiontexts::valueOf(*options, "CX"_option);
    if (cx == "F") crossSectionEffects = tscx::kFixed;
    if (cx == "R") crossSectionEffects = tscx::kRandom;
    if (cx == "N") crossSectionEffects = tscx::kNoEffects;
    if (cx == "FD") crossSectionEffects = tscx::kFirstDifferences;
    if (cx == "OD") crossSectionEffects = tscx::kOrthogonalDeviations;
    gmmWeighting = defaultGmmWeighting();
    const std::string gmm = optiontexts::valueOf(*options, "GMM"_option);
    static const char* const kWords[] = {"IDENT", "2SLS",   "CXWHITE", "PERWHITE", "STACKEDWHITE",
                                         "CXSUR", "CXDIAG", "PERSUR",  "PERDIAG"};
    // The codes run parallel to kWords, with IDENT and 2SLS sharing 0: "CXSUR" at index 5 gives 4.
    // A word that is not listed leaves the default weighting set above.
    static constexpr int32_t kCodes[] = {0, 0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < std::size(kWords); ++i) {
      if (gmm == kWords[i]) gmmWeighting = kCodes[i];
    }
  } else if (crossSectionEffects == tscx::kFirstDifferences ||
             crossSectionEffects == tscx::kOrthogonalDeviations) {
    // These two effects belong to GMM alone, so after reading under LS or TSLS transformCode
    // answers 0.
    crossSectionEffects = tscx::kNoEffects;
  }
  if (periodEffects == tscx::kFixed && optiontexts::isPresent(*options, "LEVELPER"_option)) levelPer = 1;
}

int32_t PanelEqTran::transformCode() const {
  if (crossSectionEffects == tscx::kFirstDifferences) return 1;
  if (crossSectionEffects == tscx::kOrthogonalDeviations) return 2;
  return 0;
}

void PanelEqTran::appendOwnOptions(const EquationOptions& incoming, bool manageDisplay,
                                   std::vector<std::string>& out) const {
  TsCxEqTran::appendOwnOptions(incoming, manageDisplay, out);
  if (periodEffects == tscx::kFixed && levelPer != 0) out.emplace_back("LEVELPER");
}

}  // namespace tamrix
