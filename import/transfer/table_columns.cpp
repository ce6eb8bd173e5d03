#include "import/transfer/table_columns.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/services/dataset_part_runner.h"
#include "import/transfer/dataset_wrappers.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "platform/text/code_page.h"
#include "runtime/break_check.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/progress_report.h"
#include "runtime/settings/settings.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int kTextCut = 7;

}  // namespace

series* makeColumnSeries(const TXColumnInfo& column, bool valuesUnset) {
  const bool text = column.kind == 1;
  const std::string wanted = asciiUpperCopy(column.name);
  // A name is made of the code page's letters: those beyond it count as
  // "?", which no name holds.
  vstring name(asciiUpperCopy(platform::cp1252OfUtf8Text(column.name)).c_str());
  (void)name.makeValidName(true, false);
  // A header of characters no name can hold ("??" for letters the code page
  // lacks) names nothing: the column takes a name of the page's own.
  const std::string_view validName = name.view();
  const bool nameless = std::all_of(validName.begin(), validName.end(), [](char c) { return c == '_'; });
  const auto create = [&](const vstring& n) -> series* {
    if (text) return seriesAlpha::constructNamed(std::max(column.width, 1), n, true, true);
    if (valuesUnset && (column.kind == 2 || column.kind == 3))
      return series::constructNamedUnfilled(n, true, true);
    return series::constructNamed(n, true, true, 0);
  };
  Page* page = currentPage();
  series* made = nameless ? nullptr : create(name);
  if (made == nullptr && page != nullptr && !nameless) {
    threadErrorClear();
    const std::string shortened(name.view().substr(0, 21));
    made = create(vstring(page->uniqueNameFor(vstring(shortened.c_str()), false)));
  }
  if (made == nullptr && page != nullptr) {
    threadErrorClear();
    made = create(vstring(page->uniqueNameFor(vstring(text ? "ALPHA" : "SER"), false)));
  }
  if (made == nullptr) return nullptr;
  const bool renamed = std::string(made->name()) != wanted;
  if (renamed) {
    made->setDisplayName(vstring(column.name.substr(0, 64).c_str()));
    // The name as the file has it, not the upper-cased form the rules made.
    made->appendHistoryText(vstring(("Original name: " + column.name).c_str()), false);
  }
  if (!column.label.empty()) {
    made->setDescriptionLabel(vstring(column.label.c_str()));
  } else if (renamed && column.name.find_first_not_of("? ") != std::string::npos) {
    // The header the name could not keep ("caf" + e acute, "plain name")
    // stays as the description.
    made->setDescriptionLabel(vstring(column.name.c_str()));
  }
  if (column.kind == 3) initDateFormatWord(made->displayFormatRecord()->numberWord);
  return made;
}

namespace {

// The value of a number or date column (NA for a missing one) into `value`.
bool readNumberInto(Datatable& table, const TXColumnInfo& column, double& value) {
  int result = 0, state = 0;
  double read = NA;
  const DsVarRecord& request = column.kind == 2 ? table.numberElement : table.dateElement;
  if (!datasetCallOk(DsReadElem(table.dataset.handle, &result, column.column, &request, &read, &state))) return false;
  if (threadErrorPending()) return true;
  value = state == 0 ? read : NA;
  return true;
}

}  // namespace

namespace {

// The current row's text of an alpha series' column into observation obs,
// `buffer` kept by the caller between rows.
bool readTextInto(Datatable& table, const TXColumnInfo& column, seriesAlpha& alpha, int32_t obs, bool& truncated,
                  std::string& buffer) {
  ::Dataset* handle = table.dataset.handle;
  int result = 0, state = 0;
  const int32_t limit = std::max<int32_t>(1, globalSettings().alphaTruncation);
  const auto room = static_cast<size_t>(std::max(limit, alpha.cellWidth())) + 2;
  if (buffer.size() < room) buffer.resize(room);
  DsVarRecord request = table.textElement;
  // A read may fill its whole width: the byte after it ends the text.
  const auto readAt = [&](int32_t width) {
    request.width = width;
    std::fill_n(buffer.begin(), width + 1, '\0');
    return datasetCallOk(DsReadElem(handle, &result, column.column, &request, buffer.data(), &state));
  };
  if (!readAt(alpha.cellWidth() + 1)) return false;
  // The text did not fit: read again at the longest width allowed.
  if (result == kTextCut) {
    if (!readAt(limit + 1)) return false;
    if (result == kTextCut) truncated = true;
  }
  const size_t length = std::min<size_t>(strnlen(buffer.data(), buffer.size()), static_cast<size_t>(limit));
  if (static_cast<int32_t>(length) > alpha.cellWidth()) (void)alpha.setWidth(static_cast<int32_t>(length), false);
  if (state == 0) (void)alpha.setTextAt(obs, std::string_view(buffer.data(), length), true);
  return !threadErrorPending();
}

}  // namespace

