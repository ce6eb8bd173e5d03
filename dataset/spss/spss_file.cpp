/*
 * Presents an SPSS data file as a Dataset through the calls of the spssio layer: table 0 holds the
 * cases, and each further table one set of value labels. For reading, the constructor loads the
 * whole dictionary and groups equal label sets, after which openTable binds the columns and
 * readRow fetches one case per call. For writing, setVarCount, setVar and the rows of label tables
 * are gathered in memory until commitHeader sends them to the layer; from then on the variables
 * are fixed and cases can follow. openTable_ steers most methods: -1 is no table, 0 the cases, k
 * the label set k - 1. A file being written is finished by closeDataset; an object destroyed
 * before that abandons it.
 */
#include "dataset/spss/spss_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/format_table.h"
#include "dataset/spss/spss_names.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/hash_key.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

using namespace spssio;

// Turns a print format code into the date kind that bindSpssColumn, storeSpssNumber and
// spssNumberOf take. 0 is a plain number; code 22 gives 3, code 27 falls in the range 26 to 30 and
// gives 1.
int32_t dateKindOfFormat(int32_t type) {
  if (type == 21) return 2;
  if (type == 22 || type == 25) return 3;
  if (type == 20 || type == 23 || type == 24 || (type >= 26 && type <= 30) || type == 38 || type == 39)
    return 1;
  return 0;
}

uint32_t hashText(const std::string& text, uint32_t seed) {
  return hashKey(text.data(), static_cast<int32_t>(text.size()), seed);
}

// Hashes the bit pattern, not the numeric value, so 0.0 and -0.0 count as different values.
uint32_t hashNumber(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return hashMix(static_cast<uint32_t>(bits) ^ hashMix(static_cast<uint32_t>(bits >> 32)));
}

// The signature of a label set: labels compared without regard to case.
uint32_t signatureOf(const std::vector<uint32_t>& valueHashes, const std::vector<std::string>& labels) {
  // Stays 0 for an empty set, so variables whose label sets are empty share one signature.
  uint32_t signature = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    // The position goes into the seed because XOR ignores order and cancels equal terms. With it,
    // the same pairs in another order give another signature, and a repeated pair does not wipe
    // itself out. valueHashes must be at least as long as labels.
    const uint32_t seed = hashMix(static_cast<uint32_t>(i)) ^ valueHashes[i];
    signature ^= hashKeyNoCase(labels[i].data(), static_cast<int32_t>(labels[i].size()), seed);
  }
  return signature;
}

// Gives the part before the last slash of either kind: "a/b.sav" yields "a". Both "b.sav" and
// "/b.sav" yield an empty text, for which the constructor skips its folder check.
std::string directoryOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

}  // namespace

// An access of 0 opens for reading and ignores the disposition. For writing, disposition 1 demands
// that the path does not exist yet and 0 that it does; other values accept both. The checks come
// before openWrite, so a refused name is not touched by the layer.
SpssFile::SpssFile(const std::string& name, int32_t disposition, int32_t access)
    : name_(trimmedText(name, BlankSet::kSpace)), disposition_(disposition), writable_(access != 0) {
  SpssIo& io = spssIo();
  if (!writable_) {
    if (!platform::isFile(name_) || platform::isDirectory(name_))
      throw db_exception::with_whole_text(kErrorFileMissing, name_);
    if (io.openRead(name_, &handle_) != kOk)
      throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, name_);
    fileOpen_ = true;
    try {
      // The destructor does not run for an object whose constructor throws, so the handler must
      // close the handle itself before passing the error on.
      readDictionary();
    } catch (...) {
      (void)io.closeRead(handle_);
      fileOpen_ = false;
      throw;
    }
    // A dictionary that was read counts as committed, which makes setVarCount and setVar refuse
    // changes and commitHeader do nothing.
    committed_ = true;
    return;
  }
  const std::string folder = directoryOf(name_);
  if (!folder.empty() && !platform::isDirectory(folder))
    throw db_exception::with_whole_text(kErrorPathMissing, name_);
  const bool exists = platform::pathExists(name_);
  if (disposition == 1 && exists) throw db_exception::with_whole_text(kErrorFileExists, name_);
  if (disposition == 0 && !exists) throw db_exception::with_whole_text(kErrorFileMissing, name_);
  if (io.openWrite(name_, &handle_) != kOk)
    throw db_exception::with_whole_text(kErrorCannotOpenForeign, name_);
  fileOpen_ = true;
}

