// Value maps, conversion settings, specifications and shifted expression
// texts of series.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/series/series_database_link.h"
#include "data/series/series_dependency.h"
#include "data/valmap/value_map.h"
#include "objects/change_stamp.h"
#include "objects/databases/database_links.h"
#include "objects/dependency_spec.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "objects/status_message.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/compiled_expression.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/sample_observations.h"
#include "runtime/text/expression_text_expansion.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// A link refresh that ends with these is no failure: "Object is already up
// to date:" and "Object added to refresh list:".
constexpr int32_t kAlreadyUpToDate = 1664;
constexpr int32_t kAddedToRefreshList = 1665;

// A linked series keeps its source's change time, which may be older than
// its dependants: after a fetch they are told with a new stamp.
void tellDependantsAnew(dependencySpec& spec) {
  // The records are gathered first and updated afterwards, so the dependants list is no longer
  // being walked when an update runs. Empty slots, unnamed objects and objects without a record of
  // their own are passed over.
  std::vector<dependencySpec*> records;
  const objectList& deps = spec.dependants();
  for (int32_t i = 0; i < deps.count(); ++i) {
    object* d = deps.at(i);
    if (d == nullptr || !d->isNamedObject()) continue;
    if (dependencySpec* theirs = static_cast<nobject*>(d)->dependencySpecification()) records.push_back(theirs);
  }
  // One stamp is taken before the second loop, so the dependants told in this call all get the
  // same seconds and sequence.
  ChangeStamp now;
  now.stampNow();
  for (dependencySpec* theirs : records) {
    theirs->update(now.seconds, now.sequence, kUpdateValuesChanged);
    // An error left by one dependant is dropped here, so it neither reaches the next update nor
    // looks to the caller like a failed fetch.
    threadErrorClear();
  }
}

// An optionally signed whole number filling the text.
bool readWhole(std::string_view text, int32_t& value) {
  // On false, value is left as it was, and callers rely on that by setting their default
  // beforehand. "-2" and " +3 " are read as -2 and 3, while "", "-" and "1.5" are refused.
  text = trimmedView(text, BlankSet::kSpace);
  if (text.empty()) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  }
  value = static_cast<int32_t>(std::strtol(std::string(text).c_str(), nullptr, 10));
  return true;
}

// The arguments of a call "NAME(a,b,...)" split at the commas outside
// parentheses; false when the text is no such call of the name.
bool splitCall(std::string_view text, std::string_view name, std::vector<std::string_view>& arguments) {
  // The name must match in case and be followed directly by the parenthesis; the 2 in the length
  // test stands for the two parentheses. The arguments are views into text, so text must outlive
  // them, and they are appended to whatever the vector already holds.
  if (text.size() < name.size() + 2 || text.substr(0, name.size()) != name || text[name.size()] != '(' ||
      text.back() != ')') {
    return false;
  }
  const std::string_view inner = text.substr(name.size() + 1, text.size() - name.size() - 2);
  int32_t depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '(') ++depth;
    // A depth below zero means that the opening parenthesis was closed before the end of the text.
    // "D(A)+(B)" leaves "A)+(B" as the inner text, which fails at its first ")", so such a sum is
    // not taken for one call.
    if (inner[i] == ')' && --depth < 0) return false;
    if (inner[i] == ',' && depth == 0) {
      arguments.push_back(inner.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth != 0) return false;
  // The piece after the last comma has no comma to end it and is added here. A successful split
  // therefore yields at least one argument, which is empty for "D()".
  arguments.push_back(inner.substr(start));
  return true;
}