bool readElementInto(Datatable& table, const TXColumnInfo& column, series& target, int32_t obs, bool& truncated) {
  ::Dataset* handle = table.dataset.handle;
  int result = 0, state = 0;
  if (column.kind == 2 || column.kind == 3) {
    double value = NA;
    const DsVarRecord& request = column.kind == 2 ? table.numberElement : table.dateElement;
    if (!datasetCallOk(DsReadElem(handle, &result, column.column, &request, &value, &state))) return false;
    (void)target.setValueAt(obs, state == 0 ? value : NA);
    return true;
  }
  auto* alpha = dynamic_cast<seriesAlpha*>(&target);
  if (column.kind != 1 || alpha == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  std::string buffer;
  return readTextInto(table, column, *alpha, obs, truncated, buffer);
}

namespace {

struct UnsetSeries {
  const std::vector<TXColumnInfo>* columns;
  const std::vector<series*>* list;
};

// Whether a column's series was made with its values unset: a number or
// date series but the constant one, which is made with its own values.
bool madeUnset(const TXColumnInfo& column, const series& made) {
  return (column.kind == 2 || column.kind == 3) && !made.isConstantSeries();
}

// Fills the values of the unset series from *from on with NA when it goes
// (nothing without `from`).
class UnsetTails {
 public:
  UnsetTails(const std::vector<TXColumnInfo>& columns, const std::vector<series*>& list, const int32_t* from)
      : columns_(columns), list_(list), from_(from) {}
  ~UnsetTails() {
    if (from_ == nullptr) return;
    for (size_t c = 0; c < list_.size(); ++c) {
      if (!madeUnset(columns_[c], *list_[c])) continue;
      const std::span<double> values = list_[c]->elementSpan();
      if (static_cast<size_t>(*from_) < values.size()) std::fill(values.begin() + *from_, values.end(), NA);
    }
  }
  UnsetTails(const UnsetTails&) = delete;
  UnsetTails& operator=(const UnsetTails&) = delete;

 private:
  const std::vector<TXColumnInfo>& columns_;
  const std::vector<series*>& list_;
  const int32_t* from_;
};

}  // namespace

void fillUnsetWithNA(const std::vector<TXColumnInfo>& columns, const std::vector<series*>& list) {
  UnsetSeries work{&columns, &list};
  runPartsOnPool(
      static_cast<int>(list.size()),
      [](void* context, int i) {
        const auto& unset = *static_cast<const UnsetSeries*>(context);
        series& made = *(*unset.list)[static_cast<size_t>(i)];
        if (!madeUnset((*unset.columns)[static_cast<size_t>(i)], made)) return;
        const std::span<double> values = made.elementSpan();
        std::fill(values.begin(), values.end(), NA);
      },
      &work);
}

bool readRows(Datatable& table, const std::vector<TXColumnInfo>& columns, const std::vector<series*>& list,
              const std::vector<uint8_t>& rowMask, bool& truncated, bool valuesUnset) {
  ::Dataset* handle = table.dataset.handle;
  // The values of the number and date columns go straight into their
  // series, each asked once whether it may be written; a series that may
  // not, and observations past its end, go through setValueAt, which says
  // why.
  std::vector<std::span<double>> numbers(columns.size());
  for (size_t c = 0; c < columns.size(); ++c)
    if ((columns[c].kind == 2 || columns[c].kind == 3) && list[c]->isChangeable()) numbers[c] = list[c]->elementSpan();
  // The number columns of a row are read in one call.
  std::vector<size_t> numberAt;
  std::vector<int> numberColumns;
  size_t numberRows = SIZE_MAX;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].kind != 2 || numbers[c].empty()) continue;
    numberAt.push_back(c);
    numberColumns.push_back(columns[c].column);
    numberRows = std::min(numberRows, numbers[c].size());
  }
  std::vector<double> rowValues(numberAt.size());
  std::vector<int> rowStates(numberAt.size());
  std::vector<uint8_t> takenTogether(columns.size(), 0);
  for (const size_t c : numberAt) takenTogether[c] = 1;
  int32_t row = 0, used = 0;
  ProgressClock clock;
  // With no row mask and every column a number or date column that goes
  // straight into its series or a text column of an alpha series, the rows
  // are read many at a time: the numbers in one run, the texts row by row
  // as each row is read. The values no row writes become NA at the end;
  // otherwise they become NA first.
  bool bulk = rowMask.empty() && !columns.empty() && !threadErrorPending();
  size_t bulkRows = SIZE_MAX;
  std::vector<size_t> textColumns;
  for (size_t c = 0; c < columns.size() && bulk; ++c) {
    if (columns[c].kind == 1 && dynamic_cast<seriesAlpha*>(list[c]) != nullptr) {
      textColumns.push_back(c);
      continue;
    }
    bulk = (columns[c].kind == 2 || columns[c].kind == 3) && !numbers[c].empty();
    if (bulk) bulkRows = std::min(bulkRows, numbers[c].size());
  }
  if (valuesUnset && !bulk) fillUnsetWithNA(columns, list);
  const UnsetTails tails(columns, list, valuesUnset && bulk ? &used : nullptr);
  bool allRead = false;
  if (bulk) {
    std::vector<int> bulkColumns;
    std::vector<DsVarRecord> requests;
    std::vector<size_t> numberAtBulk;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].kind == 1) continue;
      numberAtBulk.push_back(c);
      bulkColumns.push_back(columns[c].column);
      requests.push_back(columns[c].kind == 2 ? table.numberElement : table.dateElement);
    }
    std::vector<double*> targets(bulkColumns.size());
    // The texts of each row go in as they would row by row.
    struct Texts {
      Datatable* table;
      const std::vector<TXColumnInfo>* columns;
      std::vector<std::pair<size_t, seriesAlpha*>> alphas;
      int32_t first;
      bool* truncated;
      std::string buffer;
    } texts{&table, &columns, {}, 0, &truncated, {}};
    for (const size_t c : textColumns) texts.alphas.emplace_back(c, dynamic_cast<seriesAlpha*>(list[c]));
    const auto visitTexts = [](void* context, int r) -> int {
      auto& t = *static_cast<Texts*>(context);
      for (const auto& [c, alpha] : t.alphas) {
        if (!readTextInto(*t.table, (*t.columns)[c], *alpha, t.first + r, *t.truncated, t.buffer)) return 0;
      }
      return 1;
    };
    constexpr size_t kRowsPerStep = 131072;
    while (static_cast<size_t>(used) < bulkRows) {
      reportProgress(row + 1, -1, clock, "Reading series data: row ", "", false);
      if (pumpMessagesAndCheckBreak() != 0) return false;
      const auto most = static_cast<int>(std::min(kRowsPerStep, bulkRows - static_cast<size_t>(used)));
      for (size_t k = 0; k < numberAtBulk.size(); ++k) targets[k] = numbers[numberAtBulk[k]].data() + used;
      texts.first = used;
      int got = 0;
      if (!datasetCallOk(DsReadColumnRows(handle, static_cast<int>(bulkColumns.size()), bulkColumns.data(),
                                          requests.data(), targets.data(), NA, most,
                                          textColumns.empty() ? nullptr : +visitTexts, &texts, &got)))
        return false;
      // A text that could not be stored ended the read at its row.
      if (threadErrorPending()) return false;
      row += got;
      used += got;
      if (got < most) {
        allRead = true;
        break;
      }
    }
  }
  for (; !allRead; ++row) {
    // The total is not known before the last row; a break, checked every
    // 256 rows, ends the read. The progress, shown at most every so often,
    // is looked at every 64 rows.
    if (row % 64 == 0) reportProgress(row + 1, -1, clock, "Reading series data: row ", "", false);
    if (row % 256 == 0 && pumpMessagesAndCheckBreak() != 0) return false;
    int more = 0;
    if (!datasetCallOk(DsReadRow(handle, &more))) return false;
    if (more == 0) break;
    if (!rowMask.empty() && (static_cast<size_t>(row) >= rowMask.size() || rowMask[static_cast<size_t>(row)] == 0))
      continue;
    const bool together = !numberAt.empty() && static_cast<size_t>(used) < numberRows;
    if (together) {
      if (!datasetCallOk(DsReadElems(handle, static_cast<int>(numberColumns.size()), numberColumns.data(),
                                     &table.numberElement, rowValues.data(), sizeof(double), nullptr,
                                     rowStates.data())))
        return false;
      if (!threadErrorPending())
        for (size_t k = 0; k < numberAt.size(); ++k)
          numbers[numberAt[k]][static_cast<size_t>(used)] = rowStates[k] == 0 ? rowValues[k] : NA;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
      if (together && takenTogether[c] != 0) continue;
      if (static_cast<size_t>(used) < numbers[c].size()) {
        if (!readNumberInto(table, columns[c], numbers[c][static_cast<size_t>(used)])) return false;
        continue;
      }
      if (!readElementInto(table, columns[c], *list[c], used, truncated)) return false;
    }
    ++used;
  }
  const auto rows = [](int32_t n) { return std::to_string(n) + (n > 1 ? " rows" : " row"); };
  showStatusMessage(vstring((rows(row) + " read, " + rows(used) + " used").c_str()));
  return true;
}

}  // namespace tamrix
