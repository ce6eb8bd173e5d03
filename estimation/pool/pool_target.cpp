// The pool of READ and WRITE: the pool series of the text ("?" standing for
// each cross-section) stacked by cross-section or by date, with ID and OBS
// label columns and a names line of the pool series as written.

#include "estimation/pool/pool_target.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_list.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_target.h"
#include "import/legacy/foreign_text.h"
#include "import/services/foreign_file_options.h"
#include "objects/dependency_spec.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Moves pool series between the workfile and a foreign file by translating file positions into
// cells of cross-section, series and observation. readWriteForeign drives a PoolTarget through the
// ForeignTarget interface; prepareForeignIO must fill the list first, because the column and
// cross-section counts are zero until then. On a write, mapWriteIndex turns a running number into
// a cell and writeForeignCell finds its line and text; on a read, mapReadCell does the reverse and
// the store methods put the value into the series. Members -2 and -1 stand for the label columns,
// and the observation before the sample's first stands for the names line.
constexpr int32_t kPoolType = 12;
constexpr int32_t kFormatCode = -9;

// Lives for a single read or write. Since it has no settings of its own, the layout is taken from
// the file's options at each call, and all index methods must agree on the same layout.
class PoolTarget final : public ForeignTarget {
 public:
  explicit PoolTarget(const Pool& pool) : pool_(pool), list_(pool) {}

  int32_t typeCode() const override { return kPoolType; }
  // The count covers pool series alone; label columns are added where a layout needs them. Zero
  // before the list is filled makes the loops over members do nothing.
  int32_t columnCount() const override { return list_.filled() ? list_.columnCount() : 0; }
  int32_t rowCount() const override { return 0; }
  int32_t crossSectionCount() const override { return list_.filled() ? list_.memberCount() : 0; }