// closeDataset clears fileOpen_, so a writable file still open here was not finished and is
// abandoned instead of being closed as complete.
SpssFile::~SpssFile() {
  if (!fileOpen_) return;
  if (writable_)
    spssIo().abandonWrite(handle_);
  else
    (void)spssIo().closeRead(handle_);
}

void SpssFile::ioFailed() const { throw db_exception::with_whole_text(kErrorFileIoFailed, name_); }

void SpssFile::readDictionary() {
  SpssIo& io = spssIo();
  // Accepts kOk and the statuses listed for the call, which stand for items a valid file may lack.
  // With an empty list any other status rejects the file as a format mismatch.
  auto need = [this](int32_t status, std::initializer_list<int32_t> accepted) {
    if (status != kOk && std::find(accepted.begin(), accepted.end(), status) == accepted.end())
      throw db_exception::with_whole_text(DS_ERROR_FORMAT_MISMATCH, name_);
  };
  need(io.getSystemString(handle_, header_.systemString), {});
  need(io.getReleaseInfo(handle_, header_.releaseInfo), {41});
  need(io.getTimeStamp(handle_, header_.date, header_.time), {});
  need(io.getCompression(handle_, &header_.compression), {});
  need(io.getIdString(handle_, header_.idString), {});
  need(io.getTextInfo(handle_, header_.textInfo), {});
  need(io.getCaseWeightVar(handle_, header_.weightVariable), {kNoCaseWeight});
  need(io.getDateVariables(handle_, header_.dateVariables), {kNoDateVariables});
  need(io.getVariableSets(handle_, header_.variableSets), {kNoVariableSets, -7});
  need(io.getMultRespDefs(handle_, header_.multipleResponse), {kNoMultipleResponse, -13});
  int32_t count = 0;
  need(io.getNumberofVariables(handle_, &count), {});
  // A negative count is taken as no variables; the loop below then does not run either.
  variables_.assign(static_cast<size_t>(std::max(count, 0)), SpssVariable{});
  for (int32_t i = 0; i < count; ++i) {
    SpssVariable& v = variables_[static_cast<size_t>(i)];
    // Must come first for each variable: the calls after it look the variable up by the name
    // fetched here, and several branch on its width.
    need(io.getVarInfo(handle_, i, v.name, &v.stringWidth), {});
    need(io.getVarLabel(handle_, v.name, v.label), {kNoLabel});
    need(io.getVarMeasureLevel(handle_, v.name, &v.measureLevel), {});
    need(io.getVarColumnWidth(handle_, v.name, &v.columnWidth), {});
    need(io.getVarAlignment(handle_, v.name, &v.alignment), {});
    need(io.getVarPrintFormat(handle_, v.name, v.print), {});
    need(io.getVarWriteFormat(handle_, v.name, v.write), {});
    // The print format alone decides the date kind; the write format is not consulted. Text
    // variables get 0 whatever their format says.
    v.dateKind = v.stringWidth == 0 ? dateKindOfFormat(v.print.type) : 0;
    // Text variables wider than 8 are not asked for missing values. commitHeader makes the same
    // distinction, so the two must change together.
    if (v.stringWidth == 0)
      need(io.getVarNMissingValues(handle_, v.name, &v.missingFormat, v.missingValues), {});
    else if (v.stringWidth <= 8)
      need(io.getVarCMissingValues(handle_, v.name, &v.missingFormat, v.missingTexts), {});
    v.labelTable = -1;
    // Cases are read by this handle, not by name.
    need(io.getVarHandle(handle_, v.name, &v.handle), {});
  }
  // Needs the names and widths of all variables, hence after the loop.
  groupValueLabels();
}

