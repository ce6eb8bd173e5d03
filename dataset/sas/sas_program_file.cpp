/*
 * Serves a parsed SAS program as a list of tables: the data table when there is a DATA step, then
 * one two-column table for each value-label set. The constructor parses the whole program, and
 * later calls answer from that stored state. openTable picks one of two modes: the data table
 * hands its layout and stream to the rawfile_engine base, while a label table sets label_set,
 * which makes the column and row overrides answer from memory. closeTable leaves either mode and
 * has to run before the next openTable.
 */
#include "dataset/sas/sas_program_file.h"

#include <algorithm>
#include <cstring>

#include "dataset/base/format_table.h"
#include "dataset/raw/unbuffered_file.h"
#include "dataset/sas/sas_informats.h"
#include "dataset/sas/sas_lexer.h"
#include "dataset/sas/sas_program.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {

sas_program_file::sas_program_file(const std::string& name, int32_t disposition, int32_t access) {
  if (disposition != 0 || access != 0) throw db_exception::with_whole_text(kErrorNoWriteAccess, "SAS program file");
  (void)install_informat_reader(readInformatIntoColumn);
  unbuffered_file program(counted_string(std::string_view(name)), 0, false, 0, kReaderBufferWish);
  // Kept from the opened stream because openTable later looks for the data file in this path's
  // folder.
  program_path = std::string(program.stream_name().view());
  // The state holds a pointer to this local lexer, so all parsing has to finish inside the
  // constructor; afterwards only its parsed results may be used.
  SasFileLexer lexer(program);
  auto state = std::make_unique<SasProgramState>(lexer);
  state->parseProgram();
  program_state = std::move(state);
}

sas_program_file::~sas_program_file() {
  // The base was given a raw pointer to the stream, so it is detached before the stream is
  // destroyed.
  detachStream();
  data_stream.reset();
}

int32_t sas_program_file::getFormatId() const { return formatid::kSasProgram; }

int32_t sas_program_file::getTableCount() {
  // With a DATA step and three label sets this gives 4, without the DATA step 3.
  return (program_state->hasDataStep() ? 1 : 0) + static_cast<int32_t>(program_state->labelSets().size());
}

bool sas_program_file::getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) {
  const int32_t d = program_state->hasDataStep() ? 1 : 0;
  if (index < 0 || index >= getTableCount()) return true;
  description = counted_string();
  if (index < d) {
    const std::string& output = program_state->outputName();
    // An unnamed DATA step is listed under the default table text, which openTable accepts for the
    // data table.
    name = counted_string(std::string_view(output.empty() ? std::string(kDefaultTableText) : output));
    kind = 0;
    return true;
  }
  // Label sets follow the data table, so with a DATA step index 1 is set 0.
  name = counted_string(std::string_view(program_state->labelSets()[static_cast<size_t>(index - d)].name));
  kind = 1;
  return true;
}

// Throws if a table is still open instead of closing it. Names are compared with case, and the
// DATA step is tried first, so a label set with the same name as the output is not reached.
void sas_program_file::openTable(const counted_string& rawName, int32_t /*mode*/, int32_t option) {
  if (table_open || label_set != nullptr) throw db_exception(kErrorTableOpen);
  const std::string name = trimmedText(rawName.view(), BlankSet::kSpace);
  if (program_state->hasDataStep() && (name == kDefaultTableText || name == program_state->outputName())) {
    std::string table, dataPath;
    // This object is itself the engine, so the call sets up the inherited layout and returns the
    // two names.
    program_state->applyToEngine(table, dataPath, *this);
    // A data file named without a folder lies beside the program; case kept.
    if (dataPath.find('/') == std::string::npos && dataPath.find('\\') == std::string::npos) {
      // Program "/work/study.sas" with data file "study.dat" gives "/work/study.dat"; a program
      // path without any slash leaves the name unchanged.
      const size_t slash = program_path.find_last_of("/\\");
      if (slash != std::string::npos) dataPath = program_path.substr(0, slash + 1) + dataPath;
    }
    data_stream = std::make_unique<unbuffered_file>(counted_string(std::string_view(dataPath)), 0, false, 0,
                                                    kReaderBufferWish);
    attachStream(counted_string(std::string_view(dataPath)), data_stream.get());
    openLayout(option != 0);
    return;
  }
  for (const SasLabelSet& set : program_state->labelSets()) {
    if (set.name != name) continue;
    // Points into the vector owned by program_state, which nothing here changes after
    // construction, so the pointer holds until closeTable clears it.
    label_set = &set;
    label_rows_read = 0;
    makeRow(2);
    if (set.numeric)
      setColumnType(0, DsTypeDouble, 8, 0, "");
    else
      setColumnType(0, DsTypeVarChar, std::max(set.valueWidth, 1), 0, "");
    setColumnType(1, DsTypeVarChar, std::max(set.labelWidth, 1), 0, "");
    return;
  }
  throw db_exception::with_whole_text(kErrorNoSuchTable, name);
}

