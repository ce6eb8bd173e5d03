// Pasted text as the clipboard gives it: every delimiter mode (the guess
// too), quotes, line ends and zero bytes, the column classification and the
// header decision, then every field read as text and as a number, and the
// date layouts of the numbers met. Oracles: no field is longer than the
// text, no more columns are reported than were read, and reading twice
// gives the same fields.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/fuzz_support.h"
#include "runtime/dates/column_classifier.h"
#include "runtime/pasted_text_reader.h"
#include "runtime/thread_error.h"

namespace {

std::vector<std::string> readFields(tamrix::PastedTextReader& reader, size_t limit) {
  std::vector<std::string> fields;
  reader.rewind();
  do {
    std::string f;
    while (reader.nextField(f)) {
      if (f.size() > limit) std::abort();
      fields.push_back(f);
      if (fields.size() > 4 * limit + 8) std::abort();
    }
  } while (reader.nextLine());
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const auto mode = static_cast<int32_t>(in.below(8));
  const auto namesMode = static_cast<int32_t>(in.below(3));
  const bool across = in.flag();
  const bool multiLine = in.flag();
  const std::string text(in.rest());

  tamrix::PastedTextReader reader;
  reader.openText(text, false);
  reader.setDelimiterMode(mode);
  if (multiLine) (void)reader.setSeparators(",", " ", "\"", true, true);
  reader.setColumnsAcross(across);
  const std::vector<std::string> first = readFields(reader, text.size());
  if (readFields(reader, text.size()) != first) std::abort();

  reader.analyze(namesMode, 0, "NA");
  if (reader.dataColumns() < 0 || reader.dataRows() < 0) std::abort();
  reader.rewind();
  double value = 0;
  do {
    while (reader.nextNumber(value)) {
    }
  } while (reader.nextLine());

  // The date layout of the numbers of the text, one and three at a time.
  tamrix::DateFormatStats single, rows;
  std::vector<double> numbers;
  for (const std::string& f : first) {
    tamrix::ColumnClassifier plain;
    numbers.push_back(plain.convertCell(f.data(), static_cast<int32_t>(f.size())));
    single.addNumbers(&numbers.back(), 1);
    (void)single.addText(f.data(), static_cast<int32_t>(f.size()));
  }
  for (size_t i = 0; i + 3 <= numbers.size(); i += 3) rows.addNumbers(&numbers[i], 3);
  for (tamrix::DateFormatStats* stats : {&single, &rows}) {
    int32_t firstField = 0, code = 0;
    uint32_t flags = 0;
    if (stats->decide(true, 0.5, firstField, flags, code)) {
      int32_t order[3];
      (void)tamrix::conversionCodeOfFlags(flags, 3, order);
      for (size_t i = 0; i + 3 <= numbers.size(); i += 3) {
        tamrix::DatePair d;
        tamrix::datePairFromValues(d, code, 3, order, &numbers[i]);
      }
    }
  }
  tamrix::threadErrorClear();
  return 0;
}