// Gives variables with equal label sets one common table, numbered in order of first appearance.
// If Q1 and Q2 both have 1 = Yes, 2 = No and Q3 has a set of its own, labelTable becomes 0, 0 and
// 1, tableCount_ is 2, and getTableCount reports 3 with the data table.
void SpssFile::groupValueLabels() {
  SpssIo& io = spssIo();
  std::vector<uint32_t> signatures;
  for (SpssVariable& v : variables_) {
    std::string label;
    // The label found is not used, just the status: kOk and kNoLabel both go on to fetch the set.
    // Any other status leaves labelTable at -1, so the variable has no label table.
    const int32_t probe = v.stringWidth == 0 ? io.getVarNValueLabel(handle_, v.name, -9999.0, label)
                                             : io.getVarCValueLabel(handle_, v.name, "z", label);
    if (probe != kOk && probe != kNoLabel) continue;
    std::vector<std::string> labels;
    std::vector<uint32_t> valueHashes;
    if (v.stringWidth == 0) {
      std::vector<double> values;
      // A set that cannot be fetched costs the variable its label table but does not reject the
      // file, unlike a failure in readDictionary.
      if (io.getVarNValueLabels(handle_, v.name, values, labels) != kOk) continue;
      for (const double x : values) valueHashes.push_back(hashNumber(x));
    } else {
      std::vector<std::string> values;
      if (io.getVarCValueLabels(handle_, v.name, values, labels) != kOk) continue;
      for (const std::string& x : values) valueHashes.push_back(hashText(x, 0));
    }
    const uint32_t signature = signatureOf(valueHashes, labels);
    auto found = std::find(signatures.begin(), signatures.end(), signature);
    if (found == signatures.end()) {
      signatures.push_back(signature);
      // Set again because push_back may reallocate and invalidate the iterator.
      found = signatures.end() - 1;
    }
    v.labelTable = static_cast<int32_t>(found - signatures.begin());
  }
  tableCount_ = static_cast<int32_t>(signatures.size());
}

int32_t SpssFile::getFormatId() const { return formatid::kSpss; }

counted_string SpssFile::getDatasetLabel() { return counted_string(std::string_view(header_.idString)); }

int32_t SpssFile::getTableCount() { return tableCount_ + 1; }

bool SpssFile::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  return describeLabelledTable(variables_, tableCount_, index, name, description, kind);
}

void SpssFile::checkOpen() const {
  requireOpenTable(openTable_);
}

// Column i belongs to variables_[i], which readRow, writeRow and getVar rely on. It must run again
// whenever the list or an entry changes, as setVarCount and setVar do.
void SpssFile::bindColumns() {
  setColumnCount(static_cast<int32_t>(variables_.size()));
  for (size_t i = 0; i < variables_.size(); ++i) {
    const SpssVariable& v = variables_[i];
    bindSpssColumn(*this, static_cast<int32_t>(i), v.stringWidth, DsTypeChar, v.dateKind);
  }
}

void SpssFile::openTable(const counted_string& rawName, int32_t /*kind*/, int32_t mode) {
  // One table at a time: row position, columns and loaded labels are shared by all tables, so
  // closeTable has to come between two opens.
  if (openTable_ >= 0) throw db_exception(DS_ERROR_TABLE_OPEN);
  const std::string name = trimmedText(rawName.view(), BlankSet::kSpace);
  if (asciiEqualsNoCase(name, kDefaultTableText)) {
    bindColumns();
    openTable_ = 0;
    return;
  }
  if (mode == 0) {
    int32_t index = -1;
    // The sets numbered by groupValueLabels exist just for a file opened for reading, so a
    // writable file has no label table to read.
    if (writable_ || !parseLabelTableName(name.c_str(), index) || index < 0 || index >= tableCount_)
      throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, name);
    // Finds an entry for each index below tableCount_, since groupValueLabels creates a number
    // only while assigning it to a variable; the result is therefore used without a test. This
    // first user supplies the value type and width for the whole table.
    const auto user = std::find_if(variables_.begin(), variables_.end(),
                                   [&](const SpssVariable& v) { return v.labelTable == index; });
    labelTextValues_ = user->stringWidth > 0;
    const int32_t status = labelTextValues_
                               ? spssIo().getVarCValueLabels(handle_, user->name, labelTexts_, labels_)
                               : spssIo().getVarNValueLabels(handle_, user->name, labelNumbers_, labels_);
    if (status != kOk) ioFailed();
    int32_t longest = -1;
    for (const std::string& l : labels_) longest = std::max(longest, static_cast<int32_t>(l.size()));
    makeRow(2);
    if (labelTextValues_)
      setColumnType(0, DsTypeChar, user->stringWidth, 0, "");
    else
      setColumnType(0, DsTypeDouble, 0, 0, "");
    // The column is as wide as the longest label, "Yes" and "No" giving 3, and at least 1 for an
    // empty set or empty labels.
    setColumnType(1, DsTypeVarChar, std::max(longest, 1), 0, "");
    // Shifted by one because 0 means the data table.
    openTable_ = index + 1;
    labelsForWriting_ = false;
    labelRow_ = 0;
    return;
  }
  if (mode != 1 && mode != 3) throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_TABLE, name);
  // The entry outlives closeTable: commitHeader later matches it by name with the variables'
  // valueLabelName. Label tables must therefore be filled before the header is committed.
  written_.push_back(WrittenTable{name, {}, {}});
  makeRow(2);
  setColumnType(0, DsTypeDouble, 0, 0, "");
  setColumnType(1, DsTypeVarChar, 120, 0, "");
  // The size after the push, so writeRow finds the new entry at openTable_ - 1.
  openTable_ = static_cast<int32_t>(written_.size());
  labelsForWriting_ = true;
  labelRow_ = 0;
}

