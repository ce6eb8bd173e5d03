/*
 * Reads and writes series as 80-column text cards, one series per object at a time.
 * checkFileHeader takes the prologue, after which each readFromStream call consumes one series and
 * leaves its cards' codes in the fields; getHeader and getDataRecord translate those into engine
 * records. Writing goes the other way: setFromHeader or setFromDataRecord fills the same fields
 * and writeToStream lays them out as cards. The column positions in readFromStream and the widths
 * in writeToStream describe the same header card, so a change to one needs the same change in the
 * other.
 */
#include "dbengine/drivers/dds_object.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/drivers/stacked_text.h"
#include "dbengine/model/data_record.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using stacked::columns;

constexpr size_t kCard = 80;
constexpr size_t kCardText = 72;
constexpr int32_t kValuesPerCard = 5;
constexpr int32_t kMostAttributeCards = 99;
constexpr int32_t kMostDescriptionCards = 9;
constexpr int32_t kMostDataCards = 9999;
constexpr size_t kFieldWidth = 14;
constexpr std::string_view kPrologueMark = "///EPS////////////";

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The signed decimal number at the start of a field, blanks skipped; 0
// when there is none.
int32_t fieldNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Clamping after each digit keeps the 64-bit value from overflowing on a long field, and keeps
    // its negative inside int32_t too.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::string rightAligned(int64_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() > width) return std::string(width, '#');
  return std::string(width - text.size(), ' ') + text;
}

std::string threeDigits(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%03d", value);
  return stacked::padTo(buffer, 3);
}

// The general form with as many of 15 significant digits as fit 14 columns.
std::string valueField(double x) {
  // Twelve blanks before "NA" put the N at offset 12 of the field, the one position readFromStream
  // looks at to tell a missing value from a number.
  if (x == kDbMissing || !std::isfinite(x)) return std::string(12, ' ') + "NA";
  // Drops one significant digit at a time until the text fits, so precision is lost only where the
  // width demands it. A text of all 14 columns touches its neighbour, which works because fields
  // are read by column.
  for (int32_t digits = 15; digits >= 1; --digits) {
    const std::string text = stacked::formatGeneral(x, digits);
    if (!text.empty() && text.size() <= kFieldWidth)
      return std::string(kFieldWidth - text.size(), ' ') + text;
  }
  return std::string(12, ' ') + "NA";
}

// Serves both as the test for a known code, 0 meaning unknown, and as the highest period number
// periodCount accepts in a year.
int32_t periodsPerYearOfCode(int32_t code) {
  switch (code) {
    case 1:
    case 2:
    case 4:
    case 12:
    case 24:
    case 36:
    case 53:
    case 366: return code;
    case 262: return 262;
    default: return 0;
  }
}

// Several file codes share one engine code, so a code can change on a round trip: 3 is read as 1,
// and hiloToFile writes that as 1.
int32_t hiloFromFile(int32_t code) {
  switch (code) {
    case 1:
    case 3: return 1;
    case 5:
    case 7: return 2;
    case 11: return 3;
    case 9: return 4;
    case 23: return 5;
    case 25: return 6;
    case 13:
    case 27: return 129;
    case 29:
    case 31: return 130;
    case 21: return 131;
    case 19: return 132;
    case 15: return 133;
    case 17: return 134;
    default: return 0;
  }
}

int32_t lohiFromFile(int32_t code) {
  switch (code) {
    case 10: return 256;
    case 8: return 512;
    case 2:
    case 6: return 768;
    case 14: return 1280;
    case 4:
    case 12:
    case 16: return 1536;
    default: return 0;
  }
}

// Picks one file code for each listed engine code, such that hiloFromFile returns the engine code
// again: 129 is written as 13, and 13 is read as 129. Unlisted codes become 0.
int32_t hiloToFile(int32_t code) {
  switch (code) {
    case 1: return 1;
    case 2: return 5;
    case 3: return 11;
    case 4: return 9;
    case 5: return 23;
    case 6: return 25;
    case 129: return 13;
    case 130: return 29;
    case 131: return 21;
    case 132: return 19;
    case 133: return 15;
    case 134: return 17;
    default: return 0;
  }
}

