#pragma once
// Reading text pasted from the clipboard into a spreadsheet view: the text
// is split into lines and fields by a delimiter mode (guessed when asked),
// each column is classified (numbers, dates or text), the first line is
// judged as names or data, and the fields are handed out one by one as text
// or as numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dates/column_classifier.h"

namespace tamrix {

namespace ui {
class Clipboard;
}

// Delimiter modes.
namespace delimitermode {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kComma = 1;
inline constexpr int32_t kSemicolon = 2;
inline constexpr int32_t kTab = 3;
inline constexpr int32_t kBlank = 4;
inline constexpr int32_t kBlankRuns = 5;
inline constexpr int32_t kAnyPunctuation = 6;
inline constexpr int32_t kGuess = 7;
}  // namespace delimitermode

// The decision about names in the first line.
namespace headerkind {
inline constexpr int32_t kData = 0;
inline constexpr int32_t kNotNumbers = 1;
inline constexpr int32_t kAllNames = 2;
inline constexpr int32_t kMostlyNames = 3;
inline constexpr int32_t kMoreNames = 4;
}  // namespace headerkind

class PastedTextReader {
 public:
  // Takes the clipboard's plain text, else its CSV text (then isCsv), and
  // starts with delimiter mode 1 for CSV and 3 otherwise. False when the
  // clipboard holds neither.
  bool openClipboard(const ui::Clipboard& clipboard);
  // The same for a text from elsewhere.
  void openText(std::string text, bool isCsv);
  void close();

  // Modes 0 to 7 (7 guesses from the text).
  void setDelimiterMode(int32_t mode);
  // Any other delimiter text.
  void setDelimiterText(std::string_view delimiters);
  // False when a text is too long (31 characters, 7 quotes).
  bool setSeparators(std::string_view delimiters, std::string_view blanks, std::string_view quotes,
                     bool trimQuoted, bool multiLine);
  void setColumnsAcross(bool across) { columnsAcross_ = across; }

  void rewind();
  // Steps over the rest of the line and one line end; false at the end.
  bool nextLine();
  void skipLine() { (void)nextLine(); }
  // The next field of the current line; false when the line has no more.
  bool nextField(std::string& field);
  // The next field converted by its column's classifier; NA and false when
  // there is no field.
  bool nextNumber(double& value);

  // Reads the whole text into the column classifiers and decides the header
  // kind (namesMode 0: 1 when the first line holds anything but numbers; 1:
  // the names tests unless only numbers; 2: the names tests always).
  void analyze(int32_t namesMode, int32_t maxScanLines, const char* naValue);

  [[nodiscard]] int32_t headerKind() const { return headerKind_; }
  [[nodiscard]] int32_t dataColumns() const { return dataColumns_; }
  [[nodiscard]] int32_t dataRows() const { return dataRows_; }
  [[nodiscard]] bool isCsv() const { return isCsv_; }
  [[nodiscard]] int32_t delimiterMode() const { return mode_; }
  [[nodiscard]] const ColumnClassifier& column(int32_t i) const { return columns_[i]; }
  [[nodiscard]] int32_t lineNumber() const { return line_; }

 private:
  bool isDelimiter(char c) const { return delimiters_.find(c) != std::string::npos; }
  bool isBlankChar(char c) const { return blanks_.find(c) != std::string::npos; }
  bool isQuote(char c) const { return c != 0 && quotes_.find(c) != std::string::npos; }
  bool atLineEnd() const;
  int32_t guessDelimiterMode() const;
  // Every field of the text: fields[line][column] (lines as read).
  std::vector<std::vector<std::string>> readAll(int32_t maxLines);

  std::string text_;
  size_t end_ = 0;
  size_t cursor_ = 0;
  std::string delimiters_ = ",";
  std::string blanks_ = " \t";
  std::string quotes_ = "\"'";
  bool trimQuoted_ = true;
  bool multiLine_ = false;
  bool collapseDelimiters_ = false;
  bool isCsv_ = false;
  bool columnsAcross_ = true;
  int32_t mode_ = delimitermode::kTab;
  int32_t headerKind_ = 0;
  int32_t dataColumns_ = 0;
  int32_t dataRows_ = 0;
  std::vector<ColumnClassifier> columns_;
  int32_t line_ = 0;
  int32_t field_ = 0;
  bool lineEnded_ = false;
  bool expectField_ = false;
};

}  // namespace tamrix
