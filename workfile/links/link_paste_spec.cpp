/*
 * Converts the record that the paste dialog edits to and from a link definition, and makes a new
 * link from it. fromLink fills the record; toLink writes the options back, and applyToLink adds
 * the source names and resets the link's computed state. makeLinkFromPage builds on applyToLink:
 * it constructs the link, computes it once as a trial and deletes it when the trial fails. The
 * outcome of that trial travels through the thread error, so the order in which the error is
 * cleared and set matters.
 */
#include "workfile/links/link_paste_spec.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/series/link_spec.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"

namespace tamrix {
namespace {

// The position of a name is the number that goes into bits 0-3 of the conversion code, so moving
// an entry would relabel links that already carry a code.
constexpr std::array<const char*, kHighToLowMethodCount> kHighToLowNames{
    "Specified in series", "Average observations", "Sum observations", "First observation",
    "Last observations",   "Max observation",      "Min observation",  "No down conversions"};
constexpr std::array<const char*, kLowToHighMethodCount> kLowToHighNames{
    "Specified in series",  "Constant-match average", "Constant-match sum", "Quadratic-match average",
    "Quadratic-match sum",  "Linear-match last",      "Cubic-match last",   "No up conversions"};
// Unique, none, first, last, maximum, minimum, obs, NAs: what text values
// can be contracted by.
constexpr std::array<int32_t, kAlphaContractionCount> kAlphaCodes{15, 16, 13, 14, 2, 3, 11, 12};

// Lies between the two four-bit method fields (bits 0-3 and 8-11), so setting it does not alter
// either method.
constexpr int32_t kNoPartialBit = 0x80;

std::string cut(const std::string& text, size_t length) { return text.substr(0, length); }

}  // namespace

const char* highToLowMethodName(int32_t index) {
  return index >= 0 && index < kHighToLowMethodCount ? kHighToLowNames[static_cast<size_t>(index)] : "";
}

const char* lowToHighMethodName(int32_t index) {
  return index >= 0 && index < kLowToHighMethodCount ? kLowToHighNames[static_cast<size_t>(index)] : "";
}

int32_t alphaContractionCode(int32_t position) {
  return position >= 0 && position < kAlphaContractionCount ? kAlphaCodes[static_cast<size_t>(position)] : -1;
}

// Scans the table that alphaContractionCode indexes: code 2 gives position 4, while code 1 is not
// in the table and gives -1.
int32_t alphaContractionPosition(int32_t code) {
  for (int32_t i = 0; i < kAlphaContractionCount; ++i)
    if (kAlphaCodes[static_cast<size_t>(i)] == code) return i;
  return -1;
}

// The whole trimmed text must be one number. "0.9" gives 0.9; "0.9x" stops the scan before the end
// and "1" lies on the excluded bound, so both give 0.25.
double linkQuantileFromText(const std::string& text) {
  const std::string trimmed = trimmedText(text, BlankSet::kCSpace);
  if (trimmed.empty()) return 0.25;
  const char* end = nullptr;
  const double value = scanCNumber(trimmed.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(value) || value <= 0 || value >= 1) return 0.25;
  return value;
}

// 0x582 splits into high-to-low method 2, low-to-high method 5 and the partial-periods flag 1;
// conversionCode packs the same three back into 0x582.
void LinkPasteSpec::setConversionCode(int32_t code) {
  highToLowMethod = code & 0x0F;
  lowToHighMethod = (code >> 8) & 0x0F;
  noPartialPeriods = (code & kNoPartialBit) != 0 ? 1 : 0;
}

int32_t LinkPasteSpec::conversionCode() const {
  int32_t code = ((lowToHighMethod & 0x0F) << 8) | (highToLowMethod & 0x0F);
  // The partial-periods option qualifies a method; without one there is
  // nothing to qualify and the code stays "as specified in the series".
  if (noPartialPeriods != 0 && code != 0) code |= kNoPartialBit;
  return code;
}

void LinkPasteSpec::fromLink(const LinkDefinition& definition, bool alphaValues) {
  // The definition counts its match kinds from 1 and the record from 0; toLink adds the 1 back.
  mergeBy = definition.matchKind - 1;
  contractionMethod = definition.contraction;
  setConversionCode(definition.conversionCode);
  char quantile[32];
  // Three decimals are kept: 0.12345 is edited as "0.123", and toLink parses that text again.
  formatCNumber(quantile, sizeof quantile, "%.3f", definition.quantile);
  quantileText = cut(trimmedText(quantile, BlankSet::kCSpace), kLinkPasteQuantileLength);
  naAsCategory = definition.naAsCategory ? 1 : 0;
  sourceSeries = cut(definition.sourceSeries, kLinkPasteNameLength);
  sourcePage = cut(definition.sourcePage, kLinkPasteNameLength);
  sourceIds = cut(definition.sourceIds, kLinkPasteIdListLength);
  destinationIds = cut(definition.destinationIds, kLinkPasteIdListLength);
  sourceSample = cut(definition.contractionSample, kLinkPasteSampleLength);
  alphaSource = alphaValues ? 1 : 0;
  obsId = 0;
  filledFromLink = 1;
}

void LinkPasteSpec::toLink(LinkDefinition& definition) const {
  definition.matchKind = mergeBy + 1;
  definition.contraction = contractionMethod;
  definition.conversionCode = static_cast<int16_t>(conversionCode());
  definition.sourceIds = asciiUpperOutsideQuotes(sourceIds);
  definition.destinationIds = asciiUpperOutsideQuotes(destinationIds);
  definition.contractionSample = sourceSample;
  definition.naAsCategory = naAsCategory != 0;
  definition.quantile = linkQuantileFromText(quantileText);
}

void LinkPasteSpec::applyToLink(seriesLink& link) const {
  // Starting from the link's own definition keeps the fields that toLink does not write.
  LinkDefinition definition = link.definition();
  toLink(definition);
  definition.sourceSeries = asciiUpperCopy(trimmedView(sourceSeries, BlankSet::kCSpace));
  definition.sourcePage = asciiUpperCopy(trimmedView(sourcePage, BlankSet::kCSpace));
  definition.contractionSample = asciiUpperCopy(trimmedView(sourceSample, BlankSet::kCSpace));
  // The comparison has to come before setDefinition, after which the link would be compared with
  // itself. The names are already trimmed and upper-cased here, so typing gdp for a link to GDP is
  // no change of source.
  const bool sourceChanged = definition.sourceSeries != link.definition().sourceSeries ||
                             definition.sourcePage != link.definition().sourcePage;
  link.setDefinition(definition);
  if (sourceChanged) link.restartFirstMaterialization();
  link.invalidate();
}

seriesLink* makeLinkFromPage(const LinkPasteSpec& spec, const vstring& name) {
  seriesLink* link = seriesLink::constructNamed(name);
  if (link == nullptr) return nullptr;
  spec.applyToLink(*link);
  // The first evaluation: held once, so that the values are computed (and
  // the source's labels taken), then released, which drops them again.
  (void)link->hold();
  // Both tests belong between hold and release, because the release drops the values that
  // hasValues looks for.
  const bool computed = link->hasValues() && !threadErrorPending();
  const bool circular = !computed && link->dependsOnItself();
  (void)link->release();
  if (computed) return link;
  // The trial's own error is cleared before the clean-up and replaced, after the last clear, by
  // one of the two link errors.
  threadErrorClear();
  // The name is put into a local first, because the page deletes the object that carries it.
  // Without a page, or when the page does not delete the link, it is deleted directly.
  const vstring placed(link->name());
  workfile* where = link->destinationPage();
  if (where == nullptr || !where->deleteObjectByName(placed, 0, false)) {
    threadErrorClear();
    delete link;
  }
  threadErrorSet(circular ? kLinkCircularError : errorcode::kMatchedMerge);
  return nullptr;
}

const std::string& LinkPasteSpec::expandName() {
  std::string expanded;
  for (const char c : namePattern) {
    if (c == '*')
      expanded += sourceSeries;
    else
      expanded += c;
  }
  // The cut follows the expansion, so a long source name can push the tail of the pattern out.
  // With source GDP the pattern "*_Q" gives "gdp_q". The returned reference is to the member,
  // which the next call overwrites.
  expandedName = cut(expanded, kLinkPasteNameLength);
  for (char& c : expandedName) c = textchars::asciiLower(c);
  return expandedName;
}

}  // namespace tamrix
