/*
 * Shows how a workfile import would land: a label column naming the target of each row, then one
 * column per source series. fillPreview works out the targets and the sample that names them and
 * lends both to the preview through fill; load sets the header layout, and cellText then builds
 * each cell on request. The target map carries three kinds of entry: an observation number, a
 * negative number for unmatched, and kPreviewShownEarlier for a blank label. recheckImportPreview
 * repeats the chain after a change of settings.
 */
#include "import/preview/wf_import_preview.h"

#include <algorithm>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/match_keys.h"
#include "import/merge/period_groups.h"
#include "import/merge/rename_patterns.h"
#include "import/merge/wf_import_match.h"
#include "objects/date_structure.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/display_format.h"
#include "runtime/text/vstring.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kLabelColumnWidth = 12;
// Longest text a cell can have, in bytes; cells other than the series descriptions are cut
// further, to their column width.
constexpr size_t kCellLimit = 79;
// Display settings: justification in the second byte.
constexpr uint8_t kJustifyLeft = 0;
constexpr uint8_t kJustifyRight = 2;
constexpr uint8_t kJustifyCentre = 4;

const seriesAlpha* asAlpha(const series& s) { return dynamic_cast<const seriesAlpha*>(&s); }

// The accessor is not const, hence the cast; the record is only read here. It is dereferenced
// untested, so each series asked about must have one.
const DisplayFormat& displayOf(const series& s) { return *const_cast<series&>(s).displayFormatRecord(); }

std::string descriptionOf(const series& s) {
  return std::string(s.labelFieldByKeyword(vstring("Description")).view());
}

}  // namespace

// Copies the texts and the list of pointers, but not the series, the maps or the sample. These
// must stay alive until the next fill replaces them.
void WFImportPreview::fill(std::string_view listName, std::span<series* const> importList,
                           const std::vector<int32_t>* rowMap, sample* labelSample,
                           const std::vector<int32_t>* targetMap, std::string_view renameText,
                           std::string_view exclusions) {
  listName_ = std::string(listName);
  list_.assign(importList.begin(), importList.end());
  rowMap_ = rowMap;
  labelSample_ = labelSample;
  targetMap_ = targetMap;
  renameText_ = std::string(renameText);
  exclusions_ = std::string(exclusions);
}

// There is a single table, index 0; other indexes give two empty texts.
void WFImportPreview::tableInfo(std::string& name, std::string& description, int32_t index) {
  name.clear();
  description.clear();
  if (index != 0) return;
  name = listName_;
}

void WFImportPreview::load(ReadSpec&, int32_t flags, int32_t) {
  flags_ = flags;
  // Two header rows, name and description, unless raw names are asked for. Row numbers in rowCount
  // and cellText shift with this, so load has to come before them.
  headerRows_ = (flags & kPreviewRawNames) != 0 ? 0 : 2;
  labelColumns_ = 1;
}

std::string WFImportPreview::headerName(const series& member) const {
  std::string name = member.name();
  if (renameText_.empty()) return name;
  std::string renamed;
  if (renameByPatterns(renamed, name, renameText_, exclusions_, true)) return renamed;
  return name;
}

int32_t WFImportPreview::columnWidth(int32_t column) const {
  if (column < labelColumns_) return kLabelColumnWidth;
  const size_t m = static_cast<size_t>(column - labelColumns_);
  // Width 0 for a column past the list, which makes cellText cut its text to nothing.
  if (m >= list_.size()) return 0;
  const series& member = *list_[m];
  int32_t width = 0;
  if (const seriesAlpha* a = asAlpha(member))
    width = a->cellWidth() + 1;
  else
    width = displayOf(member).columnWidth / 10;
  // Keeps a name from being cut: a stored column width of 125 gives 12, and a 15-character name
  // raises that to 15. The renamed form is measured, as that is what the header shows.
  if (headerRows_ > 0) width = std::max(width, static_cast<int32_t>(headerName(member).size()));
  return width;
}

int32_t WFImportPreview::columnType(int32_t column) const {
  if (column < labelColumns_) return kPreviewText;
  const size_t m = static_cast<size_t>(column - labelColumns_);
  if (m >= list_.size() || asAlpha(*list_[m]) != nullptr) return kPreviewText;
  return isDateFormatWord(displayOf(*list_[m]).numberWord) ? kPreviewDate : kPreviewNumber;
}

char WFImportPreview::justification(int32_t column) const {
  if (column < labelColumns_) return 'L';
  const size_t m = static_cast<size_t>(column - labelColumns_);
  if (m >= list_.size()) return 'L';
  switch (displayOf(*list_[m]).settings[1]) {
    case kJustifyLeft: return 'L';
    case kJustifyRight: return 'R';
    case kJustifyCentre: return 'C';
    // A setting other than these three falls back on the kind of series: text to the left, numbers
    // to the right.
    default: return asAlpha(*list_[m]) != nullptr ? 'L' : 'R';
  }
}

