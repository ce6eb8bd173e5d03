// The pool's identifiers and groups, the substitution of pool series names
// and the text forms of its specification.

#include "estimation/pool/pool.h"

#include <cctype>
#include <string>
#include <utility>

#include "objects/page.h"
#include "output/text/text_object.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Compared exactly, so text must be in upper case for the keyword to be found; the identifier
// view's text is raised before it is split.
constexpr const char* kGroupKeyword = "@GROUP";
constexpr std::string_view kInGroup = "@INGRP";
constexpr const char* kIdViewHeader = "Cross Section Identifiers:  (Enter identifiers below this line)";

std::string upperCopy(std::string_view text) { return asciiUpperCopy(text); }

std::string joinTokens(const std::vector<std::string>& tokens, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out.append(separator);
    out += tokens[i];
  }
  return out;
}

// Takes the half-open range from..to, so equal bounds give an empty text. The blank after the last
// member does no harm, as definitions are read back through poolTokens.
std::string membersText(const std::vector<std::string>& tokens, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) out += tokens[i] + " ";
  return out;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. An empty search text would match forever and is refused.
void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::vector<std::string> poolTokens(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    const size_t start = i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) == 0) ++i;
    // Trailing blanks leave start at the end of the text, and this test keeps them from adding an
    // empty token.
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// The code is the position in kWords and also the index into PoolSpecParts::lists. Codes 3 to 5
// are the instrument lists, which parse relies on, and buildSpecText writes its keywords in the
// same order.
int32_t poolKeywordCode(std::string_view token) {
  static constexpr const char* kWords[] = {"@REG", "@CXREG", "@PERREG", "@INST", "@CXINST", "@PERINST"};
  const std::string upper = upperCopy(token);
  for (int32_t i = 0; i < 6; ++i)
    if (upper == kWords[i]) return i;
  return -1;
}

void PoolSpecParts::parse(const std::string& text, bool withInstruments, bool noDependent) {
  dependent.clear();
  for (std::string& list : lists) list.clear();
  std::string source = text;
  // The older form separated the cross-section specific regressors by "@ ".
  if (const size_t at = source.find("@ "); at != std::string::npos) source.replace(at, 2, "@cxreg ");
  // "Y? C @CXREG X? @INST Z?" gives the dependent Y?, then "C " in list 0, "X? " in list 1 and "Z?
  // " in list 3.
  const std::vector<std::string> tokens = poolTokens(source);
  size_t i = 0;
  if (!noDependent && !tokens.empty()) dependent = tokens[i++];
  // Tokens before the first keyword belong to list 0, the common regressors.
  int32_t section = 0;
  for (; i < tokens.size(); ++i) {
    const int32_t keyword = poolKeywordCode(tokens[i]);
    if (keyword >= 0) {
      section = keyword;
      continue;
    }
    // Unwanted instruments are skipped one by one instead of ending the loop, because a later
    // regressor keyword may switch back to a wanted list.
    if (section >= 3 && !withInstruments) continue;
    lists[static_cast<size_t>(section)] += tokens[i] + " ";
  }
}

Pool::Pool() { initPoolFields(); }

Pool::Pool(const std::string& identifiers) : Pool() {
  crossSectionIds_ = upperCopy(identifiers);
  estimatedIds_ = crossSectionIds_;
}

Pool::~Pool() {
  // An open view can outlive the pool, so it is detached before the pool's fields go.
  if (idView_ != nullptr) idView_->detach();
  discardEstimationState();
}

void Pool::initPoolFields() {
  effectsKind_ = 0;
  glsVariant_ = 0;
  periodsIncluded_ = 0;
  balancedSample_ = 0;
  crossSectionIds_.clear();
  estimatedIds_.clear();
  seriesListText_.clear();
  setEstimateVersion(kCurrentMethodCode);
  legacyMethod_ = 10;
  legacySpecText_.clear();
  legacyFlags_ = 0;
  legacyEffects_ = 0;
  legacyOptions_ = EquationOptions{};
}

void Pool::copyFrom(const Pool& other) {
  copySpecificationFrom(other);
  effectsKind_ = other.effectsKind_;
  glsVariant_ = other.glsVariant_;
  periodsIncluded_ = other.periodsIncluded_;
  balancedSample_ = other.balancedSample_;
  crossSectionIds_ = other.crossSectionIds_;
  estimatedIds_ = other.estimatedIds_;
  seriesListText_ = other.seriesListText_;
  legacyMethod_ = other.legacyMethod_;
  legacySpecText_ = other.legacySpecText_;
  legacyEffects_ = other.legacyEffects_;
  legacyFlags_ = other.legacyFlags_;
  legacyOptions_ = other.legacyOptions_;
}

