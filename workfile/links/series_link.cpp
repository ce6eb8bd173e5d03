/*
 * Keeps a series on one page supplied with values computed from a series on another page of the
 * same workbook, and can replace it by a plain series. Control centres on refreshValues: it
 * resolves the definition to objects, compares change stamps, rules out a cycle, holds the inputs,
 * computes a new series, releases the inputs, installs the result and tells dependents. The
 * resolution is working state for one such pass and is cleared at its end, while the stamps and
 * the computed series last between passes. Flags stop re-entry, because an input can itself be a
 * link that runs the same code.
 */
#include "workfile/links/series_link.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "data/views/object_tables.h"
#include "objects/button_bar_binding.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/keyword_record.h"
#include "objects/label_record.h"
#include "objects/object_names.h"
#include "output/text/text_object.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/links/link_index_cache.h"
#include "workfile/links/link_values.h"
#include "workfile/pages/page_periods_of_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// Value kinds, numbered differently from the link kinds in linkKind_. valueKind translates a link
// kind to one of these, and resolve translates back when the source is itself a link.
constexpr int32_t kNumericKind = 44;
constexpr int32_t kAlphaKind = 15;
constexpr int32_t kUnknownKind = 199;
constexpr uint16_t kLinkBufferFlags = 2;

// A depth rather than a flag, so that the end of an inner suspension does not lift an outer one.
int32_t suspensionDepth = 0;
int32_t refreshDepth = 0;

// The text of a named field up to its value: "[Units]" of "[Units] m".
std::string_view fieldName(std::string_view field) {
  // A field without a closing bracket is its own name, so two such fields match only when their
  // whole texts are equal.
  const size_t close = field.find(']');
  return close == std::string_view::npos ? field : field.substr(0, close + 1);
}

// The source's labels that the object lacks: description, display name,
// remarks when it has none, and each named field it does not have.
void copyMissingLabels(nobject& to, const nobject& from) {
  const LabelRecord* source = from.labelRecord();
  if (source == nullptr) return;
  LabelRecord* target = to.labelRecord(true);
  if (target == nullptr) return;
  if (target->description.isEmpty()) target->description.assign(source->description);
  if (target->displayName.isEmpty()) target->displayName.assign(source->displayName);
  if (target->remarks.count() == 0)
    for (int32_t i = 0; i < source->remarks.count(); ++i)
      LabelRecord::appendLine(target->remarks, *source->remarks.at(i));
  for (int32_t i = 0; i < source->fields.count(); ++i) {
    // Fields are matched by name, not by value: an object with "[Units] m" keeps it when the
    // source has "[Units] km". The inner loop reads the target's count afresh, so a name that
    // occurs twice in the source is added once.
    const std::string_view name = fieldName(source->fields.at(i)->view());
    bool present = false;
    for (int32_t j = 0; j < target->fields.count() && !present; ++j)
      present = fieldName(target->fields.at(j)->view()) == name;
    if (!present) LabelRecord::appendLine(target->fields, *source->fields.at(i));
  }
}

// The later of two stamps.
ChangeStamp later(const ChangeStamp& a, const ChangeStamp& b) { return a < b ? b : a; }

}  // namespace

LinkUpdateSuspension::LinkUpdateSuspension() { ++suspensionDepth; }
LinkUpdateSuspension::~LinkUpdateSuspension() { --suspensionDepth; }
bool LinkUpdateSuspension::active() { return suspensionDepth > 0; }

int32_t linkRefreshDepth() { return refreshDepth; }

LinkOptions linkOptionsFrom(std::span<const vstring> options) {
  LinkOptions out;
  for (const vstring& option : options) {
    const std::string text(option.view());
    if (text.empty()) continue;
    // The split is at the first equals sign, so "SMPL=1 10 IF X=2" keeps "1 10 IF X=2" as its
    // value. Without an equals sign the whole text is the name and the value is empty.
    const size_t eq = text.find('=');
    std::string name = trimmedText(text.substr(0, eq), BlankSet::kCSpace);
    for (char& ch : name) ch = textchars::asciiUpper(ch);
    const std::string value =
        eq == std::string::npos ? std::string() : trimmedText(text.substr(eq + 1), BlankSet::kCSpace);
    // The first nonempty value wins: "C=SUM" followed by "C=MEAN" leaves SUM, while an empty "C="
    // leaves the place open for a later one.
    if (name == "CONTRACT" && out.contract.empty()) out.contract = value;
    if (name == "CONVERT" && out.convert.empty()) out.convert = value;
    if (name == "C" && out.c.empty()) out.c = value;
    if (name == "NACAT") out.naCategory = true;
    // Unlike the options above, the first SMPL wins even when its value is empty, because
    // hasSample records that it was given.
    if (name == "SMPL" && !out.hasSample) {
      out.hasSample = true;
      out.sample = value;
    }
    if ((name == "QUANT" || name == "QUANTILE") && out.quantile.empty()) out.quantile = value;
  }
  return out;
}

