#pragma once
// The SPSS I/O layer: system files (".sav") opened behind integer file
// handles, variables behind double-valued handles, and every call answering
// a status code. SpssFile speaks only to this interface, in the order the
// dataset needs; its one implementation reads and writes the files through
// the system's statistical file library. Header items that the library
// cannot give come back empty.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix::dataset {

// Status codes of the layer.
namespace spssio {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kEndOfCases = -5;
inline constexpr int32_t kNoVariableSets = -6;
inline constexpr int32_t kNoLabel = -9;  // no label for the value (or the variable)
inline constexpr int32_t kNoCaseWeight = -10;
inline constexpr int32_t kNoDateVariables = -11;
inline constexpr int32_t kNoMultipleResponse = -12;
inline constexpr int32_t kFileOpenFailed = 1;
inline constexpr int32_t kInvalidHandle = 2;
inline constexpr int32_t kReadFailed = 4;
inline constexpr int32_t kWriteFailed = 5;
inline constexpr int32_t kNoSuchVariable = 10;
inline constexpr int32_t kNoLabels = 11;  // the variable has no value labels
inline constexpr int32_t kWrongMode = 12;
inline constexpr int32_t kInvalidName = 13;
inline constexpr int32_t kUnsupported = 14;
inline constexpr int32_t kDiskFull = 15;  // a write found the disk full
}  // namespace spssio

struct SpssFormat {
  int32_t type = 0;
  int32_t width = 0;
  int32_t decimals = 0;
};

class SpssIo {
 public:
  virtual ~SpssIo() = default;

  // The system-missing value of numeric cases.
  virtual double systemMissing() const = 0;

  // ---- reading ----
  virtual int32_t openRead(const std::string& name, int32_t* handle) = 0;
  virtual int32_t closeRead(int32_t handle) = 0;
  virtual int32_t getSystemString(int32_t handle, std::string& text) = 0;
  virtual int32_t getReleaseInfo(int32_t handle, int32_t info[8]) = 0;
  // "DD MON YY" and "HH:MI:SS".
  virtual int32_t getTimeStamp(int32_t handle, std::string& date, std::string& time) = 0;
  virtual int32_t getCompression(int32_t handle, int32_t* compression) = 0;
  virtual int32_t getIdString(int32_t handle, std::string& text) = 0;
  virtual int32_t getTextInfo(int32_t handle, std::string& text) = 0;
  virtual int32_t getCaseWeightVar(int32_t handle, std::string& name) = 0;
  virtual int32_t getDateVariables(int32_t handle, std::vector<int32_t>& values) = 0;
  virtual int32_t getVariableSets(int32_t handle, std::string& text) = 0;
  virtual int32_t getMultRespDefs(int32_t handle, std::string& text) = 0;
  virtual int32_t getNumberofVariables(int32_t handle, int32_t* count) = 0;
  // Name and string width (0 numeric) of variable `index`.
  virtual int32_t getVarInfo(int32_t handle, int32_t index, std::string& name, int32_t* width) = 0;
  virtual int32_t getVarLabel(int32_t handle, const std::string& name, std::string& label) = 0;
  virtual int32_t getVarMeasureLevel(int32_t handle, const std::string& name, int32_t* level) = 0;
  virtual int32_t getVarColumnWidth(int32_t handle, const std::string& name, int32_t* width) = 0;
  virtual int32_t getVarAlignment(int32_t handle, const std::string& name, int32_t* alignment) = 0;
  virtual int32_t getVarPrintFormat(int32_t handle, const std::string& name, SpssFormat& format) = 0;
  virtual int32_t getVarWriteFormat(int32_t handle, const std::string& name, SpssFormat& format) = 0;
  // The kind of the missing values (their count, or -2 and -3 for a range
  // with none or one more value) and the values.
  virtual int32_t getVarNMissingValues(int32_t handle, const std::string& name, int32_t* kind,
                                       double values[3]) = 0;
  virtual int32_t getVarCMissingValues(int32_t handle, const std::string& name, int32_t* kind,
                                       std::string values[3]) = 0;
  virtual int32_t getVarHandle(int32_t handle, const std::string& name, double* variable) = 0;
  // kOk with the value's label, kNoLabel when the variable has labels but
  // not for the value, kNoLabels when it has none.
  virtual int32_t getVarNValueLabel(int32_t handle, const std::string& name, double value,
                                    std::string& label) = 0;
  virtual int32_t getVarCValueLabel(int32_t handle, const std::string& name, const std::string& value,
                                    std::string& label) = 0;
  virtual int32_t getVarNValueLabels(int32_t handle, const std::string& name, std::vector<double>& values,
                                     std::vector<std::string>& labels) = 0;
  virtual int32_t getVarCValueLabels(int32_t handle, const std::string& name,
                                     std::vector<std::string>& values, std::vector<std::string>& labels) = 0;
  virtual int32_t getNumberofCases(int32_t handle, int32_t* count) = 0;
  // kOk with the next case loaded, kEndOfCases after the last.
  virtual int32_t readCaseRecord(int32_t handle) = 0;
  virtual int32_t getValueNumeric(int32_t handle, double variable, double* value) = 0;
  virtual int32_t getValueChar(int32_t handle, double variable, std::string& value) = 0;

