// The text reader of READ: its scanner over delimiters, quotes, comments
// and line ends, and its number reader. Input: a flag byte (comma, space,
// tab, many-as-one, rectangular, by observation, negative parentheses,
// commas in numbers), a names count byte, then the file.

#include "import/fuzz/legacy_read_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  tamrix::ForeignFileOptions options;
  const uint8_t flags = in.byte();
  options.textFormat.commaDelim = flags & 1;
  options.textFormat.spaceDelim = (flags >> 1) & 1;
  options.textFormat.tabDelim = (flags >> 2) & 1;
  options.textFormat.multipleAsOne = (flags >> 3) & 1;
  options.textFormat.rectangular = (flags >> 4) & 1;
  options.byObservation = (flags >> 5) & 1;
  options.textFormat.negParen = (flags >> 6) & 1;
  options.textFormat.allowComma = (flags >> 7) & 1;
  options.namesInFile = in.byte() % 3;
  options.textFormat.commentChars = "#";
  options.textFormat.currencyChars = "$";
  tamrix::fuzzing::readForeignBytes(tamrix::foreignkind::kText, in.rest(), options);
  return 0;
}