// The page that is active at construction becomes the link's own. It can be null, which is why
// lookups go through pageForLookups, where the active page of the moment stands in.
seriesLink::seriesLink() : seriesAlpha(serieskind::kLink), destination_(activePage()) {
  setFlags(kLinkBufferFlags);
}

seriesLink::~seriesLink() {
  releaseInputs();
  // The values go with the link; the page may be closing, so nothing is
  // asked of it.
  materialized_.reset();
}

seriesLink* seriesLink::constructNamed(const vstring& name) {
  if (threadErrorPending()) return nullptr;
  auto* made = new seriesLink();
  if (threadErrorPending() || !made->rename(name, true, true)) {
    delete made;
    return nullptr;
  }
  return made;
}

int32_t seriesLink::typeCode() const { return typecode::kLink; }

int32_t seriesLink::valueKind() const {
  // Values in hand decide before linkKind_ does, since resolve can already have changed linkKind_
  // while the earlier values are still installed.
  if (materialized_ != nullptr) return materialized_->valueKind();
  switch (linkKind_) {
    case kNumericLinkKind: return kNumericKind;
    case kAlphaLinkKind: return kAlphaKind;
    default: return kUnknownKind;
  }
}

bool seriesLink::isNAAt(int32_t i) const {
  // The element buffer may be the page's scratch series when there are no values, so NA is
  // answered here without looking at it.
  if (materialized_ == nullptr) return true;
  return materialized_->isNAAt(i);
}

void seriesLink::describeForList(ObjectListLine& line) const {
  seriesAlpha::describeForList(line);
  // Overwrites what the base class filled in, so it has to follow that call. The list line carries
  // the link kind instead of typeCode(), which keeps numeric, alpha and unresolved links apart.
  line.typeCode = linkKind_;
}

bool seriesLink::linkUpdatesSuspended() const {
  if (LinkUpdateSuspension::active()) return true;
  const workfile* page = pageForLookups();
  return page != nullptr && page->isBeingRead();
}

workfile* seriesLink::pageForLookups() const { return destination_ != nullptr ? destination_ : activePage(); }

int32_t seriesLink::hold() {
  // The count goes up before the refresh, because refreshValues computes only for a link with at
  // least one holder.
  addHolder();
  (void)refreshValues();
  return holdCount();
}

bool seriesLink::release() {
  // With the count lowered first, the refresh after the last release finds no holder and drops the
  // values. A result of true means the object has deleted itself, so the caller must not use it
  // again.
  dropHolder();
  (void)refreshValues();
  if (holdCount() > 0 || !isOwnedByHolders()) return false;
  setFlags(0);
  delete this;
  return true;
}

int32_t seriesLink::refreshFromDependency() {
  // The temporary holder lets refreshValues compute for a link nobody holds. The count is lowered
  // directly instead of through release(), whose refresh would drop the values just computed.
  addHolder();
  const int32_t changed = refreshValues();
  dropHolder();
  return changed;
}

// Forgets the source and key pointers, which the next resolve finds again by name, and keeps only
// the destination page. It must not run between holdInputs and releaseInputs: the release walks
// the list built from resolution_ and would find nothing to let go.
void seriesLink::clearWorkingState() {
  const workfile* destination = resolution_.destinationPage;
  resolution_ = LinkResolution{};
  resolution_.destinationPage = const_cast<workfile*>(destination);
}

// Brings the values in line with the holder count and the inputs. Without an active page, during a
// suspension or when called from within its own refresh, it changes nothing and returns 0. The
// guard matters because holding inputs and telling dependents can both lead back to this link.
int32_t seriesLink::refreshValues() {
  if (activePage() == nullptr || linkUpdatesSuspended() || refreshGuard_) return 0;
  refreshGuard_ = true;
  const bool hadValues = materialized_ != nullptr;
  bool installed = false;
  // The holder count is tested first, so a link without holders is not resolved and goes straight
  // to dropping its values.
  if (holdCount() > 0 && resolve()) {
    // isUpToDate stands on the left so that it runs even without values: it also brings the stored
    // stamps and newest_ forward.
    if (isUpToDate() && hadValues) {
      clearWorkingState();
      refreshGuard_ = false;
      return 0;
    }
    // The cycle test comes before the inputs are held, since holding a link input makes it refresh
    // and hold its own inputs in turn.
    if (dependsOnItself()) {
      dropValues();
    } else {
      // The order counts: holding makes a source link compute its values, and that computation
      // touches the link. Stamps taken before the hold would miss this and make the input look
      // changed at the next check. The inputs stay held until materialize has read them.
      holdInputs();
      recordInputStamps();
      std::unique_ptr<series> values = materialize();
      releaseInputs();
      if (values != nullptr) {
        installValues(std::move(values));
        installed = true;
      } else {
        dropValues();
      }
    }
  } else {
    // The failure text belongs to an attempted computation. With no holder or no resolved source
    // none was attempted, so an old message is not carried on.
    lastFailure_.clear();
    dropValues();
  }
  int32_t changed = 0;
  // Dependents hear of new values and of values lost, but not of a link that had none and still
  // has none.
  if (installed || (hadValues && materialized_ == nullptr)) {
    ThreadErrorScope aside;
    notifyDependents(kUpdateValuesChanged, true);
    changed = 1;
  }
  clearWorkingState();
  refreshGuard_ = false;
  return changed;
}

