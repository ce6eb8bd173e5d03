#pragma once
// The workfile records of equations: the equation itself (record types 19,
// 75, 102 and 113), its estimates (17) and their statistics lists (101, and
// 18 for older program versions). equation_records.cpp describes the layouts
// and the version gates of their readers.

#include <cstdint>
#include <string>

#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/method_codes.h"
#include "runtime/object.h"

namespace tamrix {

class diskBuffer;
class Equation;

// Record type codes of the equation records.
namespace eqrecord {
inline constexpr int16_t kEstimates = 17;
inline constexpr int16_t kStatisticsOld = 18;
inline constexpr int16_t kEquationOld = 19;
inline constexpr int16_t kEquationWithView = 75;
inline constexpr int16_t kStatistics = 101;
inline constexpr int16_t kEquationArch = 102;
inline constexpr int16_t kEquation = 113;
inline constexpr int16_t kOptionRecord = 105;
}  // namespace eqrecord

// A statistics list as a record of its own: type 101 (`write`) or the
// 40-element form of type 18 (`writeWithOption`, `writeLegacy`) that older
// program versions read.
class summary_stat : public object {
 public:
  summary_stat() = default;
  explicit summary_stat(const SummaryStatList& list) : list(list) {}
  // Reads a type-101 record (current) or a type-18 one; the type-18 values
  // are read only from files of version 800492 or older and the list stays
  // empty otherwise. A count that does not fit the record is error 502
  // (508 when negative) with the list empty.
  summary_stat(diskBuffer& record, bool current);

  void write(workIOFile& file, ObjRef& ref) override;
  void writeWithOption(workIOFile& file, ObjRef& ref, int32_t option) override;
  void writeLegacy(workIOFile& file, ObjRef& ref) const;

  // The list's setter: NA (with a mode other than 1) removes the key.
  void setValue(double value, int32_t key, int32_t catalogueKey = kSameCatalogueKey, uint8_t mode = 0) {
    list.setValue(value, key, catalogueKey, mode);
  }

  SummaryStatList list;
};

// A command text whose bracketed options end in ",ESTSMPL=..." cut before
// that comma and closed with "]"; other texts unchanged.
std::string stripEstimationSampleOption(const std::string& text);
// The ESTSMPL option (the sample in double quotes) put back before the
// closing bracket, when the text has options and "BACKCAST" stands at or
// after the place of "ESTSMPL"; other texts unchanged.
std::string restoreEstimationSampleOption(const std::string& text, const std::string& sampleText);

// Conversions around the equation record that belong to the methods. Each
// is a slot its method installs; an empty slot leaves the options as they
// stand, and the two tests answer false, so that an ARCH equation is stored
// as type 102 and its older records are read without conversion.
struct EquationRecordHooks {
  // ARCH (main code 5): whether the options fit the classic record (type
  // 19) and whether its backcast options can be read by older records.
  bool (*archFitsClassicRecord)(const Equation& equation) = nullptr;
  bool (*archBackcastFitsOlderRecords)(const Equation& equation) = nullptr;
  // Options into the letter form of type 19 and back.
  void (*archOptionsToLetters)(EquationOptions& options) = nullptr;
  void (*archLettersToOptions)(EquationOptions& options) = nullptr;
  // Backcast options out of the older form and back in.
  void (*dropBackcastOptions)(EquationOptions& options) = nullptr;
  void (*addBackcastForZ)(EquationOptions& options) = nullptr;
  // Main codes 12 to 15: the method's representation rebuilt from the
  // specification after reading.
  void (*restoreBinarySpecification)(Equation& equation) = nullptr;
};
EquationRecordHooks& equationRecordHooks();

// Registers the readers of types 17, 18, 19, 75, 101, 102 and 113.
void registerEquationRecordReaders();

}  // namespace tamrix
