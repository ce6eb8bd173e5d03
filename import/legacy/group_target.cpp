// The group of READ and WRITE: the series named in the command (or a count
// of new ones named from the file), laid out with observation labels and a
// names line, one observation or one series per line of the file.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_target.h"
#include "import/legacy/foreign_text.h"
#include "import/services/foreign_file_options.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/links/series_link.h"

namespace tamrix {
namespace {

constexpr int32_t kFormatCode = -9;

// Maps file cells to the members of group_: member is an index into the group and obs, once
// mapped, an observation of the page. On a read, prepareForeignIO fills the group, mapReadCell
// turns line positions into observations and the store methods choose by member type. On a write,
// mapWriteIndex walks the grid of cells and writeForeignCell turns observations back into
// positions relative to the start cell.
class GroupTarget final : public ForeignTarget {
 public:
  explicit GroupTarget(series_list& group) : group_(group) {}

  int32_t typeCode() const override { return typecode::kGroup; }
  int32_t columnCount() const override { return group_.count(); }
  // The rows of a group come from the file's sample; the base methods that use rowCount are
  // overridden here.
  int32_t rowCount() const override { return 0; }

  void prepareForeignIO(ForeignFileOptions& options) override;
  void finishForeignRead() override;
  void discardEmptyForeignRead() override;
  bool validateForeignOptions(ForeignFileOptions& options, bool report) override;
  void fillForeignSample(double value, FFsample* sample) override;
  int32_t foreignCellCount(const ForeignFile& file) override;
  void mapReadCell(ForeignCell& cell, const ForeignFile& file) override;
  void mapWriteIndex(int32_t index, ForeignCell& cell, const ForeignFile& file) override;
  bool isForeignDataCell(const ForeignCell& cell, const ForeignFile& file) override;
  bool isForeignNameCell(const ForeignCell& cell, const ForeignFile& file) override;
  bool isForeignLabelCell(const ForeignCell& cell, const ForeignFile& file) override;
  void storeForeignNumberText(double value, std::string_view text, const ForeignCell& cell) override;
  void storeForeignNumber(double value, const ForeignCell& cell) override;
  void storeForeignText(std::string_view text, const ForeignCell& cell) override;
  int16_t foreignDateWord(const ForeignCell& cell) const override {
    series* numeric = cell.member >= 0 ? numericAt(cell.member) : nullptr;
    if (numeric == nullptr) return 0;
    const int16_t word = numeric->displayFormat().numberWord;
    return isDateFormatWord(word) ? word : 0;
  }
  std::string foreignMemberName(const ForeignCell& cell) const override {
    const nobject* member = cell.member >= 0 && cell.member < group_.count() ? group_.memberAt(cell.member) : nullptr;
    return member != nullptr && member->hasName() ? std::string(member->nameTempString().view()) : std::string();
  }
  void setForeignName(const std::string& name, const ForeignCell& cell, FFsample* sample) override;
  void writeForeignCell(const ForeignCell& cell, ForeignFile& file) override;
  void notifyChanged() override {
    for (int32_t i = 0; i < group_.count(); ++i) {
      if (nobject* member = group_.memberAt(i)) member->notifyDependents(kUpdateValuesChanged, true);
    }
  }

 private:
  series* numericAt(int32_t m) const {
    nobject* o = group_.memberAt(m);
    if (o == nullptr || o->typeCode() != typecode::kSeries) return nullptr;
    return dynamic_cast<series*>(o);
  }
  seriesAlpha* alphaAt(int32_t m) const {
    nobject* o = group_.memberAt(m);
    if (o == nullptr || o->typeCode() != typecode::kAlpha) return nullptr;
    return dynamic_cast<seriesAlpha*>(o);
  }
  void readMembersByName(const std::string& spec);
  // Returns 1 or 0 so that the result can be added as an extra line or column. It is 0 for a read,
  // whatever the flag, so dates and names enter the cell count only on a write.
  static int32_t written(const ForeignFile& file, int32_t flag) {
    return file.options().isWrite != 0 && flag != 0 ? 1 : 0;
  }

