/*
 * Translates between TSP statements, each ended by a semicolon, and the engine's records.
 * readStatement feeds readFromStream, which gathers FREQ and SMPL settings until
 * readObjectStatement recognises an object, then looks ahead for its DOC text. getHeader and
 * getDataRecord derive dates and counts from the public frequency and sample fields, which may
 * have been filled from outside after the read. In the other direction setFromDataRecord fills the
 * same fields and writeToStream prints them. Non-series objects can be read and written back as
 * statements, but getDataRecord refuses them.
 */
#include "dbengine/drivers/tsp_object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/drivers/stacked_text.h"
#include "dbengine/model/data_record.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/string_tokenizer.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


// Limits the text of a line; the closing ";" is added afterwards and may be the 81st character.
constexpr size_t kLineWidth = 80;

// The next statement that is not empty: the text up to a ";" outside
// double quotes, line ends read as blanks, trimmed, the stream left behind
// the ";". What the end of the file cuts off is the last statement. False
// when none is left.
bool readStatement(file_handle& stream, std::string& out) {
  out.clear();
  // Kept across chunks and lines, so a quoted text may span several lines and contain ";" without
  // ending the statement.
  bool quoted = false;
  char chunk[512];
  for (;;) {
    const int64_t start = stream.tell();
    // A line longer than the chunk arrives in pieces; the statement simply goes on growing in out.
    const int32_t got = stream.read_line(chunk, static_cast<int32_t>(sizeof chunk));
    if (got <= 0) {
      const std::string_view last = trimmedView(out, BlankSet::kSpaceTabLine);
      out = std::string(last);
      return !out.empty();
    }
    for (int32_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) {
        // Goes back to just behind the ";", since the chunk may hold more statements. "END;
        // NOPRINT; OUT X;" is one line but takes three calls.
        stream.seek(start + i + 1);
        const std::string_view statement = trimmedView(out, BlankSet::kSpaceTabLine);
        if (!statement.empty()) {
          out = std::string(statement);
          return true;
        }
        // An empty statement, as between two semicolons, is dropped and reading resumes from the
        // new position.
        out.clear();
        break;
      }
      out += c == '\r' || c == '\n' ? ' ' : c;
    }
  }
}

std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> tokens;
  token_scanner scanner;
  token_scanner_init(scanner, counted_string(text));
  while (token_scanner_has_more(scanner)) tokens.emplace_back(token_scanner_next(scanner).view());
  return tokens;
}

// Unreadable and non-finite numbers become missing values rather than errors.
double numberOf(std::string_view text) {
  double x = 0;
  const std::string item(text);
  if (stacked::scanNumber(x, item.data(), item.size()) <= 0 || !std::isfinite(x)) return kDbMissing;
  return x;
}

// Blank text sets ok to false, whatever fieldInteger makes of it, so a missing number is not taken
// for 0.
int32_t integerOf(std::string_view text, bool& ok) {
  int32_t value = 0;
  ok = stacked::fieldInteger(text, 0, value) && !trimmedView(text, BlankSet::kSpace).empty();
  return value;
}

std::string restAfter(const std::string& statement, size_t n) {
  // The length is capped because substr throws when its start lies beyond the end.
  return std::string(trimmedView(std::string_view(statement).substr(std::min(n, statement.size())),
                                 BlankSet::kSpaceTabLine));
}

// The first letter decides, so "Q" and "QUARTERLY" both give 4. A plain number is its own count,
// as "2" for semi-annual; other words give 0, the same as NONE.
int32_t periodsOfWord(std::string_view word) {
  const std::string w = asciiUpperCopy(trimmedView(word, BlankSet::kSpace));
  if (w.empty() || w[0] == 'N') return 0;
  if (w[0] == 'A') return 1;
  if (w[0] == 'Q') return 4;
  if (w[0] == 'M') return 12;
  if (w[0] == 'W') return 52;
  bool ok = false;
  const int32_t n = integerOf(w, ok);
  return ok ? n : 0;
}

}  // namespace

