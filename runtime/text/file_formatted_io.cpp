// Formatted text through a file specification: numbers, characters and
// strings written and read with the C library's formats.

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/io_specification.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Looks at neighbouring pairs anywhere in the text, so "banana" matches too. Testing p[0] before
// p[1] keeps an empty string from being read past its end.
bool holdsNA(const char* text) {
  for (const char* p = text; p[0] != '\0' && p[1] != '\0'; ++p) {
    if ((p[0] == 'N' || p[0] == 'n') && (p[1] == 'A' || p[1] == 'a')) return true;
  }
  return false;
}

}  // namespace

void FileSpecification::writeNumber(const char* format, double value) {
  if (!formattedReady()) return;
  const std::string text = formatCNumber(format, value);
  std::fwrite(text.data(), 1, text.size(), file_);
  (void)checkError(kFileWriteOperation);
}

// The formatted reads and writes here pass through this gate first. Once an error is pending they
// do nothing, so chained calls need no test between them; a null stream raises the error itself.
bool FileSpecification::formattedReady() {
  if (threadErrorPending()) return false;
  if (file_ != nullptr) return true;
  threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), path_);
  return false;
}

// Each reader asks for one item, so a count of 1 is success; 0 for text that does not match and
// EOF both become kReadingFile. When checkError returns false, no second error is set over its
// result.
void FileSpecification::checkFormattedRead(int scanned) {
  if (!checkError(kFileReadOperation) || scanned == 1) return;
  threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), path_);
  closeStreamResult(false);
}

FileSpecification& FileSpecification::writeInt16(int16_t value) {
  if (formattedReady()) {
    std::fprintf(file_, "%hd", value);
    (void)checkError(kFileWriteOperation);
  }
  return *this;
}

FileSpecification& FileSpecification::writeInt32(int32_t value) {
  if (formattedReady()) {
    std::fprintf(file_, "%" PRId32, value);
    (void)checkError(kFileWriteOperation);
  }
  return *this;
}

FileSpecification& FileSpecification::writeFloat(float value) {
  writeNumber("%f", static_cast<double>(value));
  return *this;
}

FileSpecification& FileSpecification::writeDouble(double value) {
  writeNumber("%f", value);
  return *this;
}

FileSpecification& FileSpecification::writeDoubleFull(double value) {
  // Counts significant digits where "%f" gives six decimals: 1e-7 is written as 1e-07 here and as
  // 0.000000 by writeDouble.
  writeNumber("%.16g", value);
  return *this;
}

FileSpecification& FileSpecification::writeChar(char value) {
  if (formattedReady()) {
    std::fputc(static_cast<unsigned char>(value), file_);
    (void)checkError(kFileWriteOperation);
  }
  return *this;
}

FileSpecification& FileSpecification::writeString(const vstring& text) {
  if (formattedReady()) {
    // The length is passed explicitly, so zero bytes inside the text are written too.
    std::fwrite(text.text(), 1, static_cast<size_t>(text.length()), file_);
    (void)checkError(kFileWriteOperation);
  }
  return *this;
}

void vstring::writeLine(FileSpecification& file) const { file.writeString(*this).writeChar('\n'); }

FileSpecification& FileSpecification::readInt16(int16_t& value) {
  // Numeric formats skip leading white space, so numbers on separate lines can be read in turn. A
  // failed match leaves the value unchanged.
  if (formattedReady()) checkFormattedRead(std::fscanf(file_, "%hd", &value));
  return *this;
}

FileSpecification& FileSpecification::readInt32(int32_t& value) {
  if (formattedReady()) checkFormattedRead(std::fscanf(file_, "%" SCNd32, &value));
  return *this;
}

FileSpecification& FileSpecification::readUInt32(uint32_t& value) {
  if (formattedReady()) checkFormattedRead(std::fscanf(file_, "%" SCNu32, &value));
  return *this;
}

FileSpecification& FileSpecification::readFloat(float& value) {
  if (formattedReady()) checkFormattedRead(scanCNumber(file_, value));
  return *this;
}

FileSpecification& FileSpecification::readDouble(double& value) {
  if (formattedReady()) checkFormattedRead(scanCNumber(file_, value));
  return *this;
}

FileSpecification& FileSpecification::readChar(char& value) {
  // Unlike the numeric formats, "%c" skips nothing: blanks and line ends are read as characters.
  if (formattedReady()) checkFormattedRead(std::fscanf(file_, "%c", &value));
  return *this;
}

// Returns "," when a comma was found, otherwise the last character read before the error, or a
// zero character if there was none. The end of the file also stops the loop, since readChar turns
// it into a pending error.
char FileSpecification::skipPastComma() {
  char last = '\0';
  while (formattedReady()) {
    char c = '\0';
    readChar(c);
    if (threadErrorPending()) break;
    last = c;
    if (c == ',') break;
  }
  return last;
}

// Returns false with *out untouched when the text is null, holds neither form or an error is
// pending.
bool parseNumberOrNA(const char* text, double* out) {
  if (threadErrorPending() || text == nullptr) return false;
  const char* end = text;
  const double value = scanCNumber(text, &end);
  // A moved end means a number was read, and it wins over NA: "12 NA" gives 12. What follows the
  // number is not checked.
  if (end != text) {
    *out = value;
    return true;
  }
  if (!holdsNA(text)) return false;
  *out = NA;
  return true;
}

}  // namespace tamrix