// Forces a new computation whatever the stamps say. The values are dropped before the refresh, so
// refreshValues sees none on entry and tells dependents only when it installs new ones.
void seriesLink::invalidate() {
  ++refreshDepth;
  dropValues();
  valid_ = false;
  // An unresolved link is given a temporary holder, so it is resolved again even when nobody holds
  // it. Any other link computes here only if it already has a holder.
  if (linkKind_ == kUnresolvedLinkKind) {
    // Holding and releasing refreshes, and may delete a link owned by its
    // holders: nothing of the link is used afterwards.
    (void)hold();
    (void)release();
  } else {
    (void)refreshValues();
  }
  // The depth is a variable of the file and not a member, so it can still be lowered when the
  // release above has deleted the link.
  --refreshDepth;
}

// Fills resolution_ from the definition and settles linkKind_. Callers that are done with the
// result call clearWorkingState afterwards.
bool seriesLink::resolve() {
  if (threadErrorPending()) return false;
  // Reached when a chain of links comes back to this one. Answering true only ends the recursion;
  // dependsOnItself is what detects the cycle.
  if (resolving_) return true;
  resolving_ = true;
  const int32_t previousKind = linkKind_;
  const bool suspended = linkUpdatesSuspended();
  // Starting from unresolved means that a source that is not found leaves the link unresolved.
  // During a suspension the kind stays as it was.
  if (!suspended) linkKind_ = kUnresolvedLinkKind;
  workfile* destination = pageForLookups();
  resolution_ = resolveLinkDefinition(definition_, destination);
  if (auto* sourceLink = dynamic_cast<seriesLink*>(resolution_.source)) {
    // A chain: the source link answers for itself, then tells its kind.
    const bool sourceOk = sourceLink->resolve();
    // Asked after the source link has resolved, because without values its valueKind depends on
    // the kind it has just found. For example, a source link of kind 208 answers 15, and this link
    // becomes 208 as well.
    const int32_t kind = sourceLink->valueKind();
    resolution_.linkKind = kind == kAlphaKind     ? kAlphaLinkKind
                           : kind == kNumericKind ? kNumericLinkKind
                                                  : kUnresolvedLinkKind;
    // A link in a chain can be computed only if its source link can, even when its own names were
    // all found.
    resolution_.ok = resolution_.ok && sourceOk;
  }
  // The kind follows the source as soon as one is found, even if the resolution as a whole is not
  // ok.
  if (!suspended && resolution_.source != nullptr) linkKind_ = resolution_.linkKind;
  // The comparison is with the kind on entry, not with the temporary unresolved state, so
  // resolving again to the same kind does not touch the page.
  if (linkKind_ != previousKind && !suspended) {
    if (workfile* page = activePage()) {
      page->touch();
      page->setListWindowRefresh(true);
    }
  }
  resolving_ = false;
  return resolution_.ok;
}

bool seriesLink::resolveSource(nobject*& source, workfile*& page, bool requireSimplePage) {
  // Both results are cleared first and set together at the end, so a caller that gets false sees
  // two nulls.
  source = nullptr;
  page = nullptr;
  const workfile* destination = pageForLookups();
  workbook* book = destination != nullptr ? destination->workbookOf() : nullptr;
  if (book == nullptr) return false;
  workfile* found = book->findPageByName(vstring(definition_.sourcePage.c_str()));
  if (found == nullptr) return false;
  nobject* s = found->findObjectOfType(vstring(definition_.sourceSeries.c_str()), 0, false);
  // A name that is not found is an ordinary outcome here, so no error is left behind. Whatever
  // error is pending at this point is dropped.
  threadErrorClear();
  if (s == nullptr || !s->isSeriesLike()) return false;
  if (requireSimplePage) {
    // Pages of frequency 39 and pages indexed by several identifiers show
    // no simple source.
    constexpr int32_t kFrequency39 = 39;
    const WFIrregular* ids = found->structure().isIndexed() ? found->structure().irregular() : nullptr;
    if (WorkfilePagePeriods(*found).frequencyCode() == kFrequency39 || (ids != nullptr && ids->idCount() > 1))
      return false;
  }
  source = s;
  page = found;
  return true;
}