  // ---- writing: nothing reaches the file before closeWrite ----
  virtual int32_t openWrite(const std::string& name, int32_t* handle) = 0;
  // Writes the file and puts it in place of the one it names.
  virtual int32_t closeWrite(int32_t handle) = 0;
  // Forgets a file being written; nothing is written.
  virtual void abandonWrite(int32_t handle) = 0;
  virtual int32_t setCompression(int32_t handle, int32_t compression) = 0;
  virtual int32_t setIdString(int32_t handle, const std::string& text) = 0;
  virtual int32_t setTextInfo(int32_t handle, const std::string& text) = 0;
  virtual int32_t setCaseWeightVar(int32_t handle, const std::string& name) = 0;
  virtual int32_t setDateVariables(int32_t handle, const std::vector<int32_t>& values) = 0;
  virtual int32_t setVariableSets(int32_t handle, const std::string& text) = 0;
  virtual int32_t setMultRespDefs(int32_t handle, const std::string& text) = 0;
  virtual int32_t setVarName(int32_t handle, const std::string& name, int32_t width) = 0;
  virtual int32_t setVarLabel(int32_t handle, const std::string& name, const std::string& label) = 0;
  virtual int32_t setVarMeasureLevel(int32_t handle, const std::string& name, int32_t level) = 0;
  virtual int32_t setVarColumnWidth(int32_t handle, const std::string& name, int32_t width) = 0;
  virtual int32_t setVarAlignment(int32_t handle, const std::string& name, int32_t alignment) = 0;
  virtual int32_t setVarPrintFormat(int32_t handle, const std::string& name, const SpssFormat& format) = 0;
  virtual int32_t setVarWriteFormat(int32_t handle, const std::string& name, const SpssFormat& format) = 0;
  virtual int32_t setVarNMissingValues(int32_t handle, const std::string& name, int32_t kind,
                                       const double values[3]) = 0;
  virtual int32_t setVarCMissingValues(int32_t handle, const std::string& name, int32_t kind,
                                       const std::string values[3]) = 0;
  virtual int32_t setVarNValueLabels(int32_t handle, const std::vector<std::string>& names,
                                     const std::vector<double>& values,
                                     const std::vector<std::string>& labels) = 0;
  virtual int32_t commitHeader(int32_t handle) = 0;
  virtual int32_t setValueNumeric(int32_t handle, double variable, double value) = 0;
  virtual int32_t setValueChar(int32_t handle, double variable, const std::string& value) = 0;
  virtual int32_t commitCaseRecord(int32_t handle) = 0;
};

// The layer the datasets use.
SpssIo& spssIo();

}  // namespace tamrix::dataset
