/*
 * Carries out the COPY command. copyObjects reads the two specifications, asks by dialog where one
 * is missing in interactive use, and then picks a route: the database routes, copyWithinPage or
 * copyBetweenPages. Both page routes gather their sources first, make a copy of each object in
 * turn and hand it to storeNamedCopy, which gives it its name or settles a clash with an existing
 * object. Between pages, series pass through the link code, so that their values are converted or
 * matched to the destination's observations. How clashes and errors are treated lives in three
 * globals, set per command and reset at its end.
 */
#include "lang/command/copy_command.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/series/link_spec.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/valmap/value_map.h"
#include "database/database_routes.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/command/delete_rename.h"
#include "lang/command/object_location.h"
#include "objects/keywords/option_words.h"
#include "objects/dependency_spec.h"
#include "objects/label_record.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/wildcard_rename.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/links/link_resolution.h"
#include "workfile/links/link_values.h"
#include "workfile/pages/workbook.h"

namespace tamrix {

// The answer to a name clash now in force. setCopyOverwriteMode sets it from the options,
// storeNamedCopy replaces it when the user gives an answer for all, and the end of the command
// puts it back to kCopyAsk so that the next COPY does not inherit it.
int32_t copyOverwriteMode = kCopyAsk;
// Chooses the dialog template of askOverwrite: true brings the one with answers for all the
// remaining objects.
bool copyAskAll = false;
// Holds the NOERR option while copyObjects runs. When set, an error on one object is cleared and
// the loop goes on to the next; a break by the user still stops it.
bool copyNoErrors = false;

namespace {
constexpr int32_t kMaxIdTokens = 20;
constexpr int32_t kMaxPlainPairs = 8;
// Applied to the text going into the dialog fields and again to the text coming back.
constexpr size_t kDialogFieldLimit = 127;

bool hasWildcardChars(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Tells whether the existing object can stay and just take new values. Both must be numeric series
// or both alpha series of the same value kind, and the existing one must have no dependants;
// otherwise storeNamedCopy retires it. mergeValues and assignValues rely on this test for their
// static casts.
bool sameKindInPlace(const nobject& existing, const nobject& copy) {
  const int32_t a = existing.typeCode();
  const int32_t b = copy.typeCode();
  return a == b && (a == typecode::kSeries || a == typecode::kAlpha) && existing.dependantCount() == 0 &&
         existing.valueKind() == copy.valueKind();
}

// Observation by observation: a value of the copy that is not missing replaces the existing one.
void mergeValues(nobject& existing, const nobject& copy) {
  // The type of the existing object decides for both, since sameKindInPlace has found the two
  // types equal.
  if (existing.typeCode() == typecode::kAlpha) {
    auto& to = static_cast<seriesAlpha&>(existing);
    const auto& from = static_cast<const seriesAlpha&>(copy);
    const int32_t n = std::min(to.obsCount(), from.obsCount());
    for (int32_t i = 0; i < n; ++i) {
      const char* text = from.cellAddress(i);
      // Empty text counts as missing in an alpha series, so the existing cell keeps its text.
      if (text != nullptr && text[0] != 0) to.storeTextAt(i, vstring(text));
    }
    return;
  }
  auto& to = static_cast<series&>(existing);
  const auto& from = static_cast<const series&>(copy);
  const int32_t n = std::min(to.obsCount(), from.obsCount());
  for (int32_t i = 0; i < n; ++i) {
    const double v = from.valueAt(i);
    if (!isNA(v)) (void)to.setValueAt(i, v);
  }
}

// Unlike mergeValues, this writes missing values too. For numeric series the shorter length rules:
// with 10 existing observations and 8 in the copy, the first 8 are replaced and the last 2 stay as
// they were.
void assignValues(nobject& existing, const nobject& copy) {
  if (existing.typeCode() == typecode::kAlpha) {
    static_cast<seriesAlpha&>(existing).copyCellsFrom(static_cast<const seriesAlpha&>(copy));
    return;
  }
  auto& to = static_cast<series&>(existing);
  const auto& from = static_cast<const series&>(copy);
  const int32_t n = std::min(to.obsCount(), from.obsCount());
  for (int32_t i = 0; i < n; ++i) (void)to.setValueAt(i, from.valueAt(i));
}

// The existing object takes the copy's values in place; the copy goes.
nobject* takeInPlace(const nobject& source, nobject& existing, nobject* copy, bool merge) {
  if (merge)
    mergeValues(existing, *copy);
  else
    assignValues(existing, *copy);
  existing.copyLabelsFrom(source.labelRecord());
  // The copy can go once its values are read. The dependents are told last, when values and labels
  // are both in place.
  delete copy;
  existing.touch();
  existing.notifyDependents(kUpdateValuesChanged, false);
  return &existing;
}

// Ends a failed copy: frees it and returns null, so that storeNamedCopy can return the result
// directly. The error stays pending for the caller's loop to stop on, unless NOERR is in force.
nobject* dropCopy(nobject* copy) {
  delete copy;
  if (copyNoErrors) clearThreadErrorUnlessBreak();
  return nullptr;
}

int32_t askOverwrite(const vstring& name) {
  const std::string text = std::string(name.view()) + " already exists.";
  return ui::messageBoxFor(nullptr, copyAskAll ? "DB_OverwriteMergeAll" : "DB_OverwriteMerge", text,
                           kCopyAsk);
}

// The identifier tokens after the two specifications, at most 20.
std::string idTokens(CommandProcessor& p) {
  // Each call of nextToken moves the read position on, so this must run after the two
  // specifications are read. The first empty token ends the list; the tokens ID1 and ID2 come back
  // as "ID1 ID2".
  std::string out;
  for (int32_t i = 0; i < kMaxIdTokens; ++i) {
    vstring token(p.arguments.nextToken());
    if (token.isEmpty()) break;
    if (!out.empty()) out += ' ';
    out += std::string(token.view());
  }
  return out;
}

// Gathers the options of the command in the form the link parser takes. QUANT wins over QUANTILE,
// which is looked at only when the first is empty.
LinkOptions copyLinkOptions(const CommandProcessor& p) {
  LinkOptions o;
  o.contract = std::string(p.optionValue("CONTRACT"_option).view());
  o.convert = std::string(p.optionValue("CONVERT"_option).view());
  o.c = std::string(p.optionValue("C"_option).view());
  o.naCategory = p.hasOption("NACAT"_option);
  o.sample = std::string(p.optionValue("SMPL"_option).view());
  o.hasSample = !o.sample.empty();
  o.quantile = std::string(p.optionValue("QUANT"_option).view());
  if (o.quantile.empty()) o.quantile = std::string(p.optionValue("QUANTILE"_option).view());
  return o;
}

// The source observations in the contraction sample (empty: all).
std::vector<uint8_t> contractionMask(const LinkDefinition& definition, workfile* sourcePage) {
  // An empty mask stands for no restriction. It is returned for a match by date, for no sample
  // text and for @ALL in either case of letters.
  const std::string text = asciiUpperCopy(definition.contractionSample);
  if (definition.matchKind == kLinkByDate || text.empty() || text == "@ALL") return {};
  // The sample text belongs to the source page, so that page is made active while it is read.
  ActivePageScope scope(sourcePage);
  sample contraction(sourcePage, -1, nullptr);
  contraction.setFromText(vstring(definition.contractionSample.c_str()), 0, false);
  // An empty mask also comes back on failure, so the caller has to look at the pending error
  // before it takes the mask for "all observations".
  if (threadErrorPending()) return {};
  // The count is held at zero or above, as a negative one would turn into a huge size.
  std::vector<uint8_t> mask(static_cast<size_t>(std::max(sourcePage->obsCount(), 0)), 0);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = contraction.isIncluded(static_cast<int32_t>(i)) ? 1 : 0;
  return mask;
}

// A series of the destination page filled from the source series by the
// definition; null with the error pending. Where the method brought no
// contraction (defined.methodIsConversion), a match merge takes the mean of
// numbers and the one text of alpha series; a contraction word stays.
nobject* convertedSeries(const series& source, LinkDefinition definition, const LinkDefinitionResult& defined,
                         workfile* sourcePage, workfile* destinationPage) {
  // The definition is a parameter by value: the changes made here for one source do not reach the
  // next object of the command.
  definition.sourceSeries = source.name();
  // With no method given by the command, the contraction follows from the source's own conversion
  // code, so two series in one COPY may be contracted differently.
  if (defined.methodFromSource) {
    const int32_t contraction = contractionOfConversion(resolveLinkConversion(0, source.conversionCode()));
    if (contraction < 0) return nullptr;
    definition.contraction = contraction;
  }
  // Remembers what the command asked for. The match kind may be rewritten just below for alpha
  // series, and the later tests need the original request.
  const bool byDate = definition.matchKind == kLinkByDate;
  const bool alpha = source.valueKind() == typecode::kAlpha;
  const auto* alphaSource = alpha ? dynamic_cast<const seriesAlpha*>(&source) : nullptr;
  if (byDate && alpha) {
    // Alpha series go by a match merge on the dates.
    definition.matchKind = kLinkByMatchMerge;
    definition.sourceIds = "@DATE";
    definition.destinationIds = "@DATE";
  }
  // Alpha series are tested as well, because byDate is still true for them although they now go by
  // a match merge on @DATE.
  if (byDate && (!sourcePage->hasDatedStructure() || !destinationPage->hasDatedStructure())) {
    threadErrorSet(kUndatedCopyError);
    return nullptr;
  }
  const LinkResolution resolution = resolveLinkDefinition(definition, destinationPage, sourcePage);
  if (threadErrorPending()) return nullptr;
  if (!resolution.ok) {
    // Both cases are failures to match; the number of plain identifier pairs only decides which
    // error the user sees. With 9 pairs it is the one about too many index series, with 8 or fewer
    // the general one.
    threadErrorSet(resolution.plainPairs > kMaxPlainPairs ? errorcode::kTooManyIndexSeries
                                                          : errorcode::kMatchedMerge);
    return nullptr;
  }
  // A count of observations is a number even when the source is alpha, so in that case the target
  // below is made a numeric series.
  const bool counting = definition.contraction == kContractNobs || definition.contraction == kContractNAs;
  if (defined.methodIsConversion && !defined.methodFromSource && (!byDate || alpha))
    definition.contraction = alpha ? kContractUnique : kContractMean;
  // The mask depends on the match kind as it is now: for an alpha series copied by date that is a
  // match merge, so the contraction sample is applied there and not skipped.
  const std::vector<uint8_t> mask = contractionMask(definition, sourcePage);
  if (threadErrorPending()) return nullptr;
  ActivePageScope scope(destinationPage);
  std::unique_ptr<series> target;
  if (counting || !alpha || alphaSource == nullptr) {
    target = std::make_unique<series>(serieskind::kNumeric);
    if (byDate) target->copyAttributesFrom(source, true);
  } else {
    // Cells are as wide as those of the source, but at least 1.
    target = seriesAlpha::constructSized(std::max(alphaSource->cellWidth(), 1));
  }
  if (threadErrorPending() || !fillLinkTarget(definition, resolution, mask, *target)) {
    // An undated identifier is reported under the same error as the test for dated pages above, so
    // the user sees one message for both.
    if (currentThreadErrorCode() == kUndatedDateIdError) {
      threadErrorClear();
      threadErrorSet(kUndatedCopyError);
    }
    // The fill may fail without naming a reason. An error is set here so that a null result is not
    // mistaken for success.
    if (!threadErrorPending()) threadErrorSet(errorcode::kMatchedMerge);
    return nullptr;
  }
  // The caller owns the series from here on and passes it to storeNamedCopy.
  return target.release();
}

}  // namespace

// Turns the options into the mode number used across the copy routes: 3 protect, 2 merge, 1
// overwrite, 0 none given. The most careful option wins when several are given, so M together with
// O gives 2.
int32_t copyModeOf(const CommandProcessor& p) {
  if (p.hasOption("P"_option) || p.hasOption("PROTECT"_option)) return 3;
  if (p.hasOption("M"_option) || p.hasOption("MERGE"_option)) return 2;
  if (p.hasOption("O"_option) || p.hasOption("OVERWRITE"_option)) return 1;
  return 0;
}

// Starts a command that may meet several clashes. Mode 0 still sets copyAskAll, so a pattern
// without options asks the user, who can then answer for all at once.
void setCopyOverwriteMode(int32_t mode) {
  copyAskAll = true;
  copyOverwriteMode = mode == 1   ? kCopyOverwriteAll
                      : mode == 2 ? kCopyMergeAll
                      : mode == 3 ? kCopyProtect
                                  : kCopyAsk;
}

// Restores the state for a single copy: ask on a clash, with no answer for all.
void resetCopyOverwriteMode() {
  copyAskAll = false;
  copyOverwriteMode = kCopyAsk;
}

// Returns 1 when the name can be used and 0 when not. An empty name is accepted and means an
// untitled copy. Trailing wildcards are cut off to find out whether there were any; X* therefore
// fails with the wildcard error and is not shortened to X.
int32_t checkCopyDestinationName(const vstring& name) {
  std::string text(name.view());
  const size_t before = text.size();
  while (!text.empty() && (text.back() == '*' || text.back() == '?')) text.pop_back();
  const bool removed = text.size() != before;
  const size_t split = text.find("::");
  // Only the part after the first "::" is the object's name; for P::X the tests below look at X.
  std::string part = split == std::string::npos ? text : text.substr(split + 2);
  if (removed || hasWildcardChars(part)) {
    threadErrorSetWithTexts(errorcode::kWildcardsNotAllowed, vstring(), vstring("in Copy destination."));
    return 0;
  }
  if (part.empty()) return 1;
  return isValidObjectName(vstring(part.c_str()), true) == 0 ? 1 : 0;
}

// Takes ownership of the copy. The result is the copy itself under its new name, the existing
// object when that took the values in place, or null when the copy was dropped. Unless the result
// is the copy, its pointer is dead after this call.
nobject* storeNamedCopy(const nobject& source, nobject* copy, const vstring& name) {
  if (copy == nullptr) return nullptr;
  if (threadErrorPending()) return dropCopy(copy);
  if (copy != &source && source.labelRecord() != nullptr) copy->copyLabelsFrom(source.labelRecord());
  if (name.isEmpty()) return copy;
  vstring wanted(name);
  // There is no lookup before the renaming: a clash shows itself as the pending error
  // kAlreadyExists, and the branch below works from that.
  wanted.upperCaseAll();
  (void)copy->rename(wanted, true, true);
  if (currentThreadErrorCode() == errorcode::kAlreadyExists) {
    // Under protect a clash is not an error; the copy goes quietly and the loops carry on with the
    // next object.
    if (copyOverwriteMode == kCopyProtect) {
      threadErrorClear();
      delete copy;
      return nullptr;
    }
    workfile* page = activePage();
    nobject* existing = nullptr;
    {
      ThreadErrorScope kept;  // the lookup runs with no error pending; error 8 comes back
      existing = page != nullptr ? page->findObjectOfType(wanted, 0, false) : nullptr;
      threadErrorClear();
    }
    // The source itself, the workfile's own objects and objects that cannot be changed are not
    // replaced. For these the error kept above is still pending, and the copy is dropped at the
    // end of the method.
    if (existing != nullptr && existing != &source && existing != copy && !existing->isWorkfileOwnObject() &&
        existing->isChangeable()) {
      threadErrorClear();
      // In a program nobody is asked and the answer stays kCopyAsk unless an option set the mode.
      // That answer is neither a skip nor a merge, so the existing object is overwritten.
      int32_t answer = kCopyAsk;
      if (copyOverwriteMode == kCopyOverwriteAll || copyOverwriteMode == kCopyMergeAll)
        answer = copyOverwriteMode;
      else if (!theCommandProcessor().inProgram())
        answer = askOverwrite(wanted);
      // An answer for all is stored, so the next clash of the same command is settled without a
      // dialog.
      if (answer == kCopyOverwriteAll || answer == kCopyMergeAll) copyOverwriteMode = answer;
      const bool inPlace = sameKindInPlace(*existing, *copy);
      const bool merge = answer == kCopyMerge || answer == kCopyMergeAll;
      if (answer == kCopyCancelAll) {
        threadErrorSet(errorcode::kSilentStop);
      } else if (answer == kCopySkip) {
        delete copy;
        return nullptr;
      } else if (inPlace) {
        return takeInPlace(source, *existing, copy, merge);
      } else {
        (void)existing->closeWindow();
        // The old object must give up the name before the copy can have it, hence the second
        // renaming. Here the object is replaced whole, even when the answer was to merge, since
        // values can be merged only in place.
        if (retireObject(*page, *existing)) (void)copy->rename(wanted, true, true);
      }
    }
  }
  // Comparing the names catches a renaming that failed without an error, for instance because the
  // old object was not retired.
  if (threadErrorPending() || !wanted.equalsIgnoreCase(copy->name())) return dropCopy(copy);
  return copy;
}

// Whether a copy named together with the others of its command may take
// the new name (upper-cased here): valid, not given before (`taken` keeps
// those given), and free in the page, neither an object's name nor one a
// placeholder waits for.
bool copyMayTakeName(workfile& page, vstring& target, std::unordered_set<std::string>& taken) {
  // This can leave an error pending, so both callers open a ThreadErrorScope before they come
  // here.
  if (checkCopyDestinationName(target) == 0 || threadErrorPending()) return false;
  target.upperCaseAll();
  // The name goes into `taken` before the page is asked. A false result makes the caller give up
  // naming together, so a leftover entry does no harm.
  if (target.isEmpty() || isValidObjectName(target, true) != 0 || !taken.emplace(target.view()).second)
    return false;
  return !page.isNameTakenInScope(target) && page.findPlaceholder(target.text()) == nullptr && !threadErrorPending();
}

// Whether a COPY of a pattern within the page may name its copies
// together: every source a series, a group or a value map, every new name valid, free,
// waited for by nothing, no source's name and given once, and the page's
// objects the list copies go to. A copy then takes no other copy's name
// and wakes no name waiting, as one at a time. False changes nothing and
// leaves no error.
bool copiesMayBeNamedTogether(workfile& page, const std::vector<nobject*>& list, const vstring& sourcePattern,
                              const vstring& destinationPattern) {
  if (list.size() < 2 || !page.namingList().findsNamesFast()) return false;
  ThreadErrorScope aside;
  std::unordered_set<std::string> sourceNames;
  // The set has to be complete before the first new name is tested, as a new name may equal that
  // of a source later in the list.
  for (const nobject* o : list) sourceNames.emplace(o->name());
  std::unordered_set<std::string> targets;
  for (nobject* o : list) {
    if (o->typeCode() != typecode::kSeries && o->typeCode() != typecode::kGroup &&
        o->typeCode() != typecode::kValueMap)
      return false;
    // The new name is computed just as in the loop of copyWithinPage; the two must stay in step.
    // With A1 and A2, the pattern A* and the destination B* give B1 and B2, which may be named
    // together; a plain destination Z gives Z twice and is refused.
    vstring target(destinationPattern);
    if (!renameByWildcards(vstring(o->name()), target, sourcePattern, destinationPattern, true)) return false;
    if (!copyMayTakeName(page, target, targets)) return false;
    if (target.view() == sourcePattern.view() || sourceNames.contains(std::string(target.view()))) return false;
  }
  return true;
}

// The text by which the copy of a formula series, a group or a sample in
// another page finds its sources there, by name; empty for any other.
vstring textReadInThePage(const nobject& o) {
  if (o.typeCode() == typecode::kSeries) return o.isFormulaBased() ? vstring(o.headerSpecText()) : vstring();
  if (o.typeCode() == typecode::kSample) return vstring(static_cast<const sample&>(o).text(false));
  // What is left must be a group: the caller lists as readers just formula series, samples and
  // objects it has found to be a series_list.
  return vstring(static_cast<const series_list&>(o).toText(false, false));
}

// Whether a word of the text, upper-cased as a new name is, is one of the
// names: every run of letters, digits, underscores and bytes from 128 up
// counts as a word, so that no name the text may look up is missed.
bool mentionsAny(const vstring& text, const std::unordered_set<std::string>& names) {
  // Errs towards true. In "log(gdp)+x1" the words are LOG, GDP and X1, so a new name LOG counts as
  // mentioned although it is a function there. The cost is merely that the copies are named one at
  // a time.
  const std::string_view t = text.view();
  size_t i = 0;
  while (i < t.size()) {
    const auto inWord = [&](size_t k) {
      const auto c = static_cast<unsigned char>(t[k]);
      return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || textchars::isAsciiUpper(static_cast<char>(c)) ||
             textchars::isAsciiLower(static_cast<char>(c));
    };
    if (!inWord(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < t.size() && inWord(end)) ++end;
    vstring word(std::string(t.substr(i, end - i)).c_str());
    word.upperCaseAll();
    if (names.contains(std::string(word.view()))) return true;
    i = end;
  }
  return false;
}

// The same for a COPY of a pattern to another page (the active one): every
// object a series, a group or a sample, and every new name, as the copy
// computes it, free there, waited for by nothing and given once. The copy
// of a formula series, a group or a sample looks up its sources by name in
// the page, where the copies are not listed yet: no word of its text may be
// one of the new names, so that each finds what it finds one at a time.
bool copiesToPageMayBeNamedTogether(workfile& page, const std::vector<nobject*>& objects, size_t memberCount,
                                    const vstring& sourcePattern, const vstring& destinationPattern,
                                    bool wildcards) {
  // A single copy gains nothing from this. The page must also have no local objects and a sorted
  // object list.
  if (objects.size() < 2 || page.localObjects() != nullptr || !page.objects().isSorted()) return false;
  ThreadErrorScope aside;
  std::unordered_set<std::string> targets;
  std::vector<const nobject*> readers;
  for (size_t i = 0; i < objects.size(); ++i) {
    const nobject* o = objects[i];
    const int32_t type = o->typeCode();
    const bool group = type == typecode::kGroup && dynamic_cast<const series_list*>(o) != nullptr;
    if (type != typecode::kSeries && type != typecode::kSample && !group) return false;
    // Samples and groups are readers without exception, series only when they have a formula.
    if (o->isFormulaBased() || type != typecode::kSeries) readers.push_back(o);
    const vstring sourceName(o->name());
    // The copying loop passes over these names too, so they claim no new name here.
    if (wildcards && (sourceName.view() == "C" || sourceName.view() == "RESID")) continue;
    vstring target(sourceName);
    // The first memberCount objects keep their own names; those after them take the destination
    // pattern, as in copyBetweenPages.
    if (i >= memberCount && !destinationPattern.isEmpty()) {
      target = destinationPattern;
      if (wildcards && !renameByWildcards(sourceName, target, sourcePattern, destinationPattern, true)) return false;
    }
    if (!copyMayTakeName(page, target, targets)) return false;
  }
  // The texts can be tested only now, when the set of new names is complete.
  for (const nobject* o : readers)
    if (mentionsAny(textReadInThePage(*o), targets)) return false;
  return true;
}

void copyWithinPage(CommandProcessor& /*p*/, const vstring& sourcePattern, const vstring& destinationPattern,
                    int32_t mode) {
  if (threadErrorPending()) return;
  // The sources are fixed in a list before the first copy is made, so a copy whose name also fits
  // the pattern is not copied in its turn.
  objectList matched(0, false);
  matched.addMatchingObjects(sourcePattern, 0, true, true);
  if (threadErrorPending() || matched.count() == 0) return;
  std::vector<nobject*> list;
  for (int32_t i = 0; i < matched.count(); ++i)
    if (object* o = matched.at(i); o != nullptr && o->isNamedObject())
      list.push_back(static_cast<nobject*>(o));
  // A pattern or an explicit option means that one rule covers several clashes. A plain COPY of
  // one name asks about that one object.
  const bool wildcards = sourcePattern.hasWildcards() || destinationPattern.hasWildcards();
  if (wildcards || mode != 0)
    setCopyOverwriteMode(mode);
  else
    resetCopyOverwriteMode();
  workfile* page = activePage();
  // The series a copied value map labels are linked once, at the end.
  const ValMapRelinkScope relinkOnce;
  std::optional<NamedTogether> together;
  if (wildcards && page != nullptr && copiesMayBeNamedTogether(*page, list, sourcePattern, destinationPattern))
    together.emplace(page->namingList(), std::span<nobject* const>());
  for (nobject* o : list) {
    if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) break;
    vstring target(destinationPattern);
    if (wildcards && !renameByWildcards(vstring(o->name()), target, sourcePattern, destinationPattern, true))
      break;
    if (checkCopyDestinationName(target) == 0) break;
    target.upperCaseAll();
    // A destination equal to the source would be a copy onto itself; the command ends there.
    if (target.view() == sourcePattern.view()) break;
    nobject* copy = o->copy(vstring());
    if (copy == nullptr) {
      if (copyNoErrors) clearThreadErrorUnlessBreak();
      continue;
    }
    // Without a destination name the copy is shown as an untitled object. If no window takes it,
    // nobody owns it and it is deleted here.
    if (target.isEmpty()) {
      if (!objectViewServices().showInNewWindow(*copy)) delete copy;
      continue;
    }
    // The batch has to know the copy before storeNamedCopy renames it.
    if (together) together->take(*copy);
    nobject* stored = storeNamedCopy(*o, copy, target);
    // When something else was stored, the copy has already been deleted. The batch must drop its
    // address, and the pointer may not be followed any more.
    if (together && stored != copy) together->forget(copy);
    if (stored != nullptr) stored->notifyDependents(kUpdateValuesChanged, false);
  }
  together.reset();
  resetCopyOverwriteMode();
}

void copyBetweenPages(CommandProcessor& p, const vstring& sourcePattern, const vstring& destinationPattern,
                      workfile* sourcePage, workfile* destinationPage, int32_t mode) {
  if (threadErrorPending() || sourcePage == nullptr || destinationPage == nullptr) return;
  // The identifier lists and the method, read once through the link parser.
  const std::string ids = idTokens(p);
  const LinkOptions options = copyLinkOptions(p);
  LinkDefinition definition;
  const std::string pageName = sourcePage->hasName() ? std::string(sourcePage->name()) : std::string("PAGE");
  // The series name X just fills the place the link grammar wants; convertedSeries puts in the
  // name of each source. With a page Q and the identifiers ID1 ID2 the text is "Q\X ID1 ID2".
  const std::string linkText = pageName + "\\X" + (ids.empty() ? std::string() : " " + ids);
  const LinkDefinitionResult defined = defineLinkFromText(vstring(linkText.c_str()), options, definition);
  if (!defined.ok) return;

  // The objects to copy: members of groups and samples (G=B, G=D) first.
  (void)setActivePage(sourcePage);
  objectList matched(0, false);
  matched.addMatchingObjects(sourcePattern, 0, true, true);
  if (threadErrorPending() || matched.count() == 0) return;
  // Only the first letter of the option counts. B copies the group or sample and what it holds, D
  // copies what it holds and leaves out the group or sample itself.
  const vstring groupOption(p.letterOptionValue(optionLetter("copy", 'G')));
  const char groupMode = groupOption.isEmpty() ? 0 : textchars::asciiUpper(groupOption.view()[0]);
  std::vector<nobject*> members;
  std::unordered_set<const nobject*> taken;  // the members, asked after by address
  std::vector<nobject*> objects;
  for (int32_t i = 0; i < matched.count(); ++i) {
    object* item = matched.at(i);
    if (item == nullptr || !item->isNamedObject()) continue;
    auto* o = static_cast<nobject*>(item);
    const int32_t type = o->typeCode();
    if ((type == typecode::kGroup || type == typecode::kSample) && (groupMode == 'B' || groupMode == 'D')) {
      objectList inside(0, false);
      if (const auto* group = dynamic_cast<const var_list*>(o)) {
        for (int32_t j = 0; j < group->count(); ++j)
          if (nobject* m = group->memberAt(j)) inside.insert(m, true);
      } else {
        (void)o->addToList(inside, true, false);
      }
      for (int32_t j = 0; j < inside.count(); ++j) {
        object* m = inside.at(j);
        // A series held by two matched groups is taken once; the set refuses the second insertion.
        if (m != nullptr && m->isNamedObject() && static_cast<nobject*>(m)->hasName() &&
            taken.insert(static_cast<nobject*>(m)).second)
          members.push_back(static_cast<nobject*>(m));
      }
      if (groupMode == 'D') continue;
    }
    objects.push_back(o);
  }
  // Marks the border in the joined list. With three members and one group, indexes 0 to 2 keep
  // their names and index 3, the group, takes the destination pattern.
  const size_t memberCount = members.size();
  members.insert(members.end(), objects.begin(), objects.end());

  const bool wildcards = sourcePattern.hasWildcards() || destinationPattern.hasWildcards();
  if (wildcards || mode != 0)
    setCopyOverwriteMode(mode);
  else
    resetCopyOverwriteMode();
  (void)setActivePage(destinationPage);
  const ValMapRelinkScope relinkOnce;
  std::optional<NamedTogether> together;
  if (copiesToPageMayBeNamedTogether(*destinationPage, members, memberCount, sourcePattern, destinationPattern,
                                     wildcards))
    together.emplace(destinationPage->objects(), std::span<nobject* const>());
  for (size_t i = 0; i < members.size(); ++i) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    // Clears what the previous object left behind, so that under NOERR one failure does not end
    // the loop at the next line.
    if (copyNoErrors) clearThreadErrorUnlessBreak();
    if (threadErrorPending()) break;
    nobject* o = members[i];
    const vstring sourceName(o->name());
    // These two are passed over when a pattern is used; named outright, they are copied.
    if (wildcards && (sourceName.view() == "C" || sourceName.view() == "RESID")) continue;
    vstring target(sourceName);
    if (i >= memberCount && !destinationPattern.isEmpty()) {
      target = destinationPattern;
      if (wildcards && !renameByWildcards(sourceName, target, sourcePattern, destinationPattern, true)) break;
    }
    if (checkCopyDestinationName(target) == 0) break;
    target.upperCaseAll();

    nobject* stored = nullptr;
    const int32_t type = o->typeCode();
    if (o->isSeriesLike()) {
      (void)o->hold();
      const auto* source = dynamic_cast<const series*>(o);
      // A series-like object that is no `series` cannot be converted; it gets the matching error
      // and makes no copy.
      nobject* made = source == nullptr ? nullptr
                                        : convertedSeries(*source, definition, defined, sourcePage,
                                                          destinationPage);
      if (source == nullptr && !threadErrorPending()) threadErrorSet(errorcode::kMatchedMerge);
      if (made != nullptr) {
        if (together) together->take(*made);
        stored = storeNamedCopy(*o, made, target);
        if (together && stored != made) together->forget(made);
        // A formula series stays a formula in the destination page.
        if (stored != nullptr && definition.matchKind == kLinkByDate && o->isFormulaBased() &&
            !o->headerSpecText().isEmpty()) {
          (void)stored->makeDependencySpec(o->headerSpecText(), 4, destinationPage, false);
          if (copyNoErrors) clearThreadErrorUnlessBreak();
        }
      }
      (void)o->release();
    } else if (type == typecode::kSample) {
      // The sample is named while still empty and gets its text afterwards, so a copy that is
      // dropped over a clash costs no parsing.
      auto* made = new sample(destinationPage, -1, nullptr);
      if (together) together->take(*made);
      stored = storeNamedCopy(*o, made, target);
      if (together && stored != made) together->forget(made);
      if (stored != nullptr) {
        // A sample text that does not work in the destination page leaves the sample there and
        // does not stop the command: its error is cleared within this scope.
        ThreadErrorScope keep;
        static_cast<sample*>(stored)->setFromText(static_cast<const sample*>(o)->text(false), 0, false);
        threadErrorClear();
      }
    } else if (type == typecode::kGroup && dynamic_cast<const series_list*>(o) != nullptr) {
      // A group travels as text. Its members are looked up by name while the destination page is
      // active, so the new group refers to the objects there. This is why the members are placed
      // before the groups in the list.
      const vstring text(static_cast<const series_list*>(o)->toText(false, false));
      auto* made = new series_list(30);
      if (together) together->take(*made);
      stored = storeNamedCopy(*o, made, target);
      if (together && stored != made) together->forget(made);
      if (stored != nullptr) {
        (void)static_cast<series_list*>(stored)->addSpecList(text, false, true, 0, false, true);
        stored->ensureDependencySpec();
      }
    } else {
      // Other kinds need no conversion. They are not given to the batch, which is not opened when
      // such an object is in the list.
      stored = storeNamedCopy(*o, o->copy(vstring()), target);
    }
    if (stored != nullptr && !threadErrorPending()) stored->notifyDependents(kUpdateValuesChanged, true);
  }
  together.reset();
  if (copyNoErrors) clearThreadErrorUnlessBreak();
  resetCopyOverwriteMode();
}

// Shows the two specifications for editing: field 920 is the source, 921 the destination. Both
// strings are changed only when the user confirms; on false they are as they were.
bool runObCopyDialog(const CommandProcessor& p, std::string& source, std::string& destination) {
  ui::DialogRequest request;
  request.owner = p.contextWindow != nullptr ? p.contextWindow->nativeWindow() : nullptr;
  request.templateName = "OBJ_COPY";
  request.caption = "Object Copy";
  request.values.setText(920, source.substr(0, kDialogFieldLimit));
  request.values.setText(921, destination.substr(0, kDialogFieldLimit));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  // Quoted parts keep their case.
  auto upperOutsideQuotes = [](const std::string& text) {
    return asciiUpperOutsideQuotes(text).substr(0, kDialogFieldLimit);
  };
  source = upperOutsideQuotes(answer.values.text(920));
  destination = upperOutsideQuotes(answer.values.text(921));
  return true;
}

void copyObjects(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const int32_t mode = copyModeOf(p);
  std::string sourceText(p.arguments.nextToken().view());
  std::string destinationText(p.arguments.nextToken().view());
  // The third token is read just to learn whether there is one. The position is then set back, so
  // that idTokens can read the identifiers from the start.
  const int32_t afterTwo = p.arguments.readPosition();
  const bool extraText = !p.arguments.nextToken().isEmpty();
  // The names and the identifiers are all there is.
  if (p.arguments.refuseLoneAt()) return;
  p.arguments.setReadPosition(afterTwo);
  SavedWorkfile saved;
  bool dialogUsed = false;
  if (sourceText.empty()) {
    if (p.inProgram()) {
      if (!ui::canAskUser() || !p.hasOption("PROMPT"_option)) threadErrorSet(errorcode::kIncompleteInBatch);
      return;
    }
    // The dialog opens with the name of the object the command was given from, if it has one.
    if (p.contextObject != nullptr && p.contextObject->hasName()) sourceText = p.contextObject->name();
    if (!runObCopyDialog(p, sourceText, destinationText)) {
      threadErrorSet(errorcode::kSilentStop);
      return;
    }
    dialogUsed = true;
  }
  ObjectLocation source;
  ObjectLocation destination;
  // Runs at most twice. Without a destination the dialog comes up once and the new texts are
  // parsed again; if the destination is still missing then, the command ends.
  while (true) {
    if (!parseObjectLocation(vstring(sourceText.c_str()), vstring(), source)) return;
    // The destination may be left out when the source is in a database or in a page that is not
    // current, as the copy can then keep its name. Within the current page it would fall on its
    // own source.
    const bool missing = (destinationText.empty() || destinationText == "*") && !source.isDatabase &&
                         source.page == source.book->currentPage();
    if (!missing) break;
    if (dialogUsed || p.inProgram()) {
      if (p.inProgram()) threadErrorSet(errorcode::kIncompleteInBatch);
      return;
    }
    if (!runObCopyDialog(p, sourceText, destinationText)) {
      threadErrorSet(errorcode::kSilentStop);
      return;
    }
    dialogUsed = true;
  }
  if (!parseObjectLocation(vstring(destinationText.c_str()), source.name, destination)) return;
  // A copy from database to database is the one route that needs no open workfile.
  if (currentPage() == nullptr && !(source.isDatabase && destination.isDatabase)) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  // Set only after the early returns above, so none of them can leave it on for the next command.
  copyNoErrors = p.hasOption("NOERR"_option);
  const bool pageToPage = !source.isDatabase && !destination.isDatabase && source.page != destination.page;
  // Further words are identifiers for matching observations, which has a meaning only between two
  // pages.
  if (extraText && !pageToPage) {
    threadErrorSet(kCopyExtraArgumentError);
  } else if (source.isDatabase && destination.isDatabase) {
    (void)databaseRoutes().copyBetweenDatabases(source.container, source.name, destination.container,
                                                destination.name, mode, copyNoErrors);
  } else if (destination.isDatabase) {
    (void)setActivePage(source.page);
    (void)databaseRoutes().storeObjects(source.name, destination.container, destination.name, mode,
                                        copyNoErrors);
  } else if (source.isDatabase) {
    (void)setActivePage(destination.page);
    (void)databaseRoutes().fetchIntoPage(source.container, source.name, destination.name, mode);
  } else if (!pageToPage) {
    (void)setActivePage(source.page);
    // An empty destination text is passed on as an empty name, whatever the parsed location holds;
    // copyWithinPage then shows the copy untitled.
    vstring target(destinationText.empty() ? vstring() : destination.name);
    copyWithinPage(p, source.name, target, mode);
  } else {
    copyBetweenPages(p, source.name, destination.name, source.page, destination.page, mode);
  }
  // Reached from each of the routes, also after a failure, so the shared settings do not outlive
  // the command.
  copyNoErrors = false;
  resetCopyOverwriteMode();
}

void registerCopyCommand() { (void)registerCommandHandler("COPY", copyObjects); }

}  // namespace tamrix
