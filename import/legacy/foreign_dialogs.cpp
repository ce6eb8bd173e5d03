#include "import/legacy/foreign_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "import/services/foreign_file_options.h"
#include "import/legacy/foreign_file.h"
#include "import/legacy/foreign_file_kinds.h"
#include "import/legacy/foreign_text.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "runtime/text/vstring.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using namespace iodialog;

constexpr int32_t kPoolType = 12;
constexpr int32_t kGroupType = 38;

std::string cut(const std::string& text, size_t capacity) {
  return text.size() < capacity ? text : text.substr(0, capacity - 1);
}

const sample* currentSample() {
  Page* page = currentPage();
  return page != nullptr ? dynamic_cast<const sample*>(page->currentSample()) : nullptr;
}

std::string currentSampleText() {
  const sample* current = currentSample();
  return current != nullptr ? std::string(current->text(false).view()) : std::string();
}

// The whole page's first or last observation label.
std::string pageLabel(bool last) {
  if (currentPage() == nullptr) return {};
  FFsample all("@ALL");
  if (all.count() <= 0) return {};
  return all.obsLabel(last ? all.last() : all.first());
}

// On READ the sample runs from the current sample's start to the page's end.
std::string readSampleText() {
  std::string text = currentSampleText();
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
  return text.empty() ? text : text + " " + pageLabel(true);
}

// The series selected in the page's window, by name: what a group WRITE
// without series offers to write.
std::string selectedSeriesNames() {
  auto* page = dynamic_cast<workfile*>(currentPage());
  objectList* selected = page != nullptr ? page->selectionList(true) : nullptr;
  if (selected == nullptr) return {};
  std::string names;
  for (int32_t i = 0; i < selected->count(); ++i) {
    auto* o = dynamic_cast<nobject*>(selected->nthObject(i, false, false));
    if (o == nullptr || !o->hasName()) continue;
    if (o->typeCode() != typecode::kSeries && o->typeCode() != typecode::kAlpha) continue;
    if (!names.empty()) names += ' ';
    names += std::string(o->nameTempString().view());
  }
  return names;
}

int32_t number(const std::string& text) {
  double value = 0;
  return parseForeignNumberText(text, value) && value == value ? static_cast<int32_t>(value) : 0;
}

void remove(std::vector<int32_t>& ids, int32_t id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

}  // namespace

const char* importExportTemplate(int32_t targetType) {
  if (targetType == kPoolType) return "IO_POOL";
  if (targetType == kGroupType) return "IO_SERIES";
  return "IO_MATRIX";
}

const char* asciiImportTemplate(int32_t targetType) {
  if (targetType == kPoolType) return "IO_AsciiImportPanel";
  if (targetType == kGroupType) return "IO_AsciiImport";
  return "IO_AsciiImportMatrix";
}

ui::DialogRequest importExportRequest(const ForeignFileOptions& o) {
  ui::DialogRequest request;
  request.templateName = importExportTemplate(o.targetType);
  request.caption = importExportLayout(o.isWrite != 0, o.fileKind, o.targetType).caption;
  ui::DialogValues& v = request.values;
  v.setNumber(kByObservation, o.byObservation != 0 ? 0 : 1);
  v.setNumber(kByCrossSection, o.byCrossSection != 0 ? 0 : 1);
  v.setText(kCellOrNa, cut(o.isSpreadsheet != 0 ? o.startCell : o.textFormat.naCode, 64));
  v.setText(kSheet, cut(o.sheetName, 64));
  std::string seriesText = o.seriesSpec;
  if (seriesText.empty() && o.isWrite != 0 && o.targetType == kGroupType) seriesText = selectedSeriesNames();
  v.setText(kSeries, cut(seriesText, 2048));
  std::string sampleText = o.sampleSpec;
  if (sampleText.empty()) sampleText = o.isWrite != 0 ? currentSampleText() : readSampleText();
  v.setText(kSample, cut(sampleText, 1024));
  if (o.isWrite != 0) {
    v.setNumber(kWriteDates, o.writeDates != 0 ? 1 : 0);
    v.setNumber(kWriteNames, o.namesInFile != 0 ? 1 : 0);
    if (o.fileKind == foreignkind::kText) {
      v.setNumber(kTab, o.textFormat.spaceDelim != 0 ? 1 : o.textFormat.commaDelim != 0 ? 2 : 0);
    }
    const bool excel = o.fileKind == foreignkind::kExcel || o.fileKind == foreignkind::kExcel5;
    v.setNumber(kFirstDay, excel && o.dateMode == 1 ? 0 : excel && o.dateMode == 2 ? 1 : 2);
  }
  v.setNumber(kStateWrite, o.isWrite);
  v.setNumber(kStateKind, o.fileKind);
  v.setNumber(kStateTarget, o.targetType);
  return request;
}