int32_t lohiToFile(int32_t code) {
  switch (code) {
    case 256: return 10;
    case 512: return 8;
    case 768: return 6;
    case 1280: return 14;
    case 1536: return 16;
    default: return 0;
  }
}

bool nextLine(file_handle& stream, std::string& line) { return stacked::readLine(stream, line); }

void needLine(file_handle& stream, std::string& line) {
  if (!nextLine(stream, line)) stacked::raiseWithFile(kErrorEndsEarly, stream);
}

// Keeps empty pieces, since a piece's place decides which card it goes to: "a", two tabs and "b"
// give three pieces, the middle one empty. An empty text gives one empty piece.
std::vector<std::string> splitTabs(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t tab = text.find('\t', start);
    pieces.emplace_back(
        text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return pieces;
    start = tab + 1;
  }
}

}  // namespace

counted_string dds_object::defaultExtension(const counted_string& name) const {
  return counted_string(stacked::viewOf(name) + ".dds");
}

// The limit of 24 is the width of the name columns. "@" is not accepted, which lets writeToStream
// put it in place of "_" and readFromStream turn it back without mixing up two names.
int32_t dds_object::isLegalName(const counted_string& name) const {
  const std::string_view n = trimmedView(name.view(), BlankSet::kSpace);
  if (n.empty() || n.size() > 24) return 0;
  for (const char c : n) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' ||
                    c == '%' || c == '&' || c == '_';
    if (!ok) return 0;
  }
  return 1;
}

int32_t dds_object::checkFileHeader(file_handle& stream) {
  std::string line;
  // Blank lines and lines starting with "..." are passed over, among them the creation line of
  // writeFileHeader. Reaching the end here returns 0 rather than raising.
  do {
    if (!nextLine(stream, line)) return 0;
  } while (isBlankText(line, BlankSet::kCSpace) || startsWith(line, "..."));
  if (!startsWith(line, kPrologueMark)) stacked::raiseWithFile(kErrorFileFormat, stream);
  bankName_ = asciiUpperCopy(trimmedView(std::string_view(line).substr(kPrologueMark.size()), BlankSet::kSpace));
  return 1;
}

void dds_object::writeFileHeader(file_handle& stream) {
  int32_t y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  char created[64] = "";
  if (stacked::localParts(stacked::nowStamp(), y, m, d, h, mi, s))
    std::snprintf(created, sizeof created, "%02d/%02d/%02d %02d:%02d:%02d", m, d, y % 100, h, mi, s);
  stacked::writeLine(stream, std::string("...File Created:   ") + created);
  stacked::writeLine(stream, std::string(kPrologueMark) + " " + bankName_);
}

