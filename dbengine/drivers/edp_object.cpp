#include "dbengine/drivers/edp_object.h"

#include <climits>
#include <cmath>

#include "dbengine/core/field_names.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/drivers/stacked_text.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/model/header_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


constexpr size_t kLineWidth = 80;

std::string fieldText(const record_header& header, int32_t field) {
  return stacked::viewOf(record_header_field_text(header, field, false));
}

// A header value on one line: line ends in it would start lines of their own.
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// A value whose tabs separate lines: each piece after the first goes on a
// line of its own behind a blank. An empty piece cannot be written (its line
// would read as the end of the header) and is left out.
std::string continuedText(std::string_view text) {
  std::string out;
  bool first = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) tab = text.size();
    const std::string piece = oneLine(trimmedRightView(text.substr(start, tab - start), BlankSet::kSpaceTab));
    if (first) {
      out = piece;
      first = false;
    } else if (!piece.empty()) {
      out += "\r\n ";
      out += piece;
    }
    start = tab + 1;
  }
  return out;
}

void writeHeaderLine(file_handle& stream, std::string_view key, std::string_view value) {
  std::string line = "[";
  line += key;
  line += "] ";
  line += value;
  stacked::writeLine(stream, line);
}

bool isTextObject(const data_record& record) {
  return record.value_kind == valuekind::kTexts || record.bytes.count() > 0;
}

}  // namespace

edp_object::edp_object() { data_record_clear(record_); }
edp_object::~edp_object() = default;

counted_string edp_object::defaultExtension(const counted_string& name) const {
  return counted_string(stacked::viewOf(name) + ".edp");
}

void edp_object::storePair(const std::string& key, const std::string& value, bool& obsGiven, bool& startGiven,
                           bool& endGiven) {
  const std::string field = asciiLowerCopy(key);
  try {
    record_header_set_field_by_name(record_, counted_string(field), false, counted_string(value));
    if (field == "obs") obsGiven = true;
    if (field == "start") startGiven = true;
    if (field == "end") endGiven = true;
    return;
  } catch (const db_exception&) {
    // Not a field, or a value the field cannot take: kept as it stands.
  }
  int32_t number = -1;
  if (field == "rows" && stacked::fieldInteger(value, -1, number)) {
    record_.rows = number;
  } else if (field == "cols" && stacked::fieldInteger(value, -1, number)) {
    record_.columns = number;
  } else {
    extras_.emplace_back(key, value);
  }
}

int32_t edp_object::readFromStream(file_handle& stream, int32_t) {
  std::string line;
  for (;;) {
    if (!stacked::readLine(stream, line)) return 0;
    line = std::string(trimmedView(line, BlankSet::kSpaceTab));
    if (!line.empty()) break;
  }
  data_record_clear(record_);
  extras_.clear();
  record_.type = dbtype::kSeries;
  record_.value_kind = valuekind::kDoubles;

  bool freqSeen = false;
  bool obsGiven = false;
  bool startGiven = false;
  bool endGiven = false;
  std::string dataRest;
  bool dataFound = false;
  bool haveLine = true;
  while (haveLine) {
    if (line.empty() || line[0] != '[') stacked::raiseWithFile(kErrorFileFormat, stream);
    const size_t close = line.find(']');
    if (close == std::string::npos) stacked::raiseWithFile(kErrorFileFormat, stream);
    const std::string key(trimmedView(std::string_view(line).substr(1, close - 1), BlankSet::kSpace));
    const std::string field = asciiLowerCopy(key);
    if (field == "data") {
      dataRest = std::string(trimmedView(std::string_view(line).substr(close + 1), BlankSet::kSpaceTab));
      dataFound = true;
      break;
    }
    if (field == "freq") freqSeen = true;
    if ((field == "start" || field == "end") && !freqSeen)
      stacked::raiseWithFile(kErrorFileFormat, stream);
    std::string value(trimmedView(std::string_view(line).substr(close + 1), BlankSet::kSpaceTab));
    // Continuation lines, up to an empty line, the end or the next "[" line.
    haveLine = false;
    std::string next;
    while (stacked::readLine(stream, next)) {
      const std::string_view right = trimmedRightView(next, BlankSet::kSpaceTab);
      if (right.empty()) break;
      if (right.front() == '[') {
        line = std::string(right);
        haveLine = true;
        break;
      }
      const std::string_view piece = right.substr(1);
      if (!piece.empty()) {
        if (!value.empty()) value += '\t';
        value += piece;
      }
    }
    storePair(key, value, obsGiven, startGiven, endGiven);
  }
  if (!dataFound) stacked::raiseWithFile(kErrorFileFormat, stream);
  settleSizes(stream, obsGiven, startGiven, endGiven);
  readValues(stream, dataRest);
  if (record_.values.count() != record_.observations) stacked::raise(kErrorCountMismatch);
  return 1;
}