  // Held by reference: the caller's own group is filled, changed and emptied, and it must outlive
  // this target.
  series_list& group_;
};

void GroupTarget::prepareForeignIO(ForeignFileOptions& options) {
  if (threadErrorPending()) return;
  options.seriesSpec = upperOutsideQuotes(options.seriesSpec);
  // A count makes that many empty series, which setForeignName or finishForeignRead can name
  // later. The sign is dropped, so both 5 and -5 make five.
  if (options.isWrite == 0 && isForeignCountText(options.seriesSpec)) {
    options.namesFromCount = 1;
    const int32_t n = std::abs(std::atoi(options.seriesSpec.c_str()));
    group_.addEmptySeries(n);
    return;
  }
  if (options.isWrite != 0) {
    (void)group_.addSpecList(vstring(options.seriesSpec.c_str()), false, true, 1, true, false);
    if (!threadErrorPending() && (group_.minLag() != 0 || group_.maxLag() != 0)) {
      // Lagged members go out as their shifted values under the member's text.
      series_list evaluated(group_, true);
      if (!threadErrorPending()) group_.assign(evaluated);
    }
    return;
  }
  readMembersByName(options.seriesSpec);
}

// Adds members token by token and stops at the first pending error. A name that is a group on the
// page is added as that group; others are added as a series or an alpha series. The second loop
// checks the finished list because a group may bring in members that the token tests did not see.
void GroupTarget::readMembersByName(const std::string& spec) {
  command tokens(vstring(spec.c_str()));
  Page* page = currentPage();
  while (!threadErrorPending()) {
    vstring token(tokens.nextToken());
    if (token.isEmpty()) break;
    nobject* found = page != nullptr ? page->findObject(token, 0, false) : nullptr;
    threadErrorClear();
    if (found != nullptr && found->typeCode() == typecode::kGroup) {
      (void)group_.addByName(token, typecode::kGroup, true, 1);
      continue;
    }
    // C is the coefficient vector: it is refused before it could be fetched as another type.
    if (token.equalsIgnoreCase("C")) {
      threadErrorSet(errorcode::kCannotOverwriteC);
      return;
    }
    const std::string_view text = token.view();
    // A token such as X(-1) is taken as a lagged series and refused, since values are stored by
    // member without a lag.
    if (const size_t open = text.find('('); open != std::string_view::npos && text.back() == ')') {
      threadErrorSetWithTexts(errorcode::kLagsNotAllowed, vstring(),
                              vstring("in file reading for ").concat(token));
      return;
    }
    int32_t type = typecode::kSeries;
    // Reads one token ahead: in "NAME $" the $ makes NAME an alpha series and is used up, while
    // any other token is put back for the next round.
    vstring next(tokens.nextToken());
    if (!next.isEmpty() && next.view().front() == '$') {
      type = typecode::kAlpha;
    } else {
      tokens.unread();
    }
    (void)group_.addByName(token, type, true, 1);
    if (currentThreadErrorCode() == errorcode::kIllegalName)
      threadErrorSetWithTexts(errorcode::kIllegalName, token, vstring());
  }
  for (int32_t i = 0; i < group_.count() && !threadErrorPending(); ++i) {
    nobject* member = group_.memberAt(i);
    if (member != nullptr && member->hasName() && member->nameTempString().equalsIgnoreCase("C")) {
      threadErrorSet(errorcode::kCannotOverwriteC);
    } else if (group_.memberLag(i) != 0) {
      threadErrorSetWithTexts(errorcode::kLagsNotAllowed, vstring(),
                              vstring("in file reading for ").concat(group_.memberText(i)));
    }
  }
}

bool GroupTarget::validateForeignOptions(ForeignFileOptions& options, bool report) {
  // Runs first, so a refused start cell is reset even if the series list fails too. A message
  // found below then replaces its status text.
  bool ok = ForeignTarget::validateForeignOptions(options, report);
  std::string message;
  std::string spec = options.seriesSpec;
  spec.erase(0, spec.find_first_not_of(' '));
  double number = 0;
  if (spec.empty()) {
    message = "Procedure requires a list of series or a number";
  } else if (options.isWrite != 0 && parseForeignNumberText(spec, number)) {
    message = "Procedure requires explicit series names";
  } else if (options.sampleSpec.empty()) {
    message = "Procedure requires a valid sample";
  }
  if (message.empty()) return ok;
  if (report) ui::setStatusText(message);
  return false;
}

void GroupTarget::fillForeignSample(double value, FFsample* sample) {
  if (sample == nullptr || sample->count() <= 0) return;
  for (int32_t m = 0; m < group_.count(); ++m) {
    series* s = numericAt(m);
    if (s == nullptr) continue;
    for (int32_t obs = sample->first(); obs <= sample->last(); ++obs) {
      if (sample->isSelected(obs)) (void)s->setValueAt(obs, value);
    }
  }
}

// With 3 series, 10 observations, dates and names, a write has (3 + 1) * (10 + 1) = 44 cells,
// while a read has 3 * 10 = 30.
int32_t GroupTarget::foreignCellCount(const ForeignFile& file) {
  const ForeignFileOptions& o = file.options();
  const int32_t nobs = file.fileSample() != nullptr ? file.fileSample()->count() : 0;
  return (group_.count() + written(file, o.writeDates)) * (nobs + written(file, o.namesInFile));
}

// Taking off h and d moves the names line to k -1 and the date column to member -1. With 3 series,
// dates and names by observation, a line has 4 cells: index 0 is the corner, and index 5 gives k 1
// and m 1, then 0 and 0, the first series at the first sample observation.
void GroupTarget::mapWriteIndex(int32_t index, ForeignCell& cell, const ForeignFile& file) {
  const ForeignFileOptions& o = file.options();
  const FFsample* s = file.fileSample();
  const int32_t d = written(file, o.writeDates);
  const int32_t h = written(file, o.namesInFile);
  const int32_t members = group_.count();
  const int32_t nobs = s != nullptr ? s->count() : 0;
  int32_t k = 0;
  int32_t m = 0;
  if (o.byObservation != 0) {
    k = index / (members + d);
    m = index % (members + d);
  } else {
    k = index % (nobs + h);
    m = index / (nobs + h);
  }
  k -= h;
  m -= d;
  cell.member = m;
  // The names line has no observation, so it is marked by the one before the sample's first;
  // writeForeignCell tests for the same value.
  cell.obs = k < 0 ? (s != nullptr ? s->first() - 1 : -1) : (s != nullptr ? s->obsAtPosition(k) : -1);
}

bool GroupTarget::isForeignLabelCell(const ForeignCell& cell, const ForeignFile& file) {
  const ForeignFileOptions& o = file.options();
  const FFsample* s = file.fileSample();
  if (o.isWrite == 0 || s == nullptr) return false;
  const int32_t d = written(file, o.writeDates);
  if (o.namesInFile > 0 && cell.obs == s->first() - o.namesInFile) {
    return cell.member >= -d && cell.member < group_.count();
  }
  return d != 0 && cell.member == -d && s->isSelected(cell.obs);
}

void GroupTarget::writeForeignCell(const ForeignCell& cell, ForeignFile& file) {
  const ForeignFileOptions& o = file.options();
  const FFsample* s = file.fileSample();
  if (s == nullptr) return;
  if (cell.obs == s->first() - 1 && cell.obs < s->first()) {
    if (written(file, o.namesInFile) == 0) return;
    const ForeignCell at{-1, cell.member, 0};
    if (cell.member == -1) {
      file.writeTextCell("OBS", at);
    } else if (cell.member >= 0) {
      file.writeTextCell(group_.memberText(cell.member).view(), at);
    }
    return;
  }
  // The file needs a position, not a page observation: if the sample selects observations 5, 8 and
  // 9, observation 8 goes out at position 1.
  const ForeignCell at{s->positionOfObs(cell.obs), cell.member, 0};
  if (cell.member == -1) {
    if (written(file, o.writeDates) != 0) file.writeDateCell(cell.obs, at);
    return;
  }
  // A link goes out as the series it shows (the group holds it): its values
  // under its own name and display format.
  auto* member = dynamic_cast<series*>(group_.memberAt(cell.member));
  const series* shown = seriesShownBy(member);
  if (shown != nullptr && shown->valueKind() != typecode::kAlpha) {
    const int16_t word = member->displayFormat().numberWord;
    if (isDateFormatWord(word))
      file.writeDateValueCell(shown->valueAt(cell.obs), word, at);
    else
      file.writeNumberCell(shown->valueAt(cell.obs), at);
  } else if (const auto* alpha = dynamic_cast<const seriesAlpha*>(shown)) {
    const char* text = alpha->cellAddress(cell.obs);
    const int32_t width = alpha->cellWidth();
    std::string value;
    // strnlen stops at the cell width when the text fills the cell without a terminating zero. A
    // null address or a zero width goes out as an empty text.
    if (text != nullptr && width > 0) value.assign(text, strnlen(text, static_cast<size_t>(width)));
    file.writeTextCell(value, at);
  }
}

void GroupTarget::mapReadCell(ForeignCell& cell, const ForeignFile& file) {
  const FFsample* s = file.fileSample();
  // Negative positions stay as they are, because isForeignNameCell compares them with namesInFile.
  if (s == nullptr || cell.obs < 0) return;
  // A line beyond the sample gets the observation before its first. If the sample selects 5, 8 and
  // 9, position 1 becomes 8 and position 3 becomes 4.
  cell.obs = cell.obs >= s->count() ? s->first() - 1 : s->obsAtPosition(cell.obs);
}

bool GroupTarget::isForeignDataCell(const ForeignCell& cell, const ForeignFile& file) {
  const FFsample* s = file.fileSample();
  return cell.member >= 0 && cell.member < group_.count() && s != nullptr && s->isSelected(cell.obs);
}

bool GroupTarget::isForeignNameCell(const ForeignCell& cell, const ForeignFile& file) {
  const int32_t n = file.options().namesInFile;
  // Works on the unmapped line position: with namesInFile 2, the names are expected two lines
  // above the first data line, at obs -2.
  return n > 0 && cell.obs == -n && cell.member >= 0 && cell.member < group_.count();
}

// An alpha member is given the characters of the file, so 007 is passed on as 007 and not as 7. A
// date series tries the text as a date only when the value is NA.
void GroupTarget::storeForeignNumberText(double value, std::string_view text, const ForeignCell& cell) {
  if (series* numeric = numericAt(cell.member)) {
    // A date series reads the dates WRITE writes as text.
    if (const int16_t word = foreignDateWord(cell); isNA(value) && word != 0)
      value = textToValue(foreignUnquoted(text).c_str(), word);
    (void)numeric->setValueAt(cell.obs, value);
  } else if (seriesAlpha* alpha = alphaAt(cell.member)) {
    (void)alpha->setTextFromString(cell.obs, vstring(foreignUnquoted(text).c_str()));
  }
}

void GroupTarget::storeForeignNumber(double value, const ForeignCell& cell) {
  if (series* numeric = numericAt(cell.member)) {
    (void)numeric->setValueAt(cell.obs, value);
  } else if (seriesAlpha* alpha = alphaAt(cell.member)) {
    (void)alpha->setTextFromNumber(cell.obs, value, kFormatCode);
  }
}

void GroupTarget::storeForeignText(std::string_view text, const ForeignCell& cell) {
  const std::string plain = foreignUnquoted(text);
  if (series* numeric = numericAt(cell.member)) {
    // A text that is no number leaves the NA of the fill, without an error;
    // a date series reads the dates WRITE writes as text.
    double value = NA;
    // The number test comes before the date test, so digits alone are stored as a number even in a
    // date series. The word NA also passes and stores NA.
    if (parseForeignNumberText(plain, value)) {
      (void)numeric->setValueAt(cell.obs, value);
    } else if (const int16_t word = foreignDateWord(cell); word != 0) {
      value = textToValue(plain.c_str(), word);
      if (!isNA(value)) (void)numeric->setValueAt(cell.obs, value);
    }
    threadErrorClear();
  } else if (seriesAlpha* alpha = alphaAt(cell.member)) {
    (void)alpha->setTextFromString(cell.obs, vstring(plain.c_str()));
  }
}

// Gives the member at cell.member the name found in the file. An existing series of that name
// takes the member's place and receives the data instead; otherwise the member is renamed.
void GroupTarget::setForeignName(const std::string& name, const ForeignCell& cell, FFsample* sample) {
  std::string wanted = name;
  wanted.erase(0, wanted.find_first_not_of(' '));
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  // Cut after the blanks are gone, so outer blanks do not use up any of the 24 characters.
  if (wanted.size() > 24) wanted.resize(24);
  vstring text(wanted.c_str());
  text.upperCaseAll();
  if (text.isEmpty() || cell.member < 0 || cell.member >= group_.count()) return;
  Page* page = currentPage();
  nobject* existing = page != nullptr ? page->findObject(text, 0, false) : nullptr;
  threadErrorClear();
  if (existing != nullptr && existing->typeCode() == typecode::kSeries) {
    group_.removeAt(cell.member);
    (void)group_.addMember(existing, 0, false, cell.member, false, nullptr);
    // The adopted series brings old values along. They are set to NA in the sample, so a cell the
    // file leaves out does not show old data; observations outside the sample are not touched.
    if (auto* numeric = dynamic_cast<series*>(existing); numeric != nullptr && sample != nullptr) {
      for (int32_t obs = sample->first(); obs <= sample->last(); ++obs) {
        if (sample->isSelected(obs)) (void)numeric->setNAAt(obs);
      }
    }
    return;
  }
  nobject* member = group_.memberAt(cell.member);
  if (member == nullptr) return;
  if (!member->rename(text, true, true)) {
    const int32_t code = currentThreadErrorCode();
    // These codes turn a refused name into a status message and the read goes on; any other error
    // stays pending. Code 0 covers a rename refused without an error.
    if (code == errorcode::kIllegalName || code == errorcode::kAlreadyExists || code == 72 || code == 0) {
      threadErrorClear();
      ui::setStatusText("The name " + std::string(text.view()) +
                        " is invalid or object already exists.  Read continuing.");
    }
  }
}

// Members still without a name, for instance when the file held none, get a unique one built on
// SER; without a page no naming takes place. The second loop has no error test, so touch reaches
// the members even after a failure.
void GroupTarget::finishForeignRead() {
  auto* page = dynamic_cast<workfile*>(currentPage());
  int32_t counter = 1;
  for (int32_t i = 0; i < group_.count() && !threadErrorPending(); ++i) {
    nobject* member = group_.memberAt(i);
    if (member == nullptr || member->hasName() || page == nullptr) continue;
    const vstring name(page->uniqueObjectName(vstring("SER"), &counter));
    (void)member->rename(name, true, true);
  }
  for (int32_t i = 0; i < group_.count(); ++i) {
    if (nobject* member = group_.memberAt(i)) member->touch();
  }
}

// Removes the members only if all of them are empty. One value that is not NA, inside or outside
// the sample, ends the method with the group unchanged, and so does a member that is neither a
// series nor an alpha series, because it cannot be tested here.
void GroupTarget::discardEmptyForeignRead() {
  for (int32_t i = 0; i < group_.count(); ++i) {
    nobject* member = group_.memberAt(i);
    if (member == nullptr) continue;
    if (series* numeric = numericAt(i)) {
      for (int32_t obs = 0; obs < numeric->obsCount(); ++obs)
        if (!numeric->isNAAt(obs)) return;
      continue;
    }
    if (seriesAlpha* alpha = alphaAt(i)) {
      for (int32_t obs = 0; obs < alpha->obsCount(); ++obs)
        if (!alpha->isNAAt(obs)) return;
      continue;
    }
    return;
  }
  // Every member is empty: the series made for the count go again.
  while (group_.count() > 0) group_.removeAt(group_.count() - 1);
}

}  // namespace

std::unique_ptr<ForeignTarget> makeGroupTarget(series_list& group) { return std::make_unique<GroupTarget>(group); }

}  // namespace tamrix