// Without a row map the first series sets the number of rows; a shorter one shows empty cells
// below its end, because dataText checks its own length.
int32_t WFImportPreview::sourceRowCount() const {
  if (rowMap_ != nullptr) return static_cast<int32_t>(rowMap_->size());
  return list_.empty() ? 0 : list_.front()->obsCount();
}

int32_t WFImportPreview::rowCount() const { return sourceRowCount() + headerRows_; }

// Goes from source observation to target through targetMap_, or takes the observation itself when
// there is no map, then asks the sample for the label.
std::string WFImportPreview::labelText(int32_t obs) const {
  int32_t target = obs;
  if (targetMap_ != nullptr) {
    if (obs < 0 || obs >= static_cast<int32_t>(targetMap_->size())) return {};
    target = (*targetMap_)[static_cast<size_t>(obs)];
  } else if (obs < 0 || (labelSample_ != nullptr && obs >= labelSample_->obsCount())) {
    return {};
  }
  // Tested before the sign, so the marker gives a blank label whatever its own value.
  if (target == kPreviewShownEarlier) return {};
  // Unmatched groups carry different negative numbers, but all read the same here.
  if (target < 0) return "unmatched";
  // A target exists but there is no sample to name it.
  if (labelSample_ == nullptr) return "?";
  // A map made against another page could point past this one.
  if (target >= labelSample_->obsCount() || labelSample_->structure() == nullptr) return {};
  return std::string(labelSample_->structure()->obsLabel(target, false).view());
}

std::string WFImportPreview::dataText(const series& member, int32_t obs) const {
  if (obs < 0 || obs >= member.obsCount()) return {};
  if (const seriesAlpha* a = asAlpha(member)) return std::string(a->textAt(obs));
  return std::string(member.valueText(obs, displayOf(member).numberWord, nullptr).view());
}

const char* WFImportPreview::cellText(int32_t row, int32_t column) {
  std::string text;
  size_t limit = kCellLimit;
  // Negative in the header rows: with two of them, row 2 is data row 0.
  const int32_t dataRow = row - headerRows_;
  const bool isHeader = row < headerRows_;
  if (column < labelColumns_) {
    if (!isHeader) {
      const int32_t obs =
          rowMap_ == nullptr ? dataRow
                             : (dataRow < static_cast<int32_t>(rowMap_->size()) ? (*rowMap_)[static_cast<size_t>(dataRow)] : -1);
      text = labelText(obs);
    }
  } else if (const size_t m = static_cast<size_t>(column - labelColumns_); m < list_.size()) {
    const series& member = *list_[m];
    if (row == 0 && isHeader) {
      text = headerName(member);
    } else if (row == 1 && isHeader) {
      text = descriptionOf(member);
    } else if (dataRow < sourceRowCount()) {
      const int32_t obs = rowMap_ == nullptr ? dataRow : (*rowMap_)[static_cast<size_t>(dataRow)];
      text = dataText(member, obs);
    }
  }
  // The description row always has the full room; every other cell its column's.
  if (!(isHeader && row == 1 && column >= labelColumns_))
    limit = std::min(limit, static_cast<size_t>(std::max(columnWidth(column), 0)));
  if (text.size() > limit) text.resize(limit);
  // The member owns the text, so the returned pointer is good only until the next call.
  cell_ = std::move(text);
  return cell_.c_str();
}

bool WFImportPreview::indexLists(std::vector<int32_t>& first, std::vector<int32_t>& second) {
  first.assign(1, 1);
  second.assign(1, 2);
  return true;
}