// The formula text with every reference to an object of its code (a name
// with the lag in parentheses that follows it) shifted by k; with d, the
// whole text differenced d more times.
vstring shiftFormulaText(const CompiledExpression& expression, const vstring& text, int32_t k, int32_t d) {
  // References are found in the text by name, not by position in the code. With k = -1 and both
  // names known, "GDP/CPI(-1)" becomes "GDP(-1)/CPI(-2)". A member without an object adds no name,
  // so its references stay unshifted.
  std::vector<std::string> names;
  for (const RPNSeriesMember& member : expression.seriesReferences()) {
    if (member.object == nullptr) continue;
    std::string name(member.name.view());
    // Names and tokens are both compared in upper case, while the token goes into the result in
    // the case in which it was written.
    name = asciiUpperCopy(name);
    names.push_back(name);
  }
  const std::string source(text.view());
  std::string out;
  bool quoted = false;
  auto isNameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@' || c == '&' || c == '.';
  };
  for (size_t i = 0; i < source.size();) {
    const char c = source[i];
    if (c == '"') quoted = !quoted;
    // Quoted text, operators and digits met outside a token are copied one character at a time. A
    // name therefore can't start with a digit, but may contain digits further on, since the scan
    // for its end accepts them.
    if (quoted || !isNameChar(c) || std::isdigit(static_cast<unsigned char>(c)) != 0) {
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < source.size() && isNameChar(source[end])) ++end;
    std::string token = source.substr(i, end - i);
    std::string upperToken(token);
    for (char& u : upperToken) u = textchars::asciiUpper(u);
    bool known = false;
    for (const std::string& name : names) known = known || name == upperToken;
    // Function names and other words that are not references of the expression are copied whole,
    // so that a part of a longer word is never matched as a name.
    if (!known) {
      out += token;
      i = end;
      continue;
    }
    // The lag in parentheses that follows, when it is a whole number.
    std::string reference = token;
    // An existing lag must be shifted together with its name, or the result would carry two lags.
    // With k = -2, "X(-1)" goes as a whole to shiftExpressionText and comes back as "X(-3)". If
    // the parentheses hold anything but a whole number, just the name is shifted and the scan goes
    // on at the parenthesis.
    if (end < source.size() && source[end] == '(') {
      const size_t close = source.find(')', end);
      int32_t lagValue = 0;
      if (close != std::string::npos &&
          readWhole(std::string_view(source).substr(end + 1, close - end - 1), lagValue)) {
        reference = source.substr(i, close + 1 - i);
        end = close + 1;
      }
    }
    vstring ref;
    ref.assignView(reference);
    out += std::string(shiftExpressionText(ref, k, 0, 0).view());
    i = end;
  }
  // A text that is already one D call gets a higher order instead of a second D around it. With d
  // = 1, "D(X)" becomes "D(X,2)" and "D(X,0,4)" becomes "D(X,1,4)", whereas "X+Y" is wrapped as
  // "D(X+Y)".
  if (d != 0) {
    std::vector<std::string_view> arguments;
    int32_t order = 1;
    std::string inner = out;
    std::string seasonal;
    if (splitCall(trimmedView(out, BlankSet::kSpace), "D", arguments) && !arguments.empty() &&
        arguments.size() <= 3) {
      // The arguments are views into out, so the parts still needed are copied to strings before
      // out is rebuilt below.
      inner = std::string(trimmedView(arguments[0], BlankSet::kSpace));
      int32_t given = 0;
      order = arguments.size() > 1 && readWhole(arguments[1], given) ? given : 1;
      order += d;
      if (arguments.size() > 2) seasonal = std::string(trimmedView(arguments[2], BlankSet::kSpace));
    } else {
      order = d;
    }
    out = "D(" + inner;
    // The arguments of D are positional: the order may be left out when it is 1, but not when a
    // seasonal argument follows it.
    if (order != 1 || !seasonal.empty()) out += "," + std::to_string(order);
    if (!seasonal.empty()) out += "," + seasonal;
    out += ")";
  }
  vstring result;
  result.assignView(out);
  return result;
}

}  // namespace

// Takes a shifted text apart so that shiftExpressionText can add to its parts. "D(X(-1),2,4)"
// gives the name X with lag -1, order 2 and seasonal 4; a plain "X" gives three zeros.
vstring splitShiftedText(const vstring& text, int32_t& lag, int32_t& order, int32_t& seasonal) {
  lag = order = seasonal = 0;
  std::string_view inner = trimmedView(text.view(), BlankSet::kSpace);
  std::vector<std::string_view> arguments;
  if (splitCall(inner, "D", arguments) && !arguments.empty() && arguments.size() <= 3) {
    inner = trimmedView(arguments[0], BlankSet::kSpace);
    if (arguments.size() > 1) (void)readWhole(arguments[1], order);
    const bool hasSeasonal = arguments.size() > 2 && readWhole(arguments[2], seasonal);
    // D without an order means a first difference, so "D(X)" gives order 1. When a seasonal
    // argument was read, a zero order is kept: "D(X,0,4)" stays at order 0 with seasonal 4.
    if (order == 0 && !hasSeasonal) order = 1;
  }
  // A name with its lag in one pair of parentheses at the end.
  const size_t open = inner.find('(');
  // The lag counts just when a whole number fills everything from the first parenthesis to the
  // end. "LOG(X)" fails this test and stays the name in full, with lag 0.
  if (open != std::string_view::npos && open > 0 && inner.back() == ')' &&
      readWhole(inner.substr(open + 1, inner.size() - open - 2), lag)) {
    inner = inner.substr(0, open);
  }
  vstring name;
  name.assignView(inner);
  return name;
}

