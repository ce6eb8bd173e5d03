#include "import/preview/read_spec.h"

#include <cctype>

#include "platform/text/ascii_case.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

constexpr size_t kColumnRoom = 100;

bool isBlank(char c) { return isBlankIn(c, BlankSet::kCSpace); }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (textchars::asciiLower(a[i]) != textchars::asciiLower(b[i]))
      return false;
  return true;
}

// The index of `word` among `words` without regard to case, or -1.
template <size_t N>
int32_t wordIndex(std::string_view word, const char* const (&words)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (equalsNoCase(word, words[i])) return static_cast<int32_t>(i);
  return -1;
}

// A number by the lenient reader, truncated; a value without one leaves the
// field as it was.
void readNumber(std::string_view value, int32_t& field) {
  const std::string text(value);
  const double x = vstring(text.c_str()).parseNumberLenient();
  if (isNA(x) || !(x > -2147483648.0 && x < 2147483648.0)) return;
  field = static_cast<int32_t>(x);
}

class TextOut {
 public:
  TextOut() { text_.reserve(2048); }
  TextOut& operator<<(std::string_view part) {
    text_ += part;
    return *this;
  }
  TextOut& operator<<(int32_t n) {
    text_ += std::to_string(n);
    return *this;
  }
  // ", " unless nothing is written yet.
  TextOut& sep() {
    if (!text_.empty()) text_ += ", ";
    return *this;
  }
  TextOut& quoted(std::string_view part, char quote = '"') {
    text_ += quote;
    text_ += part;
    text_ += quote;
    return *this;
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

const char* const kRecordTypes[] = {"crlf", "fixed", "streamed"};
const char* const kDelimiters[] = {"comma", "tab", "space", "dblspace", "white", "dblwhite"};
const char* const kQuoteWords[] = {"single", "double", "both", "none"};
const char* const kFormatKeys[] = {"format", "fformat", "cformat", "rformat"};
const char* const kNamePositions[] = {"all", "none", "first", "last", "discard"};
const char* const kEolTypes[] = {"error", "", "pad", "warn", "flow"};
const char* const kBadFields[] = {"error", "NA", "partial", "warn"};
const char* const kFloatWords[] = {"ieee", "ibm", "msb"};
const char* const kStringWords[] = {"nullterm", "nullpad", "spacepad"};
const char* const kFieldWords[] = {"delimited", "fixed", "streamed", "undivided"};

template <size_t N>
const char* wordOf(int32_t index, const char* const (&words)[N]) {
  return index >= 0 && static_cast<size_t>(index) < N ? words[index] : "";
}

void appendNameList(TextOut& out, const std::vector<std::string>& names, std::string_view separator) {
  out << "names=(";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out << separator;
    if (names[i].find(' ') != std::string::npos)
      out.quoted(names[i]);
    else
      out << names[i];
  }
  out << ")";
}

void appendDescriptions(TextOut& out, const std::vector<std::string>& descriptions) {
  out << "descriptions=(";
  for (size_t i = 0; i < descriptions.size(); ++i) {
    if (i > 0) out << ",";
    out.quoted(descriptions[i]);
  }
  out << ")";
}

}  // namespace

ReadSpec::ReadSpec(int32_t id) {
  fieldWidths.reserve(kColumnRoom);
  newRecordMarks.reserve(kColumnRoom);
  columnTypes.reserve(kColumnRoom);
  reset(id);
}

void ReadSpec::reset(int32_t id) {
  // Assigning a fresh record keeps every default in one place, the member
  // initialisers; the arrays keep their room.
  std::vector<int32_t> widths = std::move(fieldWidths);
  std::vector<uint8_t> marks = std::move(newRecordMarks);
  std::vector<char> types = std::move(columnTypes);
  widths.clear();
  marks.clear();
  types.clear();
  *this = ReadSpec(Blank{});
  fieldWidths = std::move(widths);
  newRecordMarks = std::move(marks);
  columnTypes = std::move(types);
  formatId = id;
  isDefault = 1;
}

std::string ReadSpec::typeListText() const {
  std::string list;
  for (size_t i = 0; i < columnTypes.size();) {
    size_t run = 1;
    while (i + run < columnTypes.size() && columnTypes[i + run] == columnTypes[i]) ++run;
    if (!list.empty()) list += ",";
    if (run > 1) list += std::to_string(run);
    list += columnTypes[i];
    i += run;
  }
  return list;
}

std::string ReadSpec::widthListText() const {
  std::string list;
  const size_t n = fieldWidths.size();
  auto markAt = [&](size_t i) { return i < newRecordMarks.size() && newRecordMarks[i] != 0; };
  auto letterAt = [&](size_t i) { return typesSet && i < columnTypes.size() ? columnTypes[i] : 'W'; };
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && !markAt(i + run) && fieldWidths[i + run] == fieldWidths[i] &&
           (!typesSet || letterAt(i + run) == letterAt(i)))
      ++run;
    if (i > 0) list += markAt(i) ? " / " : ",";
    if (run > 1) list += std::to_string(run);
    list += letterAt(i);
    list += std::to_string(fieldWidths[i]);
    i += run;
  }
  return list;
}