// The positions in this list are the indexes of inputStamps_, so the order must stay fixed and
// null inputs keep their place. With two plain pairs and three source keys the list is source, s0,
// d0, s1, d1, s2: six entries.
std::vector<nobject*> seriesLink::inputs() const {
  std::vector<nobject*> list;
  list.push_back(resolution_.source);
  if (definition_.matchKind != kLinkByDate) {
    for (int32_t j = 0; j < resolution_.plainPairs; ++j) {
      list.push_back(resolution_.sourceKeys[static_cast<size_t>(j)]);
      list.push_back(resolution_.destinationKeys[static_cast<size_t>(j)]);
    }
    // A key count above plainPairs means a date series without a counterpart on the other page; it
    // sits directly after the paired keys, at index plainPairs.
    if (resolution_.sourceKeyCount > resolution_.plainPairs)
      list.push_back(resolution_.sourceKeys[static_cast<size_t>(resolution_.plainPairs)]);
    if (resolution_.destinationKeyCount > resolution_.plainPairs)
      list.push_back(resolution_.destinationKeys[static_cast<size_t>(resolution_.plainPairs)]);
  }
  return list;
}

// Needs a filled resolution_. The pass goes through all pages and inputs instead of stopping at
// the first change, so that the stored stamps catch up in one go. It can only clear valid_;
// installValues is what sets it.
bool seriesLink::isUpToDate() {
  // busy_ is shared with holdInputs and releaseInputs. A nested call, as in a cycle of links, gets
  // false and the recursion ends.
  if (busy_) return false;
  busy_ = true;
  for (const workfile* page : {resolution_.sourcePage, resolution_.destinationPage}) {
    if (page == nullptr) {
      valid_ = false;
      continue;
    }
    const ChangeStamp& structure = page->structure().stamp();
    // With newest_ at 10, a structure stamped 12 makes the values stale and raises newest_ to 12.
    // The next call finds no difference here, but valid_ stays false until values are installed.
    if (newest_ < structure) {
      valid_ = false;
      newest_ = structure;
    }
  }
  const std::vector<nobject*> list = inputs();
  for (size_t k = 0; k < list.size() && k < inputStamps_.size(); ++k) {
    nobject* input = list[k];
    if (input == nullptr) {
      valid_ = false;
      continue;
    }
    ChangeStamp stamp = input->stamp();
    // A link input may be stale because of something further up its own chain, so it is resolved
    // and checked recursively. resolve comes first because isUpToDate reads the resolution.
    if (auto* link = dynamic_cast<seriesLink*>(input)) {
      if (!link->resolve() || !link->isUpToDate()) valid_ = false;
      stamp = later(stamp, link->newestStamp());
    }
    if (newest_ < stamp) newest_ = stamp;
    // Any difference counts, not only a later stamp: another object found under the same name may
    // well carry an older one.
    if (stamp != inputStamps_[k]) {
      valid_ = false;
      inputStamps_[k] = stamp;
    }
  }
  busy_ = false;
  return valid_;
}

void seriesLink::recordInputStamps() {
  const std::vector<nobject*> list = inputs();
  for (size_t k = 0; k < list.size() && k < inputStamps_.size(); ++k)
    if (list[k] != nullptr) inputStamps_[k] = list[k]->stamp();
}

bool seriesLink::dependsOnItself() const {
  // Follow the definitions of the links among the inputs, by name, page by page.
  std::set<const seriesLink*> seen;
  // Works through a stack of links still to be followed and resolves each definition into a local
  // result, so the state and kind of the links it visits stay untouched. The set of links seen
  // ends loops that do not include this link: with A reading B, B reading C and C reading B, the
  // answer is false for A and true for B.
  std::vector<const seriesLink*> pending{this};
  while (!pending.empty()) {
    const seriesLink* link = pending.back();
    pending.pop_back();
    const LinkResolution r = resolveLinkDefinition(link->definition_, link->pageForLookups());
    std::vector<const nobject*> next{r.source};
    for (int32_t j = 0; j < r.sourceKeyCount; ++j) next.push_back(r.sourceKeys[static_cast<size_t>(j)]);
    for (int32_t j = 0; j < r.destinationKeyCount; ++j)
      next.push_back(r.destinationKeys[static_cast<size_t>(j)]);
    for (const nobject* o : next) {
      const auto* l = dynamic_cast<const seriesLink*>(o);
      if (l == nullptr) continue;
      if (l == this) return true;
      if (seen.insert(l).second) pending.push_back(l);
    }
  }
  return false;
}