// Drops the labels loaded for reading but keeps written_, and neither commits the header nor
// closes the file. Without an open table it does nothing.
void SpssFile::closeTable() {
  if (openTable_ < 0) return;
  labelNumbers_.clear();
  labelTexts_.clear();
  labels_.clear();
  openTable_ = -1;
}

void SpssFile::getOpenTableInfo(counted_string& text, int32_t& value) {
  checkOpen();
  text = openTable_ == 0 ? counted_string(std::string_view(header_.idString)) : counted_string();
  value = 0;
  // Date and time are joined for parsing, "05 MAR 21" and "14:30:00" becoming "05 MAR 21
  // 14:30:00". A stamp that does not parse leaves the value at 0, and a negative time is raised to
  // 0.
  const std::string stamp = header_.date + " " + header_.time;
  int32_t day = -1;
  int32_t ms = -1;
  if (parseDateByPicture(day, ms, "DD*MON*YY HH*MI*SS", stamp.c_str(), -1) && day >= 0)
    value = static_cast<int32_t>(std::max<int64_t>(cTimeFromLocalDate(DatePair{day, ms}), 0));
}

void SpssFile::setOpenTableInfo(const counted_string& text, int32_t value) {
  checkOpen();
  if (openTable_ != 0) return;
  header_.idString = std::string(text.view().substr(0, 64));
  DatePair when = currentLocalDateTime();
  // -1 asks for the current time, and a value that cannot be converted falls back to it as well.
  if (value != -1 && !dateFromCTime(value, when)) when = currentLocalDateTime();
  char buffer[16] = {};
  (void)formatDateByPicture(when, "DD MON YY", buffer, sizeof buffer);
  header_.date = buffer;
  (void)formatDateByPicture(when, "HH:MI:SS", buffer, sizeof buffer);
  header_.time = buffer;
}

int32_t SpssFile::getVarCount() {
  checkOpen();
  return openTableColumnCount(openTable_, variables_.size());
}

void SpssFile::getVar(DsVariable& variable, int32_t index) {
  checkOpen();
  // Label tables are described by the shared helper; past this line index refers to variables_.
  if (describeLabelTableVariable(*this, openTable_, variable, index)) return;
  const SpssVariable& v = variables_[static_cast<size_t>(index)];
  variable.name = counted_string(std::string_view(v.name));
  variable.label = counted_string(std::string_view(v.label));
  variable.type = columnElement(index).type;
  // The width of a number is the storage size of the type its column was bound to, so bindColumns
  // must have run, as openTable ensures.
  variable.width = v.stringWidth > 0 ? v.stringWidth : std::max(fixedStorageSize(variable.type), 0);
  if (v.labelTable >= 0) variable.valueLabelTable = labelTableName(v.labelTable);
}