std::string ReadSpec::toText(int32_t flags) const {
  TextOut out;
  const bool undivided = (flags & kSpecUndivided) != 0;
  const bool rawNames = (flags & kSpecRawNames) != 0;
  const bool rawFields = (flags & kSpecRawFields) != 0;

  auto headerAndNames = [&](bool spreadsheetForm) {
    const char* position = namePosition == 0 && !namesSet ? "" : wordOf(namePosition, kNamePositions);
    if (!spreadsheetForm) {
      if (colheadSet()) out << ", colhead=" << colheadCount();
      if (rawNames)
        out << ", namepos=raw";
      else if (colheadSet() && *position != '\0')
        out << ", namepos=" << position;
      return;
    }
    if (colheadSet()) out.sep() << "colhead=" << colheadCount();
    if (rawNames)
      out.sep() << "namepos=raw";
    else if (colheadSet() && *position != '\0')
      out.sep() << "namepos=" << position;
  };
  // Text steps 13 to 18, shared with binary sources.
  auto textTail = [&]() {
    if (namesSet) appendNameList(out << ", ", names, ",");
    if (descriptionsSet) appendDescriptions(out << ", ", descriptions);
    if (eolType != 1 && *wordOf(eolType, kEolTypes) != '\0')
      out << ", eoltype=" << wordOf(eolType, kEolTypes);
    if (*wordOf(badField, kBadFields) != '\0') out << ", badfield=" << wordOf(badField, kBadFields);
    if (firstObs > 0) out << ", firstobs=" << firstObs;
    if (lastObs > 0) out << ", lastobs=" << lastObs;
    if (rawFields) out.sep() << "rawfields";
  };
  auto formatStatement = [&]() {
    out << ", " << wordOf(formatKind, kFormatKeys) << "=";
    out.quoted(formatText);
  };

  if (isTextOrBinary()) {
    if (isDefault) {
      if (undivided)
        out << "fieldtype=undivided, emptylines=keep";
      else if (rawNames)
        out << "namepos=raw";
      if (rawFields) out.sep() << "rawfields";
      return out.take();
    }
    if (binaryFile) {
      out << "ftype=binary";
      if (undivided) {
        out << ", fieldtype=undivided, rectype=fixed, reclen="
            << (recordType == 1 && recordLength > 0 ? recordLength : 16);
      } else {
        out << ", endian=" << (littleEndian ? "little" : "big");
        out << ", float=" << wordOf(floatFormat, kFloatWords);
        out << ", string=" << wordOf(stringType, kStringWords);
        if (!formatText.empty())
          formatStatement();
        else if (recordType == 1 && recordLength > 0)
          out << ", rectype=fixed, reclen=" << recordLength;
      }
      if (skipSet()) out << ", skip=" << skipCount();
      textTail();
      return out.take();
    }
    out << "ftype=ascii, rectype=" << wordOf(recordType, kRecordTypes);
    if (recordType == 0 && recordLines > 1) out << ", reclines=" << recordLines;
    if (recordType == 1 && recordLength > 0) out << ", reclen=" << recordLength;
    if (recordType == 2 && recordFields > 0) out << ", recfields=" << recordFields;
    if (skipSet()) out << ", skip=" << skipCount();
    if (commentSet && !commentText.empty()) (out << ", comment=").quoted(commentText);
    if (skipEmptyLines == 0) out << ", emptylines=keep";
    if (recordType == 0 && tabWidth != 8) out << ", tabwidth=" << tabWidth;
    if (undivided) {
      out << ", fieldtype=undivided";
      textTail();
      return out.take();
    }
    if (fieldType != 2) out << ", fieldtype=" << wordOf(fieldType, kFieldWords);
    if (quoteMode != 2 && *wordOf(quoteMode, kQuoteWords) != '\0')
      out << ", quotes=" << wordOf(quoteMode, kQuoteWords);
    if (!naText.empty()) (out << ", na=").quoted(naText);
    if (decimalComma != 0) out << ", decimal=comma";
    switch (fieldType) {
      case 0:
        if (delimiterSet) {
          if (customDelimiter) {
            out << ", custom=";
            out.quoted(customText);
            if (multipleAsOne) out << ", mult";
          } else {
            out << ", delim=" << wordOf(delimiter, kDelimiters);
          }
        }
        if (typesSet) out << ", format=(" << typeListText() << ")";
        break;
      case 1:
        if (recordType == 0 && fixedFormatSet && !fieldWidths.empty())
          out << ", format=(" << widthListText() << ")";
        break;
      case 2:
        if (!formatText.empty()) formatStatement();
        break;
      default: break;
    }
    headerAndNames(false);
    textTail();
    return out.take();
  }

  auto spreadsheetTail = [&]() {
    if (!undivided) headerAndNames(true);
    if (!naText.empty()) (out.sep() << "na=").quoted(naText);
    if (namesSet) appendNameList(out.sep(), names, ", ");
    if (descriptionsSet) appendDescriptions(out.sep(), descriptions);
  };
  if (isSpreadsheet()) {
    if (rangeIsText && !rangeText.empty()) {
      out << "range=";
      if (rangeText.find_first_of(" ,") != std::string::npos)
        out.quoted(rangeText, '\'');
      else
        out << rangeText;
    } else if (!rangeIsText && cellRange.isValid()) {
      char buffer[kQualifiedRangeCapacity] = {};
      const int32_t length = cellRange.toText(buffer, kQualifiedRangeCapacity);
      if (length > 0) out << "range=" << std::string_view(buffer, static_cast<size_t>(length));
    }
    spreadsheetTail();
    if (typesSet) out << ", format=(" << typeListText() << ")";
    if (rawFields) out.sep() << "rawfields";
    return out.take();
  }
  if (isHtml()) {
    if (!rangeText.empty()) {
      out << "table=";
      if (rangeText.find(' ') != std::string::npos)
        out.quoted(rangeText, '\'');
      else
        out << rangeText;
    }
    if (skipSet()) out.sep() << "skip=" << skipCount();
    spreadsheetTail();
    if (rawFields) out.sep() << "rawfields";
    return out.take();
  }
  return std::string();
}

