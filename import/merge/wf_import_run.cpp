// The transfer of an import into a page: counting the source keys that the
// destination lacks, the resize decision and its question, growing the page
// and filling the identifiers of its new observations, and the series loop
// with its name clashes.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_converters.h"
#include "data/valmap/value_map.h"
#include "import/merge/import_dialogs.h"
#include "import/merge/match_keys.h"
#include "import/merge/period_groups.h"
#include "import/merge/rename_patterns.h"
#include "import/merge/structure_detection.h"
#include "import/merge/wf_import_match.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/int_vector.h"
#include "objects/dependency_spec.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "tabulation/contraction.h"
#include "tabulation/page_order_keys.h"
#include "tabulation/series_transfer.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/links/link_conversion.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_by_ids.h"

namespace tamrix {
namespace {

constexpr int32_t kStateProtected = 0x2;
constexpr int32_t kStructuredResizeError = 1655;
constexpr int32_t kMultipleFailuresError = 1662;

// "series" followed only by digits: renamed from the bare word.
bool isNumberedSeriesName(std::string_view name) {
  // The bare word passes as well, because all_of is true over an empty tail: SERIES and series07
  // qualify, series_a does not.
  if (name.size() < 6 || !asciiEqualsNoCase(name.substr(0, 6), "series")) return false;
  return std::all_of(name.begin() + 6, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The sizes of the source groups of the merged keys, in key order (0 for
// keys without source observations).
std::vector<int32_t> sourceGroupSizes(const std::vector<uint8_t>& keyFlags, const std::vector<uint8_t>& ends) {
  // Keys and group marks are walked in step: only a key with the source flag uses up a group, and
  // a group runs through the first entry that carries a level. With marks {0, end, end} and keys
  // {source, destination only, source} the sizes are {2, 0, 1}.
  std::vector<int32_t> sizes(keyFlags.size(), 0);
  size_t entry = 0;
  for (size_t k = 0; k < keyFlags.size(); ++k) {
    if ((keyFlags[k] & keyflag::kSource) == 0) continue;
    int32_t n = 0;
    while (entry < ends.size()) {
      ++n;
      if ((ends[entry++] & groupflag::kLevelMask) != 0) break;
    }
    sizes[k] = n;
  }
  return sizes;
}

// The first source entry of each key's source group, -1 for none.
std::vector<int32_t> sourceGroupStarts(const std::vector<uint8_t>& keyFlags, const std::vector<uint8_t>& ends) {
  // The walk is the one of sourceGroupSizes and must stay in step with it; the same marks and keys
  // give {0, -1, 2}.
  std::vector<int32_t> starts(keyFlags.size(), -1);
  size_t entry = 0;
  for (size_t k = 0; k < keyFlags.size(); ++k) {
    if ((keyFlags[k] & keyflag::kSource) == 0) continue;
    starts[k] = static_cast<int32_t>(entry);
    while (entry < ends.size())
      if ((ends[entry++] & groupflag::kLevelMask) != 0) break;
  }
  return starts;
}

// The question whether the destination grows.
std::string resizeQuestion(int32_t unmatched, int32_t sourceCount, int32_t toAdd) {
  std::string text = unmatched >= sourceCount ? std::string("All") : std::to_string(unmatched);
  text += " source observation";
  if (unmatched > 1) text += "s";
  text += " will be discarded unless " + std::to_string(toAdd) + " observation";
  text += toAdd > 1 ? "s are" : " is";
  text += " added to the destination workfile.\n\nResize destination workfile now?";
  return text;
}

// The first and last dates a side covers, taken to the ends of their
// periods; false when it covers none.
bool obsDateRange(DatePair& first, DatePair& last, const std::vector<int32_t>& obs,
                  const std::vector<uint8_t>& ends, const FrequencyCalendar& calendar, const series* dates) {
  if (obs.empty()) return false;
  if (dates != nullptr) {
    // Trailing groups with an invalid date are dropped whole: one step back passes the group's end
    // mark, the inner loop its other members, up to the end mark of the group before. Marks {end,
    // 0, end with invalid date} leave n at 1.
    size_t n = obs.size();
    while (n > 0 && (ends[n - 1] & groupflag::kInvalidDate) != 0) {
      --n;
      while (n > 0 && (ends[n - 1] & groupflag::kLevelMask) == 0) --n;
    }
    // The extremes are searched over all remaining entries, so the dates need not ascend. Missing
    // dates are passed over, and a side with nothing else reports no range.
    double lo = NA, hi = NA;
    for (size_t i = 0; i < n; ++i) {
      const double v = dates->valueAt(obs[i]);
      if (isNA(v)) continue;
      if (isNA(lo) || v < lo) lo = v;
      if (isNA(hi) || v > hi) hi = v;
    }
    if (isNA(lo)) return false;
    first = dateToDayAndMillis(lo);
    last = dateToDayAndMillis(hi);
  } else {
    first = calendar.indexToDate(obs.front(), false);
    last = calendar.indexToDate(obs.back(), false);
  }
  // Going through the index and back snaps a date to its period: in a monthly calendar 15 March
  // becomes 1 March as the first date and 31 March as the last.
  if (hasFrequency(calendar)) {
    first = calendar.indexToDate(calendar.dateToIndex(first, false), false);
    last = calendar.indexToDate(calendar.dateToIndex(last, false), true);
  }
  return !first.isNA() && !last.isNA();
}

// The destination takes new observations without losing its structure.
bool destIdsMatchStructure(const workfile& page, const std::vector<series*>& ids, const FrequencyCalendar& c) {
  const WFStructure& s = page.structure();
  if (s.isIndexed() && s.irregular() != nullptr) {
    const WFIrregular& part = *s.irregular();
    // On an indexed page the matched identifiers must be the structure's own, in any order and
    // letter case; with a subset, new observations would lack a value for one of them.
    if (static_cast<int32_t>(ids.size()) != part.idCount()) return false;
    for (int32_t slot = 0; slot < part.idCount(); ++slot) {
      const bool named = std::any_of(ids.begin(), ids.end(), [&](const series* m) {
        return asciiEqualsNoCase(m->name(), part.idName(slot).view());
      });
      if (!named) return false;
    }
    return true;
  }
  return isUndatedFromOne(page) || (ids.empty() && hasFrequency(c));
}

// The source page's value map of that name goes into the destination page
// when no object there has the name, so that the new series reads as it did.
void copyValueMap(workfile& dest, workfile& source, const vstring& name) {
  const auto* map = dynamic_cast<const ValMap*>(source.findObject(name, 0, false));
  if (map == nullptr || dest.findObject(name, 0, false) != nullptr) return;
  // The map is constructed in the active page, so the destination is made active first; the
  // previous page is put back afterwards, also when the construction fails.
  workfile* previous = setActivePage(&dest);
  ValMap* copy = ValMap::constructNamed(name, true, true);
  if (copy != nullptr) {
    for (int32_t i = 2; i < map->entryCount(); ++i)
      (void)copy->addEntry(map->entry(i).valueText, map->entry(i).label, true, true);
    copy->rebuildIndexes();
  }
  (void)setActivePage(previous);
}

ContractionSpec contractionFor(const FrequencyConversion& conversion, int32_t method, const series& source) {
  ContractionSpec spec;
  spec.method = conversion.contraction;
  spec.naMode = conversion.naRule == 2 ? kNaPropagate : kNaSkip;
  spec.quantile = conversion.quantile;
  // Only a dated match with no contraction chosen falls back on the source series' own conversion
  // settings; they then replace the method, the missing value rule and the quantile together.
  if (conversion.contraction == kContractDefault && method == importmethod::kDated) {
    const ConversionMethods own = resolveFrequencyConversion(&source, 0);
    spec.method = contractionMethodCode(own.highToLow);
    spec.naMode = own.propagateNA ? kNaPropagate : kNaSkip;
    spec.quantile = NA;
  }
  return spec;
}

}  // namespace

// Settles the target's name, resolves a clash, creates or reuses the series, attaches its value
// map and hands the index lists to transferSeriesValues. A preset target skips renaming and
// lookup, as fillNewIdentifiers needs. Null means skipped or failed; run tells the two apart by
// the pending thread error. An answer "for all" is written into flags and so reaches the later
// series.
series* WFImportMatch::importSeries(workfile& dest, series* preset, workfile& /*source page*/, series& source,
                                    const std::string& renameText, uint32_t& flags,
                                    const FrequencyConversion& conversion, int32_t expansion) {
  std::string name = source.name();
  if (preset == nullptr && !renameText.empty()) {
    std::string renamed;
    if (renameByPatterns(renamed, name, renameText, "", true)) name = asciiUpperOutsideQuotes(renamed);
  }
  nobject* existing = preset != nullptr ? preset : dest.findObject(vstring(name.c_str()), 0, false);
  // The object found need not be a series. The target is then null, and unless the clash handling
  // skips or renames, the object is removed further down to free the name.
  series* target = dynamic_cast<series*>(existing);
  uint32_t mode = flags & mergeflag::kSeriesModeMask;

  if (existing != nullptr) {
    // Bit 1 of the state: the object may be neither replaced nor deleted
    // (the page's built-ins); the state is read with its page current.
    workfile* previous = setActivePage(&dest);
    // The date series that fillNewIdentifiers has filled counts as protected, or a source series
    // of the same name could write over the new dates.
    const bool isProtected = existing == filledDateSeries || (existing->stateFlags() & kStateProtected) != 0;
    (void)setActivePage(previous);
    // Mode 0 means that nothing is decided yet; with a mode from the caller or from an earlier
    // answer for all, no question appears.
    if (mode == 0 && interactive) {
      const int32_t answer = runNameClashDialog(existing->name());
      auto choose = [&](uint32_t bit, bool forAll) {
        mode = bit;
        if (forAll) flags |= bit;
      };
      switch (answer) {
        case clashanswer::kOverwrite: choose(mergeflag::kOverwrite, false); break;
        case clashanswer::kOverwriteAll: choose(mergeflag::kOverwrite, true); break;
        case clashanswer::kUpdate: choose(mergeflag::kUpdate, false); break;
        case clashanswer::kUpdateAll: choose(mergeflag::kUpdate, true); break;
        case clashanswer::kPreferSource: choose(mergeflag::kPreferSource, false); break;
        case clashanswer::kPreferSourceAll: choose(mergeflag::kPreferSource, true); break;
        case clashanswer::kPreferDestination: choose(mergeflag::kPreferDestination, false); break;
        case clashanswer::kPreferDestinationAll: choose(mergeflag::kPreferDestination, true); break;
        case clashanswer::kRename: choose(mergeflag::kRename, false); break;
        case clashanswer::kRenameAll: choose(mergeflag::kRename, true); break;
        // The user break makes run end its loop, whereas the default answer skips this series
        // only: it sets no error, so the series stays in the list without counting as a failure.
        case clashanswer::kCancelAll: threadErrorSet(errorcode::kUserBreak); return nullptr;
        default: return nullptr;
      }
    } else if (mode == 0) {
      mode = mergeflag::kOverwrite;
    }
    if ((mode & mergeflag::kProtect) != 0) return nullptr;
    if ((mode & mergeflag::kRename) != 0) {
      // Numbered names start again from the bare word, so that a clash on SERIES01 does not pile
      // up digits behind the 01.
      const std::string base = isNumberedSeriesName(name) ? std::string("SERIES") : std::string(existing->name());
      int32_t counter = 1;
      name = std::string(dest.uniqueObjectName(vstring(base.c_str()), &counter).view());
      // With both pointers cleared the code below creates a new series and leaves the clashing
      // object alone. This branch comes before the protection test, so renaming also works against
      // a protected object.
      existing = nullptr;
      target = nullptr;
    } else if (isProtected) {
      threadErrorSetWithTexts(errorcode::kCannotOverwrite, vstring(existing->name()), vstring());
      return nullptr;
    }
  }

  const bool alpha = isAlphaSeries(source);
  // An overwrite replaces a target of the other type, text or numeric, by a new series; the
  // merging modes keep the existing one.
  if (target != nullptr && isAlphaSeries(*target) != alpha && (mode & mergeflag::kOverwrite) != 0) target = nullptr;
  // A link would fetch its values again over the imported ones: a writing
  // mode makes a plain series in its place.
  constexpr uint32_t kWritingModes = mergeflag::kOverwrite | mergeflag::kUpdate | mergeflag::kPreferSource |
                                     mergeflag::kPreferDestination;
  if (target != nullptr && target->kind() == serieskind::kLink && ((mode | flags) & kWritingModes) != 0)
    target = nullptr;
  if (target == nullptr) {
    // A null new name deletes the object. It has to go before the construction, since the new
    // series takes over its name.
    if (existing != nullptr && !dest.changeObjectName(*existing, nullptr, true, nullptr)) return nullptr;
    workfile* previous = setActivePage(&dest);
    if (alpha) {
      const auto& text = static_cast<const seriesAlpha&>(source);
      target = seriesAlpha::constructNamed(std::max(text.cellWidth(), 1), vstring(name.c_str()), true, true);
    } else {
      target = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
    }
    (void)setActivePage(previous);
    if (target == nullptr || threadErrorPending()) return nullptr;
    // Mode 0 gets this far only when nothing had the name, so the new series is simply written
    // whole.
    if (mode == 0) mode = mergeflag::kOverwrite;
    target->copyAttributesFrom(source, true);
    if (!source.valMapName().isEmpty()) target->setValMapName(source.valMapName());
  } else if (target->isFormulaBased()) {
    // A formula would compute over the imported values: it becomes data.
    target->dropDefinition();
    target->copyAttributesFrom(source, true);
  } else if ((mode & mergeflag::kOverwrite) != 0) {
    target->copyAttributesFrom(source, false);
  }
  if (!source.valMapName().isEmpty() && target->valMapName().view() == source.valMapName().view() &&
      target->valMap() == nullptr) {
    // The target is attached to the same map name, and to the page's map of
    // that name, as an opened file's series are.
    copyValueMap(dest, *sourcePage, source.valMapName());
    // copyValueMap copies nothing when another object already has the name, so the type is checked
    // before attaching.
    if (dynamic_cast<const ValMap*>(dest.findObject(source.valMapName(), 0, false)) != nullptr) {
      workfile* previous = setActivePage(&dest);
      (void)target->attachValMap(source.valMapName(), false, false);
      (void)setActivePage(previous);
    }
  }

  const ContractionSpec spec = contractionFor(conversion, method, source);
  IntVector destIndex = IntVector::overData(destObs.data(), static_cast<int32_t>(destObs.size()));
  ByteVector destMarks = ByteVector::overData(destGroupEnds.data(), static_cast<int32_t>(destGroupEnds.size()));
  IntVector sourceIndex = IntVector::overData(sourceObs.data(), static_cast<int32_t>(sourceObs.size()));
  ByteVector sourceMarks =
      ByteVector::overData(sourceGroupEnds.data(), static_cast<int32_t>(sourceGroupEnds.size()));
  ByteVector plan = ByteVector::overData(keyFlags.data(), static_cast<int32_t>(keyFlags.size()));
  TransferLayout layout;
  layout.destinationIndex = &destIndex;
  layout.sourceIndex = &sourceIndex;
  if (!keyFlags.empty()) {
    layout.destinationMarkers = &destMarks;
    layout.sourceMarkers = &sourceMarks;
    layout.plan = &plan;
  }
  layout.appendAt = (flags & mergeflag::kResize) != 0 ? appendAt_ : -1;
  // Without key flags the kernel treats update as overwrite, which clears
  // every observation outside the list: appending would wipe the old
  // observations. Their new observations are empty, so a merge writes the
  // same values there and keeps the rest.
  const uint32_t kernelMode = append && mode == mergeflag::kUpdate ? mergeflag::kPreferSource : mode;
  layout.mode = static_cast<int32_t>(kernelMode | (flags & mergeflag::kMissingIdsMatch));
  if (!transferSeriesValues(*target, layout, expansion, source, spec)) return nullptr;
  target->notifyDependents(kUpdateChanged, true);
  return target;
}

// Works in a fixed order: count, decide on the resize, grow, fill the identifiers, import the
// series, then sort and restructure. Returns the number of failures, or the length of the list
// when the resize fails. Identifiers and transferred series are erased from the list, so what
// remains was skipped, failed or not reached. The decisions on resizing and name clashes go back
// through flags.
int32_t WFImportMatch::run(std::vector<series*>& list, const std::string& renameText, uint32_t& flags,
                           const FrequencyConversion& conversion, int32_t expansion) {
  workfile& dest = *destPage;
  const auto failAll = [&] { return static_cast<int32_t>(list.size()); };
  appendAt_ = -1;

  // Counting.
  int32_t sourceOnly = 0;
  int32_t unmatchedObs = 0;
  if (!keyFlags.empty()) {
    const std::vector<int32_t> sizes = sourceGroupSizes(keyFlags, sourceGroupEnds);
    for (size_t k = 0; k < keyFlags.size(); ++k) {
      // sourceOnly counts keys and unmatchedObs the source observations behind them: a key with a
      // group of 4 adds 1 and 4.
      if (skipsKey(keyFlags[k], flags) || (keyFlags[k] & keyflag::kSideMask) != keyflag::kSource) continue;
      ++sourceOnly;
      unmatchedObs += sizes[k];
    }
  } else {
    // By position only the surplus length is unmatched: 10 source against 7 destination entries
    // give 3, a shorter source gives 0.
    sourceOnly = std::max(0, static_cast<int32_t>(sourceObs.size()) - static_cast<int32_t>(destObs.size()));
    unmatchedObs = sourceOnly;
  }
  bool canGrow = false;
  int32_t toAdd = 0, insertBefore = 0;
  const bool byDates = !keyFlags.empty() && destIds.empty() && hasFrequency(destCalendar);
  if (sourceOnly > 0) {
    canGrow = destIdsMatchStructure(dest, destIds, destCalendar) ||
              (method == importmethod::kSequential && !isUndatedFromOne(dest) &&
               !(dest.structure().isIndexed() && dest.structure().irregular() != nullptr &&
                 dest.structure().irregular()->idCount() > 1));
    toAdd = sourceOnly;
    if (byDates) {
      DatePair df, dl, sf, sl;
      const series* sourceDates = sourceDateSeries ? sourceIds.back() : nullptr;
      const bool haveDest = obsDateRange(df, dl, destObs, destGroupEnds, destCalendar, nullptr);
      const bool haveSource = obsDateRange(sf, sl, sourceObs, sourceGroupEnds, sourceCalendar, sourceDates);
      if (haveSource) {
        const DatePair first = haveDest && df.day <= sf.day ? df : sf;
        const DatePair last = haveDest && dl.day >= sl.day ? dl : sl;
        // p is at most 0 and q at least the last old index, so the page never shrinks. With 100
        // observations and a source covering indexes -3 to 104, toAdd is 104 - 100 + 3 + 1 = 8, of
        // which insertBefore = 3 go in front and 5 behind.
        const int32_t p = std::min(destCalendar.dateToIndex(first, false), 0);
        const int32_t q = std::max(destCalendar.dateToIndex(last, false), destObsCount - 1);
        toAdd = q - destObsCount - p + 1;
        insertBefore = -p;
      }
    }
  }

  // The resize decision.
  const bool positional = keyFlags.empty();
  // Unless appending, the page grows only when the sample takes in its end: by position the last
  // entry must be the page's last observation, otherwise the sample must hold every observation. A
  // short sample turns an explicit resize into none and suppresses the question.
  const bool sampleShort = positional ? (!destObs.empty() && destObs.back() != destObsCount - 1)
                                      : static_cast<int32_t>(destObs.size()) != destObsCount;
  if (append) {
    // Appending always grows the page: there is nowhere else to put them.
    flags = (flags & ~mergeflag::kNoResize) | mergeflag::kResize;
  } else if ((flags & (mergeflag::kResize | mergeflag::kNoResize)) != 0) {
    if (sampleShort) {
      flags &= ~mergeflag::kResize;
      flags |= mergeflag::kNoResize;
    }
  } else if (sourceOnly > 0 && toAdd > 0) {
    bool yes = false;
    if (!sampleShort && interactive && canGrow) {
      const std::string text = resizeQuestion(unmatchedObs, static_cast<int32_t>(sourceObs.size()), toAdd);
      yes = ui::askYesNo(text);
    }
    flags |= yes ? mergeflag::kResize : mergeflag::kNoResize;
  }
  const bool resize = (flags & mergeflag::kResize) != 0 && toAdd > 0 && sourceOnly > 0;
  // Only an explicit resize request gets here with canGrow false, since the question is not put in
  // that case.
  if (resize && !canGrow && !append) {
    threadErrorSet(kStructuredResizeError);
    return failAll();
  }

  // Growing the page.
  vstring crossNames, dateName;
  // The names, the calendar and the date identifier are read now because grow removes the
  // identifiers of an indexed page; they are needed later to fill in dates and to restore the
  // structure.
  dest.structure().idSeriesNames(crossNames, dateName);
  const bool wasUndatedFromOne = isUndatedFromOne(dest);
  const bool wasIndexed = dest.structure().isIndexed();
  const FrequencyCalendar rememberedCalendar = dest.structure().calendar();
  const int32_t oldCount = destObsCount;
  series* pageDateId = dynamic_cast<series*>(dest.structure().dateIdSeries());
  if (resize) {
    if (!grow(toAdd, insertBefore, byDates)) return failAll();
    fillNewIdentifiers(oldCount, flags, conversion, expansion, rememberedCalendar, pageDateId);
    if (threadErrorPending()) return failAll();
  }

  // Appending settles name clashes without a question; importSeries passes this update on to the
  // kernel as kPreferSource.
  if (append && (flags & mergeflag::kSeriesModeMask) == 0) flags |= mergeflag::kUpdate;

  // The series loop.
  int32_t failures = 0;
  SavedError saved;
  // Non-interactively the first error is kept and later ones dropped.
  const auto keepFirst = [&] {
    if (saved.code() == 0)
      saved.takeFromThread();
    else
      threadErrorClear();
  };
  // The index advances only past a series that stays in the list; after an erase the next one has
  // moved to i.
  for (size_t i = 0; i < list.size();) {
    series* s = list[i];
    const bool isId = std::find(sourceIds.begin(), sourceIds.end(), s) != sourceIds.end() ||
                      std::find(sourceDateParts.begin(), sourceDateParts.end(), s) != sourceDateParts.end();
    if (isId) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    series* target = importSeries(dest, nullptr, *sourcePage, *s, renameText, flags, conversion, expansion);
    const int32_t code = pumpMessagesAndCheckBreak();
    // A break is not a failure: the error is cleared, finished series stay in the page and the
    // remaining ones stay in the list.
    if (code == errorcode::kUserBreak) {
      threadErrorClear();
      break;
    }
    if (code != 0) {
      ++failures;
      if (interactive) {
        showThreadError();
      } else {
        keepFirst();
      }
      ++i;
      continue;
    }
    if (target == nullptr) {
      ++i;
      continue;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if ((flags & mergeflag::kDeleteTransferred) != 0 && sourcePage != nullptr)
      (void)sourcePage->changeObjectName(*s, nullptr, true, nullptr);
  }

  // The page's order and structure after a resize.
  if (resize && !keyFlags.empty() && !byDates) {
    const std::vector<int32_t> order =
        pageOrderFromKeys(destObs, destGroupEnds, oldCount, dest.obsCount(), keyFlags,
                          (flags & mergeflag::kMissingIdsMatch) != 0 ? keyflag::kInvalidDate
                                                                      : keyflag::kInvalidDate | keyflag::kMissingComponent);
    bool identity = true;
    for (size_t k = 0; k < order.size(); ++k) identity = identity && order[k] == static_cast<int32_t>(k);
    if (!identity) (void)dest.sortObservations(order, false);
  }
  if (resize) {
    // The structure of an indexed page is built again from the remembered names, now that the
    // identifier series have been filled for the new observations and the rows are sorted.
    if (!append && !wasUndatedFromOne && wasIndexed) {
      IdStructureRequest request;
      request.ids = std::string(crossNames.view());
      request.dates = std::string(dateName.view());
      request.calendar = rememberedCalendar;
      if (!structurePageByIdentifiers(dest, request)) {
        keepFirst();
        ++failures;
      }
    }
  }

  filledDateSeries = nullptr;
  if (failures == 1 && !interactive) {
    saved.restore();
    saved.discard();
  } else if (failures > 1 && !interactive) {
    saved.discard();
    std::string names;
    for (size_t k = 0; k < list.size() && k < static_cast<size_t>(failures); ++k) {
      if (!names.empty()) names += ' ';
      names += list[k]->name();
    }
    threadErrorSetWithTexts(kMultipleFailuresError, vstring(), vstring(names.c_str()));
  } else {
    saved.discard();
  }
  return failures;
}

// Adds toAdd observations, insertBefore of them in front. By dates the matching is computed anew
// and appendAt_ becomes -1; otherwise the new observations lie at the end, from appendAt_ on. On
// false, run gives up the whole import.
bool WFImportMatch::grow(int32_t toAdd, int32_t insertBefore, bool byDates) {
  workfile& dest = *destPage;
  const int32_t oldCount = dest.obsCount();
  if (dest.structure().isIndexed()) dest.structure().removeIdentifiers(false, true);
  const FrequencyCalendar& calendar = dest.range().calendar();
  // The resize takes the page's first date and its total count: with 3 observations to insert in
  // front the page starts at the date of index -3, otherwise the first date stays.
  const vstring start = insertBefore > 0 ? vstring(formatDateInCalendar(calendar.indexToDate(-insertBefore, false), calendar))
                                         : vstring(dest.structure().obsDateText(0));
  if (dest.resize(start, oldCount + toAdd) == 0 || threadErrorPending()) return false;
  const int32_t newCount = dest.obsCount();
  if (byDates) {
    // Observations put in front shift every old index, so the calendar, the sample and the groups
    // are set up again for the whole page. The keys are then merged anew, and source keys that had
    // no partner can meet the added observations.
    destCalendar = dest.structure().calendar();
    destObsCount = newCount;
    destObs.resize(static_cast<size_t>(newCount));
    for (int32_t o = 0; o < newCount; ++o) destObs[static_cast<size_t>(o)] = o;
    destGroupEnds.assign(static_cast<size_t>(newCount), groupflag::kGroupEnd);
    if (!destGroupEnds.empty()) destGroupEnds.back() = groupflag::kLastGroupEnd;
    const FrequencyCalendar* common = hasFrequency(commonCalendar) ? &commonCalendar : nullptr;
    if (common != nullptr) destJoins += markPeriodGroups(destGroupEnds, *common, destCalendar, {}, destObs);
    const SideKeys destKeys(destIds, destCalendar, destDateSeries, destObsCount);
    const SideKeys sourceKeys(sourceIds, sourceCalendar, sourceDateSeries, sourceObsCount);
    keyFlags = mergeSideKeys(destKeys, destObs, destGroupEnds, sourceKeys, sourceObs, sourceGroupEnds, common);
    appendAt_ = -1;
    return true;
  }
  appendAt_ = oldCount;
  // By position the new observations join destObs, so that the surplus source entries find a
  // partner. With keys destObs keeps only the old ones, and the new ones are reached through
  // appendAt_.
  if (keyFlags.empty())
    for (int32_t o = oldCount; o < newCount; ++o) destObs.push_back(o);
  return true;
}

void WFImportMatch::fillNewIdentifiers(int32_t oldCount, uint32_t flags, const FrequencyConversion& conversion,
                                       int32_t expansion, const FrequencyCalendar& pageCalendar,
                                       series* pageDateId) {
  workfile& dest = *destPage;
  const int32_t newCount = dest.obsCount();
  // After growth by dates appendAt_ is -1 and the page's calendar supplies the dates, so there is
  // nothing to fill.
  if (appendAt_ < 0) return;
  if (keyFlags.empty()) {
    // A sequential read continues the page's date identifier one period at
    // a time from its last old date.
    if (method != importmethod::kSequential || pageDateId == nullptr || oldCount < 1) return;
    filledDateSeries = pageDateId;
    const DatePair last = dateToDayAndMillis(pageDateId->valueAt(oldCount - 1));
    if (last.isNA()) return;
    // With the last old date at index 41 the first new observation gets the date of index 42. The
    // calendar is the one remembered before the page grew.
    const int32_t base = pageCalendar.dateToIndex(last, false);
    for (int32_t o = oldCount; o < newCount; ++o)
      (void)pageDateId->setValueAt(o, datePairToNumber(pageCalendar.indexToDate(base + (o - oldCount) + 1, false)));
    return;
  }
  // Identifier members are written whole, never deleted from the source.
  uint32_t idFlags = (flags & ~(mergeflag::kSeriesModeMask | mergeflag::kDeleteTransferred)) |
                     mergeflag::kPreferDestination | mergeflag::kResize;
  const std::vector<int32_t> starts = sourceGroupStarts(keyFlags, sourceGroupEnds);
  for (size_t m = 0; m < destIds.size(); ++m) {
    if (m < sourceIds.size()) {
      (void)importSeries(dest, destIds[m], *sourcePage, *sourceIds[m], "", idFlags, conversion, expansion);
      if (threadErrorPending()) return;
      continue;
    }
    // The destination's date series against a source that has only its
    // calendar: each new observation gets the date of its key's first
    // source observation.
    filledDateSeries = destIds[m];
    // The filter below is the one run counted with, so each counted key takes one new observation,
    // in key order. starts[k] is not -1 there, because the key has the source flag.
    int32_t next = oldCount;
    for (size_t k = 0; k < keyFlags.size() && next < newCount; ++k) {
      if (skipsKey(keyFlags[k], flags) || (keyFlags[k] & keyflag::kSideMask) != keyflag::kSource) continue;
      const int32_t obs = sourceObs[static_cast<size_t>(starts[k])];
      (void)filledDateSeries->setValueAt(next++, datePairToNumber(sourceCalendar.indexToDate(obs, false)));
    }
  }
  // Joined source observations stand for their period: its start.
  if (destDateSeries && hasFrequency(commonCalendar) && sourceJoins > 0) {
    series* dates = destIds.back();
    for (int32_t o = oldCount; o < newCount; ++o) {
      const DatePair d = dateToDayAndMillis(dates->valueAt(o));
      if (d.isNA()) continue;
      (void)dates->setValueAt(o, datePairToNumber(commonCalendar.indexToDate(commonCalendar.dateToIndex(d, false), false)));
    }
  }
}

}  // namespace tamrix