counted_string tsp_object::defaultExtension(const counted_string& name) const {
  return counted_string(stacked::viewOf(name) + ".tsp");
}

// The first character must be a letter; digits, "#", "%" and "@" may follow. An underscore is
// refused.
int32_t tsp_object::isLegalName(const counted_string& name) const {
  const std::string_view n = trimmedView(name.view(), BlankSet::kSpace);
  if (n.empty() || n.size() > 64) return 0;
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!isLetter(n[0])) return 0;
  for (const char c : n) {
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '#' && c != '%' && c != '@') return 0;
  }
  return 1;
}

// Returns 0 at the first mismatch, without raising. On success the stream stands behind the OUT
// statement, where the first record begins.
int32_t tsp_object::checkFileHeader(file_handle& stream) {
  std::string line;
  if (!stacked::readLine(stream, line) ||
      !asciiEqualsNoCase(trimmedView(line, BlankSet::kSpace), "? Re-create TSP databank"))
    return 0;
  if (!stacked::readLine(stream, line)) return 0;
  const std::string_view second = trimmedView(line, BlankSet::kSpace);
  if (second.size() < 4 || second.front() != '?' ||
      !asciiEqualsNoCase(second.substr(second.size() - 4), ".TLB"))
    return 0;
  std::string statement;
  if (!readStatement(stream, statement) || !asciiEqualsNoCase(statement, "END")) return 0;
  if (!readStatement(stream, statement) || !asciiEqualsNoCase(statement, "NOPRINT")) return 0;
  if (!readStatement(stream, statement) || !asciiStartsWithNoCase(statement, "OUT ")) return 0;
  // The bank name comes from the OUT statement; the second comment line is tested only for its "?"
  // and its ending.
  bankName_ = restAfter(statement, 4);
  return 1;
}

void tsp_object::writeFileHeader(file_handle& stream) {
  const std::string bank = asciiUpperCopy(bankName_);
  stacked::writeLine(stream, "? Re-create TSP databank");
  stacked::writeLine(stream, "? " + bank + ".TLB");
  stacked::writeLine(stream, "END; NOPRINT; OUT " + bank + ";");
}

// Takes "first, last", each a year or observation number with an optional ":period". It depends on
// the periods already read from this record, so a FREQ must come before its SMPL to affect it.
void tsp_object::readSample(file_handle& stream, const std::string& text) {
  const std::vector<std::string> tokens = tokensOf(text);
  if (tokens.size() < 3 || tokens[1] != ",") stacked::raiseWithFile(kErrorFileFormat, stream);
  int32_t years[2] = {-1, -1};
  int32_t parts[2] = {-1, -1};
  for (int i = 0; i < 2; ++i) {
    const std::string& item = tokens[i == 0 ? 0 : 2];
    const size_t colon = item.find(':');
    bool ok = false;
    years[i] = integerOf(std::string_view(item).substr(0, colon), ok);
    if (!ok) stacked::raiseWithFile(kErrorFileFormat, stream);
    if (colon != std::string::npos) {
      parts[i] = integerOf(std::string_view(item).substr(colon + 1), ok);
      if (!ok) stacked::raiseWithFile(kErrorFileFormat, stream);
    }
    // Short years count from 1900 when there is a calendar: 85 becomes 1985 and 101 becomes 2001.
    // Without one the numbers are observation numbers and stay as they are.
    if (periods > 0 && years[i] >= 1 && years[i] <= 200) years[i] += 1900;
  }
  if (periods <= 0) {
    if (parts[0] != -1 || parts[1] != -1) stacked::raise(kErrorInvalidDate);
  } else if (periods == 1) {
    // An annual date may be written as "1990:1"; the period is checked and then dropped, so -1
    // stands for no period.
    for (int32_t& p : parts) {
      if (p != -1 && p != 1) stacked::raise(kErrorInvalidDate);
      p = -1;
    }
  } else {
    for (const int32_t p : parts) {
      // A date without a period fails here too, because its -1 is below 1.
      if (p < 1 || p > periods) stacked::raise(kErrorInvalidDate);
    }
  }
  // Assigned after all the checks, so a rejected sample leaves the previous one unchanged.
  first_year = years[0];
  first_period = parts[0];
  last_year = years[1];
  last_period = parts[1];
}