void sas_program_file::closeTable() {
  // A label table has no stream or base layout behind it, so forgetting the set is enough.
  if (label_set != nullptr) {
    label_set = nullptr;
    return;
  }
  rawfile_engine::closeTable();
  detachStream();
  data_stream.reset();
}

void sas_program_file::deleteTable(const counted_string& /*name*/, int32_t /*flag*/) {
  throw db_exception::with_whole_text(kErrorNoWriteAccess, "SAS program file");
}

int32_t sas_program_file::getVarCount() {
  if (label_set != nullptr) return 2;
  return rawfile_engine::getVarCount();
}

void sas_program_file::getVar(DsVariable& variable, int32_t index) {
  if (label_set != nullptr) {
    variable.clear();
    variable.setFormat("");
    variable.scale = 0;
    if (index == 0) {
      variable.name = counted_string("Value");
      variable.type = label_set->numeric ? DsTypeDouble : DsTypeVarChar;
      // Types and widths here must agree with those openTable passed to setColumnType, including
      // the minimum width of 1.
      variable.width = label_set->numeric ? 8 : std::max(label_set->valueWidth, 1);
    } else {
      variable.name = counted_string("Label");
      variable.type = DsTypeVarChar;
      variable.width = std::max(label_set->labelWidth, 1);
    }
    return;
  }
  rawfile_engine::getVar(variable, index);
  // The set a column's format names, or else a set named like the column.
  const std::string column(variable.name.view());
  const SasVariable* v = nullptr;
  for (const SasVariable& candidate : program_state->variables())
    if (candidate.id == index) v = &candidate;
  for (const SasLabelSet& set : program_state->labelSets()) {
    // A match by format name outranks a match by column name. For a column SEX with the format
    // GENDERF and sets of both names, SEX is taken provisionally, then GENDERF replaces it and
    // ends the loop.
    const bool byFormat = v != nullptr && !v->format.name.empty() && v->format.code == 0 &&
                          asciiEqualsNoCase(v->format.name, set.name);
    if (byFormat || asciiEqualsNoCase(column, set.name)) {
      variable.valueLabelTable = counted_string(std::string_view(set.name));
      if (byFormat) break;
    }
  }
}

int32_t sas_program_file::getRowCount() {
  if (label_set != nullptr) return static_cast<int32_t>(label_set->labels.size());
  return rawfile_engine::getRowCount();
}

bool sas_program_file::readRow() {
  if (label_set == nullptr) return rawfile_engine::readRow();
  // label_rows_read is both the count of rows delivered and the index of the next one, so reaching
  // the number of labels means the end.
  if (label_rows_read >= static_cast<int32_t>(label_set->labels.size())) return false;
  const auto row = static_cast<size_t>(label_rows_read);
  DsColumnElement& value = columnElement(0);
  if (label_set->numeric) {
    std::memcpy(value.value(), &label_set->numbers[row], sizeof(double));
  } else {
    const std::string& text = label_set->texts[row];
    (void)value.setFromText(text.data(), static_cast<int32_t>(text.size()), 0);
  }
  value.state = DsStateValid;
  const std::string& label = label_set->labels[row];
  (void)columnElement(1).setFromText(label.data(), static_cast<int32_t>(label.size()), 0);
  columnElement(1).state = DsStateValid;
  ++label_rows_read;
  return true;
}

}  // namespace tamrix::dataset