vstring shiftExpressionText(const vstring& text, int32_t lag, int32_t differences, int32_t seasonal) {
  // For a trend the lag moves the base date instead of being appended in parentheses. The date is
  // turned into an observation position in the page range, lag is added, and the label of that
  // position is written back. Without a page, with another number of arguments, or with an error
  // pending after the date is read, the text comes back unchanged.
  if (text.view().substr(0, 6) == "@TREND") {
    std::vector<std::string_view> arguments;
    const Page* page = currentPage();
    if (page != nullptr && splitCall(text.view(), "@TREND", arguments) && arguments.size() == 1) {
      const vsample& range = page->range();
      vstring date;
      date.assignView(trimmedView(arguments[0], BlankSet::kSpace));
      const int32_t position = range.obsOfDateText(date, false);
      if (!threadErrorPending()) {
        vstring shifted("@TREND(");
        shifted.append(range.obsLabel(position + lag));
        shifted.appendChar(')');
        return shifted;
      }
    }
    return text;
  }
  int32_t oldLag = 0;
  int32_t order = 0;
  int32_t oldSeasonal = 0;
  const vstring name = splitShiftedText(text, oldLag, order, oldSeasonal);
  std::string result(name.view());
  // Lags add up, and a sum of zero drops the parentheses: "X(-1)" with lag 1 becomes "X".
  const int32_t newLag = oldLag + lag;
  if (newLag != 0) result += "(" + std::to_string(newLag) + ")";
  order += differences;
  seasonal += oldSeasonal;
  // The order is written out whenever a seasonal follows, even when it is 1 or 0, so that
  // splitShiftedText reads the result back to the same parts. "D(X,1,4)" with one more difference
  // gives "D(X,2,4)", and "X" with seasonal 4 gives "D(X,0,4)".
  if (order != 0 || seasonal != 0) {
    result = "D(" + result;
    if (order != 1 || seasonal != 0) result += "," + std::to_string(order);
    if (seasonal != 0) result += "," + std::to_string(seasonal);
    result += ")";
  }
  return vstring(result.c_str());
}

// Returns 0 when the map was attached or detached or the request ended as a cancel, and 1 on an
// error. An empty name detaches the map, and the series is then touched just when it had one.
int32_t series::attachValMap(const vstring& name, bool /*lookupOption*/, bool prompt) {
  if (threadErrorPending()) return 1;
  // Without a dialog to ask for a name the request ends as a cancel would.
  if (prompt && name.isEmpty() && automationCallCount.load() == 0) return 0;
  vstring mapName(name);
  mapName.removeBlanks();
  mapName.upperCaseAll();
  if (!mapName.isEmpty() && isValidObjectName(mapName, true) != 0) return 1;
  // The name is handed over before the lookup, so this happens even when no such map is found.
  keepValMapName(mapName);
  if (mapName.isEmpty()) {
    if (valMap() != nullptr) {
      setValMap(nullptr);
      touch();
    }
    return 0;
  }
  const Page* page = currentPage();
  nobject* found = page == nullptr ? nullptr : page->findObject(mapName, typecode::kValueMap, true);
  const auto* map = dynamic_cast<const ValMap*>(found);
  if (map == nullptr) {
    // The message naming the map replaces a plain "not defined" error or fills in when there is
    // none. An error of another kind stays as it was raised.
    if (!threadErrorPending() || currentThreadErrorCode() == errorcode::kNotDefined) {
      vstring subject("The ValMap ");
      subject.append(mapName);
      threadErrorSetWithTexts(errorcode::kNotDefined, subject, vstring());
    }
    setValMap(nullptr);
    showThreadError();
    return 1;
  }
  setValMap(map);
  touch();
  return 0;
}

// Returns 1 when the letters were understood. Otherwise it returns 0 and the series keeps its
// conversion code and is not touched.
int32_t series::setConversionText(const vstring& text) {
  int16_t code = 0;
  if (!parseConversionLetters(text, code)) return 0;
  setConversionCode(code);
  touch();
  return 1;
}