// Both ends count. Quarterly 1990:2 to 1991:3 gives 1 * 4 + 3 - 2 + 1 = 6. A missing period counts
// as 1, and 64-bit arithmetic keeps extreme years from overflowing.
int64_t tsp_object::expectedSeriesCount() const {
  if (periods <= 0) return static_cast<int64_t>(last_year) - first_year + 1;
  const int64_t fp = first_period < 0 ? 1 : first_period;
  const int64_t lp = last_period < 0 ? 1 : last_period;
  return (static_cast<int64_t>(last_year) - first_year) * periods + lp - fp + 1;
}

// Reads one statement of blank-separated values. A negative expected count means it is not known
// yet, and the general limit applies. Too many values raise here; too few are left for the caller
// to detect.
void tsp_object::readValues(file_handle& stream, int64_t expected) {
  std::string statement;
  if (!readStatement(stream, statement)) statement.clear();
  const int64_t most = expected >= 0 ? expected : kStackedMostObservations;
  values_.clear();
  size_t i = 0;
  while (i < statement.size()) {
    while (i < statement.size() && (statement[i] == ' ' || statement[i] == '\t')) ++i;
    const size_t start = i;
    while (i < statement.size() && statement[i] != ' ' && statement[i] != '\t') ++i;
    if (i == start) break;
    const std::string_view item = std::string_view(statement).substr(start, i - start);
    int64_t copies = 1;
    std::string_view value = item;
    const size_t star = item.find('*');
    if (star != std::string_view::npos) {
      double n = 0;
      const std::string count(item.substr(0, star));
      if (stacked::scanNumber(n, count.data(), count.size()) > 0 && std::isfinite(n))
        copies = n >= 1 ? static_cast<int64_t>(std::min(n, 1e18)) : 1;
      value = item.substr(star + 1);
    }
    // Tested before the insert, so that a huge repeat count raises an error instead of asking for
    // the memory.
    if (static_cast<int64_t>(values_.size()) + copies > most) stacked::raise(kErrorCountMismatch);
    const double x = value == "." ? kDbMissing : numberOf(value);
    values_.insert(values_.end(), static_cast<size_t>(copies), x);
  }
}