  // Checks all tokens before the list is filled, so a refused list leaves it unfilled. An error
  // set inside the loop also ends the loop through its condition.
  void prepareForeignIO(ForeignFileOptions& options) override {
    if (threadErrorPending()) return;
    options.seriesSpec = upperOutsideQuotes(options.seriesSpec);
    command tokens(vstring(options.seriesSpec.c_str()));
    while (!threadErrorPending()) {
      vstring token(tokens.nextToken());
      if (token.isEmpty()) break;
      const std::string_view text = token.view();
      // Catches a token such as "GDP?(-1)", since values cannot be stored in or taken from a lag
      // here. The empty test above makes back() valid.
      if (text.find('(') != std::string_view::npos && text.back() == ')') {
        threadErrorSetWithTexts(errorcode::kLagsNotAllowed, vstring(),
                                vstring("in file reading or writing for series ").concat(token));
      } else if (token.equalsIgnoreCase("C")) {
        threadErrorSet(errorcode::kCannotOverwriteC);
      }
    }
    if (!threadErrorPending()) (void)list_.fill(options.seriesSpec, options.isWrite == 0, true);
  }
  void finishForeignRead() override {
    for (int32_t s = 0; s < crossSectionCount(); ++s) {
      const series_list& group = list_.memberGroup(s);
      for (int32_t m = 0; m < group.count(); ++m)
        if (nobject* member = group.memberAt(m)) member->touch();
    }
  }
  // Accepts a list with at least one token and no plain number: "GDP? INV?" passes, "GDP? 3" does
  // not. The message appears only when report is set, but the result is false either way.
  bool validateForeignOptions(ForeignFileOptions& options, bool report) override {
    const bool ok = ForeignTarget::validateForeignOptions(options, report);
    command tokens(vstring(options.seriesSpec.c_str()));
    int32_t count = 0;
    bool numeric = false;
    while (true) {
      vstring token(tokens.nextToken());
      if (token.isEmpty()) break;
      double value = 0;
      numeric = numeric || parseForeignNumberText(token.view(), value);
      ++count;
    }
    // Trying a series name as a number can leave an error pending although the name is fine, so it
    // is cleared before the result is decided.
    threadErrorClear();
    if (count > 0 && !numeric) return ok;
    if (report) ui::setStatusText("Procedure requires a list of ordinary or pool (specified with ?) series");
    return false;
  }
  // Fills in only what the user left open. A spreadsheet starts at B2; a write with dates starts
  // at C2 when observations run down the rows, and at B3 when they run across, because the two
  // labels then take rows instead of columns.
  void defaultForeignOptions(ForeignFileOptions& options) override {
    if (options.isSpreadsheet != 0) {
      if (!options.startCell.empty()) return;
      std::string column = "B";
      std::string row = "2";
      // Room for the two label columns (or rows) of a write with dates.
      if (options.isWrite != 0 && options.writeDates != 0) {
        if (options.byObservation != 0) column = "C";
        else row = "3";
      }
      options.startCell = column + row;
    } else if (options.textFormat.naCode.empty()) {
      options.textFormat.naCode = "NA";
    }
  }
  // Sets the selected observations of the numeric members to one value. Alpha members give null
  // from numericAt and are left as they are.
  void fillForeignSample(double value, FFsample* sample) override {
    if (sample == nullptr || sample->count() <= 0) return;
    for (int32_t s = 0; s < crossSectionCount(); ++s) {
      for (int32_t m = 0; m < columnCount(); ++m) {
        series* numeric = numericAt(s, m);
        if (numeric == nullptr) continue;
        for (int32_t obs = sample->first(); obs <= sample->last(); ++obs)
          if (sample->isSelected(obs)) (void)numeric->setValueAt(obs, value);
      }
    }
  }
  // The number of indices that mapWriteIndex can translate, so the two must change together. Two
  // pool series, three cross-sections and ten dates with labels and names give (2 + 2) * (10 * 3 +
  // 1) = 124. For a read, w and h are zero.
  int32_t foreignCellCount(const ForeignFile& file) override {
    const int32_t w = written(file, file.options().writeDates);
    const int32_t h = written(file, file.options().namesInFile);
    return (columnCount() + 2 * w) * (nobs(file) * crossSectionCount() + h);
  }
  void mapWriteIndex(int32_t index, ForeignCell& cell, const ForeignFile& file) override;
  bool isForeignDataCell(const ForeignCell& cell, const ForeignFile& file) override {
    const FFsample* s = file.fileSample();
    return cell.section >= 0 && cell.section < crossSectionCount() && cell.member >= 0 &&
           cell.member < columnCount() && s != nullptr && s->isSelected(cell.obs);
  }
  bool isForeignLabelCell(const ForeignCell& cell, const ForeignFile& file) override {
    const FFsample* s = file.fileSample();
    if (s == nullptr || cell.section < 0 || cell.section >= crossSectionCount()) return false;
    const int32_t w = written(file, file.options().writeDates);
    // The names line covers label and series columns alike, so its member range runs from -2 * w
    // up to the last series. On ordinary lines only the negative members are labels; with w zero
    // that range is empty.
    if (written(file, file.options().namesInFile) != 0 && cell.obs == s->first() - 1) {
      return cell.member >= -2 * w && cell.member < columnCount();
    }
    return s->isSelected(cell.obs) && cell.member >= -2 * w && cell.member < 0;
  }
  void writeForeignCell(const ForeignCell& cell, ForeignFile& file) override;
  void mapReadCell(ForeignCell& cell, const ForeignFile& file) override {
    const FFsample* s = file.fileSample();
    const int32_t n = nobs(file);
    const int32_t ncross = crossSectionCount();
    if (s == nullptr || cell.obs < 0 || cell.member < 0 || n <= 0 || ncross <= 0) return;
    int32_t position = 0;
    if (file.options().byCrossSection != 0) {
      cell.section = cell.obs / n;
      position = cell.obs % n;
    } else {
      cell.section = cell.obs % ncross;
      position = cell.obs / ncross;
    }
    // By date, surplus lines give a position past the sample and are sent to the observation
    // before it. By cross-section, surplus lines give a section number that is too high, which
    // isForeignDataCell rejects.
    cell.obs = position >= n ? s->first() - 1 : s->obsAtPosition(position);
  }
  // The file offers both the number and its text. A numeric series takes the number; an alpha
  // series takes the text as written, so "007" keeps its zeros.
  void storeForeignNumberText(double value, std::string_view text, const ForeignCell& cell) override {
    if (series* numeric = numericAt(cell.section, cell.member)) (void)numeric->setValueAt(cell.obs, value);
    else if (seriesAlpha* alpha = alphaAt(cell.section, cell.member))
      (void)alpha->setTextFromString(cell.obs, vstring(foreignUnquoted(text).c_str()));
  }
  void storeForeignNumber(double value, const ForeignCell& cell) override {
    if (series* numeric = numericAt(cell.section, cell.member)) (void)numeric->setValueAt(cell.obs, value);
    else if (seriesAlpha* alpha = alphaAt(cell.section, cell.member))
      (void)alpha->setTextFromNumber(cell.obs, value, kFormatCode);
  }
  void storeForeignText(std::string_view text, const ForeignCell& cell) override {
    const std::string plain = foreignUnquoted(text);
    if (series* numeric = numericAt(cell.section, cell.member)) {
      double value = NA;
      if (parseForeignNumberText(plain, value)) (void)numeric->setValueAt(cell.obs, value);
      // Text that is no number leaves the numeric cell unchanged, and the error of the attempt is
      // cleared so that it does not stop the rest of the read.
      threadErrorClear();
    } else if (seriesAlpha* alpha = alphaAt(cell.section, cell.member)) {
      (void)alpha->setTextFromString(cell.obs, vstring(plain.c_str()));
    }
  }
  void notifyChanged() override {
    for (int32_t s = 0; s < crossSectionCount(); ++s)
      for (int32_t m = 0; m < columnCount(); ++m)
        if (nobject* member = list_.memberGroup(s).memberAt(m)) member->notifyDependents(kUpdateValuesChanged, true);
  }