DialogLayout importExportLayout(bool isWrite, int32_t fileKind, int32_t targetType) {
  DialogLayout layout;
  layout.disabled = {kFirstDay, kLastDay, kDateText};
  const char* word = isWrite ? " Export" : " Import";
  if (isWrite) {
    layout.labels.emplace_back(kPoolSeriesBox, " &Series to write");
    layout.labels.emplace_back(kSampleBox, " S&ample to export");
    if (targetType == kGroupType) layout.labels.emplace_back(kSeriesBox, " &Series to export");
    layout.disabled.push_back(kSheet);
    layout.disabled.push_back(kSheetBox);
    remove(layout.disabled, kDateText);
    if (fileKind == foreignkind::kExcel) {
      remove(layout.disabled, kFirstDay);
      remove(layout.disabled, kLastDay);
    }
  } else {
    layout.hidden = {kSpace, kTab, kComma, kDelimiterLabel, kExportBox};
    layout.disabled.push_back(kWriteNames);
    layout.disabled.push_back(kWriteDates);
  }
  if (fileKind != foreignkind::kText) {
    layout.labels.emplace_back(kCellOrNaBox, " &Upper-left data cell");
    const bool excel = fileKind == foreignkind::kExcel || fileKind == foreignkind::kExcel5;
    layout.caption = std::string(excel ? "Excel Spreadsheet" : "Lotus Spreadsheet") + word;
    if (fileKind != foreignkind::kExcel5) {
      layout.disabled.push_back(kSheet);
      layout.disabled.push_back(kSheetBox);
    }
    layout.hidden = {kSpace, kTab, kComma, kDelimiterLabel, kExportBox};
  } else {
    layout.caption = std::string("ASCII Text") + word;
    layout.disabled.push_back(kSheet);
    layout.disabled.push_back(kSheetBox);
  }
  std::sort(layout.disabled.begin(), layout.disabled.end());
  layout.disabled.erase(std::unique(layout.disabled.begin(), layout.disabled.end()), layout.disabled.end());
  return layout;
}

void takeImportExportValues(const ui::DialogValues& v, ForeignFileOptions& o) {
  o.seriesSpec = v.text(kSeries);
  if (o.isSpreadsheet != 0) o.startCell = upperOutsideQuotes(v.text(kCellOrNa));
  else o.textFormat.naCode = v.text(kCellOrNa);
  o.sampleSpec = v.text(kSample);
  if (o.fileKind == foreignkind::kExcel5) o.sheetName = v.text(kSheet);
  o.byObservation = v.number(kByObservation) == 0 ? 1 : 0;
  o.byCrossSection = v.number(kByCrossSection) == 0 ? 1 : 0;
  if (o.isWrite != 0) {
    o.namesInFile = v.number(kWriteNames);
    o.writeDates = v.number(kWriteDates);
  } else {
    double count = 0;
    if (parseForeignNumberText(o.seriesSpec, count)) {
      o.namesFromCount = 1;
      o.namesInFile = 1;
    }
  }
  const int32_t dates = v.number(kFirstDay, 2);
  o.dateMode = dates == 0 ? 1 : dates == 1 ? 2 : 0;
  if (o.isWrite != 0 && o.fileKind == foreignkind::kText) {
    const int32_t delimiter = v.number(kTab);
    o.textFormat.takeDelimiterChoice({delimiter == 0 ? 1 : 0, delimiter == 1 ? 1 : 0, delimiter == 2 ? 1 : 0});
  }
}

