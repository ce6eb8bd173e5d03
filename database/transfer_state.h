#pragma once
// The one record of a fetch or paste run: the destination name pattern, the
// standing answers that let "OK to All" and "Cancel All" hold for the
// following objects, the paste-special settings that decide how series
// values come across (frequency conversion, match merge, link), the
// remembered choices between objects and the failures collected for the
// report at the end of the run. Also the conversion code of a command's
// options.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/series/link_spec.h"  // errorcode::kInvalidConversionOption
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class series;
class workfile;

namespace transfer {
// Modes.
inline constexpr int32_t kOrdinary = 7;
inline constexpr int32_t kReplaceAll = 160;
inline constexpr int32_t kMerge = 161;
inline constexpr int32_t kUpdate = 162;
inline constexpr int32_t kProtect = 164;
inline constexpr int32_t kCancelled = 2;
// Answers.
inline constexpr int32_t kYes = 6;
inline constexpr int32_t kSkip = 7;
inline constexpr int32_t kCancelAll = 2;
inline constexpr int32_t kMergeAnswer = 165;
inline constexpr int32_t kNoDialog = 163;
}  // namespace transfer

inline constexpr int32_t kObjectsNotFoundError = 478;
inline constexpr int32_t kNoIdentifierSeriesError = 1746;
inline constexpr int32_t kServerLinkError = 1789;
inline constexpr int32_t kMaxMergePairs = 8;

// What the choice of a series transfer needs to know of a page.
struct TransferPage {
  bool holder = false;
  int32_t frequency = 39;
  // The structure's identifier series, outermost first.
  std::vector<std::string> identifiers;
  // Undated and numbered from 1.
  bool plainUndated = false;
  // The structure carries a date identifier.
  bool dateIdentifier = false;
  // Whether the page holds a series of the (upper-case) name.
  std::function<bool(const std::string&)> hasSeries;

  [[nodiscard]] bool isDated() const { return frequency != 39; }
};
TransferPage transferPageOf(const workfile& page);

// The default ID lists of a page pair and what follows from them.
struct DefaultIdLists {
  std::string source;
  std::string destination;
  bool needsConversion = false;
  // Merge-by forced to 1 because no conversion is needed.
  bool mergeByMatch = false;
  // The remembered series merge-by the pair sets.
  int32_t rememberedMergeBy = 0;
};
DefaultIdLists defaultIdLists(const TransferPage& source, const TransferPage& destination);
// Whether the pair can be pasted without the paste-special dialog.
bool defaultTransferExists(const TransferPage& source, const TransferPage& destination);

// Checks the ID lists of a general match merge (upper-cased, pairwise):
// 1746 without a first entry on both sides, 1067 for a missing series or a
// pair of different kinds, 1070 past eight pairs. `kindOf` gives a side's
// series kind (44 numeric, 15 alpha, 0 none); side 0 is the source.
[[nodiscard]] bool checkMergePairs(const std::string& sourceIds, const std::string& destinationIds,
                                   const std::function<int32_t(int32_t side, const std::string&)>& kindOf);

struct TransferState {
  int32_t mode = transfer::kOrdinary;
  int32_t currentAnswer = transfer::kSkip;
  int32_t otherAnswer = transfer::kNoDialog;
  int32_t seriesAnswer = transfer::kNoDialog;
  int32_t lastAnswer = transfer::kNoDialog;
  workfile* sourcePage = nullptr;
  vstring sourcePageName;
  // Paste-special settings.
  int32_t linkFlag = 0;
  int32_t mergeBy = 0;
  int32_t lowToHigh = 0;
  int32_t highToLow = 0;
  int32_t contraction = 0;
  bool noPartialPeriods = false;
  bool naAsCategory = false;
  std::string sourceName;
  std::string pattern;
  std::string sourceIds;
  std::string destinationIds;
  std::string quantile;
  bool linkAllowed = false;
  std::string sample = "@all";
  vstring databaseLinkName;
  bool fromDatabase = false;
  // Failures.
  int32_t failureCount = 0;
  int32_t failureCode = 0;
  vstring failureSubject;
  vstring failureDetail;
  std::string failureNames;
  bool linkFailure = false;
  // Remembered between objects.
  bool sourceInActiveWorkfile = false;
  bool needsConversion = false;
  int32_t seriesMergeBy = 0;
  int32_t seriesContraction = 0;
  int32_t alphaContraction = 15;
  // The page pair of the last series transfer: the pages, their calendars
  // and whether the source is a holder page. A page made where a gone one
  // was is the same pair only when it is alike in these, which are all that
  // a holder's choice reads of its pages.
  struct PagePair {
    const workfile* source = nullptr;
    const workfile* destination = nullptr;
    int32_t sourceFrequency = 0;
    int32_t destinationFrequency = 0;
    bool sourceIsHolder = false;

    [[nodiscard]] bool isSamePairAs(const PagePair& other) const {
      return source == other.source && destination == other.destination &&
             sourceFrequency == other.sourceFrequency && destinationFrequency == other.destinationFrequency &&
             sourceIsHolder == other.sourceIsHolder;
    }
  };
  PagePair lastPair;
  bool quietNames = false;
  int32_t illegalNameAnswer = 1;
  // The conversion code of the command that runs the fetch.
  int16_t conversionCode = 0;
  // The destination name last written.
  vstring destinationText;

  void reset();
  void setStandingAnswer(bool ask);
  void setSource(workfile* page);
  [[nodiscard]] bool prepareNames(const nobject& object, bool ask);
  // The expanded pattern upper-cased; error 17 (empty result) when illegal.
  // A source name known to be a legal object name (one that its holder page
  // took, checked) is not checked again where the pattern gives it alone.
  // The name stands until the next object's is asked for.
  const vstring& destinationName(bool sourceNameIsLegal = false);
  [[nodiscard]] bool confirmReplace(const nobject& existing, const vstring& name, bool mergeAllowed);
  [[nodiscard]] bool isUpdate() const { return mode == transfer::kUpdate; }
  [[nodiscard]] bool chooseSeriesTransfer(const series& s, const workfile& source, const workfile& destination);
  // The part of chooseSeriesTransfer that looks at the pages, apart from the
  // rest that a holder's pair asks for each series: the settings a new pair
  // gives, and whether a default transfer exists between the pages.
  [[gnu::noinline]] bool lookAtPages(const workfile& source, const workfile& destination, bool alpha,
                                     bool newPair);
  // After each fetched name.
  void noteFailure();
  // At the end of a run: the collected failures become the pending error.
  void reportFailures();
  void clearFailures();
  // Merges a pending 478 into the record and clears it.
  void flushFailures();
};

TransferState& transferState();

// The conversion code of a command's options: C=letters or C=word (a word of
// conversion_methods.h longer than two letters, for the code it stands
// for), else the last of A/AVERAGE, S/SUM, F/FIRST, L/LAST among the first
// four options; error 806 for bad letters and for a word no code stands for.
int16_t parseConversionOption(const std::vector<std::string>& options);

}  // namespace tamrix
