#pragma once
// Data described by a SAS program (format 116): the program's DATA step
// gives the data table, read from the file its INFILE statement names by
// the record programs compiled from its INPUT statements; each PROC FORMAT
// VALUE statement gives a table of the columns "Value" and "Label".
// Reading only.

#include <cstdint>
#include <memory>
#include <string>

#include "dataset/raw/rawfile_engine.h"

namespace tamrix::dataset {

class SasProgramState;
struct SasLabelSet;

// The dataset of data described by a SAS program.
class sas_program_file final : public rawfile_engine {
 public:
  // Parses the whole program; its errors (1920-1922) and those of opening
  // it pass to the caller. Any writing disposition or access is 1900.
  sas_program_file(const std::string& name, int32_t disposition, int32_t access);
  ~sas_program_file() override;

  int32_t getFormatId() const override;
  int32_t getTableCount() override;
  bool getTableInfo(counted_string& name, counted_string& description, int32_t& kind, int32_t index) override;
  void openTable(const counted_string& name, int32_t mode, int32_t option) override;
  void closeTable() override;
  int32_t getVarCount() override;
  void getVar(DsVariable& variable, int32_t index) override;
  int32_t getRowCount() override;
  bool readRow() override;
  // Nothing of a program's data is ever deleted.
  void deleteTable(const counted_string& name, int32_t flag) override;

 private:
  std::string program_path;
  std::unique_ptr<SasProgramState> program_state;
  std::unique_ptr<resizeable_stream> data_stream;
  const SasLabelSet* label_set = nullptr;
  int32_t label_rows_read = 0;
};

}  // namespace tamrix::dataset