Pool* Pool::clone() const {
  auto* made = new Pool(crossSectionIds_);
  // The constructor raises the identifiers to upper case; copyFrom then puts back the exact text
  // along with the other fields.
  made->copyFrom(*this);
  return made;
}

Pool* Pool::copyEstimationState(Pool* target) const {
  // Fills the given pool, or a new one when target is null. Unlike copyFrom it leaves the legacy
  // fields as they are.
  Pool* out = target != nullptr ? target : new Pool();
  out->copySpecificationFrom(*this);
  out->crossSectionIds_ = crossSectionIds_;
  out->estimatedIds_ = estimatedIds_;
  out->seriesListText_ = seriesListText_;
  out->periodsIncluded_ = periodsIncluded_;
  out->balancedSample_ = balancedSample_;
  out->glsVariant_ = glsVariant_;
  out->effectsKind_ = effectsKind_;
  return out;
}

nobject* Pool::copy(const vstring& name) const {
  Pool* made = clone();
  // Groups belong to the pool they were defined in; a copy has its own.
  if (!name.isEmpty() && (!made->rename(name, true, true) || threadErrorPending())) {
    // The copy is still owned here, so a failed rename must delete it. An empty name skips the
    // rename and the copy is returned unnamed.
    delete made;
    return nullptr;
  }
  return made;
}

bool Pool::canMakeModel() const {
  if (estimated()) return true;
  threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool equation"), vstring());
  return false;
}

bool Pool::requireEstimates(const char* text) const {
  if (estimated()) return true;
  threadErrorSetWithTexts(kInvalidEstimatesError, vstring(text), vstring());
  return false;
}

void Pool::setCrossSectionIds(const std::string& text) {
  crossSectionIds_ = text;
  // An open identifier view shows the old list: the next one shows the new.
  if (idView_ != nullptr) {
    idView_->detach();
    idView_ = nullptr;
  }
  touch();
}

void Pool::addIds(const std::string& text) {
  if (threadErrorPending()) return;
  // Tokens before the first @GROUP are identifiers; after each @GROUP come a name and its members.
  // "A B @GROUP G A" adds A and B and defines G with the member A.
  const std::vector<std::string> tokens = poolTokens(text);
  size_t i = 0;
  std::string list = crossSectionIds_;
  // New identifiers are appended as written, even when already listed.
  for (; i < tokens.size() && tokens[i] != kGroupKeyword; ++i) list += " " + tokens[i];
  while (i < tokens.size()) {
    ++i;  // past "@GROUP"
    std::string name;
    // Two @GROUP words in a row leave the name empty, and then no group is defined.
    if (i < tokens.size() && tokens[i] != kGroupKeyword) name = tokens[i++];
    const size_t from = i;
    while (i < tokens.size() && tokens[i] != kGroupKeyword) ++i;
    if (!name.empty()) defineGroup(name, membersText(tokens, from, i));
  }
  // Splitting and joining again removes the leading blank that an empty starting list would leave.
  setCrossSectionIds(joinTokens(poolTokens(list), " "));
}

void Pool::dropIds(const std::string& text) {
  if (threadErrorPending()) return;
  const std::vector<std::string> drops = poolTokens(text);
  std::vector<std::string> kept;
  // The match is exact, including case, and each copy of a listed identifier is removed. Group
  // definitions are not changed, so a group may still name a dropped identifier.
  for (const std::string& id : poolTokens(crossSectionIds_)) {
    bool dropped = false;
    for (const std::string& d : drops) dropped = dropped || d == id;
    if (!dropped) kept.push_back(id);
  }
  setCrossSectionIds(joinTokens(kept, " "));
}

void Pool::addGroupText(const std::string& text) {
  if (threadErrorPending()) return;
  const std::vector<std::string> tokens = poolTokens(text);
  if (tokens.empty()) return;
  // The first token is the name and the rest are members; a name alone defines a group without
  // members.
  defineGroup(tokens[0], membersText(tokens, 1, tokens.size()));
}