// For an input that is a link, hold() also computes its values, which the merge needs. An object
// listed twice is held twice and later released twice, so the counts balance.
void seriesLink::holdInputs() {
  if (busy_ || inputsHeld_) return;
  busy_ = true;
  for (nobject* input : inputs())
    if (input != nullptr) (void)input->hold();
  inputsHeld_ = true;
  busy_ = false;
}

// Does nothing unless holdInputs ran, and expects resolution_ to be as it was then, since the list
// is built again from it.
void seriesLink::releaseInputs() {
  if (busy_ || !inputsHeld_) return;
  busy_ = true;
  for (nobject* input : inputs())
    if (input != nullptr) (void)input->release();
  inputsHeld_ = false;
  busy_ = false;
}

// The message is formatted before the error is cleared, as it is taken from the pending error. It
// stays in lastFailure_ for the description until a later computation succeeds or a refresh finds
// nothing to compute.
void seriesLink::reportFailure() {
  lastFailure_ = std::string(formatThreadErrorMessage(false).view());
  threadErrorClear();
  const vstring text(lastFailure_.c_str());
  if (displayUpdatesWanted()) ui::setStatusText(text.view());
  if (ProgramRun* run = activeProgramRun()) run->logMessage(text);
}

std::vector<uint8_t> seriesLink::contractionSampleMask(bool& failed) const {
  failed = false;
  std::string text = trimmedText(definition_.contractionSample, BlankSet::kCSpace);
  for (char& ch : text) ch = textchars::asciiUpper(ch);
  workfile* source = resolution_.sourcePage;
  // An empty mask stands for all source observations. Date links ignore the contraction sample.
  // The upper-case copy serves only the @ALL test; the sample is read from the text as it was
  // written.
  if (definition_.matchKind == kLinkByDate || text.empty() || text == "@ALL" || source == nullptr) return {};
  // The sample text is read in the source page.
  ActivePageScope scope(source);
  sample contraction(source, -1, nullptr);
  contraction.setFromText(vstring(definition_.contractionSample.c_str()), 0, false);
  if (threadErrorPending()) {
    failed = true;
    return {};
  }
  std::vector<uint8_t> mask(static_cast<size_t>(std::max(source->obsCount(), 0)), 0);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = contraction.isIncluded(static_cast<int32_t>(i)) ? 1 : 0;
  return mask;
}

void seriesLink::cachedKeyOrders(std::shared_ptr<MultiKeySort>& source,
                                 std::shared_ptr<MultiKeySort>& destination) const {
  // Both orders are emptied first, so every early return means "no orders", which the merge
  // accepts.
  source.reset();
  destination.reset();
  const LinkResolution& r = resolution_;
  // Only plain keys with the page's own dates (no date series) have orders
  // the cache keeps.
  if (definition_.matchKind == kLinkByDate || r.plainPairs == 0 || r.sourceKeyCount != r.plainPairs ||
      r.destinationKeyCount != r.plainPairs || r.sourcePage == nullptr || r.destinationPage == nullptr)
    return;
  workbook* book = r.destinationPage->workbookOf();
  // One workbook's cache supplies both orders, so the two pages must belong to the same workbook.
  if (book == nullptr || book != r.sourcePage->workbookOf()) return;
  const auto count = static_cast<size_t>(r.plainPairs);
  source = book->linkIndexes().orderFor(r.sourcePage, std::span<nobject* const>(r.sourceKeys.data(), count),
                                        r.sourceDates, false);
  // A sort that fails is not a failure of the link: the error is dropped and the merge goes on
  // without that order.
  if (threadErrorPending()) threadErrorClear();
  destination = book->linkIndexes().orderFor(r.destinationPage,
                                             std::span<nobject* const>(r.destinationKeys.data(), count),
                                             r.destinationDates, false);
  if (threadErrorPending()) threadErrorClear();
}