bool readSpecNextPair(std::string_view text, size_t& position, std::string& key, std::string& value) {
  size_t i = position;
  auto skipBlanks = [&]() {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  skipBlanks();
  if (i >= text.size()) return false;
  if (text[i] == ',') {
    ++i;
    skipBlanks();
  }
  const size_t keyStart = i;
  while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
  if (i == keyStart) return false;
  key.assign(text.substr(keyStart, i - keyStart));
  value.clear();
  skipBlanks();
  if (i >= text.size() || text[i] != '=') {
    position = i;
    return true;
  }
  ++i;
  skipBlanks();
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
    const char quote = text[i];
    const size_t open = i;
    size_t close = text.find(quote, open + 1);
    if (close == std::string_view::npos) {
      value.assign(text.substr(open + 1));
      position = text.size();
      return true;
    }
    size_t end = close + 1;
    while (end < text.size() && !isBlank(text[end]) && text[end] != ',') ++end;
    if (end > close + 1)
      value.assign(text.substr(open, end - open));
    else
      value.assign(text.substr(open + 1, close - open - 1));
    position = end;
    return true;
  }
  if (i < text.size() && text[i] == '(') {
    const size_t open = i;
    int32_t depth = 0;
    for (; i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) {
        ++i;
        break;
      }
    }
    value.assign(text.substr(open, i - open));
    position = i;
    return true;
  }
  const size_t start = i;
  while (i < text.size() && text[i] != ',') ++i;
  size_t end = i;
  while (end > start && isBlank(text[end - 1])) --end;
  value.assign(text.substr(start, end - start));
  position = i;
  return true;
}

void ReadSpec::parseWidthList(std::string_view value) {
  fieldWidths.clear();
  newRecordMarks.clear();
  columnTypes.clear();
  fieldWidths.reserve(20);
  newRecordMarks.reserve(20);
  columnTypes.reserve(20);
  typesSet = 0;
  size_t i = 1;  // past "("
  auto skipBlanks = [&]() {
    while (i < value.size() && isBlank(value[i])) ++i;
  };
  auto readDigits = [&](int32_t& out) {
    const size_t start = i;
    int64_t n = 0;
    while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) {
      if (n < 100000) n = n * 10 + (value[i] - '0');
      ++i;
    }
    out = static_cast<int32_t>(n);
    return i > start;
  };
  bool first = true;
  skipBlanks();
  while (i < value.size() && value[i] != ')') {
    bool mark = false;
    if (!first) {
      if (value[i] == '/') {
        mark = true;
        ++i;
      } else if (value[i] == ',') {
        ++i;
      }
    }
    skipBlanks();
    int32_t count = 1;
    if (!readDigits(count)) count = 1;
    if (i >= value.size() || !std::isalpha(static_cast<unsigned char>(value[i]))) break;
    const char letter = textchars::asciiUpper(value[i]);
    ++i;
    if (letter != 'W') typesSet = 1;
    int32_t width = 0;
    if (!readDigits(width)) break;
    skipBlanks();
    // A repeat beyond what a table can hold is damage, not a layout.
    if (count > 100000 || fieldWidths.size() + static_cast<size_t>(count) > 100000) break;
    for (int32_t k = 0; k < count; ++k) {
      fieldWidths.push_back(width);
      newRecordMarks.push_back(k == 0 && mark ? 1 : 0);
      columnTypes.push_back(letter);
    }
    first = false;
  }
  fieldWidths.shrink_to_fit();
  newRecordMarks.shrink_to_fit();
  columnTypes.shrink_to_fit();
}