void WFImportMatch::previewTargets(std::vector<int32_t>& map, uint32_t flags, bool collapse) const {
  // Source observations that no pair or key reaches, and those of skipped keys, keep this marker
  // and get an empty label.
  map.assign(static_cast<size_t>(std::max(sourceObsCount, 0)), kPreviewShownEarlier);
  const auto set = [&](int32_t obs, int32_t target) {
    if (obs >= 0 && obs < static_cast<int32_t>(map.size())) map[static_cast<size_t>(obs)] = target;
  };
  // Counts down so that each unmatched observation or group gets its own number; with one shared
  // value, collapsing would merge neighbouring groups that have nothing in common.
  int32_t nextUnmatched = -1;
  if (keyFlags.empty()) {
    // Paired by position; appending leaves every source observation unmatched.
    for (size_t i = 0; i < sourceObs.size(); ++i) {
      // With five source and three destination observations, the last two become -1 and -2.
      if (!append && i < destObs.size())
        set(sourceObs[i], destObs[i]);
      else
        set(sourceObs[i], nextUnmatched--);
    }
  } else {
    size_t destEntry = 0, sourceEntry = 0;
    // The entries of the next group of one side, from `entry` on.
    const auto takeGroup = [](const std::vector<uint8_t>& ends, size_t& entry) {
      // An entry with a level bit closes its group. If the second and third of three entries have
      // one, the first call returns 0 to 2 (end excluded) and the next 2 to 3.
      const size_t first = entry;
      while (entry < ends.size())
        if ((ends[entry++] & groupflag::kLevelMask) != 0) break;
      return std::pair<size_t, size_t>(first, entry);
    };
    for (const uint8_t key : keyFlags) {
      std::pair<size_t, size_t> dest{0, 0}, source{0, 0};
      const bool inDest = !append && (key & keyflag::kDestination) != 0;
      // Both cursors advance before the skip test below, even when appending. A key passed over
      // without this would leave later keys reading the wrong groups.
      if ((key & keyflag::kDestination) != 0) dest = takeGroup(destGroupEnds, destEntry);
      if ((key & keyflag::kSource) != 0) source = takeGroup(sourceGroupEnds, sourceEntry);
      if (skipsKey(key, flags) || (key & keyflag::kSource) == 0) continue;
      int32_t target = 0;
      if (inDest && dest.first < dest.second && dest.first < destObs.size())
        target = destObs[dest.first];
      else
        target = nextUnmatched--;
      // The whole source group shares one target, the first observation of the destination group
      // or one unmatched number.
      for (size_t e = source.first; e < source.second && e < sourceObs.size(); ++e) set(sourceObs[e], target);
    }
  }
  if (!collapse) return;
  int32_t before = kPreviewShownEarlier;
  for (int32_t& entry : map) {
    // Compares the values as they were before blanking: 4, 4, 4 becomes 4, marker, marker.
    // Comparing with the overwritten entry would show the third 4 again.
    const int32_t own = entry;
    if (own == before) entry = kPreviewShownEarlier;
    before = own;
  }
}

void WFImportMatch::fillPreview(WFImportPreview& preview, std::span<series* const> list, uint32_t flags,
                                std::string_view renameText, std::string_view listName) {
  // The preview drops its pointers before what they point at goes.
  preview.fill(listName, list, nullptr, nullptr, nullptr, renameText, {});
  previewSample_.reset();
  previewTargets_.clear();
  const std::vector<int32_t>* targets = nullptr;
  const auto rangeOf = [](workfile* page) {
    // The page is active just while its sample is built; the previous one is put back before
    // returning.
    workfile* previous = setActivePage(page);
    auto s = std::make_unique<sample>(page, -1, nullptr);
    (void)setActivePage(previous);
    return s;
  };
  switch (method) {
    case importmethod::kDated:
    case importmethod::kMatched:
    case importmethod::kSequential:
    case importmethod::kAppend:
      if (destPage != nullptr) previewSample_ = rangeOf(destPage);
      // Repeated labels are blanked for the dated and matched methods alone. Without a destination
      // page there is no sample, and matched rows read "?".
      previewTargets(previewTargets_, flags, method == importmethod::kDated || method == importmethod::kMatched);
      targets = &previewTargets_;
      break;
    case importmethod::kNewPage:
    case importmethod::kNewWorkfile:
      if (sourcePage == nullptr) break;
      // A new page has no targets yet, so rows are labelled by their own source observation, from
      // the source page if there are identifiers, else from a dated source calendar. With neither,
      // the labels read "?".
      if (!sourceIds.empty()) {
        previewSample_ = rangeOf(sourcePage);
      } else if (sourceCalendar.baseUnit() != dateunit::kNone && sourceCalendar.baseUnit() != dateunit::kUndated &&
                 sourceCalendar.anchoredAtDate() != 0) {
        workfile* previous = setActivePage(sourcePage);
        previewSample_ = std::make_unique<sample>(sourcePage, sourceCalendar);
        (void)setActivePage(previous);
      }
      break;
    default: break;
  }
  // Identifier and date-part series are listed, separated by blanks, as exclusions from the
  // renaming that headerName does.
  std::string exclusions;
  for (const std::vector<series*>* names : {&sourceIds, &sourceDateParts}) {
    for (const series* s : *names) {
      if (!exclusions.empty()) exclusions += ' ';
      exclusions += s->name();
    }
  }
  // The sample and the targets belong to this match object, so it must outlive the preview's use
  // of them. The null row map shows the source observations in their own order.
  preview.fill(listName, list, nullptr, previewSample_.get(), targets, renameText, exclusions);
}

bool recheckImportPreview(WFImportMatch& match, WFImportPreview& preview, WFImportSettings& settings,
                          bool refillDefaults) {
  const bool ok = recheckImportSettings(match, settings, refillDefaults);
  // Runs after the recheck, which takes the match and the settings used here, and also when it
  // fails, so the preview is refilled either way.
  match.fillPreview(preview, settings.seriesList, settings.flags, settings.renameText);
  return ok;
}

}  // namespace tamrix