void SpssFile::setVarCount(int32_t count) {
  checkOpen();
  if (openTable_ != 0) return;
  if (committed_) throw db_exception(kErrorColumnCountSet);
  // Variables already defined below the new count are kept; added ones must each be set by setVar
  // before the header can be committed.
  variables_.resize(static_cast<size_t>(std::max(count, 0)));
  bindColumns();
}

// Builds the variable aside and moves it into its slot at the end, so a refused name or type
// leaves the old entry as it was. The index must lie below the count given to setVarCount.
void SpssFile::setVar(const DsVariable& variable, int32_t index) {
  checkOpen();
  if (openTable_ != 0) return;
  if (committed_) throw db_exception(kErrorColumnCountSet);
  const std::string name(variable.name.view());
  const char* format = formatDescription(formatid::kSpss);
  if (name.empty()) throw db_exception::with_whole_texts(kErrorIllegalColumnName, {name, format});
  SpssVariable v;
  // A name the format cannot hold ("_DATE_", the dates of a dated page) is
  // made one it holds, unique among the others; legal names that differ
  // only in case stay, and the dictionary refuses them when committed.
  v.name = name.size() <= 64 && isLegalSpssName(name) ? name : fittedSpssName(name, 64, [&](const std::string& n) {
    for (size_t k = 0; k < variables_.size(); ++k)
      if (static_cast<int32_t>(k) != index && asciiEqualsNoCase(variables_[k].name, n)) return true;
    return false;
  });
  v.label = std::string(variable.label.view().substr(0, 256));
  const int32_t t = variable.type;
  auto number = [&](int32_t type, int32_t width, int32_t decimals, int32_t kind) {
    v.stringWidth = 0;
    v.print = v.write = SpssFormat{type, width, decimals};
    v.measureLevel = 3;
    v.alignment = 1;
    v.dateKind = kind;
  };
  if (t == DsTypeChar || t == DsTypeVarChar) {
    // Both character types become SPSS text, whose width is forced into range: 0 becomes 1 and
    // 40000 becomes 32767.
    v.stringWidth = std::clamp(variable.width, 1, 32767);
    v.print = v.write = SpssFormat{1, v.stringWidth, 0};
    v.measureLevel = 1;
    v.alignment = 0;
  } else if (SpssNumberFormat f; spssNumberFormatOf(variable, f)) {
    number(f.type, f.width, f.decimals, f.dateKind);
  } else {
    throw db_exception::with_whole_texts(kErrorColumnType, {name, format});
  }
  v.columnWidth = v.print.width;
  v.missingFormat = v.stringWidth > 0 ? 1 : 0;
  // NaN holds the place until commitHeader fetches the real handle.
  v.handle = std::nan("");
  // Just a name for now; the table it refers to may be written before or after this call, as the
  // two are joined in commitHeader.
  v.valueLabelName = trimmedText(variable.valueLabelTable.view(), BlankSet::kSpace);
  variables_[static_cast<size_t>(index)] = std::move(v);
  bindColumns();
}