// Returns false for a statement that starts no object, which tells readFromStream to go on to the
// next one.
bool tsp_object::readObjectStatement(file_handle& stream, const std::string& statement) {
  if (asciiStartsWithNoCase(statement, "CONST ") || asciiStartsWithNoCase(statement, "PARAM ")) {
    kind_ = asciiStartsWithNoCase(statement, "CONST ") ? kConstant : kParameter;
    const std::vector<std::string> tokens = tokensOf(restAfter(statement, 6));
    if (!tokens.empty()) name_ = tokens[0];
    if (tokens.size() > 1) scalar_ = numberOf(tokens[1]);
    return true;
  }
  if (asciiStartsWithNoCase(statement, "FRML ") || asciiStartsWithNoCase(statement, "IDENT ")) {
    kind_ = asciiStartsWithNoCase(statement, "FRML ") ? kFormula : kIdentity;
    const std::string rest = restAfter(statement, kind_ == kFormula ? 5 : 6);
    const size_t blank = rest.find_first_of(" \t");
    name_ = rest.substr(0, blank);
    formula_ = blank == std::string::npos ? std::string() : restAfter(rest, blank);
    // writeToStream puts a KEEP statement behind each formula. Whatever statement follows is
    // consumed here without a check, so that the search for DOC starts behind it.
    std::string keep;
    (void)readStatement(stream, keep);
    return true;
  }
  // No blank is required after the word, since a matrix is written as "READ(" with the bracket
  // attached.
  if (!asciiStartsWithNoCase(statement, "READ") && !asciiStartsWithNoCase(statement, "LOAD")) return false;
  const std::string rest = restAfter(statement, 4);
  const size_t open = rest.find('(');
  if (open == std::string::npos) {
    kind_ = kSeries;
    name_ = rest;
    // The count can be checked here only if this record states both FREQ and SMPL. Otherwise it
    // stays open until getDataRecord compares the values with the settings in force.
    const bool dated = periods != -1 && first_year != -1;
    const int64_t expected = dated ? expectedSeriesCount() : -1;
    if (dated && (expected < 0 || expected > kStackedMostObservations))
      stacked::raise(kErrorCountMismatch);
    readValues(stream, expected);
    if (dated && static_cast<int64_t>(values_.size()) != expected)
      stacked::raise(kErrorCountMismatch);
    rows_ = dated ? static_cast<int32_t>(expected) : -1;
    columns_ = 1;
    return true;
  }
  const size_t close = rest.find(')', open);
  readMatrixOptions(rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
  name_ = close == std::string::npos ? std::string() : restAfter(rest, close + 1);
  int64_t expected = -1;
  // Widened to 64 bits so that the products below do not overflow.
  const int64_t r = rows_;
  switch (kind_) {
    case kGeneral: expected = r * columns_; break;
    case kSymmetric:
    // One triangle with its diagonal is stored: 4 rows give 4 * 5 / 2 = 10 values.
    case kTriangular: expected = r * (r + 1) / 2; break;
    case kDiagonal: expected = r; break;
    case kConstantMatrix: expected = 1; break;
    // Reached when readMatrixOptions found no known type and set kind_ to -1.
    default: stacked::raise(kErrorCountMismatch);
  }
  if (expected < 0 || expected > kStackedMostObservations) stacked::raise(kErrorCountMismatch);
  readValues(stream, expected);
  if (static_cast<int64_t>(values_.size()) != expected) stacked::raise(kErrorCountMismatch);
  return true;
}

void tsp_object::readMatrixOptions(const std::string& options) {
  token_scanner scanner;
  token_scanner_init(scanner, counted_string(options));
  auto next = [&scanner] { return std::string(token_scanner_next(scanner).view()); };
  // "TYPE" is followed by its "="; any other first token is passed over.
  if (next() == "TYPE") (void)next();
  // Three letters are enough, so "SYMMETRIC" and "SYM" mean the same.
  const std::string type = next().substr(0, 3);
  kind_ = type == "GEN"   ? kGeneral
          : type == "SYM" ? kSymmetric
          : type == "TRI" ? kTriangular
          : type == "DIA" ? kDiagonal
          : type == "CON" ? kConstantMatrix
                          : -1;
  // Reads a comma, the word with its "=", and the number; -1 means it was absent or unreadable.
  // The scanner moves forward only, so the rows must be asked for before the columns.
  auto count = [&](const char* word) {
    if (!token_scanner_has_more(scanner) || next() != ",") return -1;
    if (next() == word) (void)next();
    bool ok = false;
    const int32_t n = integerOf(next(), ok);
    return ok ? n : -1;
  };
  rows_ = count("NROW");
  columns_ = count("NCOL");
}

int32_t tsp_object::readFromStream(file_handle& stream, int32_t) {
  if (!stream.has_more()) return 0;
  std::string statement;
  if (!readStatement(stream, statement)) return 0;
  // -1 means not stated in this record, which is distinct from 0, the value for FREQ NONE.
  // tsp_client tests for it when it carries settings forward.
  periods = -1;
  first_year = first_period = last_year = last_period = -1;
  kind_ = kSeries;
  valueKind_ = 2;
  scalar_ = -1.0;
  values_.clear();
  formula_.clear();
  rows_ = -1;
  columns_ = -1;
  documentation_.clear();
  // Statements of no known form are passed over; the frequency and sample
  // read before them stay.
  for (;;) {
    if (asciiStartsWithNoCase(statement, "FREQ ")) {
      periods = periodsOfWord(restAfter(statement, 5));
    } else if (asciiStartsWithNoCase(statement, "SMPL ")) {
      readSample(stream, restAfter(statement, 5));
    } else if (readObjectStatement(stream, statement)) {
      break;
    }
    // When the file ends before any object, the settings just read belong to no record and the
    // result is 0.
    if (!readStatement(stream, statement)) return 0;
  }

  // DOC comes behind its object, so one statement is read ahead; if it is something else, the
  // stream returns here and the statement opens the next record.
  const int64_t position = stream.tell();
  if (readStatement(stream, statement) && asciiStartsWithNoCase(statement, "DOC ")) {
    std::string rest = restAfter(statement, 4);
    const size_t blank = rest.find_first_of(" \t");
    // The first word after DOC is the object's name and is skipped; the text starts behind it.
    rest = blank == std::string::npos ? std::string() : restAfter(rest, blank);
    std::string_view text = rest;
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    while (!text.empty() && text.back() == '\'') text.remove_suffix(1);
    documentation_ = std::string(text);
    for (char& c : documentation_) {
      // A backslash in the file stands for a line break; writeToStream makes the opposite change.
      if (c == '\\') c = '\n';
    }
  } else {
    stream.seek(position);
  }
  return 1;
}

void tsp_object::getHeader(record_header& out) {
  out.name = counted_string(name_);
  out.last_update = -1;
  out.low_to_high = 0;
  out.high_to_low = 0;
  out.value_kind = valueKind_;
  if (kind_ == kSeries) {
    out.type = dbtype::kSeries;
    int32_t freq = dbfreq::kNumbered;
    switch (periods) {
      case 1: freq = dbfreq::kAnnual; break;
      case 2: freq = dbfreq::kSemiAnnual; break;
      case 4: freq = dbfreq::kQuarterly; break;
      case 12: freq = dbfreq::kMonthly; break;
      default: break;
    }
    out.frequency = freq;
    if (freq == dbfreq::kNumbered) {
      // Without its own calendar (weekly among them) a series is numbered
      // from 1 over the values its sample holds.
      const int64_t count =
          periods == 0 ? static_cast<int64_t>(last_year) - first_year + 1 : expectedSeriesCount();
      // Clamped so that an extreme sample stays at the end of the 32-bit range instead of wrapping
      // to a plausible count.
      out.observations = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
      if (periods == 0) {
        // A series without a frequency keeps its own numbers: SMPL 5, 20 starts at 5, ends at 20
        // and has 16 observations.
        out.start = db_date{first_year, freq};
        out.end = db_date{last_year, freq};
      } else {
        out.start = db_date{1, freq};
        out.end = db_date{out.observations, freq};
      }
    } else {
      const int32_t fp = first_period < 0 ? 1 : first_period;
      const int32_t lp = last_period < 0 ? 1 : last_period;
      out.observations = static_cast<int32_t>(std::clamp<int64_t>(
          (static_cast<int64_t>(last_year) - first_year) * periods + lp - fp + 1, INT32_MIN, INT32_MAX));
      out.start = db_date_from_year_period(freq, first_year, fp, 0);
      out.end = db_date_from_year_period(freq, last_year, lp, 0);
    }
  } else {
    // Objects other than series still get a header with name and texts, so they can be listed
    // although getDataRecord raises for them.
    out.type = dbtype::kNoType;
    out.frequency = 0;
    word_pair_clear(out.start);
    word_pair_clear(out.end);
    out.observations = 0;
  }
  record_header_clear_texts(out);
  // The first line becomes the description. The remarks receive the whole text, that line
  // included, with tabs for line breaks; setFromHeader relies on this to avoid doubling it.
  const size_t feed = documentation_.find('\n');
  if (feed == std::string::npos) {
    out.description.text = counted_string(documentation_);
  } else {
    out.description.text = counted_string(
        trimmedView(std::string_view(documentation_).substr(0, feed), BlankSet::kSpaceTabLine));
    std::string remarks = documentation_;
    for (char& c : remarks) {
      if (c == '\n') c = '\t';
    }
    out.remarks.text = counted_string(remarks);
  }
  record_header_build_attribute_text(out, false);
}

void tsp_object::getDataRecord(data_record& out) {
  getHeader(out);
  // Checked after getHeader, so out already carries the header when this raises.
  if (kind_ != kSeries) stacked::raiseWithName(kErrorUnreadableType, name_);
  // The range may come from earlier records; the values must fill it.
  if (out.observations < 0 || static_cast<int64_t>(values_.size()) != out.observations)
    stacked::raise(kErrorCountMismatch);
  out.values = shared_buffer_create_from(8, static_cast<int32_t>(values_.size()), values_.data());
  out.rows = out.observations;
  out.columns = 1;
}

void tsp_object::setFromHeader(const record_header& header) {
  if (isLegalName(header.name) == 0) stacked::raiseWithName(kErrorIllegalObjectName, header.name.view());
  if (header.type != dbtype::kSeries)
    stacked::raiseWithName(kErrorUnwritableType, header.name.view());
  name_ = std::string(trimmedView(header.name.view(), BlankSet::kSpace));
  kind_ = kSeries;
  values_.clear();
  formula_.clear();
  scalar_ = -1.0;
  int32_t sub = 0;
  first_period = last_period = -1;
  switch (header.frequency) {
    case dbfreq::kNumbered: periods = 0; break;
    case dbfreq::kAnnual: periods = 1; break;
    case dbfreq::kSemiAnnual: periods = 2; break;
    case dbfreq::kQuarterly: periods = 4; break;
    case dbfreq::kMonthly: periods = 12; break;
    // A marker for frequencies without a counterpart here, weekly and daily among them. It is
    // replaced by 0 below, and the series is stored as observations 1 to n without its calendar.
    default: periods = -2; break;
  }
  if (periods == 0) {
    first_year = header.start.code;
    last_year = header.end.code;
  } else if (periods > 0) {
    db_date_year_period(header.start, first_year, first_period, sub);
    db_date_year_period(header.end, last_year, last_period, sub);
    // Annual samples carry no period, as after readSample.
    if (periods == 1) first_period = last_period = -1;
  } else {
    periods = 0;
    first_year = 1;
    last_year = header.observations;
  }
  valueKind_ = header.value_kind;
  const std::string description(header.description.text.view());
  std::string remarks(header.remarks.text.view());
  const std::string firstPiece(trimmedView(std::string_view(remarks).substr(0, remarks.find('\t')), BlankSet::kSpace));
  for (char& c : remarks) {
    if (c == '\t') c = '\n';
  }
  if (description.empty() || remarks.empty()) {
    documentation_ = description.empty() ? remarks : description;
  } else if (trimmedView(description, BlankSet::kSpace) == firstPiece) {
    documentation_ = remarks;
  } else {
    documentation_ = description + "\n" + remarks;
  }
  rows_ = -1;
  columns_ = 1;
}

void tsp_object::setFromDataRecord(const data_record& record) {
  setFromHeader(record);
  values_.resize(static_cast<size_t>(record.values.count()));
  data_record_get_values(record, values_.data(), static_cast<int32_t>(values_.size()));
  // The sample set by setFromHeader and the number of values must agree, or the written record
  // could not be read back.
  if (static_cast<int64_t>(values_.size()) != expectedSeriesCount())
    stacked::raise(kErrorCountMismatch);
  rows_ = static_cast<int32_t>(values_.size());
}

void tsp_object::writeStatement(file_handle& stream, const std::string& text) const {
  size_t start = 0;
  while (text.size() - start > kLineWidth) {
    // Breaks at the last blank among the first 80 characters and drops that blank. readStatement
    // reads the line end as a blank again, so the words stay apart.
    size_t end = text.rfind(' ', start + kLineWidth - 1);
    if (end == std::string::npos || end < start) {
      // A word longer than the line is not split: the line runs on to the next blank, or to the
      // end of the text if there is none.
      end = text.find(' ', start + kLineWidth);
      if (end == std::string::npos) break;
    }
    stacked::writeLine(stream, std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  stacked::writeLine(stream, text.substr(start) + ";");
}

void tsp_object::writeValues(file_handle& stream) const {
  const int32_t digits = valueKind_ == 1 ? 7 : 15;
  std::string line;
  for (const double x : values_) {
    // NaN and infinities are written as "." as well, so they come back as missing values.
    const bool missing = ((valueKind_ == 1 || valueKind_ == 2) && x == kDbMissing) || !std::isfinite(x);
    const std::string token = missing ? std::string(".") : stacked::formatGeneral(x, digits);
    // The 1 is the blank between two values; a value that would pass column 80 starts a new line.
    if (!line.empty() && line.size() + 1 + token.size() > kLineWidth) {
      stacked::writeLine(stream, line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += token;
  }
  stacked::writeLine(stream, line + ";");
}

void tsp_object::writeToStream(file_handle& stream) {
  // Indexed by the distance of kind_ from kGeneral, so the order must match that of the matrix
  // kinds.
  static const char* const kMatrixWords[] = {"GEN", "SYM", "TRI", "DIA", "CON"};
  switch (kind_) {
    case kSeries: {
      std::string freq;
      switch (periods) {
        case 0: freq = "NONE"; break;
        case 1: freq = "A"; break;
        case 4: freq = "Q"; break;
        case 12: freq = "M"; break;
        case 52: freq = "W"; break;
        // Other counts are written as numbers, as "2" for semi-annual, which periodsOfWord reads
        // back.
        default: freq = std::to_string(periods); break;
      }
      // Written for each series even if unchanged, so that the record does not lean on the
      // settings of the one before it.
      writeStatement(stream, "FREQ " + freq);
      if (periods >= 0) {
        char sample[96];
        // Annual and unnumbered-period samples print as "1990, 1995", higher frequencies as
        // "1990:1, 1995:4".
        if (periods <= 1) {
          std::snprintf(sample, sizeof sample, "%i, %i", first_year, last_year);
        } else {
          std::snprintf(sample, sizeof sample, "%i:%i, %i:%i", first_year, first_period, last_year,
                        last_period);
        }
        writeStatement(stream, std::string("SMPL ") + sample);
      }
      writeStatement(stream, "READ " + name_);
      writeValues(stream);
      break;
    }
    case kConstant:
    case kParameter:
      writeStatement(stream, std::string(kind_ == kConstant ? "CONST " : "PARAM ") + name_ + " " +
                                 stacked::formatGeneral(scalar_, 15));
      break;
    case kFormula:
    case kIdentity:
      writeStatement(stream, std::string(kind_ == kFormula ? "FRML " : "IDENT ") + name_ + " " + formula_);
      // Pairs with readObjectStatement, which consumes one statement behind each formula; without
      // this line it would swallow the DOC text or the next record's start.
      writeStatement(stream, "KEEP " + name_);
      break;
    default: {
      char head[160];
      std::snprintf(head, sizeof head, "READ(TYPE=%s, NROW=%i, NCOL=%i) ", kMatrixWords[kind_ - kGeneral],
                    rows_, columns_);
      writeStatement(stream, head + name_);
      writeValues(stream);
      break;
    }
  }
  if (!documentation_.empty()) {
    std::string text;
    for (const char c : documentation_) {
      // Double quotes are left out because the text is itself put in them; one inside would end
      // the quoting, and a later ";" would cut the statement short.
      if (c == '"') continue;
      text += c == '\n' ? '\\' : c;
    }
    writeStatement(stream, "DOC " + name_ + " \"" + text + "\"");
  }
  stream.flush();
}

}  // namespace tamrix