vstring& series::valueText(int32_t obs, int16_t formatWord, int32_t* mapped) const {
  if (mapped != nullptr) *mapped = 0;
  const double value = valueAt(obs);
  if (valMap() != nullptr) {
    // A negative index means that the map has no label for this value. The number is then
    // formatted as if there were no map, and mapped stays 0.
    const int32_t index = valMap()->labelIndexOf(value);
    if (index >= 0) {
      if (mapped != nullptr) *mapped = 1;
      return nextTempString().assign(valMap()->labelAt(index));
    }
  }
  return nextTempString().assignChars(formatValueByDisplayCode(value, formatWord, false, currentPage()));
}

vstring series::formatObsValue(int32_t obs, int16_t formatWord) const {
  // valueText returns a reference to a string taken from nextTempString; the copy made here
  // belongs to the caller.
  return vstring(valueText(obs, formatWord, nullptr));
}

vstring& series::obsValueText(int32_t obs) const {
  return valueText(obs, displayFormat().numberWord, nullptr);
}

vstring& series::shiftedText(int32_t lag, int32_t differences) const {
  // A constant is the same at any lag, so neither the lag nor the differences appear in its text.
  if (isConstantSeries()) return nextTempString().assignChars("C");
  const auto* spec = dynamic_cast<const seriesDepSpec*>(dependencySpecification());
  // An unnamed formula series has no name to put a lag on, so the shift goes into the references
  // of its formula. A named series is shifted by its name even when it has a formula.
  if (!hasName() && spec != nullptr && spec->compiledExpression() != nullptr) {
    return nextTempString().assign(
        shiftFormulaText(*spec->compiledExpression(), specificationText(), lag, differences));
  }
  return nextTempString().assign(shiftExpressionText(nameForDisplay(), lag, differences, 0));
}

vstring series::specLabelText(const vstring& text) const {
  const char* prefix = kind_ == serieskind::kFormula        ? "Formula: "
                       : kind_ == serieskind::kDatabaseLink ? "DB Link: "
                                                            : nullptr;
  // Series of other kinds get an empty label, which recordDefinitionHistory takes as nothing to
  // record.
  if (prefix == nullptr) return vstring();
  vstring lower(text);
  lower.lowerCaseOutsideQuotes();
  vstring label(prefix);
  label.append(lower);
  return label;
}

vstring& series::specificationText() const { return headerSpecText(); }

void series::freezeFormula() {
  if (threadErrorPending()) return;
  clearHistory();
  // The formula text is copied into the history before dropSpecification, which empties it. The
  // values are not changed here.
  vstring text(specificationText());
  if (!text.isEmpty()) {
    text.lowerCaseOutsideQuotes();
    recordHistory(text, nullptr);
  }
  dropSpecification();
}

void series::dropSpecification() {
  // Objects computed from the series keep their record of it: a record with
  // dependants is only reset.
  if (dependencySpec* spec = dependencySpecification()) {
    // Deleting a record that still has dependants would lose the list of objects computed from
    // this series, so reset is used in that case.
    if (spec->dependants().count() > 0) {
      spec->reset();
    } else {
      deleteDependencySpec();
    }
  }
  setHeaderSpecText(vstring());
  // An alpha series stays one whichever kind its specification gave it.
  kind_ = valueKind() == typecode::kAlpha ? serieskind::kAlpha : serieskind::kNumeric;
  touch();
}