 private:
  // Gives 0 or 1 so that the result can be used directly in index arithmetic. It is 0 for a read,
  // whatever the option says.
  static int32_t written(const ForeignFile& file, int32_t flag) {
    return file.options().isWrite != 0 && flag != 0 ? 1 : 0;
  }
  static int32_t nobs(const ForeignFile& file) {
    return file.fileSample() != nullptr ? file.fileSample()->count() : 0;
  }
  // The range test lets the callers pass any cell, including label cells with negative members,
  // and get null back.
  nobject* memberAt(int32_t section, int32_t m) const {
    if (section < 0 || section >= crossSectionCount() || m < 0 || m >= columnCount()) return nullptr;
    return list_.memberGroup(section).memberAt(m);
  }
  series* numericAt(int32_t section, int32_t m) const {
    nobject* o = memberAt(section, m);
    return o != nullptr && o->typeCode() == typecode::kSeries ? dynamic_cast<series*>(o) : nullptr;
  }
  seriesAlpha* alphaAt(int32_t section, int32_t m) const {
    nobject* o = memberAt(section, m);
    return o != nullptr && o->typeCode() == typecode::kAlpha ? dynamic_cast<seriesAlpha*>(o) : nullptr;
  }

  // Held by reference, so the pool must outlive the target.
  const Pool& pool_;
  PoolList list_;
};

