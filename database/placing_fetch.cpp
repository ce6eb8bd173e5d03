#include "database/placing_fetch.h"

#include <map>
#include <memory>
#include <utility>

#include <cctype>
#include <string>
#include <typeinfo>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_dependency.h"
#include "data/valmap/value_map.h"
#include "database/db_registry.h"
#include "database/transfer_state.h"
#include "objects/databases/database_links.h"
#include "objects/dependency_spec.h"
#include "objects/nobject.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/files/database_fetch.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/links/link_conversion.h"
#include "workfile/links/series_link.h"

namespace tamrix {
namespace {

constexpr int32_t kNumericType = 44;
constexpr int32_t kAlphaType = 15;
// The conversion code "first" (of the C= letters).
constexpr int16_t kAlphaFirstConversion = 3;

// The default placing: the object itself moves from its holder under the
// destination name, replacing what the rules let it replace.
bool placeObject(nobject& object, workfile& source, workfile& target) {
  TransferState& state = transferState();
  if (!state.prepareNames(object, true)) return false;
  const vstring name = state.destinationName();
  if (name.isEmpty()) return false;
  if (nobject* existing = target.findObject(name, 0, false)) {
    if (state.mode == transfer::kProtect) return false;
    if (state.isUpdate() && existing->typeCode() != object.typeCode()) return false;
    if (!state.confirmReplace(*existing, name, false)) return false;
    (void)existing->closeWindow();
    (void)target.deleteObjectByName(name, 0, false);
    threadErrorClear();
  }
  {
    ActivePageScope scope(&source);
    if (!object.removeFromActivePage()) {
      threadErrorSetWithTexts(errorcode::kReadingFile, name, vstring());
      return false;
    }
  }
  if (!object.assignName(name, true, true)) {
    delete &object;
    return false;
  }
  if (object.typeCode() == 3) target.setDefaultEquation(&object);
  // A value map takes its name without a rename of its own: the series that
  // name it (those of a map it replaced among them) are linked here.
  if (auto* map = dynamic_cast<ValMap*>(&object)) map->relinkNamed();
  return true;
}

// A group is built anew in the page from its member text (of a group of an
// open workfile, or the definition a stored group was read as), so that it
// refers to the page's own series rather than the holder's.
bool placeGroup(nobject& group, const vstring& members, workfile& target) {
  TransferState& state = transferState();
  if (!state.prepareNames(group, true)) return false;
  const vstring name = state.destinationName();
  if (name.isEmpty()) return false;
  if (nobject* existing = target.findObject(name, 0, false)) {
    if (state.mode == transfer::kProtect) return false;
    if (state.isUpdate() && existing->typeCode() != group.typeCode()) return false;
    if (!state.confirmReplace(*existing, name, false)) return false;
    (void)existing->closeWindow();
    (void)target.deleteObjectByName(name, 0, false);
    threadErrorClear();
  }
  ActivePageScope scope(&target);
  auto made = std::make_unique<series_list>(0);
  (void)made->addSpecList(members, false, true, 1, false, false);
  if (threadErrorPending() || !made->assignName(name, true, true)) return false;
  (void)made.release();
  return true;
}

// The database link text of a fetched series: the database, "::", and the
// name the fetch asked for.
vstring databaseLinkText(const TransferState& state, const nobject& source) {
  std::string text(state.databaseLinkName.view());
  text += "::";
  for (const char c : std::string_view(source.name())) text += textchars::asciiUpper(c);
  return vstring(text.c_str());
}

// The holder's own series, taken to become the page's new series in place
// of a copy where the copy would come to the same: the holder throws the
// series away once placed, the conversion would give the page its values
// as they stand, and it holds nothing a new series of the page does not
// hold but its values and labels. Unnamed; null when the copy is to be
// made. It was made moments ago, when its record was read, and its naming
// into the page stamps it as changed now, as a new series is.
std::unique_ptr<series> takenAsMade(series& source, HelperWF* holder, workfile& target, int16_t code) {
  if (holder == nullptr || holder->unlistedObject() != &source ||
      !conversionKeepsValues(*holder, target, source, code, true) ||
      !source.holdsOnlyValuesBeyond(holder->madeSeriesFor(target)))
    return nullptr;
  std::unique_ptr<nobject> taken = holder->takeUnlisted();
  return std::unique_ptr<series>(static_cast<series*>(taken.release()));
}

// A series from a holder page: its values are converted from the holder's
// calendar into a series of the destination page.
bool placeSeries(series& source, workfile& holder, workfile& target) {
  TransferState& state = transferState();
  if (!state.chooseSeriesTransfer(source, holder, target)) return false;
  HelperWF* helper = asHelperPage(holder);
  // The state's own text: nothing below asks for another destination name.
  const vstring& name = state.destinationName(helper != nullptr && helper->unlistedObject() == &source);
  if (name.isEmpty()) return false;
  const bool alpha = source.typeCode() == kAlphaType;
  series* kept = nullptr;
  if (nobject* existing = target.findObject(name, 0, false)) {
    if (state.mode == transfer::kProtect) return false;
    const bool sameKind = existing->typeCode() == source.typeCode();
    if (state.isUpdate() && !sameKind) return false;
    if (!state.confirmReplace(*existing, name, sameKind)) return false;
    if (sameKind) {
      kept = dynamic_cast<series*>(existing);
    } else {
      (void)existing->closeWindow();
      (void)target.deleteObjectByName(name, 0, false);
      threadErrorClear();
    }
  }
  ActivePageScope scope(&target);
  // Alpha series have no conversion default of their own to resolve: a
  // fetch without a conversion option takes the first text of each period.
  int16_t code = state.conversionCode;
  if (alpha && (code & 0x0F) == 0) code = static_cast<int16_t>(code | kAlphaFirstConversion);
  bool linking = state.fromDatabase && !state.databaseLinkName.isEmpty() && state.linkFlag > 0 && !alpha;
  // A new series of a link is made, whose link names the source.
  std::unique_ptr<series> made =
      kept == nullptr && !alpha && !linking ? takenAsMade(source, helper, target, code) : nullptr;
  const bool moved = made != nullptr;
  if (kept == nullptr && !moved) {
    if (alpha) {
      const auto* alphaSource = dynamic_cast<const seriesAlpha*>(&source);
      made = seriesAlpha::constructSized(alphaSource != nullptr ? alphaSource->cellWidth() : 0);
    } else {
      made = std::make_unique<series>(serieskind::kNumeric);
    }
  }
  series& result = kept != nullptr ? *kept : *made;
  if (!moved) {
    if (!convertSeriesForLink(holder, target, source, result, code, !alpha, 0.25)) return false;
    // A source thrown away once placed gives its labels up rather than a copy.
    if (helper != nullptr && helper->discardsPlacedObjects())
      result.takeLabelsFrom(source);
    else
      result.copyLabelsIf(source, true);
  }
  if (made != nullptr) {
    // The destination name was found a legal object name when it was made.
    if (!made->rename(name, false, true)) return false;
    (void)made.release();
  } else {
    result.notifyDependents(kUpdateChanged, true);
  }
  vstring link;
  if (linking) {
    link = databaseLinkText(state, source);
    if (isUnregisteredServerDatabase(state.databaseLinkName.view())) {
      // Such a link is made only once the registry holds the database; a
      // running program is not asked and reports it at the end of the run.
      vstring resolved(link);
      linking = databaseLinks().resolveLinkText(resolved) == kLinkTextResolved && !threadErrorPending();
      threadErrorClear();
      if (linking) link = resolved;
      if (!linking && commandProcessorState().programRunning) state.linkFailure = true;
    }
  }
  if (linking) {
    // The link is what a stored linked series reads back as: its kind and
    // its definition text; the values came with this fetch.
    (void)result.makeDependencySpec(link, depkind::kDatabaseLink, &target, false);
    threadErrorClear();
    result.setHeaderSpecText(link);
    result.setKind(serieskind::kDatabaseLink);
    // A refresh converts the entry the way this fetch did.
    if (state.conversionCode != 0) result.setConversionCode(state.conversionCode);
  } else if (source.isFormulaBased() || source.kind() == serieskind::kDatabaseLink) {
    (void)result.makeDependencySpec(source.specificationText(), depkind::kDeferredFormula, &target, false);
    threadErrorClear();
  }
  return true;
}

// Places each fetched object into the active page by the rules of the run's
// transfer state: its destination name, the replace question, and for
// series a frequency conversion from the holder's calendar (and a link to
// the database when the fetch asks for one). The alias lists are kept for
// the process.
class PlacingFetch final : public DatabaseFetch {
 public:
  bool fetchObject(nobject& object, workfile& source, int32_t /*databaseHandle*/,
                   const vstring& /*databaseName*/) override {
    if (threadErrorPending()) return false;
    workfile* target = activePage();
    if (target == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return false;
    }
    // A numeric series of that exact type spares the cast.
    auto* s =
        &typeid(object) == &typeid(series) ? static_cast<series*>(&object) : dynamic_cast<series*>(&object);
    if (s != nullptr && (object.typeCode() == kNumericType || object.typeCode() == kAlphaType))
      return placeSeries(*s, source, *target);
    if (auto* group = dynamic_cast<series_list*>(&object))
      return placeGroup(*group, vstring(group->memberText()), *target);
    if (auto* held = dynamic_cast<group_spec*>(&object);
        held != nullptr && (held->typeCode() == typecode::kGroup || held->typeCode() == typecode::kGroupWithData))
      return placeGroup(*held, held->specText(), *target);
    // A stored link was read into the holder: it reads from the page it goes to.
    if (auto* link = dynamic_cast<seriesLink*>(&object)) link->moveToPage(*target);
    return placeObject(object, source, *target);
  }
  bool keepsAliases(int32_t databaseHandle) override { return databaseHandle != 0; }
  vstring aliasOf(int32_t databaseHandle, const vstring& name) override {
    const auto it = aliases_.find({databaseHandle, std::string(name.view())});
    return it == aliases_.end() ? vstring() : vstring(it->second.c_str());
  }
  void storeAlias(int32_t databaseHandle, const vstring& name, const vstring& alias) override {
    aliases_[{databaseHandle, std::string(name.view())}] = std::string(alias.view());
  }

 private:
  std::map<std::pair<int32_t, std::string>, std::string> aliases_;
};

}  // namespace

void installPlacingFetch() { (void)installDatabaseFetch(std::make_unique<PlacingFetch>()); }

}  // namespace tamrix