dependencySpec* series::makeDependencySpec(const vstring& text, int32_t kind, Page* page, bool recompile) {
  if (currentThreadErrorCode() == errorcode::kOutOfMemory) return dependencySpecification();
  // Brace names and program variables are replaced as the command scanner
  // replaces them; a text they cannot expand is used as given. Without the
  // command language's replacement installed the error stands.
  vstring expanded(text);
  if (!threadErrorPending()) {
    expandExpressionText(expanded);
    if (threadErrorPending() && currentThreadErrorCode() != errorcode::kInternal) {
      threadErrorClear();
      expanded = text;
    }
  }
  dependencySpec* existing = dependencySpecification();
  auto* spec = dynamic_cast<seriesDepSpec*>(existing);
  if (spec != nullptr) {
    // An existing formula record is reused, which keeps its dependants in place. It lets go of its
    // old sources before the new text is set.
    spec->detachFromSources(true);
  } else {
    if (expanded.isEmpty() && kind != 0) return existing;
    spec = new seriesDepSpec(this, expanded, kind, page != nullptr ? page : currentPage());
    if (existing != nullptr) {
      // A plain record made when the series became a source: its dependants
      // move to the formula record.
      objectList& deps = existing->dependants();
      for (int32_t i = 0; i < deps.count(); ++i) spec->dependants().insert(deps.at(i));
      deps.clearSlots();
      existing->detachFromSources(true);
    }
    setDependencySpecification(spec);
    // With kind 0 a failed construction leaves no record behind. With other kinds the record stays
    // although an error is pending, and setFormulaText examines both to decide whether to keep the
    // formula.
    if (threadErrorPending() && kind == 0) {
      deleteDependencySpec();
      return nullptr;
    }
  }
  if (kind != 0) {
    (void)spec->setSpecification(expanded, kind, recompile);
    // A formula that names one database entry became a link.
    const bool linked = spec->kind() == depkind::kDatabaseLink && kind != depkind::kDatabaseLink;
    if (linked) kind_ = serieskind::kDatabaseLink;
    // The series becomes a formula unless it was turned into a link just above, or a link was
    // asked for and the series already is one.
    if (!(kind == depkind::kDatabaseLink && kind_ == serieskind::kDatabaseLink) && !linked) kind_ = serieskind::kFormula;
    if (Page* p = spec->page() != nullptr ? spec->page() : currentPage()) p->setModified(true);
    ThreadErrorScope aside;
    recordDefinitionHistory();
  }
  return dependencySpecification();
}

void series::recordDefinitionHistory() {
  clearHistory();
  const vstring label(specLabelText(specificationText()));
  if (!label.isEmpty()) recordHistory(label, nullptr);
}

// The kind falls back to the plain one, as in dropSpecification, so that specLabelText and
// refreshSpecification no longer treat the series as a formula or link.
void series::dropDefinition() {
  nobject::dropDefinition();
  kind_ = valueKind() == typecode::kAlpha ? serieskind::kAlpha : serieskind::kNumeric;
}

void series::setFormulaText(const vstring& text) {
  if (threadErrorPending()) return;
  // The old text must be copied now: dropSpecification empties it, and it is needed later for the
  // history or to restore the previous formula.
  const vstring old(specificationText());
  Page* page = currentPage();
  vstring given(text);
  const size_t colons = given.view().find("::");
  // The part up to and including "::" is kept as given and the rest is put in upper case:
  // "Data.db::gdp" becomes "Data.db::GDP".
  if (colons != std::string_view::npos && colons > 0 && hasDatabaseEntryShape(given)) {
    // One database entry: the path of a database file keeps its case.
    vstring name(std::string(given.view().substr(colons + 2)).c_str());
    name.upperCaseAll();
    given = vstring((std::string(given.view().substr(0, colons + 2)) + std::string(name.view())).c_str());
  } else {
    given.upperCaseOutsideQuotes();
  }
  if (given.isEmpty() || given.equalsIgnoreCase("@CLEAR")) {
    if (!old.isEmpty()) {
      clearHistory();
      const vstring sampleText = page != nullptr ? page->currentSampleText() : vstring();
      recordHistory(old, &sampleText);
    }
    dropSpecification();
    touch();
    return;
  }
  // Applies a formula; a name that is not defined yet is accepted on a
  // second try (kind 4) and reported.
  auto apply = [this, page](const vstring& formula) {
    (void)makeDependencySpec(formula, depkind::kFormula, page, true);
    if (currentThreadErrorCode() != errorcode::kNotDefined) return;
    const ThreadErrorRecord& record = threadErrorRecord();
    // record is a reference to the thread's error, so its texts are copied before the clear.
    const vstring subject(record.subject);
    const vstring detail(record.detail);
    threadErrorClear();
    dropSpecification();
    (void)makeDependencySpec(formula, depkind::kDeferredFormula, page, true);
    // When the second try succeeds, the first error is set again with its texts. The caller thus
    // sees "not defined" pending beside a usable deferred formula.
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, subject, detail);
  };
  apply(given);
  auto* spec = dynamic_cast<seriesDepSpec*>(dependencySpecification());
  // These tests tell an accepted formula with an undefined name from a real failure, since an
  // error is pending in both cases.
  const bool deferred = spec != nullptr && spec->expression() != nullptr &&
                        currentThreadErrorCode() == errorcode::kNotDefined &&
                        spec->kind() == depkind::kDeferredFormula;
  if (threadErrorPending() && !deferred) {
    // The series keeps its previous formula; the error is reported once.
    ThreadErrorScope aside;
    dropSpecification();
    if (!old.isEmpty()) {
      // The old formula goes through the same two tries, so one that was deferred before can be
      // deferred again. Its own errors are cleared, and updateNow brings the values back in line
      // with it.
      apply(old);
      threadErrorClear();
      if (auto* back = dynamic_cast<seriesDepSpec*>(dependencySpecification())) back->updateNow();
    }
  } else if (spec != nullptr) {
    ThreadErrorScope aside;
    recordDefinitionHistory();
    spec->updateNow();
  }
  touch();
}