int32_t dds_object::readFromStream(file_handle& stream, int32_t mode) {
  std::string line;
  // The end of the stream before a header card means there are no more series; 0 is returned and
  // the fields keep their former contents.
  do {
    if (!nextLine(stream, line)) return 0;
  } while (isBlankText(line, BlankSet::kCSpace) || startsWith(line, "..."));
  const std::string card = stacked::padTo(line, kCard);
  // The colons of the two year:period pairs stand at columns 36 and 45. A line without them is not
  // a header card, which also catches a reader that has lost its place between series.
  if (card[36] != ':' || card[45] != ':') stacked::raiseWithFile(kErrorFileFormat, stream);
  name_ = std::string(trimmedView(columns(card, 0, 24), BlankSet::kSpace));
  for (char& c : name_) {
    if (c == '@') c = '_';
  }
  if (isLegalName(counted_string(name_)) == 0) stacked::raiseWithFile(kErrorFileFormat, stream);
  frequencyCode_ = fieldNumber(columns(card, 25, 3));
  weekday_ = fieldNumber(columns(card, 28, 1));
  // The weekday matters only for weekly series, where 0 to 6 are valid. This check has to come
  // before any date arithmetic, since the code selects the calendar.
  if (periodsPerYearOfCode(frequencyCode_) == 0 || (frequencyCode_ == 53 && weekday_ > 6))
    stacked::raise(kErrorInvalidFrequency);
  decimals_ = fieldNumber(columns(card, 29, 2));
  firstYear_ = fieldNumber(columns(card, 32, 4));
  firstPeriod_ = fieldNumber(columns(card, 37, 3));
  lastYear_ = fieldNumber(columns(card, 41, 4));
  lastPeriod_ = fieldNumber(columns(card, 46, 3));
  const int32_t attributeCards = fieldNumber(columns(card, 49, 2));
  dataCards_ = fieldNumber(columns(card, 51, 4));
  descriptionCards_ = fieldNumber(columns(card, 55, 1));
  lowToHigh_ = fieldNumber(columns(card, 58, 3));
  highToLow_ = fieldNumber(columns(card, 61, 3));
  reserved_ = fieldNumber(columns(card, 64, 3));
  stamp_ = std::string(columns(card, 68, 12));

  attributes_.clear();
  for (int32_t i = 0; i < attributeCards; ++i) {
    needLine(stream, line);
    if (line.empty() || line[0] != ':') stacked::raiseWithFile(kErrorFileFormat, stream);
    attributes_.emplace_back(trimmedView(std::string_view(line).substr(1), BlankSet::kSpace));
  }
  description_.clear();
  for (int32_t i = 0; i < descriptionCards_; ++i) {
    needLine(stream, line);
    if (line.empty() || line[0] != '>') stacked::raiseWithFile(kErrorFileFormat, stream);
    description_ += std::string_view(line).substr(1, kCardText);
  }
  description_ = std::string(trimmedView(description_, BlankSet::kSpace));

  values_.clear();
  // A scan still reads past the data cards, so that the next call starts at the next header card.
  // A mode other than these two leaves the stream in front of them.
  if (mode == readmode_stacked::kScan) {
    for (int32_t i = 0; i < dataCards_; ++i) needLine(stream, line);
  } else if (mode == readmode_stacked::kFull) {
    const int64_t wanted = periodCount();
    // Checked before memory is reserved, so a damaged date range cannot ask for more than the
    // cards can hold. Twelve monthly values need 3 cards; with only 2 the limit is 10 and the
    // series is refused.
    if (wanted < 0 || wanted > static_cast<int64_t>(std::max(dataCards_, 0)) * kValuesPerCard)
      stacked::raise(kErrorCountMismatch);
    values_.reserve(static_cast<size_t>(wanted));
    for (int32_t i = 0; i < dataCards_; ++i) {
      needLine(stream, line);
      const std::string data = stacked::padTo(line, kCard);
      if (data[4] != ':') stacked::raiseWithFile(kErrorFileFormat, stream);
      for (int32_t k = 0; k < kValuesPerCard && static_cast<int64_t>(values_.size()) < wanted; ++k) {
        // Columns 0 to 7 hold year, colon and period; the five values start at columns 8, 22, 36,
        // 50 and 64.
        const size_t at = 8 + static_cast<size_t>(k) * kFieldWidth;
        if (data[at + 12] == 'N') {
          values_.push_back(kDbMissing);
          continue;
        }
        double x = 0;
        if (stacked::scanNumber(x, data.data() + at, kFieldWidth) <= 0)
          stacked::raiseWithFile(kErrorFileFormat, stream);
        values_.push_back(x);
      }
    }
    if (static_cast<int64_t>(values_.size()) < wanted) stacked::raise(kErrorCountMismatch);
  }
  return 1;
}

// Codes 24 and 36 are valid in the file but have no engine calendar here, so they fall to the
// numbered frequency.
int32_t dds_object::engineFrequency() const {
  switch (frequencyCode_) {
    case 1: return dbfreq::kAnnual;
    case 2: return dbfreq::kSemiAnnual;
    case 4: return dbfreq::kQuarterly;
    case 12: return dbfreq::kMonthly;
    case 53: return dbfreq::kWeekly;
    case 262: return dbfreq::kBusinessDaily;
    case 366: return dbfreq::kDaily;
    default: return dbfreq::kNumbered;
  }
}

db_date dds_object::firstDate() const {
  return db_date_from_year_period(engineFrequency(), firstYear_, firstPeriod_, weekday_);
}