// Expects resolution_ to be filled and the inputs to be held. Failure is judged by the pending
// error, which reportFailure turns into text, so the caller just sees null.
std::unique_ptr<series> seriesLink::materialize() {
  if (threadErrorPending() || !resolution_.ok) return nullptr;
  workfile* destination = resolution_.destinationPage;
  const auto* source = dynamic_cast<const series*>(resolution_.source);
  if (destination == nullptr || source == nullptr) return nullptr;
  bool sampleFailed = false;
  const std::vector<uint8_t> mask = contractionSampleMask(sampleFailed);
  std::unique_ptr<series> target;
  if (!sampleFailed) {
    ActivePageScope scope(destination);
    // Counts are numbers whatever they count, so an alpha source contracted by kContractNobs still
    // gets a numeric target. For date links the contraction setting plays no part here.
    const bool counting = definition_.matchKind != kLinkByDate && (definition_.contraction == kContractNobs ||
                                                                   definition_.contraction == kContractNAs);
    // The cast alone would not tell text from numbers: a link is a seriesAlpha by inheritance even
    // when its values are numeric, so the value kind is tested too. A cell width of 0 is raised to
    // 1 for the new series.
    const auto* alphaSource = dynamic_cast<const seriesAlpha*>(source);
    if (counting || source->valueKind() != kAlphaKind || alphaSource == nullptr)
      target = std::make_unique<series>(serieskind::kNumeric);
    else
      target = seriesAlpha::constructSized(std::max(alphaSource->cellWidth(), 1));
    // The match index cache of the workbook orders both pages by their keys;
    // the orders are kept here while the merge uses them.
    std::shared_ptr<MultiKeySort> sourceOrder;
    std::shared_ptr<MultiKeySort> destinationOrder;
    if (!threadErrorPending()) cachedKeyOrders(sourceOrder, destinationOrder);
    const auto entries = [](const std::shared_ptr<MultiKeySort>& o) {
      return o != nullptr ? std::span<const int32_t>(o->order().data, static_cast<size_t>(o->entryCount()))
                          : std::span<const int32_t>{};
    };
    if (!threadErrorPending())
      (void)fillLinkTarget(definition_, resolution_, mask, *target,
                           LinkKeyOrders{entries(sourceOrder), entries(destinationOrder)});
  }
  if (threadErrorPending()) {
    target.reset();
    reportFailure();
    return nullptr;
  }
  lastFailure_.clear();
  // Done once, after the first success. Labels already present are kept, and later label changes
  // in the source are not copied. For a date link the conversion methods left open are written
  // into the definition, so later changes to the source's own conversion settings no longer reach
  // them.
  if (firstPending_) {
    firstPending_ = false;
    copyMissingLabels(*this, *source);
    if (definition_.matchKind == kLinkByDate)
      definition_.conversionCode =
          resolveLinkConversion(definition_.conversionCode, source->conversionCode());
  }
  recordSourceHistory();
  return target;
}

// For numeric values the link's element buffer is that of the materialized series, so numeric code
// reads it directly. That buffer lasts only as long as the series does, hence the link must be
// pointed elsewhere whenever the series goes. For alpha values the elements come from the page's
// scratch series.
void seriesLink::installValues(std::unique_ptr<series> values) {
  materialized_ = std::move(values);
  if (materialized_ != nullptr && materialized_->valueKind() == kNumericKind) {
    useSharedElements(materialized_->elements(), materialized_->elementCount());
  } else {
    workfile* page = resolution_.destinationPage != nullptr ? resolution_.destinationPage : destination_;
    auto* scratch = page != nullptr ? dynamic_cast<series*>(page->scratchSeries(true)) : nullptr;
    useSharedElements(scratch != nullptr ? scratch->elements() : nullptr,
                      scratch != nullptr ? scratch->elementCount() : 0);
  }
  valid_ = materialized_ != nullptr;
}

void seriesLink::dropValues() {
  // Without values the link already points away from any materialized series, so there is nothing
  // to undo.
  if (materialized_ == nullptr) return;
  materialized_.reset();
  workfile* page = destination_ != nullptr ? destination_ : activePage();
  auto* scratch = page != nullptr ? dynamic_cast<series*>(page->scratchSeries(true)) : nullptr;
  useSharedElements(scratch != nullptr ? scratch->elements() : nullptr,
                    scratch != nullptr ? scratch->elementCount() : 0);
  valid_ = false;
}

void seriesLink::moveToPage(workfile& page) {
  dropValues();
  destination_ = &page;
  resolution_ = LinkResolution{};
  inputStamps_ = {};
  valid_ = false;
  clearColumnCache();
  // Needed even after dropValues, which returns early when there were no values and would leave
  // the link pointing at the former page's scratch series.
  auto* scratch = dynamic_cast<series*>(page.scratchSeries(true));
  useSharedElements(scratch != nullptr ? scratch->elements() : nullptr,
                    scratch != nullptr ? scratch->elementCount() : 0);
  const int32_t n = page.obsCount();
  setShapeWords(n, 1, n);
}

void seriesLink::recordSourceHistory() {
  // The history is replaced, not extended, so repeated computations leave one line. For page
  // Quarterly and series GDP it reads "Page Link: quarterly\gdp".
  clearHistory();
  const std::string line =
      "Page Link: " + asciiLowerCopy(definition_.sourcePage + "\\" + definition_.sourceSeries);
  appendHistoryText(vstring(line.c_str()), false);
  touch();
}

std::vector<std::string> seriesLink::describeLines() {
  (void)resolve();
  // Copied because clearWorkingState empties the member before the description is built.
  const LinkResolution r = resolution_;
  const bool circular = r.source != nullptr && dependsOnItself();
  clearWorkingState();
  return describeLink(definition_, r, circular, lastFailure_);
}