int32_t series::refreshSpecification(bool force) {
  // A refresh never searches the databases for a name.
  const RefreshNesting refreshing;
  if (kind_ == serieskind::kNumeric || kind_ == serieskind::kAlpha) return 0;
  auto* spec = dynamic_cast<seriesDepSpec*>(dependencySpecification());
  if (spec == nullptr || spec->kind() == depkind::kNone) return 0;
  // A linked series is fetched again just when forced. The return value is 1 after a refresh, and
  // 0 when there was nothing to do or it failed.
  if (kind_ == serieskind::kDatabaseLink && !force) return 0;
  if (kind_ == serieskind::kDatabaseLink || spec->kind() == depkind::kDatabaseLink) {
    vstring status("Refreshing ");
    status.concatChars(name());
    status.appendChars("...");
    showStatusMessage(status);
    // A link is fetched again from its database entry.
    const vstring link(specificationText());
    const bool fetched = databaseLinks().fetchLink(*this, link);
    const int32_t code = currentThreadErrorCode();
    // The two excepted codes keep the link off the list of failed links, though the function still
    // returns 0 for them because nothing was fetched.
    if (!fetched && code != kAlreadyUpToDate && code != kAddedToRefreshList)
      addFailedDatabaseLink(link);
    ui::clearStatusText();
    if (fetched) {
      ThreadErrorScope aside;
      tellDependantsAnew(*spec);
    }
    return fetched ? 1 : 0;
  }
  // A record still marked as compiling is redone as a deferred formula, the kind that accepts
  // names not defined yet.
  const int32_t kind = spec->kind() == depkind::kCompiling ? depkind::kDeferredFormula : spec->kind();
  const vstring text(specificationText());
  (void)makeDependencySpec(text, kind, spec->page(), true);
  if (threadErrorPending()) return 0;
  if (auto* again = dynamic_cast<seriesDepSpec*>(dependencySpecification())) again->updateNow();
  return threadErrorPending() ? 0 : 1;
}

bool series::refreshLinkOnLoad() {
  if (threadErrorPending()) return false;
  const RefreshNesting refreshing;
  auto* spec = dynamic_cast<seriesDepSpec*>(dependencySpecification());
  // Here true also means that there was nothing to refresh, unlike the 0 of refreshSpecification.
  // Errors are cleared before returning, so the result is the caller's sign of failure.
  if (spec == nullptr || spec->kind() == depkind::kNone || kind_ == serieskind::kLink) return true;
  Page* page = spec->page() != nullptr ? spec->page() : currentPage();
  const vstring text(specificationText());
  if (kind_ == serieskind::kDatabaseLink || spec->kind() == depkind::kDatabaseLink) {
    if (!refreshDatabaseLinksNow(page)) return true;
    if (!databaseLinks().fetchLink(*this, text)) addFailedDatabaseLink(text);
    // The outcome is read from the pending error before it is cleared. The clear comes before the
    // dependants are told, and they are told after a failed fetch as well.
    const bool fetched = !threadErrorPending();
    threadErrorClear();
    tellDependantsAnew(*spec);
    return fetched;
  }
  // Recomputing tells the dependants.
  const int32_t kind = spec->kind() == depkind::kCompiling ? depkind::kDeferredFormula : spec->kind();
  (void)makeDependencySpec(text, kind, page, true);
  if (!threadErrorPending()) {
    if (auto* again = dynamic_cast<seriesDepSpec*>(dependencySpecification())) {
      again->updateNow();
      // An update may record its error without leaving it pending; raising it here makes the
      // result below false.
      if (again->lastUpdateError() != 0 && !threadErrorPending()) threadErrorSet(again->lastUpdateError());
    }
  }
  const bool refreshed = !threadErrorPending();
  threadErrorClear();
  return refreshed;
}