int64_t dds_object::periodCount() const {
  const int32_t perYear = periodsPerYearOfCode(frequencyCode_);
  if (firstYear_ < 1 || firstYear_ > 9999 || lastYear_ < 1 || lastYear_ > 9999 || firstPeriod_ < 1 ||
      firstPeriod_ > perYear || lastPeriod_ < 1 || lastPeriod_ > perYear)
    stacked::raise(kErrorInvalidDate);
  // Without a calendar the periods are counted by plain arithmetic, both ends included: code 24
  // from 2001:23 to 2002:2 gives 24 + 2 - 23 + 1 = 4.
  if (engineFrequency() == dbfreq::kNumbered)
    return (static_cast<int64_t>(lastYear_) - firstYear_) * frequencyCode_ + lastPeriod_ - firstPeriod_ + 1;
  const int32_t freq = engineFrequency();
  return static_cast<int64_t>(db_date_difference(
             firstDate(), db_date_from_year_period(freq, lastYear_, lastPeriod_, weekday_))) +
         1;
}

void dds_object::getHeader(record_header& out) {
  const int32_t freq = engineFrequency();
  const int64_t count = periodCount();
  if (count > INT32_MAX) stacked::raise(kErrorCountMismatch);
  out.name = counted_string(name_);
  out.type = dbtype::kSeries;
  out.value_kind = valuekind::kDoubles;
  out.last_update = -1;
  // A blank or unreadable stamp leaves last_update at -1, the value setFromHeader takes to mean no
  // stamp.
  if (!isBlankText(stamp_, BlankSet::kCSpace)) {
    int32_t parts[6] = {0, 0, 0, 0, 0, 0};
    bool ok = true;
    for (size_t i = 0; i < 6; ++i) ok = ok && stacked::fieldInteger(columns(stamp_, i * 2, 2), 0, parts[i]);
    if (ok) {
      // Two-digit years below 50 belong to the 2000s: 49 gives 2049 and 50 gives 1950.
      const int32_t year = parts[0] + (parts[0] < 50 ? 2000 : 1900);
      out.last_update = stacked::localStamp(year, parts[1], parts[2], parts[3], parts[4], parts[5]);
    }
  }
  out.frequency = freq;
  if (freq == dbfreq::kNumbered) {
    // The plain-number frequencies count their periods from 1; the range
    // comes from the header's own periods, so a listing shows it too.
    out.start = db_date{1, freq};
    out.end = db_date{static_cast<int32_t>(count), freq};
  } else {
    out.start = firstDate();
    out.end = db_date_from_year_period(freq, lastYear_, lastPeriod_, weekday_);
  }
  out.observations = static_cast<int32_t>(count);
  out.low_to_high = lohiFromFile(lowToHigh_);
  out.high_to_low = hiloFromFile(highToLow_);
  record_header_clear_texts(out);
  out.description.text = counted_string(description_);
  // Attribute cards go by position: 0 repeats the description, which is taken from its own cards
  // instead, 1 is the units, 2 and 3 are the source, and the rest are pieces of the remarks.
  // Missing cards leave their text empty.
  if (attributes_.size() > 1) out.units.text = counted_string(attributes_[1]);
  std::string source = attributes_.size() > 2 ? attributes_[2] : std::string();
  if (attributes_.size() > 3 && !attributes_[3].empty()) source += ":: " + attributes_[3];
  out.source.text = counted_string(source);
  std::string remarks;
  for (size_t i = 4; i < attributes_.size(); ++i) {
    if (i > 4) remarks += '\t';
    remarks += attributes_[i];
  }
  out.remarks.text = counted_string(remarks);
  record_header_build_attribute_text(out, false);
}

void dds_object::getDataRecord(data_record& out) {
  getHeader(out);
  // Values are there only after a kFull read or setFromDataRecord; after a scan this raises for a
  // series with any periods.
  if (static_cast<int64_t>(values_.size()) != out.observations)
    stacked::raise(kErrorCountMismatch);
  out.values = shared_buffer_create_from(8, static_cast<int32_t>(values_.size()), values_.data());
  out.rows = out.observations;
  out.columns = 1;
}