// Sends the gathered dictionary to the layer once. It does nothing unless the data table is the
// open one, which closeDataset has to arrange for itself.
void SpssFile::commitHeader() {
  if (openTable_ != 0 || committed_) return;
  // setVar stores 0 for numbers and at least 1 for text, so a negative width marks a variable it
  // has not defined.
  for (const SpssVariable& v : variables_)
    if (v.stringWidth < 0) throw db_exception(kErrorUndefinedColumn);
  SpssIo& io = spssIo();
  // Every call is checked: a dictionary the layer refused is no file.
  auto need = [this](int32_t status) {
    if (status != kOk) ioFailed();
  };
  need(io.setCompression(handle_, header_.compression));
  // Empty items are not sent, here and in the lines below, which leaves them unset in the file.
  if (!header_.idString.empty()) need(io.setIdString(handle_, header_.idString));
  if (!header_.textInfo.empty()) need(io.setTextInfo(handle_, header_.textInfo));
  if (!header_.weightVariable.empty()) need(io.setCaseWeightVar(handle_, header_.weightVariable));
  if (!header_.dateVariables.empty()) need(io.setDateVariables(handle_, header_.dateVariables));
  if (!header_.variableSets.empty()) need(io.setVariableSets(handle_, header_.variableSets));
  if (!header_.multipleResponse.empty()) need(io.setMultRespDefs(handle_, header_.multipleResponse));
  for (const SpssVariable& v : variables_) {
    // Creates the variable in the layer's dictionary, so it precedes the calls that find it by
    // name.
    need(io.setVarName(handle_, v.name, v.stringWidth));
    if (!v.label.empty()) need(io.setVarLabel(handle_, v.name, v.label));
    need(io.setVarMeasureLevel(handle_, v.name, v.measureLevel));
    need(io.setVarColumnWidth(handle_, v.name, v.columnWidth));
    need(io.setVarAlignment(handle_, v.name, v.alignment));
    need(io.setVarPrintFormat(handle_, v.name, v.print));
    need(io.setVarWriteFormat(handle_, v.name, v.write));
    if (v.stringWidth == 0)
      need(io.setVarNMissingValues(handle_, v.name, v.missingFormat, v.missingValues));
    else if (v.stringWidth <= 8)
      need(io.setVarCMissingValues(handle_, v.name, v.missingFormat, v.missingTexts));
  }
  for (const WrittenTable& table : written_) {
    std::vector<std::string> names;
    // Collects the numeric variables that name this table, without regard to case, so one call
    // labels them all. Text variables are passed over because written label values are numbers,
    // and a table no variable names is left out of the file.
    for (const SpssVariable& v : variables_)
      if (v.stringWidth == 0 && asciiEqualsNoCase(v.valueLabelName, table.name)) names.push_back(v.name);
    if (!names.empty()) need(io.setVarNValueLabels(handle_, names, table.values, table.labels));
  }
  need(io.commitHeader(handle_));
  // Handles are fetched after the commit and replace the NaN from setVar; writeRow addresses
  // values by them.
  for (SpssVariable& v : variables_) need(io.getVarHandle(handle_, v.name, &v.handle));
  // Set last, so an error on the way leaves the header marked as uncommitted.
  committed_ = true;
}

// For a label table this is the number of labels loaded, which is 0 while one is being written.
// The data table of a writable file also reports 0, however many cases were written, and so does a
// failed count.
int32_t SpssFile::getRowCount() {
  checkOpen();
  if (openTable_ > 0) return static_cast<int32_t>(labels_.size());
  if (writable_) return 0;
  int32_t count = 0;
  return spssIo().getNumberofCases(handle_, &count) == kOk ? std::max(count, 0) : 0;
}

bool SpssFile::readRow() {
  checkOpen();
  SpssIo& io = spssIo();
  if (openTable_ > 0) {
    // A label table being written yields no rows.
    if (labelsForWriting_ || labelRow_ >= static_cast<int32_t>(labels_.size())) return false;
    const auto i = static_cast<size_t>(labelRow_);
    DsColumnElement& value = columnElement(0);
    if (labelTextValues_) {
      // The text column has a fixed width: the blanks fill the rest of a short value and remove
      // what the previous row left behind.
      std::memset(value.value(), ' ', static_cast<size_t>(value.width));
      std::memcpy(value.value(), labelTexts_[i].data(), std::min<size_t>(labelTexts_[i].size(), value.width));
    } else {
      std::memcpy(value.value(), &labelNumbers_[i], sizeof(double));
    }
    (void)columnElement(1).setFromText(labels_[i].data(), static_cast<int32_t>(labels_[i].size()), 0);
    value.state = DsStateValid;
    columnElement(1).state = DsStateValid;
    ++labelRow_;
    return true;
  }
  if (writable_) return false;
  // Loads the next case into the layer; the value calls below take their data from it. The end of
  // the cases is a normal false, any other failure an error.
  const int32_t status = io.readCaseRecord(handle_);
  if (status == kEndOfCases) return false;
  if (status != kOk) ioFailed();
  const double missing = io.systemMissing();
  for (size_t i = 0; i < variables_.size(); ++i) {
    const SpssVariable& v = variables_[i];
    DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    element.state = DsStateValid;
    if (v.stringWidth > 0) {
      std::string text;
      if (io.getValueChar(handle_, v.handle, text) != kOk) ioFailed();
      std::memset(element.value(), ' ', static_cast<size_t>(element.width));
      std::memcpy(element.value(), text.data(), std::min<size_t>(text.size(), element.width));
      continue;
    }
    double x = 0;
    if (io.getValueNumeric(handle_, v.handle, &x) != kOk) ioFailed();
    // The second test is needed because NaN does not compare equal to itself, should the layer use
    // it for the missing value.
    if (x == missing || (std::isnan(x) && std::isnan(missing))) {
      element.state = DsStateEmpty;
      continue;
    }
    storeSpssNumber(element, v.dateKind, x);
  }
  return true;
}

