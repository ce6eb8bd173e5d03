#pragma once
// The matching of an import into an existing page (`WFImportMatch`): which
// source observations go to which destination observations. Each side's
// observations are sorted by its identifier series (a date, when dates take
// part, compared as a period of the calendar both sides share) into groups
// that share a key, and the two key sequences are merged into one, each
// merged key flagged as present in the destination, the source or both.
// Frequency conversion falls out of that rule: the daily observations of one
// month share a monthly key and are contracted later; a quarter expands over
// the three months of its key. The transfer of the series reads the result.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/merge/page_owned_series.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"

namespace tamrix {

class sample;
class series;
class WFImportPreview;
class workfile;

// The frequency-conversion record of an import: a contraction code (17 the
// series' own setting), its missing-value rule (1 skip, 2 propagate) and the
// probability of the quantile method.
struct FrequencyConversion {
  int32_t contraction = 17;
  int32_t naRule = 1;
  double quantile = 0.0;
  int32_t reserved = 0;
};

// Import methods.
namespace importmethod {
inline constexpr int32_t kDated = 0;
inline constexpr int32_t kMatched = 1;
inline constexpr int32_t kSequential = 2;
inline constexpr int32_t kAppend = 3;
inline constexpr int32_t kNewPage = 4;
inline constexpr int32_t kNewWorkfile = 5;
inline constexpr int32_t kUndecided = 6;
inline constexpr int32_t kCleared = 7;
}  // namespace importmethod

// Merge-mode flags of an import.
namespace mergeflag {
inline constexpr uint32_t kOverwrite = 0x1;
inline constexpr uint32_t kUpdate = 0x2;
inline constexpr uint32_t kPreferSource = 0x4;
inline constexpr uint32_t kPreferDestination = 0x8;
inline constexpr uint32_t kRename = 0x10;
inline constexpr uint32_t kProtect = 0x20;
inline constexpr uint32_t kSeriesModeMask = 0x3F;
inline constexpr uint32_t kMissingIdsMatch = 0x100;
inline constexpr uint32_t kResize = 0x10000;
inline constexpr uint32_t kNoResize = 0x20000;
inline constexpr uint32_t kDeleteTransferred = 0x40000;
inline constexpr uint32_t kDiscardSource = 0x80000;
}  // namespace mergeflag

// Key flags, one per merged key.
namespace keyflag {
inline constexpr uint8_t kDestination = 1;
inline constexpr uint8_t kSource = 2;
inline constexpr uint8_t kBoth = 3;
inline constexpr uint8_t kSideMask = 3;
inline constexpr uint8_t kInvalidDate = 0x40;
inline constexpr uint8_t kMissingComponent = 0x80;
}  // namespace keyflag

inline constexpr int32_t kSourceDateStructureError = 1613;
inline constexpr int32_t kSourceIdSpecError = 1614;
inline constexpr int32_t kUnableToMatchError = 1615;
inline constexpr int32_t kSourceDateFormatError = 1616;
inline constexpr int32_t kSourceFrequencyError = 1617;
inline constexpr int32_t kDestIdSpecError = 1618;
inline constexpr int32_t kIdCountError = 1619;
inline constexpr int32_t kNAInIdsError = 1620;
inline constexpr int32_t kRepeatedIdsError = 1621;
inline constexpr int32_t kDateIdMatchError = 1640;
inline constexpr int32_t kIdKindError = 1642;
inline constexpr int32_t kSourceIdDatesError = 1656;
inline constexpr int32_t kDestIdDatesError = 1657;
inline constexpr int32_t kNoDestDatesError = 1658;

// The matching of source observations to destination observations of an import.
class WFImportMatch {
 public:
  WFImportMatch();
  ~WFImportMatch();
  WFImportMatch(const WFImportMatch&) = delete;
  WFImportMatch& operator=(const WFImportMatch&) = delete;

  // Builds the matching for the method, starting from a cleared object. The
  // id texts may be filled in by the defaults. False with the thread's
  // error record set and the object cleared.
  [[nodiscard]] bool setUp(workfile* destPage, std::string_view sampleText, workfile& sourcePage,
                           std::string_view sourceSampleText, int32_t method, std::string& destIdText,
                           std::string& idText, const FrequencyCalendar& requested,
                           std::span<series* const> importList);
  // Sorts both sides by their ids into groups and merges the key sequences
  // (methods 0 and 1); the dates compare as periods of `common` when given.
  void indexAndMatch(const FrequencyCalendar* common);
  // Releases everything (series made for the matching are deleted); the
  // method becomes 7.
  void clear();