void dds_object::setFromHeader(const record_header& header) {
  // The refusals for type, name and frequency come before the first field changes, so a header
  // refused by them leaves the object as it was.
  if (header.type != dbtype::kSeries)
    stacked::raiseWithName(kErrorUnwritableType, header.name.view());
  if (isLegalName(header.name) == 0) stacked::raiseWithName(kErrorIllegalObjectName, header.name.view());
  switch (header.frequency) {
    case dbfreq::kAnnual: frequencyCode_ = 1; break;
    case dbfreq::kSemiAnnual: frequencyCode_ = 2; break;
    case dbfreq::kQuarterly: frequencyCode_ = 4; break;
    case dbfreq::kMonthly: frequencyCode_ = 12; break;
    case dbfreq::kWeekly: frequencyCode_ = 53; break;
    case dbfreq::kBusinessDaily: frequencyCode_ = 262; break;
    case dbfreq::kDaily: frequencyCode_ = 366; break;
    default: stacked::raiseWithName(kErrorUnwritableFrequency, header.name.view());
  }
  name_ = std::string(trimmedView(header.name.view(), BlankSet::kSpace));
  int32_t sub = 0;
  db_date_year_period(header.start, firstYear_, firstPeriod_, sub);
  // Taken here because the next call overwrites sub with the end date's.
  weekday_ = frequencyCode_ == 53 ? sub : 0;
  db_date_year_period(header.end, lastYear_, lastPeriod_, sub);
  decimals_ = 6;
  lowToHigh_ = lohiToFile(header.low_to_high);
  highToLow_ = hiloToFile(header.high_to_low);
  reserved_ = 0;
  stamp_ = std::string(12, ' ');
  int32_t y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  if (header.last_update != -1 && stacked::localParts(header.last_update, y, m, d, h, mi, s)) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d%02d%02d%02d", y % 100, m, d, h, mi, s);
    stamp_ = stacked::padTo(buffer, 12);
  }

  // The description column holds one digit: at most 9 cards.
  description_ = std::string(trimmedView(header.description.text.view(), BlankSet::kSpace));
  for (char& c : description_) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  if (description_.size() > kCardText * kMostDescriptionCards)
    description_ = std::string(trimmedView(description_.substr(0, kCardText * kMostDescriptionCards), BlankSet::kSpace));
  // Rounds up to whole cards: 72 characters take 1 card and 73 take 2. Empty text is handled apart
  // because size() - 1 would wrap around.
  descriptionCards_ =
      description_.empty() ? 0 : static_cast<int32_t>((description_.size() - 1) / kCardText + 1);

  const std::string units(header.units.text.view());
  const std::string source(header.source.text.view());
  const std::string remarks(header.remarks.text.view());
  // The source's first ":: " starts its continuation card; the rest stays in
  // that card, which reads back behind ":: " again.
  std::vector<std::string> sourceCards;
  // With "A:: B:: C" the cards become "A" and "B:: C", and getHeader joins them to the same text.
  // Without a mark the whole source goes into the first card.
  const size_t split = source.find(":: ");
  sourceCards.push_back(source.substr(0, split));
  sourceCards.push_back(split == std::string::npos ? std::string() : source.substr(split + 3));
  attributes_.clear();
  // getHeader goes by position, so remarks or a source bring all four leading cards with them,
  // even empty ones; units alone need two and a description one.
  if (remarks.empty()) {
    if (!source.empty()) {
      attributes_ = {description_, units, sourceCards[0], sourceCards[1]};
    } else if (!units.empty()) {
      attributes_ = {description_, units};
    } else if (!description_.empty()) {
      attributes_ = {description_};
    }
  } else {
    attributes_ = {description_, units, sourceCards[0], sourceCards[1]};
    for (const std::string& piece : splitTabs(remarks)) {
      // The count has two columns in the header card, so beyond the first four cards 95 pieces of
      // remarks fit; the others are dropped.
      if (static_cast<int32_t>(attributes_.size()) >= kMostAttributeCards) break;
      attributes_.push_back(piece);
    }
  }
  for (std::string& text : attributes_) {
    for (char& c : text) {
      if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
  }
  values_.clear();
  dataCards_ = 0;
}

