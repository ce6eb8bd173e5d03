#pragma once
// The definition of a link series and the LINKTO text that sets it: where
// the values come from (a series of another page of the workfile), how the
// two pages' observations meet (by date with frequency conversion, or by a
// match merge on identifier series and the pages' dates) and how several
// source observations contract to one.

#include <cstdint>
#include <string>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "tabulation/contraction.h"

namespace tamrix {

// Link kinds of the definition.
inline constexpr int32_t kLinkByDate = 1;
inline constexpr int32_t kLinkByMatchMerge = 2;

// Errors of the definition.
inline constexpr int32_t kNoLinkSourceError = 1084;
inline constexpr int32_t kBadLinkSourceError = 1085;
inline constexpr int32_t kBadLinkIdListError = 1086;
inline constexpr int32_t kBadLinkContractionError = 1087;
// A link that reads itself.
inline constexpr int32_t kLinkCircularError = 1066;

// The most identifier names LINKTO takes, and the most tokens it reads.
inline constexpr int32_t kMaxLinkIdNames = 16;
inline constexpr int32_t kMaxLinkIdTokens = 20;

struct LinkDefinition {
  int32_t matchKind = kLinkByDate;
  std::string sourcePage;
  std::string sourceSeries;
  // Blank-separated names ("@DATE" for the page's dates), the i-th source
  // name paired with the i-th destination name.
  std::string sourceIds;
  std::string destinationIds;
  std::string contractionSample = "@ALL";
  int16_t conversionCode = 0;
  int32_t contraction = kContractMean;
  bool naAsCategory = false;
  double quantile = 0.25;

  bool operator==(const LinkDefinition&) const = default;
};

// The options of a LINKTO line (upper-cased by the command layer); an empty
// text is an option not given.
struct LinkOptions {
  std::string contract;  // CONTRACT=
  std::string convert;   // CONVERT=
  std::string c;         // C=
  bool naCategory = false;
  bool hasSample = false;
  std::string sample;    // SMPL=
  std::string quantile;  // QUANT= or QUANTILE=
};

// The contraction code of a method word of conversion_methods.h ("MEAN" 0
// ... "NONE" 16, "DEFAULT" 17); -1 for an unknown word and for the words of
// expansions.
int32_t contractionCodeOfWord(const std::string& word);
// The name the paste dialog shows for a contraction code; "" outside 0-16.
const char* contractionDialogName(int32_t code);
// The contraction method a frequency-conversion code's high-to-low method
// stands for; -1 (error 1765 raised) when it stands for none.
int32_t contractionOfConversion(int16_t conversionCode);

// What defining the link from a LINKTO text still needs: a match merge on
// the dates whose method comes from the source series' own conversion
// settings (SMPL given, no names, no method).
struct LinkDefinitionResult {
  bool ok = false;
  bool methodFromSource = false;
  // No contraction comes with the method: letters (or an expansion word)
  // without identifier names, DEFAULT or nothing. A match merge then takes
  // the mean of numbers and the one text of alpha series.
  bool methodIsConversion = false;
};

// Parses the LINKTO arguments and options into the definition. On an error
// (1084, 1085, 1086, 1087, 806, 1765; raised on the thread) the definition
// is left as it was and ok is false.
LinkDefinitionResult defineLinkFromText(const vstring& arguments, const LinkOptions& options,
                                        LinkDefinition& definition);

}  // namespace tamrix