void edp_object::settleSizes(file_handle&, bool obsGiven, bool startGiven, bool endGiven) {
  data_record& r = record_;
  if (r.type == dbtype::kSeries) {
    if (!obsGiven) {
      r.observations = db_date_difference(r.start, r.end) + 1;
    } else if (startGiven && !endGiven) {
      if (!db_date_add_periods_checked(r.start, static_cast<int64_t>(r.observations) - 1, r.end))
        stacked::raise(kErrorCountMismatch);
    } else if (!startGiven) {
      if (!db_date_add_periods_checked(r.end, 1 - static_cast<int64_t>(r.observations), r.start))
        stacked::raise(kErrorCountMismatch);
    }
    r.rows = r.observations;
    r.columns = 1;
    return;
  }
  if (r.rows < 0 || r.columns < 0) stacked::raise(kErrorCountMismatch);
  if (!obsGiven) {
    const int64_t count = static_cast<int64_t>(r.rows) * r.columns;
    if (count > INT32_MAX) stacked::raise(kErrorCountMismatch);
    r.observations = static_cast<int32_t>(count);
  }
}

void edp_object::readValues(file_handle& stream, std::string line) {
  std::vector<double> values;
  if (line.empty()) {
    if (!stacked::readLine(stream, line)) line.clear();
    line = std::string(trimmedView(line, BlankSet::kSpaceTab));
  }
  while (!line.empty()) {
    size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      if (c == 'n' || c == 'N') {
        if (i + 1 >= line.size() || (line[i + 1] != 'a' && line[i + 1] != 'A'))
          stacked::raiseWithFile(kErrorFileFormat, stream);
        values.push_back(kDbMissing);
        i += 2;
        continue;
      }
      double x = 0;
      const int32_t used = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'
                               ? stacked::scanNumber(x, line.data() + i, line.size() - i)
                               : 0;
      if (used <= 0) stacked::raiseWithFile(kErrorFileFormat, stream);
      values.push_back(x);
      i += static_cast<size_t>(used);
    }
    if (!stacked::readLine(stream, line)) break;
    line = std::string(trimmedView(line, BlankSet::kSpaceTab));
  }
  if (values.size() > static_cast<size_t>(INT32_MAX)) stacked::raise(kErrorCountMismatch);
  record_.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
}

void edp_object::getHeader(record_header& out) {
  out.name = record_.name;
  out.type = record_.type;
  out.last_update = record_.last_update;
  out.frequency = record_.frequency;
  out.start = record_.start;
  out.end = record_.end;
  out.observations = record_.observations;
  out.low_to_high = record_.low_to_high;
  out.high_to_low = record_.high_to_low;
  out.value_kind = record_.value_kind;
  out.display_name.text = record_.display_name.text;
  out.description.text = record_.description.text;
  out.source.text = record_.source.text;
  out.units.text = record_.units.text;
  out.remarks.text = record_.remarks.text;
  out.history.text = record_.history.text;
  record_header_build_attribute_text(out, false);
}

void edp_object::getDataRecord(data_record& out) {
  getHeader(out);
  out.rows = record_.rows;
  out.columns = record_.columns;
  out.values = record_.values;
}