// Example with two series, labels, names, ten dates and three cross-sections, so c is 4. By
// observation, index 50 less the names line is 46: member 2, which becomes series 0. By
// cross-section that is section 1, position 1; by date, section 2, position 3. If there is no
// sample or nothing to write, the cell is left unchanged.
void PoolTarget::mapWriteIndex(int32_t index, ForeignCell& cell, const ForeignFile& file) {
  const ForeignFileOptions& o = file.options();
  const FFsample* s = file.fileSample();
  const int32_t w = written(file, o.writeDates);
  const int32_t h = written(file, o.namesInFile);
  const int32_t nvars = columnCount();
  const int32_t ncross = crossSectionCount();
  const int32_t n = nobs(file);
  const int32_t c = nvars + 2 * w;
  if (s == nullptr || n <= 0 || ncross <= 0 || c <= 0) return;
  cell.section = 0;
  int32_t position = 0;
  if (o.byObservation != 0) {
    if (h != 0 && index < c) {
      cell.obs = s->first() - 1;
      cell.member = index - 2 * w;
      return;
    }
    const int32_t i = index - (h != 0 ? c : 0);
    cell.member = i % c;
    if (o.byCrossSection != 0) {
      position = (i / c) % n;
      cell.section = i / (n * c);
    } else {
      position = i / (c * ncross);
      cell.section = (i / c) % ncross;
    }
  } else {
    // Here a whole column is written before the next, and each begins with its name. With the same
    // figures a run is 31 cells, so index 50 is column 1, j = 19, or 18 after the name: the second
    // label column, and by cross-section section 1, position 8.
    const int32_t run = n * ncross + h;
    cell.member = index / run;
    int32_t j = index % run;
    if (h != 0) {
      if (j == 0) {
        cell.obs = s->first() - 1;
        cell.member -= 2 * w;
        return;
      }
      --j;
    }
    if (o.byCrossSection != 0) {
      position = j % n;
      cell.section = (j / n) % ncross;
    } else {
      cell.section = j % ncross;
      position = (j / ncross) % n;
    }
  }
  // Shifts the columns so that the labels become -2 and -1 and the first series 0. The names
  // branches return early and therefore do the shift themselves.
  cell.member -= 2 * w;
  cell.obs = s->obsAtPosition(position);
}

void PoolTarget::writeForeignCell(const ForeignCell& cell, ForeignFile& file) {
  const ForeignFileOptions& o = file.options();
  const FFsample* s = file.fileSample();
  if (s == nullptr) return;
  const bool byCross = o.byCrossSection != 0;
  const std::vector<std::string> ids = pool_.identifiers();
  const std::string crossName =
      cell.section >= 0 && cell.section < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(cell.section)] : "";
  if (cell.obs == s->first() - 1) {
    if (written(file, o.namesInFile) == 0) return;
    const ForeignCell at{-1, cell.member, 0};
    if (cell.member == -2) file.writeTextCell(byCross ? "ID" : "OBS", at);
    else if (cell.member == -1) file.writeTextCell(byCross ? "OBS" : "ID", at);
    else file.writeTextCell(list_.nameAt(cell.member), at);
    return;
  }
  const int32_t n = nobs(file);
  const int32_t position = s->positionOfObs(cell.obs);
  const int32_t line = byCross ? cell.section * n + position : position * crossSectionCount() + cell.section;
  const ForeignCell at{line, cell.member, cell.section};
  if (cell.member < 0) {
    if (written(file, o.writeDates) == 0) return;
    // The key that changes slowest comes first: ID then OBS by cross-section, OBS then ID by date.
    // This must stay in step with the headings chosen for the names line above.
    const bool idColumn = (cell.member == -2) == byCross;
    if (idColumn) file.writeTextCell(crossName, at);
    else file.writeDateCell(cell.obs, at);
    return;
  }
  if (series* numeric = numericAt(cell.section, cell.member)) {
    file.writeNumberCell(numeric->valueAt(cell.obs), at);
  } else if (seriesAlpha* alpha = alphaAt(cell.section, cell.member)) {
    const char* text = alpha->cellAddress(cell.obs);
    std::string value;
    // The length is limited to the cell width because a text that fills the cell may have no
    // terminating zero. Without an address or a width an empty text is written, so the cell still
    // takes its place in the file.
    if (text != nullptr && alpha->cellWidth() > 0) value.assign(text, strnlen(text, static_cast<size_t>(alpha->cellWidth())));
    file.writeTextCell(value, at);
  }
}

}  // namespace

// The target is a local object, so readWriteForeign has to be finished with it when it returns;
// its result is passed on unchanged.
bool readWritePoolForeign(const Pool& pool, bool isWrite, const vstring& arguments, const vstring* options,
                          int32_t optionCount) {
  PoolTarget target(pool);
  return readWriteForeign(target, isWrite, arguments, options, optionCount);
}

}  // namespace tamrix
