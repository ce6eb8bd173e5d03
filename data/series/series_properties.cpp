/*
 * Moves a series' properties into a plain record for the sheet and applies the edited record back
 * to the series. Reading splits the packed conversion code into its parts and keeps a second copy
 * of the value choice and formula text. Applying compares against those copies, so an unchanged
 * formula or link is not set again. The steps run in a fixed order (conversion code, formula or
 * link, text width check, value map), and a failure does not take back the steps already done.
 */
#include "data/series/series_properties.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_database_link.h"
#include "objects/databases/database_links.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using serprop::kDatabaseLink, serprop::kFormula, serprop::kNumericData, serprop::kPropagateBit;

std::string trimmedCopy(const std::string& text) {
  // The cast to unsigned char in the loops below is required, since isspace is undefined for
  // negative char values. A text of blanks gives an empty string.
  size_t a = 0;
  size_t b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

// The sheet opens again on a reported failure.
bool reopenAfterError() {
  showThreadError();
  threadErrorClear();
  return false;
}

}  // namespace

SeriesPropTransfer readSeriesProperties(const series& s) {
  SeriesPropTransfer t;
  if (s.kind() == serieskind::kFormula) t.valueChoice = kFormula;
  if (s.kind() == serieskind::kDatabaseLink) t.valueChoice = kDatabaseLink;
  t.initialValueChoice = t.valueChoice;
  t.formulaText = std::string(s.specificationText().view());
  t.initialFormulaText = t.formulaText;
  const int32_t code = s.conversionCode();
  // Bits 8 to 11 hold the low-to-high method and bits 0 to 3 the high-to-low one. The code 0x283
  // reads as 2, 3 and propagate.
  t.lowToHigh = (code >> 8) & 0x0F;
  t.highToLow = code & 0x0F;
  t.propagate = (code & kPropagateBit) != 0;
  t.valMapName = std::string(s.valMapName().view());
  return t;
}

int32_t conversionCodeOf(int32_t lowToHigh, int32_t highToLow, bool propagate) {
  const int32_t code = (lowToHigh << 8) | highToLow;
  return code != 0 && propagate ? code | kPropagateBit : code;
}

bool applySeriesProperties(series& s, SeriesPropTransfer& t) {
  if (threadErrorPending()) return false;
  // A link derives from the alpha series but converts like any series.
  auto* alpha = s.kind() == serieskind::kLink ? nullptr : dynamic_cast<seriesAlpha*>(&s);
  if (alpha == nullptr) s.setConversionCode(static_cast<int16_t>(conversionCodeOf(t.lowToHigh, t.highToLow, t.propagate)));

  const std::string text = trimmedCopy(t.formulaText);
  // An empty text cannot specify anything, so the choice falls back to plain data. If the series
  // had a formula or link, it is then frozen below.
  if (t.valueChoice != kNumericData && text.empty()) t.valueChoice = kNumericData;
  const bool specified = t.valueChoice != kNumericData;
  // Both texts are trimmed, so adding blanks around a formula does not set it again or fetch a
  // link anew.
  if (specified && (t.valueChoice != t.initialValueChoice || text != trimmedCopy(t.initialFormulaText))) {
    if (t.valueChoice == kDatabaseLink) {
      // The link is resolved through the registry and its values fetched.
      if (linkSeriesToDatabase(s, vstring(text.c_str()), true))
        (void)databaseLinks().fetchLink(s, vstring(s.specificationText()));
    } else {
      s.setFormulaText(vstring(text.c_str()));
    }
    if (threadErrorPending()) {
      // The new specification failed, so it is dropped and the record says the same when the sheet
      // opens again.
      s.dropSpecification();
      t.valueChoice = kNumericData;
      return reopenAfterError();
    }
  }
  if (!specified && t.initialValueChoice != kNumericData) s.freezeFormula();

  if (alpha != nullptr && !t.textWidth.empty()) {
    const double width = std::floor(scanCNumber(t.textWidth.c_str()));
    // The negated form also rejects a NaN. The width is rounded down first, so 1000.5 passes as
    // 1000 and 0.9 fails as 0.
    if (!(width >= 1 && width <= 1000)) {
      threadErrorSet(errorcode::kInvalidStringLength);
      return reopenAfterError();
    }
  }
  vstring mapName(trimmedCopy(t.valMapName).c_str());
  mapName.upperCaseAll();
  if (s.attachValMap(mapName, t.valMapChanged, false) != 0) {
    threadErrorClear();
    return false;
  }
  s.touch();
  return true;
}

}  // namespace tamrix