viewObject* seriesLink::describe() {
  const std::vector<std::string> lines = describeLines();
  TextObject* text = TextObject::constructWithCapacity(256);
  if (text == nullptr) return nullptr;
  for (const std::string& line : lines) text->appendLine(line);
  return text;
}

std::string seriesLink::linkTextAt(int32_t obs) const {
  const auto* alpha = dynamic_cast<const seriesAlpha*>(materialized_.get());
  if (alpha == nullptr || obs < 0 || obs >= alpha->cellCount()) return {};
  return std::string(alpha->textAt(obs));
}

const char* seriesLink::cellBuffer() const {
  const auto* alpha = dynamic_cast<const seriesAlpha*>(materialized_.get());
  return alpha != nullptr ? alpha->cellBuffer() : seriesAlpha::cellBuffer();
}

int32_t seriesLink::cellWidth() const {
  const auto* alpha = dynamic_cast<const seriesAlpha*>(materialized_.get());
  return alpha != nullptr ? alpha->cellWidth() : 0;
}

vstring& seriesLink::identifierLabel(int32_t obs) const {
  if (materialized_ != nullptr) return materialized_->identifierLabel(obs);
  return seriesAlpha::identifierLabel(obs);
}

// The constructor ties the copy to the active page, and its values are computed when it is first
// held. Since firstPending_ is copied too, a copy of a link that has already been computed does
// not take the source's labels again.
nobject* seriesLink::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto* made = new seriesLink();
  made->definition_ = definition_;
  made->linkKind_ = linkKind_;
  made->firstPending_ = firstPending_;
  made->copyAttributesFrom(*this, false);
  if (threadErrorPending()) {
    delete made;
    return nullptr;
  }
  return placeNewObject(made, name, false, false, vstring(), this, false);
}

nobject* seriesLink::unlink(bool keepNothing) {
  if (threadErrorPending()) return nullptr;
  workfile* page = pageForLookups();
  // The name and the window state are saved now, because the link is deleted before its
  // replacement needs them.
  const vstring name(this->name());
  const bool hadWindow = window() != nullptr;
  // Holding makes sure there are values to copy. On success this holder goes with the link; only
  // the error path releases it.
  if (!keepNothing) (void)hold();
  (void)closeWindow();
  // Deletes through the page when it knows the object by name, otherwise directly. Either way the
  // link is gone, so only local variables may be used after the call.
  const auto dropLink = [&] {
    if (page != nullptr && !name.isEmpty() && page->deleteObjectByName(name, 0, false)) return;
    threadErrorClear();
    delete this;
  };
  if (keepNothing) {
    dropLink();
    return nullptr;
  }
  std::unique_ptr<series> fixed;
  {
    ActivePageScope scope(page);
    const int32_t n = page != nullptr ? page->obsCount() : 0;
    if (valueKind() == kAlphaKind) {
      auto alpha = seriesAlpha::constructSized(1);
      for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
        const std::string text = linkTextAt(i);
        (void)alpha->setTextFromString(i, vstring(text.c_str()));
      }
      fixed = std::move(alpha);
    } else {
      fixed = std::make_unique<series>(serieskind::kNumeric);
      // A link that could not be computed has no values here and becomes a series of NA.
      const double* values = materialized_ != nullptr ? materialized_->elements() : nullptr;
      for (int32_t i = 0; i < n && i < fixed->obsCount(); ++i)
        fixed->elements()[i] = values != nullptr ? values[i] : NA;
    }
    copyMissingLabels(*fixed, *this);
    fixed->clearHistory();
    const std::string line = asciiLowerCopy(definition_.sourcePage + "\\" + definition_.sourceSeries);
    fixed->appendHistoryText(vstring(line.c_str()), false);
  }
  if (threadErrorPending()) {
    (void)release();
    return nullptr;
  }
  // The link goes before the new series is named, because it still occupies that name.
  dropLink();
  ActivePageScope scope(page);
  series* made = fixed.release();
  if (!made->rename(name, false, true)) {
    delete made;
    return nullptr;
  }
  if (hadWindow) (void)made->createWindow();
  return made;
}

nobject* seriesLink::confirmUnlink() {
  // An undetermined kind is announced as Series, which matches the numeric branch that unlink
  // takes for it.
  const std::string what = valueKind() == kAlphaKind ? "Alpha" : "Series";
  const std::string question = "Unlinking will convert this object into " + what +
                               " with its values fixed at their current levels.\n\nContinue?";
  if (ui::messageBox("MSG_QUESTION_YN", question) == ui::kAnswerNo) return nullptr;
  return unlink(false);
}