void ReadSpec::parseTextPair(std::string_view key, std::string_view value, int32_t flags) {
  auto is = [&](const char* word) { return equalsNoCase(key, word); };
  int32_t index = -1;
  if (is("ftype")) {
    if (equalsNoCase(value, "ascii")) binaryFile = 0;
    if (equalsNoCase(value, "binary")) binaryFile = 1;
  } else if (is("rectype")) {
    index = wordIndex(value, kRecordTypes);
    recordType = index < 0 ? 0 : index;
  } else if (is("reclen")) {
    readNumber(value, recordLength);
  } else if (is("reclines")) {
    readNumber(value, recordLines);
  } else if (is("fields")) {
    if ((index = wordIndex(value, kFieldWords)) >= 0) fieldType = index == 2 ? 2 : index;
  } else if (is("skip") || is("skiprow")) {
    readNumber(value, skipCount());
    skipSet() = 1;
  } else if (is("comment")) {
    commentText.assign(value);
  } else if (is("emptylines")) {
    skipEmptyLines = value.empty() || equalsNoCase(value, "keep") ? 0 : 1;
  } else if (is("tabwidth")) {
    readNumber(value, tabWidth);
  } else if (is("quotes")) {
    if ((index = wordIndex(value, kQuoteWords)) >= 0) quoteMode = index;
  } else if (is("na")) {
    naText.assign(value);
  } else if (is("decimal")) {
    if (equalsNoCase(value, "comma")) decimalComma = 1;
    if (equalsNoCase(value, "point")) decimalComma = 0;
  } else if (is("delim")) {
    if ((index = wordIndex(value, kDelimiters)) >= 0) {
      delimiter = index;
      customDelimiter = 0;
    } else {
      customText.assign(value);
      customDelimiter = 1;
    }
    delimiterSet = 1;
  } else if (is("custom")) {
    customText.assign(value);
    customDelimiter = 1;
    delimiterSet = 1;
  } else if (is("mult")) {
    if (value.empty() || equalsNoCase(value, "on")) multipleAsOne = 1;
    if (equalsNoCase(value, "off")) multipleAsOne = 0;
  } else if (is("endian")) {
    if (equalsNoCase(value, "little")) littleEndian = 1;
    if (equalsNoCase(value, "big")) littleEndian = 0;
  } else if (is("string")) {
    if ((index = wordIndex(value, kStringWords)) >= 0) stringType = index;
  } else if (is("fpoint") || is("float")) {
    if ((index = wordIndex(value, kFloatWords)) >= 0) floatFormat = index;
  } else if (is("format")) {
    if ((flags & kSpecUndivided) == 0 && binaryFile == 0 && fieldType == 1) {
      if (!value.empty() && value.front() == '(') parseWidthList(value);
      fixedFormatSet = 1;
    }
  } else if (is("colhead") || is("label")) {
    readNumber(value, colheadCount());
    colheadSet() = 1;
  } else if (is("namepos")) {
    if ((index = wordIndex(value, kNamePositions)) >= 0) namePosition = index;
  } else if (is("scan")) {
    readNumber(value, scanLines);
  } else if (is("firstobs")) {
    readNumber(value, firstObs);
  } else if (is("lastobs")) {
    readNumber(value, lastObs);
  }
}

bool ReadSpec::parse(std::string_view text, int32_t flags) {
  size_t position = 0;
  std::string key, value;
  while (readSpecNextPair(text, position, key, value)) {
    if (isTextOrBinary()) {
      parseTextPair(key, value, flags);
      continue;
    }
    const bool header = equalsNoCase(key, "colhead") || equalsNoCase(key, "label");
    if (header) {
      readNumber(value, colheadCount());
      colheadSet() = 1;
    } else if (equalsNoCase(key, "na")) {
      naText = value;
    } else if (isSpreadsheet() && equalsNoCase(key, "range")) {
      // A range that names only its sheet still names the sheet.
      (void)cellRange.parse(value.c_str());
      if (rangeIsText && rangeText.empty() && cellRange.sheet[0] != '\0') rangeText = cellRange.sheet;
    } else if (isHtml() && (equalsNoCase(key, "skip") || equalsNoCase(key, "skiprow"))) {
      readNumber(value, skipCount());
      skipSet() = 1;
    }
  }
  isDefault = 0;
  return true;
}

}  // namespace tamrix
