#pragma once
// What the paste-special dialog edits when series go from one page (or a
// database) to another: a plain copy of the values or a link, the new name,
// and how the pages' observations meet (by date with frequency conversion,
// or by a match merge with identifier series and a contraction method). The
// caller fills the record, the dialog edits it, and the record converts to
// and from a link's definition.

#include <cstdint>
#include <string>

#include "data/series/link_spec.h"  // kLinkCircularError
#include "runtime/error_codes.h"

namespace tamrix {

struct LinkDefinition;
class seriesLink;
class vstring;

// The errors of a link made by a paste.

// The lists of the dialog, in the record's index order.
inline constexpr int32_t kHighToLowMethodCount = 8;
inline constexpr int32_t kLowToHighMethodCount = 8;
const char* highToLowMethodName(int32_t index);
const char* lowToHighMethodName(int32_t index);
// The contraction list of an alpha source: the codes in list order.
inline constexpr int32_t kAlphaContractionCount = 8;
int32_t alphaContractionCode(int32_t position);
// The position of a code in the alpha list; -1 when the list lacks it.
int32_t alphaContractionPosition(int32_t code);

// The texts of the record are cut to these lengths (the dialog's limits).
inline constexpr size_t kLinkPasteNameLength = 31;
inline constexpr size_t kLinkPasteIdListLength = 127;
inline constexpr size_t kLinkPasteQuantileLength = 7;
inline constexpr size_t kLinkPasteSampleLength = 1023;

struct LinkPasteSpec {
  int32_t pasteAs = 0;         // 0 values only, 1 link
  int32_t mergeBy = 1;         // 0 by date, 1 general match merge
  int32_t lowToHighMethod = 0;  // bits 8-11 of the conversion code
  int32_t highToLowMethod = 0;  // bits 0-3
  int32_t contractionMethod = 0;
  int32_t noPartialPeriods = 0;  // bit 7
  int32_t naAsCategory = 0;
  int32_t filledFromLink = 0;
  std::string sourceSeries;
  // The new object's name, "*" standing for the source series name.
  std::string namePattern;
  std::string expandedName;
  std::string sourcePage;
  std::string sourceIds;
  std::string destinationIds;
  std::string quantileText = ".25";
  int32_t linkAllowed = 0;
  std::string sourceSample;
  int32_t alphaSource = 0;
  // Set by the caller from the two pages.
  int32_t frequencyConversionApplies = 0;
  int32_t rawCopy = 0;
  int32_t obsId = 0;
  int32_t lowToHighAllowed = 0;

  // Takes the methods, names, lists and sample of a link's definition;
  // `alphaValues` says that the link carries text values.
  void fromLink(const LinkDefinition& definition, bool alphaValues);
  // Writes the record's methods, lists, sample and quantile into the
  // definition; its source names stay.
  void toLink(LinkDefinition& definition) const;
  // toLink with the source names (trimmed, upper-cased) as well, and the
  // link's values computed anew; a changed source makes the link take its
  // labels and conversion defaults anew.
  void applyToLink(seriesLink& link) const;

  void setConversionCode(int32_t code);
  int32_t conversionCode() const;
  // The pattern with every "*" replaced by the source series name, cut to
  // 31 characters and lower-cased, kept in expandedName.
  const std::string& expandName();
};

// A paste as link: a new link of the name in the active page, set from the
// record and computed once, which takes the source's labels and conversion
// default; its values are dropped again until something holds it. Null,
// with the link deleted, when the name is refused or an error is pending,
// with 1066 when the link reads itself, or 1067 when it cannot be computed.
seriesLink* makeLinkFromPage(const LinkPasteSpec& spec, const vstring& name);

// The quantile a text stands for: 0.25 when it is NA, no number, or not
// strictly between 0 and 1.
double linkQuantileFromText(const std::string& text);

}  // namespace tamrix
