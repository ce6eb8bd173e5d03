// The heading lines of raw text tables: read into the names and labels of
// the columns, or written from the names before the first row.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "dataset/raw/rawfile_engine.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"

namespace tamrix::dataset {
namespace {

// These say where a heading line's text goes. With kNamesAll and kNamesRaw each line adds to the
// names; with kNamesFirst and kNamesLast one line does and the others add to the labels. With
// kNamesNone all lines go to the labels, and with kNamesDiscard the lines are read but their text
// is dropped.
constexpr int32_t kNamesAll = 0;
constexpr int32_t kNamesFirst = 1;
constexpr int32_t kNamesLast = 2;
constexpr int32_t kNamesNone = 3;
constexpr int32_t kNamesDiscard = 4;
constexpr int32_t kNamesRaw = 5;

bool isIn(const std::string& set, char c) { return set.find(c) != std::string::npos; }

// Takes off one pair of quotes when both ends hold the same quote character. The size check keeps
// a lone quote from counting as both its ends.
std::string unquoted(std::string text, const std::string& quotes) {
  if (text.size() >= 2 && isIn(quotes, text.front()) && text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

// Joins the parts of a heading that runs over several lines with one blank: "Unit" and then
// "price" give "Unit price".
void appendWord(counted_string& target, const std::string& text) {
  std::string joined(target.view());
  if (!joined.empty()) joined += ' ';
  joined += text;
  target = counted_string(joined);
}

// A heading word with its byte offsets in the line. The offsets let a word on a later line find
// the column it stands under.
struct Word {
  int32_t start = 0;
  int32_t end = 0;  // one past the last byte
  std::string text;
};

}  // namespace

// Writing puts the names out as an ordinary row through the column elements. Reading takes the
// heading lines with the engine's own record or row reader and gathers their text per column, then
// decides whether the names must move one column to the right, and last fills the gaps with
// default names.
void rawfile_engine::processHeaderLines() {
  rawfile_layout& s = layout_;
  const int32_t columns = s.variables.count();
  if (writing != 0) {
    rewind(0);
    row_position = 0;
    table_open = true;
    for (int32_t i = 0; i < columns && i < columnElementCount(); ++i) {
      const counted_string& name = s.variables.at(i).name;
      (void)columnElement(i).setFromText(name.view().data(), static_cast<int32_t>(name.view().size()), 0);
    }
    writeRow();
    for (int32_t line = 1; line < s.header_lines; ++line) {
      for (int32_t i = 0; i < columnElementCount(); ++i) (void)columnElement(i).setFromText("", 0, 0);
      writeRow();
    }
    data_start = stream->tell();
    return;
  }

  const int32_t position = s.name_position;
  // A name that differs from its column's default, or a label already there, counts as given, and
  // the heading does not touch it. Under kNamesRaw nothing counts as given, so all names are
  // rebuilt from the file.
  std::vector<bool> nameGiven(static_cast<size_t>(columns), false);
  std::vector<bool> labelGiven(static_cast<size_t>(columns), false);
  for (int32_t i = 0; i < columns; ++i) {
    DsVariable& v = s.variables.at(i);
    if (position != kNamesRaw) {
      nameGiven[static_cast<size_t>(i)] = v.name.view() != defaultColumnName(i).view();
      labelGiven[static_cast<size_t>(i)] = v.label.length() > 0;
    }
    // A default name has to go first, or appendWord would put the heading behind it. Where no line
    // can supply a name, the default stays.
    if (!nameGiven[static_cast<size_t>(i)] && position != kNamesNone && position != kNamesDiscard)
      v.name = counted_string();
  }
  // When blanks are the delimiters, a missing heading leaves no empty field behind, so words must
  // be matched to columns by where they stand in the line.
  const bool aligned = s.field_type == kFieldDelimited && s.delimiter_chars == s.blank_chars && s.record_lines == 1;
  // The stretch of bytes the headings of a column have covered so far. A column without a heading
  // keeps the maximum as its start, so that the test on position below cannot move a word on to
  // it.
  std::vector<int32_t> firstStart(static_cast<size_t>(columns), std::numeric_limits<int32_t>::max());
  std::vector<int32_t> lastEnd(static_cast<size_t>(columns), 0);
  bool blankFirstHeading = true;
  int32_t mostWords = 0;

  rewind(0);
  // An empty heading line still counts as one of header_lines. If it were dropped, a data row
  // would be read as heading in its place.
  const uint8_t dropped = s.drop_empty_lines;
  s.drop_empty_lines = 0;
  row_position = 0;
  table_open = true;

  // Adds one piece of heading text to column j. The raw case comes first because it keeps empty
  // text too: the lines "a" and "b" make the name "a", line feed, "b", line feed.
  const auto place = [&](int32_t j, const std::string& raw, bool nameLine) {
    if (j < 0 || j >= columns) return;
    const std::string text = unquoted(raw, s.quote_chars);
    DsVariable& v = s.variables.at(j);
    if (position == kNamesRaw) {
      v.name = counted_string(std::string(v.name.view()) + text + "\n");
      return;
    }
    if (text.empty() || position == kNamesDiscard) return;
    if (nameLine) {
      if (!nameGiven[static_cast<size_t>(j)]) appendWord(v.name, text);
    } else if (!labelGiven[static_cast<size_t>(j)]) {
      appendWord(v.label, text);
    }
  };

  // Whether the one name line held one field fewer than the columns, all
  // but the last reached: the names of a table whose rows begin with their
  // row names. A single heading over two columns stays a title's.
  bool oneShort = false;
  try {
    for (int32_t line = 0; line < s.header_lines; ++line) {
      const bool nameLine = position == kNamesAll || position == kNamesRaw ||
                            (position == kNamesFirst && line == 0) ||
                            (position == kNamesLast && line == s.header_lines - 1);
      std::vector<bool> reached(static_cast<size_t>(columns), false);
      if (aligned) {
        // A file shorter than its heading is no error here: the loop ends and the names gathered
        // so far stand.
        if (!readRecord()) break;
        const char* text = record_buffer.data() + line_starts[0];
        const int32_t length = line_starts[1] - line_starts[0];
        std::vector<Word> words;
        int32_t at = 0;
        while (at < length) {
          while (at < length && isIn(s.blank_chars, text[at])) ++at;
          if (at >= length) break;
          Word w;
          w.start = at;
          while (at < length && !isIn(s.delimiter_chars, text[at])) ++at;
          int32_t end = at;
          while (end > w.start && isIn(s.blank_chars, text[end - 1])) --end;
          w.end = end;
          std::string decoded;
          w.text = fieldText(std::string_view(text + w.start, static_cast<size_t>(end - w.start)), decoded);
          words.push_back(std::move(w));
          if (at < length) ++at;
        }
        if (!words.empty() && words.front().start == 0) blankFirstHeading = false;
        mostWords = std::max(mostWords, static_cast<int32_t>(words.size()));
        int32_t j = 0;
        for (size_t k = 0; k < words.size() && j < columns; ++k, ++j) {
          const Word& w = words[k];
          // Lines after the first move a word right while it starts past the current column's
          // headings and reaches the next one's. With "Name" at bytes 0 to 4 and "Price" at 8 to
          // 13, a lone "(USD)" at 8 to 13 passes column 0 (8 > 4 and 13 >= 8) and joins "Price".
          if (line > 0) {
            while (j + 1 < columns && w.start > lastEnd[static_cast<size_t>(j)] &&
                   w.end >= firstStart[static_cast<size_t>(j) + 1]) {
              ++j;
            }
          }
          firstStart[static_cast<size_t>(j)] = std::min(firstStart[static_cast<size_t>(j)], w.start);
          lastEnd[static_cast<size_t>(j)] = std::max(lastEnd[static_cast<size_t>(j)], w.end);
          reached[static_cast<size_t>(j)] = true;
          place(j, w.text, nameLine);
        }
      } else {
        if (!readRow()) break;
        for (int32_t i = 0; i < columns && i < columnElementCount(); ++i) {
          const DsColumnElement& value = columnElement(i);
          std::string text;
          if (value.state == DsStateValid) {
            text.assign(static_cast<size_t>(value.storageSize()) + 2, '\0');
            int32_t n = 0;
            (void)value.toText(text.data(), static_cast<int32_t>(text.size()), 0, &n);
            text.resize(static_cast<size_t>(std::max(n, 0)));
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
            size_t lead = 0;
            while (lead < text.size() && (text[lead] == ' ' || text[lead] == '\t')) ++lead;
            text.erase(0, lead);
          }
          // Leaves the column unreached, which both the raw padding and the test for a heading one
          // short depend on.
          if (text.empty()) continue;
          reached[static_cast<size_t>(i)] = true;
          place(i, text, nameLine);
        }
        oneShort = s.header_lines == 1 && columns > 2 && field_past_line_end &&
                   std::count(reached.begin(), reached.end(), true) == columns - 1 && !reached.back();
      }
      // Columns this line did not reach get an empty line, so that the lines of all raw names stay
      // in step.
      if (position == kNamesRaw) {
        for (int32_t i = 0; i < columns; ++i) {
          if (reached[static_cast<size_t>(i)]) continue;
          DsVariable& v = s.variables.at(i);
          v.name = counted_string(std::string(v.name.view()) + "\n");
        }
      }
    }
  } catch (...) {
    s.drop_empty_lines = dropped;
    table_open = false;
    throw;
  }
  // Put back before the look-ahead below, which reads a data row under the layout's own setting.
  s.drop_empty_lines = dropped;

  const bool anyNamed = std::find(nameGiven.begin(), nameGiven.end(), true) != nameGiven.end();
  if (aligned && s.header_lines == 1 && columns > 2 && mostWords == columns - 1 && !blankFirstHeading)
    oneShort = true;
  if (oneShort) {
    // ... and the first row below it holds a field for every column, as
    // such a table's rows do (a row that is merely longer is no sign).
    oneShort = false;
    // A row that cannot be read leaves oneShort false, as set just above; only the user's abort is
    // passed on.
    try {
      oneShort = s.record_type != kRecordStreamed && readRow() && !field_past_line_end;
    } catch (const db_exception& e) {
      if (e.code == kErrorUserAbort) throw;
    }
  }
  // A name given beforehand belongs to its column, so one such name rules out the shift. The loop
  // runs from the last column down, so that no name is overwritten before it has moved: a, b, c
  // and empty become empty, a, b, c.
  if (!anyNamed && position == kNamesAll && oneShort) {
    // Read as the writers of such tables read them: the names belong to the
    // columns after the first, which holds the rows' names; the user hears
    // of it.
    for (int32_t i = columns - 1; i > 0; --i) {
      s.variables.at(i).name = s.variables.at(i - 1).name;
      s.variables.at(i).label = s.variables.at(i - 1).label;
    }
    s.variables.at(0).name = counted_string();
    s.variables.at(0).label = counted_string();
    const std::string text = "file '" + std::string(file_name.view()) + "': the header names " +
                             std::to_string(columns - 1) + " of the " + std::to_string(columns) +
                             " columns: its names are those of the columns after the first, which holds row names";
    (void)report_warning_text(text.c_str());
  }
  // Here the heading itself leaves room over the first column. The words were placed from column 0
  // on, so x and y over three columns stand one too far left and become empty, x, y.
  if (!anyNamed && aligned && columns > 1 && mostWords == columns - 1 && blankFirstHeading) {
    for (int32_t i = columns - 1; i > 0; --i) {
      s.variables.at(i).name = s.variables.at(i - 1).name;
      s.variables.at(i).label = s.variables.at(i - 1).label;
    }
    s.variables.at(0).name = counted_string();
    s.variables.at(0).label = counted_string();
  }
  if (position != kNamesRaw) {
    // k counts the unnamed columns and not the position: if columns 0 and 2 have no name, they get
    // the defaults for 0 and 1.
    int32_t k = 0;
    for (int32_t i = 0; i < columns; ++i) {
      DsVariable& v = s.variables.at(i);
      if (v.name.length() == 0) v.name = defaultColumnName(k++);
    }
  }
  // table_open was raised so that the heading could be read, and is lowered here as in the catch
  // above. The writing branch returns with it still set.
  row_position = -1;
  table_open = false;
}

}  // namespace tamrix::dataset