void dds_object::setFromDataRecord(const data_record& record) {
  const int32_t count = record.values.count();
  // More values than 9,999 data cards hold could not be read back.
  if (count > kMostDataCards * kValuesPerCard) stacked::raise(kErrorCountMismatch);
  // Has to come first, because it clears values_ and dataCards_, which are filled below.
  setFromHeader(record);
  values_.resize(static_cast<size_t>(count));
  data_record_get_values(record, values_.data(), count);
  dataCards_ = count == 0 ? 0 : (count - 1) / kValuesPerCard + 1;
  double low = 0;
  double high = 0;
  for (size_t i = 0; i < values_.size(); ++i) {
    if (i == 0 || values_[i] < low) low = values_[i];
    if (i == 0 || values_[i] > high) high = values_[i];
  }
  // The smaller the values, the more decimals: values from 5 to 80 give 2, while one value below 1
  // gives 4. The number only goes into the header card; valueField does not use it.
  if (values_.empty() || low < 1 || high < 1) {
    decimals_ = 4;
  } else if (high < 10) {
    decimals_ = 3;
  } else if (high < 100) {
    decimals_ = 2;
  } else if (high < 10000) {
    decimals_ = 1;
  } else {
    decimals_ = 0;
  }
}

void dds_object::writeToStream(file_handle& stream) {
  // setName stores a name without testing it, so the test is repeated here.
  if (isLegalName(counted_string(name_)) == 0) stacked::raiseWithName(kErrorIllegalObjectName, name_);
  std::string name = asciiUpperCopy(name_);
  for (char& c : name) {
    if (c == '_') c = '@';
  }
  std::string card = stacked::padTo(name, 24);
  card += ' ';
  card += rightAligned(frequencyCode_, 3);
  card += frequencyCode_ == 53 ? rightAligned(weekday_, 1) : std::string(" ");
  card += rightAligned(decimals_, 2);
  card += ' ';
  card += rightAligned(firstYear_, 4) + ":" + threeDigits(firstPeriod_) + " ";
  card += rightAligned(lastYear_, 4) + ":" + threeDigits(lastPeriod_);
  card += rightAligned(static_cast<int64_t>(attributes_.size()), 2);
  card += rightAligned(dataCards_, 4);
  card += rightAligned(descriptionCards_, 1);
  card += rightAligned(kValuesPerCard, 2);
  card += rightAligned(lowToHigh_, 3);
  card += rightAligned(highToLow_, 3);
  card += rightAligned(reserved_, 3);
  card += ' ';
  card += stacked::padTo(stamp_, 12);
  stacked::writeLine(stream, stacked::padTo(card, kCard));

  for (const std::string& text : attributes_)
    stacked::writeLine(stream, stacked::padTo(":" + text.substr(0, kCardText), kCard));
  for (int32_t i = 0; i < descriptionCards_; ++i) {
    const std::string piece = description_.substr(static_cast<size_t>(i) * kCardText, kCardText);
    stacked::writeLine(stream, stacked::padTo(">" + stacked::padTo(piece, kCardText), kCard));
  }
  const db_date first = firstDate();
  for (int32_t k = 0; k < dataCards_; ++k) {
    int32_t year = 0, period = 0, sub = 0;
    // Each data card is labelled with the period of its first value: for monthly data from
    // 2001:001 the third card, 10 periods on, starts with 2001:011.
    db_date_year_period(db_date_add_periods(first, k * kValuesPerCard), year, period, sub);
    std::string data = rightAligned(year, 4) + ":" + threeDigits(period);
    for (int32_t i = 0; i < kValuesPerCard; ++i) {
      const size_t at = static_cast<size_t>(k) * kValuesPerCard + static_cast<size_t>(i);
      data += at < values_.size() ? valueField(values_[at]) : std::string(kFieldWidth, ' ');
    }
    stacked::writeLine(stream, stacked::padTo(data, kCard));
  }
}

}  // namespace tamrix
