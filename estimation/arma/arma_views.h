#pragma once
// The ARMA structure views of an estimated equation: the inverse roots of
// the AR and MA polynomials, the model correlogram beside the residuals',
// the impulse response and the frequency spectrum. One entry reads the
// options (or the dialog), checks the equation and builds the view.

#include <cstdint>
#include <span>
#include <string>

#include "runtime/error_codes.h"

namespace tamrix {

class EqHandler;
class Equation;
class sample;
class viewObject;
class vstring;

// Errors of the views.
inline constexpr int32_t kArmaNotAllowedError = errorcode::kArmaNotAllowedHere;
inline constexpr int32_t kNoArmaTermsError = 1163;
inline constexpr int32_t kDifferentTypeError = errorcode::kDifferentType;
inline constexpr int32_t kCannotModifyError = errorcode::kCannotModify;

// The dialog "ARMA Diagnostic Views" and its controls.
namespace armadialog {
inline constexpr const char* kTemplate = "EQ_ARMADLG_VIEWS";
inline constexpr const char* kCaption = "ARMA Diagnostic Views";
inline constexpr int32_t kViewList = 6300;
inline constexpr int32_t kImpulseGroup = 6301;
inline constexpr int32_t kResponseGroup = 6302;
inline constexpr int32_t kPeriodsLabel = 6303;
inline constexpr int32_t kDisplayGroup = 6304;
inline constexpr int32_t kRootsLabel = 6305;
inline constexpr int32_t kCorrelogramGroup = 6306;
inline constexpr int32_t kLagsLabel = 6307;
inline constexpr int32_t kHorizonEdit = 718;
inline constexpr int32_t kImpulseEdit = 716;
inline constexpr int32_t kOneStandardDeviation = 2105;  // first of its radio group
inline constexpr int32_t kUserSpecified = 2103;
inline constexpr int32_t kGraph = 2113;  // first of its radio group
inline constexpr int32_t kTable = 2111;
inline constexpr int32_t kHorizonLimit = 31;
inline constexpr int32_t kImpulseLimit = 63;
// The entries of the list, in the order of the view types.
inline constexpr const char* kEntries = "Roots\nCorrelogram\nImpulse Response\nFrequency Spectrum";
}  // namespace armadialog

struct ArmaViewSettings {
  // 0 roots, 1 correlogram, 2 impulse response, 3 frequency spectrum.
  int32_t type = 0;
  // 0 graph, 1 table.
  int32_t display = 0;
  int32_t horizon = 24;
  int32_t oneStandardDeviation = 1;
  double impulse;
  std::string saveName;
  double standardError;

  ArmaViewSettings();
  // Reads the option list (TYPE=, SAVE=, HRZ=, IMP=, G, T, PROMPT), runs the
  // dialog when prompting is allowed, and bounds the horizon: 0 to go on, -1
  // when the dialog was cancelled or the equation has no ARMA structure, -9
  // after an error (1014, 29, 72, 481).
  int32_t parseOptions(std::span<const vstring> options, double se, const sample& estimation, bool hasArma);
  // The dialog, filled from and read back into the settings; false when it
  // ended with anything but OK.
  bool runDialog(const sample& estimation);
};

// The view of the settings' type for the equation; null with the error
// pending (31, 1163 and those of the options), or null without one when the
// equation has no results or the dialog was cancelled. The coefficients are
// restored on every path.
viewObject* showArmaViews(Equation& equation, const vstring& arguments, std::span<const vstring> options);

// The views, each over the rebuilt handler.
viewObject* buildArmaRootsView(EqHandler& handler, const ArmaViewSettings& settings);
viewObject* buildArmaCorrelogramView(EqHandler& handler, const ArmaViewSettings& settings);
viewObject* buildArmaImpulseView(EqHandler& handler, const ArmaViewSettings& settings);
viewObject* buildArmaSpectrumView(EqHandler& handler, const ArmaViewSettings& settings);

// The graph displays are built by the graph subsystem, which installs this
// builder; until it is installed the graph form is error 400 (the table form
// and the saved matrices work without it).
struct ArmaGraphRequest {
  // 0 roots, 1 correlogram, 2 impulse response, 3 frequency spectrum.
  int32_t type = 0;
  // The inverse roots as (real, imaginary) pairs.
  std::span<const double> arRoots;
  std::span<const double> maRoots;
  // The view's result matrix row by row: the correlogram's lags 0..K of
  // actual, model, actual partial, model partial; the impulse response's
  // response, its S.E., accumulated response, its S.E.; the spectrum's
  // frequency and spectrum.
  std::span<const double> values;
  int32_t rows = 0;
  int32_t columns = 0;
  bool stationary = true;
  double longRun = 0;  // the accumulated response's limit, when stationary
};
using ArmaGraphBuilder = viewObject* (*)(const ArmaGraphRequest& request);
ArmaGraphBuilder installArmaGraphBuilder(ArmaGraphBuilder builder);

// Installs the ARMA view as the equation's method view of code 26, handing
// other codes to the handler installed before, and the derivative matrix of
// ARMA specifications that the score matrix reads.
void registerArmaViewEntry();
// Installs the innovations that forecasts of equations with ARMA errors
// continue from.
void registerArmaForecasts();
// Installs the innovations as the residuals of equations with ARMA terms.
void registerArmaResiduals();

}  // namespace tamrix