ui::DialogRequest asciiImportRequest(const ForeignFileOptions& o) {
  ui::DialogRequest request;
  request.templateName = asciiImportTemplate(o.targetType);
  request.caption = "ASCII Text Import";
  ui::DialogValues& v = request.values;
  const TextFormat& f = o.textFormat;
  v.setNumber(kByObservation, o.byObservation != 0 ? 0 : 1);
  v.setNumber(kByCrossSection, o.byCrossSection != 0 ? 0 : 1);
  v.setText(kNames, cut(o.seriesSpec, 2048));
  v.setText(kSample, cut(o.sampleSpec.empty() ? readSampleText() : o.sampleSpec, 1024));
  v.setNumber(kMultipleAsOne, f.multipleAsOne);
  v.setNumber(kAlpha, f.alphaDelim);
  v.setNumber(kCommaCheck, f.commaDelim);
  v.setNumber(kCustom, f.customDelim);
  v.setNumber(kSpaceCheck, f.spaceDelim);
  v.setNumber(kTabCheck, f.tabDelim);
  v.setNumber(kRectangular, f.rectangular);
  v.setNumber(kNegParen, f.negParen);
  v.setNumber(kAllowComma, f.allowComma);
  v.setNumber(kSingleQuote, f.singleQuote);
  v.setNumber(kDropStrings, f.dropStrings);
  v.setText(kNaText, cut(f.naCode, 64));
  v.setText(kCustomChars, cut(f.customChars, 64));
  v.setText(kCommentChars, cut(f.commentChars, 64));
  v.setText(kSkipColumns, std::to_string(f.skipColumns));
  v.setText(kSkipRows, std::to_string(f.skipRows));
  v.setText(kHeaderLines, std::to_string(o.namesInFile));
  v.setText(kCurrencyChars, cut(f.currencyChars, 64));
  v.setText(kPreview, f.fileSample);
  v.setNumber(kStateWrite, 0);
  v.setNumber(kStateKind, foreignkind::kText);
  v.setNumber(kStateTarget, o.targetType);
  return request;
}

void takeAsciiImportValues(const ui::DialogValues& v, ForeignFileOptions& o) {
  TextFormat& f = o.textFormat;
  o.byObservation = v.number(kByObservation) == 0 ? 1 : 0;
  o.byCrossSection = v.number(kByCrossSection) == 0 ? 1 : 0;
  vstring names(v.text(kNames).c_str());
  names.upperCaseAll();
  o.seriesSpec = std::string(names.view());
  o.sampleSpec = upperOutsideQuotes(v.text(kSample));
  o.namesInFile = std::abs(number(v.text(kHeaderLines)));
  o.namesFromCount = o.namesInFile != 0 && isForeignCountText(o.seriesSpec) ? 1 : 0;
  f.multipleAsOne = v.number(kMultipleAsOne);
  f.alphaDelim = v.number(kAlpha);
  f.commaDelim = v.number(kCommaCheck);
  f.customDelim = v.number(kCustom);
  f.spaceDelim = v.number(kSpaceCheck);
  f.tabDelim = v.number(kTabCheck);
  f.rectangular = v.number(kRectangular);
  f.negParen = v.number(kNegParen);
  f.allowComma = v.number(kAllowComma);
  f.singleQuote = v.number(kSingleQuote);
  f.dropStrings = v.number(kDropStrings);
  f.naCode = v.text(kNaText);
  f.customChars = v.text(kCustomChars);
  f.skipColumns = number(v.text(kSkipColumns));
  f.skipRows = number(v.text(kSkipRows));
  f.commentChars = v.text(kCommentChars);
  f.currencyChars = v.text(kCurrencyChars);
}

std::string foreignSampleButtonText(int32_t button) {
  switch (button) {
    case kCurrentSample: return currentSampleText();
    case kWorkfileRange: return pageLabel(false) + " " + pageLabel(true);
    case kToEndOfRange: {
      const sample* current = currentSample();
      if (current == nullptr || current->includedCount() <= 0) return pageLabel(false) + " " + pageLabel(true);
      return std::string(current->obsLabel(current->first()).view()) + " " + pageLabel(true);
    }
    default: return {};
  }
}

bool runForeignOptionsDialog(ForeignFileOptions& options) {
  const bool text = options.fileKind == foreignkind::kText && options.isWrite == 0;
  const ui::DialogAnswer answer = ui::runModalDialog(text ? asciiImportRequest(options) : importExportRequest(options));
  if (answer.button != ui::kAnswerOk) return false;
  if (text) takeAsciiImportValues(answer.values, options);
  else takeImportExportValues(answer.values, options);
  return true;
}

}  // namespace tamrix