int32_t Pool::findGroup(std::string_view name) const {
  for (size_t i = 0; i < groupDefs_.size(); ++i)
    if (groupDefs_[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

bool Pool::groupHasMember(int32_t index, std::string_view id) const {
  // The range check also covers the -1 that findGroup returns for an unknown name.
  if (index < 0 || index >= static_cast<int32_t>(groupDefs_.size())) return false;
  for (const std::string& member : poolTokens(groupDefs_[static_cast<size_t>(index)].definition))
    if (member == id) return true;
  return false;
}

void Pool::defineGroup(const std::string& name, const std::string& members) {
  const int32_t at = findGroup(name);
  if (at >= 0) {
    // Defining a known group replaces its members instead of adding to them, and keeps its place
    // in the list.
    groupDefs_[static_cast<size_t>(at)].definition = members;
  } else {
    groupDefs_.push_back({name, members});
  }
  touch();
}

std::string Pool::idViewText() const {
  // syncFromIdViewText reads this layout back: one header line, the identifiers, then a @GROUP
  // line for each group. The two methods must change together.
  std::string out = kIdViewHeader;
  out += "\n";
  for (const std::string& id : poolTokens(crossSectionIds_)) out += upperCopy(id) + "\n";
  for (const PoolGroupDef& g : groupDefs_) {
    out += "\n@GROUP " + upperCopy(g.name) + "\n";
    for (const std::string& member : poolTokens(g.definition)) out += upperCopy(member) + "\n";
  }
  return out;
}

void Pool::syncFromIdViewText(const std::string& text) {
  // The first line is the header; everything after it is the definition.
  const size_t end = text.find('\n');
  // Text without a line break has an empty body, which clears both identifiers and groups. Raising
  // the case first lets a typed "@group" match the keyword.
  const std::string body = upperCopy(end == std::string::npos ? std::string_view() : std::string_view(text).substr(end + 1));
  const std::vector<std::string> tokens = poolTokens(body);
  size_t i = 0;
  std::string ids;
  for (; i < tokens.size() && tokens[i] != kGroupKeyword; ++i) ids += tokens[i] + " ";
  // The view holds the whole definition, so a group deleted from its text must vanish here too.
  groupDefs_.clear();
  while (i < tokens.size()) {
    ++i;
    std::string name;
    if (i < tokens.size() && tokens[i] != kGroupKeyword) name = tokens[i++];
    const size_t from = i;
    while (i < tokens.size() && tokens[i] != kGroupKeyword) ++i;
    // A group needs at least one member here, whereas addIds accepts a name alone.
    if (!name.empty() && i > from) defineGroup(name, membersText(tokens, from, i));
  }
  // The view stays open: its text remains the definition.
  crossSectionIds_ = ids;
  // setCrossSectionIds is not used for the new list, since it would detach the very view being
  // read.
  touch();
}

PoolDefScreen::PoolDefScreen(Pool& pool) : pool_(&pool) {
  // A view already open counts first, then this one takes its place.
  pool.syncIdView();
  // The old view has been read by now. It must be let go before the buffer is filled, which then
  // shows the pool with those edits included.
  if (pool.idView() != nullptr) pool.idView()->detach();
  pool.forgetIdView(pool.idView());
  appendBuffer(pool.idViewText());
}

PoolDefScreen::~PoolDefScreen() {
  // Only the pool's current view writes back. One that has been replaced must not overwrite newer
  // definitions with its old text.
  if (pool_ != nullptr && pool_->idView() == this) {
    syncToPool();
    pool_->forgetIdView(this);
  }
}

void PoolDefScreen::syncToPool() {
  if (pool_ == nullptr) return;
  syncFromWindow();
  pool_->syncFromIdViewText(std::string(view()));
}

PoolDefScreen* Pool::makeIdView() {
  if (threadErrorPending()) return nullptr;
  auto* view = new PoolDefScreen(*this);
  // On a pending error the view is still returned but not registered, so its destructor will not
  // write to the pool.
  if (!threadErrorPending()) idView_ = view;
  return view;
}

void Pool::syncIdView() {
  if (idView_ != nullptr) idView_->syncToPool();
}

// For the identifier US, outside group EU, "X?*@INGRP(EU)" becomes "XUS*0". Groups are resolved
// before the marks, so a group name is looked up as written. A false return leaves an error set,
// and text may already be partly changed.
bool Pool::substituteId(std::string& text, std::string_view id, bool replaceMark, bool replaceGroups) const {
  if (replaceGroups) {
    size_t at = text.find(kInGroup);
    while (at != std::string::npos) {
      const size_t open = at + kInGroup.size();
      if (open >= text.size() || text[open] != '(') {
        // The word without an opening parenthesis is no group test; it is left in place and the
        // search goes on behind it.
        at = text.find(kInGroup, open);
        continue;
      }
      const size_t close = text.find(')', open + 1);
      if (close == std::string::npos) break;
      const std::string keyword = text.substr(at, close - at + 1);
      const std::string name = trimmedText(std::string_view(text).substr(open + 1, close - open - 1), BlankSet::kSpaceTab);
      const int32_t group = findGroup(name);
      if (group < 0) {
        threadErrorSetWithTexts(kPoolGroupNotFoundError, vstring(), vstring(("in " + keyword).c_str()));
        return false;
      }
      replaceAll(text, keyword, groupHasMember(group, id) ? "1" : "0");
      // Positions have shifted, so the search starts over. It ends because each round removes the
      // keyword it found.
      at = text.find(kInGroup);
    }
  }
  if (replaceMark) replaceAll(text, "?", id);
  return true;
}

std::string Pool::expandSeriesList(const std::string& text) const {
  std::string out;
  const std::vector<std::string> ids = identifiers();
  if (ids.empty() || threadErrorPending()) return out;
  for (const std::string& token : poolTokens(text)) {
    if (token.find('?') != std::string::npos) {
      // A marked token gives one item per identifier, in list order: Y? with identifiers A and B
      // gives "YA YB ".
      for (const std::string& id : ids) {
        std::string item = token;
        if (!substituteId(item, id, true, true)) break;
        out += item + " ";
      }
    } else if (token.find(kInGroup) == std::string::npos) {
      out += token + " ";
    }
    // A failed substitution only leaves the inner loop; this check ends the outer one. Both use
    // break, so the status text is still cleared on the way out.
    if (threadErrorPending()) break;
    const std::string status = "Expanding Pool series " + token + "...";
    ui::setStatusText(status);
    if (ProgramRun* run = activeProgramRun(); run != nullptr && run->hasMessageLog())
      run->logMessage(vstring(status.c_str()));
  }
  ui::clearStatusText();
  return out;
}

std::string Pool::defaultSeriesList() {
  // A stored list is returned as it is; only an empty one is derived from the specification, and
  // the result is then stored.
  if (!seriesListText_.empty()) return seriesListText_;
  std::string spec = specification();
  if (const size_t at = spec.find("@ "); at != std::string::npos) spec.erase(at, 1);
  std::vector<std::string> kept;
  for (const std::string& token : poolTokens(spec)) {
    std::string lower = token;
    for (char& c : lower) c = textchars::asciiLower(c);
    // The first instrument keyword ends the list, while regressor keywords are only skipped, as
    // the series after them still count.
    if (lower == "@inst" || lower == "@cxinst" || lower == "@perinst") break;
    if (lower == "@reg" || lower == "@cxreg" || lower == "@perreg") continue;
    kept.push_back(lower);
  }
  std::string out;
  for (std::string token : kept) {
    // Lags and orders are cut off: "x?(-1)" becomes "x?", and "ar(1)" becomes "ar", which the next
    // test drops.
    if (!token.empty() && token.back() == ')') {
      if (const size_t open = token.find('('); open != std::string::npos) token.erase(open);
    }
    if (token == "ar") continue;
    out += token + " ";
  }
  seriesListText_ = out;
  return out;
}

std::string Pool::findFreeBasename(const std::string& base) const {
  if (threadErrorPending()) return {};
  Page* page = currentPage();
  const std::vector<std::string> ids = identifiers();
  // Tries the plain name first, then numbered ones with at least two digits: BASE, BASE01, BASE02
  // and so on up to BASE1000. A name is free only if no identifier appended to it names an object
  // on the page.
  for (int32_t n = 0; n <= 1000; ++n) {
    if (pumpMessagesAndCheckBreak() != 0) return {};
    std::string candidate = upperCopy(base);
    if (n > 0) candidate += (n < 10 ? "0" : "") + std::to_string(n);
    bool free = true;
    for (const std::string& id : ids) {
      if (page == nullptr) break;
      const std::string name = candidate + id;
      nobject* found = page->findObject(vstring(name.c_str()), 0, false);
      // Not finding the object is the wanted outcome, so an error left by the lookup must not stay
      // pending.
      threadErrorClear();
      if (found != nullptr) {
        free = false;
        break;
      }
    }
    if (free) return candidate;
  }
  threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("not able to find a suitable basename"));
  return {};
}

void Pool::buildSpecText(const PoolSpecParts& parts) {
  // Indexed by list number. List 0 is written without a keyword right after the dependent, which
  // is why its entry is null and the loop starts at 1.
  static constexpr const char* kWords[] = {nullptr, "@CXREG ", "@PERREG ", "@INST ", "@CXINST ", "@PERINST "};
  std::string text = parts.dependent + " ";
  for (const std::string& token : poolTokens(parts.lists[0])) text += token + " ";
  for (size_t i = 1; i < 6; ++i) {
    const std::vector<std::string> tokens = poolTokens(parts.lists[i]);
    // An empty list leaves out its keyword too, so parsing the text again gives the same lists.
    if (tokens.empty()) continue;
    text += kWords[i];
    for (const std::string& token : tokens) text += token + " ";
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  setSpecificationText(std::move(text));
}

}  // namespace tamrix