void edp_object::setFromHeader(const record_header& header) {
  data_record_clear(record_);
  extras_.clear();
  record_.name = counted_string(trimmedView(header.name.view(), BlankSet::kSpace));
  record_.type = header.type;
  record_.last_update = header.last_update;
  record_.frequency = header.frequency;
  record_.start = header.start;
  record_.end = header.end;
  record_.observations = header.observations;
  record_.low_to_high = header.low_to_high;
  record_.high_to_low = header.high_to_low;
  record_.value_kind = header.value_kind;
  record_.display_name.text = header.display_name.text;
  record_.description.text = header.description.text;
  record_.source.text = header.source.text;
  record_.units.text = header.units.text;
  record_.remarks.text = header.remarks.text;
  record_.history.text = header.history.text;
}

void edp_object::setFromDataRecord(const data_record& record) {
  // The format holds numbers only.
  if (isTextObject(record)) stacked::raiseWithName(kErrorUnwritableType, record.name.view());
  setFromHeader(record);
  const int32_t count = record.values.count();
  record_.values = record.values;
  record_.observations = count;
  if (record_.type == dbtype::kSeries) {
    record_.rows = count;
    record_.columns = 1;
    return;
  }
  record_.rows = record.rows >= 0 ? record.rows : count;
  record_.columns = record.columns >= 0 ? record.columns : 1;
  if (static_cast<int64_t>(record_.rows) * record_.columns != count)
    stacked::raise(kErrorCountMismatch);
}

void edp_object::writeToStream(file_handle& stream) {
  const data_record& r = record_;
  const bool series = r.type == dbtype::kSeries;
  stacked::writeLine(stream, "");
  writeHeaderLine(stream, "Page", oneLine(r.page.view()));
  writeHeaderLine(stream, "Name", oneLine(r.name.view()));
  if (!series) writeHeaderLine(stream, "Type", fieldText(r, headerfield::kType));
  if (r.last_update != -1) writeHeaderLine(stream, "Last_update", fieldText(r, headerfield::kLastUpdate));
  if (series) {
    writeHeaderLine(stream, "Freq", fieldText(r, headerfield::kFreq));
    writeHeaderLine(stream, "Start", fieldText(r, headerfield::kStart));
    writeHeaderLine(stream, "End", fieldText(r, headerfield::kEnd));
    writeHeaderLine(stream, "Obs", fieldText(r, headerfield::kObs));
    if (r.low_to_high != 0) writeHeaderLine(stream, "Convert_lohi", fieldText(r, headerfield::kConvertLoHi));
    if (r.high_to_low != 0) writeHeaderLine(stream, "Convert_hilo", fieldText(r, headerfield::kConvertHiLo));
  }
  const struct {
    const char* key;
    const counted_string& text;
    bool continued;
  } texts[] = {
      {"Display_name", r.display_name.text, false},
      {"Description", r.description.text, false},
      {"Source", r.source.text, false},
      {"Units", r.units.text, false},
      {"Remarks", r.remarks.text, true},
      {"History", r.history.text, true},
  };
  for (const auto& t : texts) {
    if (t.text.length() == 0) continue;
    writeHeaderLine(stream, t.key, t.continued ? continuedText(t.text.view()) : oneLine(t.text.view()));
  }
  for (const auto& [key, value] : extras_) writeHeaderLine(stream, key, continuedText(value));
  // Every object that is not a series carries its shape, without which it
  // could not be read back.
  if (!series) {
    writeHeaderLine(stream, "Rows", std::to_string(r.rows));
    writeHeaderLine(stream, "Cols", std::to_string(r.columns));
  }
  writeHeaderLine(stream, "Data", "");

  const int32_t digits = r.value_kind == valuekind::kFloats ? 7 : 15;
  std::string line;
  for (int32_t i = 0; i < r.values.count(); ++i) {
    const double x = *static_cast<const double*>(shared_buffer_element(r.values, i));
    std::string token =
        x == kDbMissing || !std::isfinite(x) ? std::string("NA") : stacked::formatGeneral(x, digits);
    token.insert(token.begin(), ' ');
    if (!line.empty() && line.size() + token.size() > kLineWidth) {
      stacked::writeLine(stream, line);
      line.clear();
    }
    line += token;
  }
  stacked::writeLine(stream, line);
}

}  // namespace tamrix