void SpssFile::writeRow() {
  checkOpen();
  if (openTable_ > 0) {
    if (!labelsForWriting_) return;
    // Label rows are kept in memory until commitHeader; nothing reaches the layer here.
    WrittenTable& table = written_[static_cast<size_t>(openTable_ - 1)];
    double value = 0;
    // A value not marked valid is recorded as 0.
    if (columnElement(0).state == DsStateValid) std::memcpy(&value, columnElement(0).value(), sizeof value);
    const DsColumnElement& label = columnElement(1);
    const char* text = reinterpret_cast<const char*>(label.value());
    table.values.push_back(value);
    table.labels.emplace_back(label.state == DsStateValid
                                  ? std::string(text, strnlen(text, static_cast<size_t>(label.storageSize())))
                                  : std::string());
    ++labelRow_;
    return;
  }
  if (!writable_) throw db_exception::with_whole_text(kErrorReadWriteMode, name_);
  // The first case freezes the dictionary. Past checkOpen and the label branch the data table is
  // open, as commitHeader requires, and the handles used below are real afterwards.
  if (!committed_) commitHeader();
  SpssIo& io = spssIo();
  for (size_t i = 0; i < variables_.size(); ++i) {
    const SpssVariable& v = variables_[i];
    const DsColumnElement& element = columnElement(static_cast<int32_t>(i));
    const bool present = element.state == DsStateValid;
    if (v.stringWidth > 0) {
      const char* text = reinterpret_cast<const char*>(element.value());
      // An absent text is written as an empty one, and trailing blanks are cut: "ab  " goes out as
      // "ab". Absent, empty and all-blank texts thus look the same in the file.
      std::string value = present ? std::string(text, strnlen(text, static_cast<size_t>(element.width))) : "";
      while (!value.empty() && value.back() == ' ') value.pop_back();
      if (io.setValueChar(handle_, v.handle, value) != kOk) ioFailed();
      continue;
    }
    double x = io.systemMissing();
    if (present) {
      x = spssNumberOf(element, v.dateKind);
      // Infinities and NaN are stored as the system missing value, like an absent number.
      if (!std::isfinite(x)) x = io.systemMissing();
    }
    if (io.setValueNumeric(handle_, v.handle, x) != kOk) ioFailed();
  }
  // Completes the case, so it follows once every variable has its value.
  if (io.commitCaseRecord(handle_) != kOk) ioFailed();
}

// Finishes a written file, or just closes one being read. A second call does nothing.
void SpssFile::closeDataset() {
  if (!fileOpen_) return;
  // Cleared before anything can throw, so neither the destructor nor another call uses the handle
  // again. The error path below must therefore abandon the file itself.
  fileOpen_ = false;
  if (!writable_) {
    (void)spssIo().closeRead(handle_);
    return;
  }
  if (!committed_) {
    const bool dataOpen = openTable_ == 0;
    // A file without cases still needs its header. commitHeader works for the data table alone, so
    // that table is marked as open for the call and the mark is taken back afterwards.
    if (!dataOpen) openTable_ = 0;
    try {
      commitHeader();
    } catch (...) {
      spssIo().abandonWrite(handle_);
      throw;
    }
    if (!dataOpen) openTable_ = -1;
  }
  // Its status is checked because finishing the file can still fail; a full disk is told apart
  // from other errors.
  const int32_t status = spssIo().closeWrite(handle_);
  if (status == kDiskFull) throw db_exception::with_whole_text(kErrorDiskFull, name_);
  if (status != kOk) ioFailed();
}

}  // namespace tamrix::dataset