int32_t seriesLink::defineFromCommand(const vstring& arguments, const LinkOptions& options) {
  if (threadErrorPending()) return 0;
  const LinkDefinitionResult result = defineLinkFromText(arguments, options, definition_);
  if (!result.ok) return 0;
  touch();
  workfile* page = pageForLookups();
  if (page != nullptr) page->setModified(true);
  // The stamps describe inputs of the earlier definition, so values computed from it must not be
  // taken as current.
  dropValues();
  if (result.methodFromSource) {
    // The method comes from the source series' own conversion settings, or
    // from the global default when the source is not found.
    int16_t code = 0;
    if (resolve() && resolution_.source != nullptr) {
      const auto* source = dynamic_cast<const series*>(resolution_.source);
      code =
          resolveLinkConversion(definition_.conversionCode, source != nullptr ? source->conversionCode() : 0);
    } else {
      // Only the low four bits of the global setting are used, so a setting of 0x23 would give 3.
      code = static_cast<int16_t>(globalSettings().frequencyConversion & 0x0F);
    }
    clearWorkingState();
    const int32_t contraction = contractionOfConversion(code);
    if (contraction < 0) return 0;
    definition_.contraction = contraction;
    touch();
    if (page != nullptr) page->setModified(true);
  }
  // Hold and release once: the values are computed and dependents told.
  addHolder();
  (void)refreshValues();
  dropHolder();
  (void)refreshValues();
  return 1;
}

// Built at the first call and shared by all links. The word table is static because init gets a
// bare pointer to it, and it must not grow after that call.
ButtonBarBinding* seriesLink::barDescriptor() const {
  // The series' words with LINKTO in front.
  static ButtonBarBinding* binding = [] {
    static std::vector<KeywordRecord> words{{"LINKTO", linkcode::kLinkTo}};
    const ButtonBarBinding* seriesBinding = classBarBinding(typecode::kSeries);
    const KeywordRecord* r = seriesBinding != nullptr ? seriesBinding->viewWords() : nullptr;
    // The series' table ends at a record with a null text, which is not copied; the new table gets
    // its own end record.
    for (; r != nullptr && r->text != nullptr; ++r) words.push_back(*r);
    words.push_back(kClassTableEnd);
    auto* made = new ButtonBarBinding();
    made->init(words.data(), nullptr, seriesBinding != nullptr ? seriesBinding->resourceNumber() : 0,
               seriesBinding != nullptr ? seriesBinding->name() : std::string(),
               seriesBinding != nullptr ? seriesBinding->data1() : nullptr,
               seriesBinding != nullptr ? seriesBinding->data2() : nullptr,
               seriesBinding != nullptr ? seriesBinding->secondNumber() : 0);
    return made;
  }();
  return binding;
}

viewObject* seriesLink::runView(int32_t code, int32_t flags) {
  if (code < 0) code = lastViewCode();
  switch (code) {
    // The link may have deleted itself by now, so nothing of it is used after this call.
    case linkcode::kUnlink: (void)confirmUnlink(); return nullptr;
    case linkcode::kNoView: return nullptr;
    case linkcode::kProperties: return series::runView(code, flags);
    default: break;
  }
  // Unlinking and the properties come before this test because they must work for a link that
  // cannot be computed; the remaining views need values.
  if (materialized_ == nullptr) return describe();
  // The spreadsheet shows the computed values, text or numbers as the
  // source holds them.
  if (code == 0) return new SeriesSpreadSheet(*this, *materialized_);
  return valueKind() == kNumericKind ? series::runView(code, flags) : seriesAlpha::runView(code, flags);
}

viewObject* seriesLink::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (isDefaultProcCode(code)) return runDefaultProc(code, options, arguments);
  // Tested ahead of the check for values, since a link that has just been declared has none and is
  // defined by this very command.
  if (code == linkcode::kLinkTo) {
    (void)defineFromCommand(arguments, linkOptionsFrom(options));
    return nullptr;
  }
  if (materialized_ == nullptr) return describe();
  return valueKind() == kNumericKind ? series::runProc(code, options, arguments)
                                     : seriesAlpha::runProc(code, options, arguments);
}

const series* seriesShownBy(const nobject* o) {
  // The link is tested first because it is a series too and would pass the second cast, giving the
  // link itself instead of its computed values.
  if (const auto* link = dynamic_cast<const seriesLink*>(o)) return link->materializedSeries();
  return dynamic_cast<const series*>(o);
}

HeldForReading::~HeldForReading() {
  // Releases in the reverse order of holding. An object held twice is in the list twice, so it is
  // released as often as it was held.
  for (auto it = held_.rbegin(); it != held_.rend(); ++it) (void)(*it)->release();
}

void HeldForReading::hold(nobject* o) {
  if (o == nullptr) return;
  (void)o->hold();
  held_.push_back(o);
}

}  // namespace tamrix