  // Moves the series of the list (methods 0-3) and returns the number that
  // failed; transferred series leave the list. `flags` may gain the resize
  // answer and the modes answered for the rest of the import.
  int32_t run(std::vector<series*>& importList, const std::string& renameText, uint32_t& flags,
              const FrequencyConversion& conversion, int32_t expansion);
  // Transfers one series into the destination page (into `preset` when
  // given); the target, or null when the series was skipped or failed.
  series* importSeries(workfile& destPage, series* preset, workfile& sourcePage, series& source,
                       const std::string& renameText, uint32_t& flags, const FrequencyConversion& conversion,
                       int32_t expansion);

  // Refills the preview of the import dialog for the matching as it now
  // stands: the row labels come from the destination's observations the
  // source observations go to (methods 0-3), or from the source's own
  // structure or calendar (methods 4 and 5).
  void fillPreview(WFImportPreview& preview, std::span<series* const> list, uint32_t flags,
                   std::string_view renameText, std::string_view listName = {});
  // Per source observation, the destination observation it fills, -1, -2 ...
  // for the source-only keys in turn, and kPreviewShownEarlier for one
  // that gets none (a passed-over key) or, with collapse, for one whose
  // destination the observation before it already shows.
  void previewTargets(std::vector<int32_t>& map, uint32_t flags, bool collapse) const;

  // The result, read by the transfer.
  int32_t method = importmethod::kCleared;
  workfile* destPage = nullptr;
  std::vector<series*> destIds;
  FrequencyCalendar destCalendar;
  series* filledDateSeries = nullptr;
  workfile* sourcePage = nullptr;
  std::vector<series*> sourceIds;
  FrequencyCalendar sourceCalendar;
  std::vector<series*> sourceDateParts;
  int32_t destObsCount = 0;
  std::vector<int32_t> destObs;
  std::vector<uint8_t> destGroupEnds;
  int32_t sourceObsCount = 0;
  std::vector<int32_t> sourceObs;
  std::vector<uint8_t> sourceGroupEnds;
  std::vector<uint8_t> keyFlags;
  bool append = false;
  FrequencyCalendar commonCalendar;
  int32_t sourceJoins = 0;
  int32_t destJoins = 0;
  std::vector<series*> importList;
  // Whether the last member of each id list is a date series.
  bool destDateSeries = false;
  bool sourceDateSeries = false;
  // Whether the user can be asked (the resize question, name clashes); a
  // quiet import overwrites clashing series and never resizes unasked.
  bool interactive = false;

 private:
  [[nodiscard]] bool setUpSource(std::string_view idText, const FrequencyCalendar& requested);
  [[nodiscard]] bool setUpDestination(std::string_view destIdText, std::string_view idText);
  [[nodiscard]] bool checkConsistency(std::string_view destIdText, std::string_view idText);
  [[nodiscard]] bool chooseCommonCalendar();
  [[nodiscard]] bool checkSourceKeysUnique();
  // Grows the destination page by toAdd observations, insertBefore of them
  // before its start (dated pages without identifiers, whose lists are then
  // rebuilt and merged again); false with an error pending.
  [[nodiscard]] bool grow(int32_t toAdd, int32_t insertBefore, bool byDates);
  // The identifier values of the observations added after oldCount.
  void fillNewIdentifiers(int32_t oldCount, uint32_t flags, const FrequencyConversion& conversion,
                          int32_t expansion, const FrequencyCalendar& pageCalendar, series* pageDateId);
  [[nodiscard]] bool fail(int32_t code);
  [[nodiscard]] bool failWith(int32_t code, const std::string& subject, const std::string& detail);

  // What the last preview points at; kept past clear, which runs before
  // every new set-up, so that the preview never points at freed data.
  std::unique_ptr<sample> previewSample_;
  std::vector<int32_t> previewTargets_;
  // Series made for the matching ("__DATEID"), deleted by clear.
  std::vector<PageOwnedSeries> owned_;
  // The first new observation of a grown page, -1 when it did not grow.
  int32_t appendAt_ = -1;
};

}  // namespace tamrix