namespace {

// The source's values at the observations of the page's current sample (all
// of the page without one).
void copyOverCurrentSample(const series& source, series& target, Page& page) {
  // Positions from the sample are checked against the shorter of the two series, so neither is
  // accessed beyond its rows. Target observations outside the sample keep what they hold.
  const int32_t n = std::min(source.rows(), target.rows());
  std::vector<int32_t> at;
  SampleObservations* smpl = page.currentSampleObservations();
  if (smpl == nullptr) {
    for (int32_t t = 0; t < n; ++t) at.push_back(t);
  } else if (smpl->hasObservationIndex()) {
    const int32_t* index = smpl->observationIndex();
    for (int32_t i = 0; index != nullptr && i < smpl->includedCount(); ++i) at.push_back(index[i]);
  } else {
    for (int32_t t = std::max(smpl->firstObservation(), 0); t <= smpl->lastObservation(); ++t)
      at.push_back(t);
  }
  const auto* fromText = dynamic_cast<const seriesAlpha*>(&source);
  auto* toText = dynamic_cast<seriesAlpha*>(&target);
  for (const int32_t t : at) {
    if (t < 0 || t >= n) continue;
    // Text is copied as text when both series are alpha; any other pair is copied as numbers. The
    // target is touched once, after all values are written.
    if (fromText != nullptr && toText != nullptr) {
      (void)toText->setTextAt(t, std::string_view(fromText->cellAddress(t)), true);
    } else {
      target.elements()[t] = source.valueAt(t);
    }
  }
  target.touch();
}

}  // namespace

series* makeSeriesFromColumnFormula(series& source, const vstring& name, const vstring& displayName,
                                    ObjectWindow* window) {
  if (threadErrorPending()) return nullptr;
  const vstring text(source.specificationText());
  Page* page = currentPage();
  if (text.isEmpty() || page == nullptr) return nullptr;
  const auto* textSource = dynamic_cast<const seriesAlpha*>(&source);
  // The new series is of the same sort as the source, with the same cell width for text, so that
  // its values can be copied over if the formula fails.
  series* made = textSource != nullptr
                     ? seriesAlpha::constructNamed(textSource->cellWidth(), name, true, true)
                     : series::constructNamed(name, true, true, serieskind::kNumeric);
  if (made == nullptr) return nullptr;
  if (!displayName.isEmpty()) made->setDisplayName(displayName);
  (void)made->makeDependencySpec(text, depkind::kFormula, page, true);
  // A formula that can't be set does not end the call here: the error is shown and the new series
  // gets plain values instead. The check near the end decides on whatever error is still pending
  // then.
  if (threadErrorPending()) {
    showThreadError();
    made->dropSpecification();
    copyOverCurrentSample(source, *made, *page);
  } else if (auto* spec = dynamic_cast<seriesDepSpec*>(made->dependencySpecification())) {
    spec->updateNow();
  }
  if (window != nullptr) {
    window->endPendingEdit();
    (void)objectViewServices().showInNewWindow(*made);
  }
  if (threadErrorPending()) {
    ThreadErrorScope keep;
    (void)page->changeObjectName(*made, nullptr, true, nullptr);
    return nullptr;
  }
  return made;
}

int32_t requireNumericSeries(const nobject* object, bool report, bool alphaHint) {
  // The value kind is tested besides the class because an alpha series is also a series object.
  if (object != nullptr && dynamic_cast<const series*>(object) != nullptr &&
      object->valueKind() == typecode::kSeries) {
    return 1;
  }
  // An error that is already pending is left in place, so the first cause is the one reported.
  if (!report || threadErrorPending()) return 0;
  const bool alpha = object != nullptr && object->valueKind() == typecode::kAlpha;
  vstring detail("- ");
  if (object != nullptr) detail.append(object->displayNameOrName());
  if (alpha && alphaHint) detail.appendChars("\r\n\r\n@EXPAND can convert to catagorical dummies");
  // An alpha series gets its own error code; a null object or one of any other kind gets the
  // general one. For a null object the detail is just the dash.
  threadErrorSetWithTexts(alpha ? errorcode::kAlphaInSpecification : kAlphaOrLinkInSpecification, vstring(),
                          detail);
  return 0;
}

}  // namespace tamrix
