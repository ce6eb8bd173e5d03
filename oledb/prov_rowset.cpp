/*
 * Runs a command against the database engine and serves the result as typed cells. execute sends a
 * command with the meta prefix to runMetaQuery, which stores records as tab-separated text, and
 * other commands to runData, which resolves names, builds the column sources, aligns series on one
 * calendar and reads their values. The two paths share names_ and rowCount_, and getCell works out
 * a cell's value when it is asked for. Column descriptions are derived from what execute left
 * behind, so execute has to come first.
 */
#include "oledb/prov_rowset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

#include "dbengine/api/tx_dbase.h"
#include "oledb/command_text.h"
#include "oledb/date_expression.h"
#include "oledb/prov_session.h"
#include "oledb/provider_log.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::oledb {
namespace {

using platform::kComFailed;
using platform::kComOk;

constexpr int kNameBuffer = 521;
constexpr int kHeaderBuffer = 256;
constexpr int kMetaBuffer = 5000;
constexpr uint32_t kMetaColumnSize = 4000;
// A selection may hold at most this many cells, whatever "Max Rows" says.
constexpr int64_t kMaxCells = int64_t{1} << 31;
// How far the alignment looks for a column's first date.
constexpr int32_t kMaxAlignmentSteps = 10'000'000;

constexpr const char* kSeriesFilter = "(type=alpha or type=series or type=series_list)";
constexpr const char* kVectorFilter =
    "(type=vector or type=svector or type=coef or type=matrix or type=sym or type=scalar or type=string)";
constexpr const char* kAllFilter =
    "(type=alpha or type=series or type=series_list or type=vector or type=svector or type=coef or type=matrix or "
    "type=sym or type=scalar or type=string)";

// Reports the message and gives E_FAIL (or the result given).
template <class... Args>
ComResult failWith(ComResult result, const char* format, Args... args) {
  reportError(format, args...);
  return result;
}

std::string objectType(int handle, const std::string& name, const char* separator, bool& ok) {
  std::string buffer(kNameBuffer, '\0');
  int length = 0;
  ok = select_record_by_name(handle, buffer.data(), kNameBuffer, &length, separator, "type", name.c_str()) == 0;
  return ok ? filled(buffer, length) : std::string();
}

// Orders by day and then by time within the day. dateValue folds both into one number for equality
// tests: day 10 with half a day of milliseconds is 10.5.
bool before(DatePair a, DatePair b) { return a.day < b.day || (a.day == b.day && a.ms < b.ms); }
double dateValue(DatePair d) { return d.day + static_cast<double>(d.ms) / kMsPerDay; }

// What the engine reports about an object. A width of -1 means that no text width was given, which
// applyKind relies on; rows and columns stay 0 unless the extended call is used.
struct Header {
  std::string frequency;
  std::string base;
  int count = 0;
  int kind = 1;
  int width = -1;
  int rows = 0;
  int columns = 0;
};

bool readHeader(int handle, const std::string& name, Header& h, bool extended) {
  std::string attributes(kHeaderBuffer, '\0');
  std::string description(kHeaderBuffer, '\0');
  int lastUpdate = 0;
  int attributesLength = 0;
  int descriptionLength = 0;
  const int result =
      extended ? get_series_info_by_name_ex(handle, name.c_str(), &lastUpdate, attributes.data(), kHeaderBuffer,
                                            &attributesLength, description.data(), kHeaderBuffer, &descriptionLength,
                                            &h.count, &h.kind, &h.width, &h.rows, &h.columns)
               : get_series_info_by_name(handle, name.c_str(), &lastUpdate, attributes.data(), kHeaderBuffer,
                                         &attributesLength, description.data(), kHeaderBuffer, &descriptionLength,
                                         &h.count, &h.kind, &h.width);
  if (result != 0) return false;
  // The description holds tab-separated fields, the first being the frequency and the second the
  // base: "A", tab, "B", tab, "C" gives frequency A and base B. Without a tab the whole text is
  // the frequency and the base stays empty.
  const std::string text = filled(description, descriptionLength);
  const size_t tab = text.find('\t');
  h.frequency = text.substr(0, tab);
  if (tab != std::string::npos) {
    const size_t next = text.find('\t', tab + 1);
    h.base = text.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
  }
  return true;
}

// The flags of the engine's value kind.
void applyKind(ColumnSource& c, int kind, int width) {
  // Kind 3 is a date, 5 a time and 4 both; kind 2 or a width of 0 or more makes a text. What is
  // left counts as plain numbers. A kind 2 object without a width keeps a negative textWidth, for
  // which the code below uses 256.
  c.valuesAreDates = kind >= 3 && kind <= 5;
  c.date = kind == 3 || kind == 4;
  c.time = kind == 4 || kind == 5;
  c.text = kind == 2 || width >= 0;
  c.textWidth = c.text ? width : -1;
  c.hasNumbers = !c.text && !c.valuesAreDates;
}

}  // namespace

// Flags are added and not reset, so calling this for several names collects the kinds of the whole
// selection. "sym" sets both matrix and symmetric. An unknown type returns false and leaves the
// flags as they were.
bool classifyObjectType(std::string_view type, ObjectTypeFlags& flags) {
  const std::string t = trimmedText(asciiLowerCopy(type), BlankSet::kSpace);
  if (t == "matrix" || t == "sym") {
    flags.matrix = true;
    if (t == "sym") flags.symmetric = true;
  } else if (t == "vector" || t == "svector" || t == "coef") {
    flags.vector = true;
  } else if (t == "series" || t == "alpha") {
    flags.series = true;
  } else if (t == "scalar" || t == "string") {
    flags.scalar = true;
  } else {
    return false;
  }
  return true;
}

bool isFetchableType(std::string_view type) {
  ObjectTypeFlags ignored;
  return classifyObjectType(type, ignored);
}

CTamrixProvRowset* CTamrixProvRowset::make(Unknown* outer, Unknown* owner, std::function<void()> released) {
  return new CTamrixProvRowset(outer, owner, std::move(released));
}

CTamrixProvRowset::CTamrixProvRowset(Unknown* outer, Unknown* owner, std::function<void()> released)
    : ProviderRowset(outer, owner, rowsetPropertyTable(), std::move(released)) {}

CTamrixProvRowset::~CTamrixProvRowset() = default;

// Cancelling is checked between engine calls, so a call already under way finishes first. The
// result differs from the general failure, which lets the caller tell the two apart.
ComResult CTamrixProvRowset::failCancelled() { return failWith(kDbCanceled, "The command was cancelled."); }

ComResult CTamrixProvRowset::execute(CTamrixProvSession& session, std::string_view commandText,
                                     int64_t* rowsAffected, const std::atomic<bool>* cancelled) {
  // The flag belongs to the caller and is used during this call alone; the pointer is dropped
  // again before returning.
  cancelled_ = cancelled;
  rowIndex_.clear();
  std::string text(commandText);
  std::string_view rest = text;
  ComResult result;
  if (stripCommandPrefix(rest, kMetaPrefix)) {
    result = runMetaQuery(session, text);
  } else {
    // The rest is a view into text itself. This works because trimmedText builds a new string
    // before text is overwritten. A command with neither prefix runs as a data command unchanged.
    if (stripCommandPrefix(rest, kDataPrefix)) text = trimmedText(rest, BlankSet::kSpace);
    result = runData(session, text);
  }
  cancelled_ = nullptr;
  // The caller's count is written on success alone; after a failure it keeps its earlier value.
  if (result == kComOk && rowsAffected != nullptr) *rowsAffected = rowCount_;
  return result;
}

ComResult CTamrixProvRowset::runMetaQuery(CTamrixProvSession& session, std::string text) {
  text = trimmedText(text, BlankSet::kSpace);
  // Removes the prefix wherever it stands and in either case. The search runs on a lower-case
  // copy, whose positions match those of the text, and starts again from the front after each
  // removal.
  for (size_t at; (at = asciiLowerCopy(text).find(kMetaPrefix)) != std::string::npos;) text.erase(at, kMetaPrefix.size());
  MetaQuery query;
  if (parseMetaQuery(text, query) != 1) {
    // Without names buildColumnInfo describes no columns, so a failed query does not present the
    // columns it asked for.
    names_.clear();
    return failWith(kComFailed, "%s", query.errorText.c_str());
  }
  names_ = query.fieldNames;
  meta_ = true;
  DatabaseScope scope(session);
  int handle = -1;
  if (session.connect(handle) != 0) return failWith(kComFailed, "Could not connect. %s", lastEngineErrorText().c_str());
  if (select_record_by_search(handle, query.selectText.c_str(), query.conditionText.c_str(),
                              query.orderText.c_str()) != 0) {
    names_.clear();
    return failWith(kComFailed, "Search returned error: %s", lastEngineErrorText().c_str());
  }
  const uint32_t limit = session.settings().maxObjects;
  std::string buffer(kMetaBuffer, '\0');
  for (;;) {
    if (cancelled()) return failCancelled();
    // The limit is tested before reading: with a limit of 3 the fourth pass stops without fetching
    // a record. Reaching it ends the result quietly as a success, unlike "Max Rows" in
    // alignSeries, which is an error. Zero means no limit.
    if (limit != 0 && metaRows_.size() >= limit) break;
    int found = 0;
    int length = 0;
    if (read_record(handle, &found, buffer.data(), kMetaBuffer, &length, "\t") != 0)
      return failWith(kComFailed, "Reading failed: %s", lastEngineErrorText().c_str());
    if (found == 0) break;
    metaRows_.push_back(filled(buffer, length));
  }
  rowCount_ = static_cast<int64_t>(metaRows_.size());
  return kComOk;
}

ComResult CTamrixProvRowset::runData(CTamrixProvSession& session, std::string text) {
  DatabaseScope scope(session);
  int handle = -1;
  if (session.connect(handle) != 0) return failWith(kComFailed, "Could not connect. %s", lastEngineErrorText().c_str());
  const ConnectionSettings& settings = session.settings();
  DataCommand command;
  if (!parseDataCommand(text, command)) return failWith(kComFailed, "%s", kCommandTooLongMessage);

  // Items to column names.
  ObjectTypeFlags flags;
  if (const ComResult r = selectNames(handle, settings, command, flags); r != kComOk) return r;

  std::vector<std::string>& filter = command.dateFilterWords;
  if (names_.empty()) return failWith(kComFailed, "No objects selected.");
  // A matrix, vector or scalar has to be the sole name, and a date expression counts as a name
  // too. As a name is added whenever a flag is set, one name means one kind, so past this block
  // series and arrays do not mix.
  const bool arrays = flags.matrix || flags.vector || flags.scalar;
  if (arrays) {
    if (names_.size() >= 2) return failWith(kComFailed, "Vector/Matrix objects must be fetched separately.");
    // A lone "@all" asks for the full sample, which an array gives anyway, so it is accepted and
    // dropped.
    const bool onlyAll =
        filter.size() == 1 && trimmedText(asciiLowerCopy(filter[0]), BlankSet::kSpace) == "@all";
    if (!filter.empty() && !onlyAll)
      return failWith(kComFailed, "Vector/Matrix objects cannot have a sample filter specified.");
    filter.clear();
  }

  // The page's identifier columns go in front.
  if (flags.series && settings.includeIdSeries != 0) {
    if (const ComResult r = addIdentifierNames(handle); r != kComOk) return r;
  }

  // Column sources.
  ColumnSource* reference = nullptr;
  int32_t largestCount = 0;
  if (const ComResult r = makeSources(session, handle, flags, reference, largestCount); r != kComOk) return r;

  // A first estimate: the largest number of observations. alignSeries raises it for series that
  // start later or replaces it by the filtered range, and readSources sets the final number for a
  // matrix or for picked rows.
  int64_t rows = largestCount;
  std::string commonFrequency;
  std::string commonBase;
  if (flags.series && reference != nullptr) {
    if (const ComResult r =
            alignSeries(handle, settings, *reference, filter, commonFrequency, commonBase, rows);
        r != kComOk)
      return r;
  }

  // Reading the data.
  if (const ComResult r = readSources(handle, flags, commonFrequency, commonBase, rows); r != kComOk)
    return r;
  rowCount_ = rows;
  return kComOk;
}

// Resolves the command's items to names and collects their kinds in the flags. An item is a date
// expression, an exact name or a pattern with '*'. Items must not be empty, as the first character
// is looked at straight away.
ComResult CTamrixProvRowset::selectNames(int handle, const ConnectionSettings& settings,
                                         const DataCommand& command, ObjectTypeFlags& flags) {
  names_.clear();
  for (const std::string& item : command.selectItems) {
    if (cancelled()) return failCancelled();
    if (item.front() == '@') {
      DateExpression expression;
      if (!parseDateExpression(item, expression)) return failWith(kComFailed, "'%s' is not a valid command.", item.c_str());
      names_.push_back(item);
      // A date expression needs a calendar to count along, so it marks the selection as one of
      // series.
      flags.series = true;
    } else if (item.find('*') == std::string::npos) {
      const std::string upper = asciiUpperCopy(item);
      if (!isValidObjectName(upper)) return failWith(kComFailed, "'%s' is not a valid object name.", item.c_str());
      bool ok = false;
      const std::string type = objectType(handle, upper, " ", ok);
      if (!ok) return failWith(kComFailed, "'%s' could not be found.", item.c_str());
      // An exact name of an unsupported type is an error, while a pattern below simply leaves such
      // objects out.
      if (!classifyObjectType(type, flags))
        return failWith(kComFailed, "'%s' is not a %s object.", item.c_str(), "series/group/vector/coef/matrix");
      names_.push_back(asciiLowerCopy(item));
    } else {
      if (!isValidNamePattern(item)) return failWith(kComFailed, "'%s' is not a valid object name.", item.c_str());
      const char* filter = settings.objectTypes == "series" ? kSeriesFilter
                           : settings.objectTypes == "vector" ? kVectorFilter
                                                              : kAllFilter;
      const std::string query = std::string(filter) + " and name matches \"" + item + "\"";
      if (select_record_by_search(handle, "name", query.c_str(), "name") != 0)
        return failWith(kComFailed, "Search for '%s' failed. %s", item.c_str(), lastEngineErrorText().c_str());
      // The search is read to its end before types are looked up, because objectType makes a new
      // selection on the same handle that must not mix with the one being read.
      std::vector<std::string> found;
      std::string buffer(kNameBuffer, '\0');
      for (;;) {
        if (cancelled()) return failCancelled();
        int more = 0;
        int length = 0;
        if (read_record(handle, &more, buffer.data(), kNameBuffer, &length, "\t") != 0)
          return failWith(kComFailed, "Reading results for '%s' failed. %s", item.c_str(),
                          lastEngineErrorText().c_str());
        if (more == 0) break;
        found.push_back(filled(buffer, length));
      }
      for (const std::string& name : found) {
        if (cancelled()) return failCancelled();
        bool ok = false;
        const std::string type = objectType(handle, name, "\t", ok);
        if (!ok) return failWith(kComFailed, "Could not get type of object '%s'.", name.c_str());
        if (classifyObjectType(type, flags)) names_.push_back(asciiLowerCopy(name));
      }
    }
  }
  return kComOk;
}

ComResult CTamrixProvRowset::addIdentifierNames(int handle) {
  std::string buffer(kNameBuffer, '\0');
  int length = 0;
  int position = 0;
  // The engine gives a comma-separated list of identifier series and the position of the date
  // among them. Having no such series is not a failure: a single "@date" column is used instead.
  if (get_id_series(handle, buffer.data(), kNameBuffer, &length, &position) != 0) {
    if (get_errno() != kNoIdentifierSeries) return failWith(kComFailed, "Could not retrieve ID series.");
    position = -1;
  }
  if (position == -1) {
    names_.insert(names_.begin(), "@date");
  } else {
    std::string list = filled(buffer, length);
    std::replace(list.begin(), list.end(), ',', ' ');
    std::vector<std::string> parts;
    std::string word;
    // The added blank closes the last word, which would otherwise not be stored.
    for (const char c : trimmedText(list, BlankSet::kSpace) + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        parts.push_back(std::move(word));
        word.clear();
      }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string part = static_cast<int>(i) == position ? "@date" : asciiLowerCopy(parts[i]);
      // Inserting at the front turns the list round: parts "ID" and "YEAR" with position 1 put
      // "@date" first and "id" second, ahead of the selected names.
      names_.insert(names_.begin(), part);
    }
  }
  return kComOk;
}

// Builds the column sources from names_ and then replaces names_ by the column names, so that
// names_[i] labels sources_[i]; buildColumnInfo depends on that pairing. It also finds the series
// whose calendar the others are aligned to.
ComResult CTamrixProvRowset::makeSources(CTamrixProvSession& session, int handle,
                                         const ObjectTypeFlags& flags, ColumnSource*& reference,
                                         int32_t& largestCount) {
  sources_.clear();
  reference = nullptr;
  largestCount = 0;
  bool anyObject = false;
  std::vector<std::string> columnNames;
  for (const std::string& name : names_) {
    if (cancelled()) return failCancelled();
    if (name.front() == '@') {
      DateExpression expression;
      (void)parseDateExpression(name, expression);
      // A date expression has no data of its own. Its dates come from the common calendar, set in
      // readSources, or from the identifier column attached here.
      auto c = std::make_unique<ColumnSource>();
      c->name = c->expressionText = name;
      c->textDate = expression.text;
      c->date = expression.date;
      c->endOfPeriod = expression.endOfPeriod;
      c->picture = expression.picture;
      c->hasNumbers = false;
      // The time index series is loaded once, by the first date expression, and shared by later
      // ones. idColumn_ owns it; the columns hold a plain pointer, so it has to live as long as
      // they do.
      if (!session.timeIndexSeries().empty() && !idColumn_) {
        auto id = std::make_unique<ColumnSource>();
        id->name = session.timeIndexSeries();
        Header h;
        if (!readHeader(handle, id->name, h, false))
          return failWith(kComFailed, "Reading '%s' failed. %s", id->name.c_str(), lastEngineErrorText().c_str());
        id->frequencyText = h.frequency;
        id->baseText = h.base;
        id->observations = h.count;
        (void)id->configureCalendar();
        applyKind(*id, h.kind, h.width);
        idColumn_ = std::move(id);
      }
      if (idColumn_) c->attachIdColumn(idColumn_.get());
      columnNames.push_back(name);
      sources_.push_back(std::move(c));
      continue;
    }
    Header h;
    const std::string upper = asciiUpperCopy(name);
    if (!readHeader(handle, upper, h, true))
      return failWith(kComFailed, "Reading '%s' failed. %s", name.c_str(), lastEngineErrorText().c_str());
    anyObject = true;
    largestCount = std::max(largestCount, h.count);
    // A matrix becomes one source per column, named C1, C2 and so on. These share the object's
    // name and later one block of values. A matrix with a single column is handled like a vector
    // below.
    if (flags.matrix && h.columns >= 2) {
      for (int32_t i = 0; i < h.columns; ++i) {
        auto c = std::make_unique<ColumnSource>();
        c->name = upper;
        c->rows = h.rows;
        c->columns = h.columns;
        c->columnIndex = i;
        c->matrixColumn = true;
        c->symmetric = flags.symmetric;
        c->observations = h.count;
        applyKind(*c, h.kind, h.width);
        columnNames.push_back("C" + std::to_string(i + 1));
        sources_.push_back(std::move(c));
      }
      continue;
    }
    auto c = std::make_unique<ColumnSource>();
    c->name = upper;
    c->frequencyText = h.frequency;
    c->baseText = h.base;
    c->observations = h.count;
    applyKind(*c, h.kind, h.width);
    (void)c->configureCalendar();
    if (flags.series) {
      if (reference == nullptr) {
        // The pointer stays good after the source moves into sources_, since the move passes on
        // ownership and leaves the object where it is.
        reference = c.get();
      } else {
        if (!asciiEqualsNoCase(c->frequencyText, reference->frequencyText))
          return failWith(kComFailed, "Objects with different frequencies cannot be retrieved together. '%s' '%s'",
                          c->frequencyText.c_str(), reference->frequencyText.c_str());
        // The series that starts earliest becomes the reference, so the other series begin at or
        // after its period 0 and their offsets are not negative.
        if (before(c->calendar.indexToDate(0, false), reference->calendar.indexToDate(0, false))) reference = c.get();
      }
    }
    columnNames.push_back(name);
    sources_.push_back(std::move(c));
  }
  names_ = columnNames;
  // Date expressions have no length of their own, so at least one real object is needed to tell
  // how many rows there are.
  if (!anyObject) return failWith(kComFailed, "At least one series must be specified.");
  return kComOk;
}

// Places the series on the reference's calendar and applies the date filter. A column's offset is
// the period at which its first observation falls. The filter then sets a range of periods or,
// with an identifier column, a list of rows.
ComResult CTamrixProvRowset::alignSeries(int handle, const ConnectionSettings& settings,
                                         const ColumnSource& reference, std::vector<std::string>& filter,
                                         std::string& commonFrequency, std::string& commonBase,
                                         int64_t& rows) {
  FrequencyCalendar common;
  commonFrequency = reference.frequencyText;
  commonBase = reference.baseText;
  (void)common.parseFrequencyText(commonFrequency.c_str(), -1, nullptr, commonBase.c_str(), 2, true);
  for (auto& c : sources_) {
    if (!c->expressionText.empty()) continue;
    const DatePair first = c->calendar.indexToDate(0, false);
    // Steps to the first common period that is not before the column's first date. A column that
    // starts five periods after the reference gets offset 5, and with 10 observations it needs at
    // least 15 rows.
    int32_t p = 0;
    while (p < kMaxAlignmentSteps && before(common.indexToDate(p, false), first)) ++p;
    // The two dates must be equal: a column that starts between two common periods has no row of
    // its own and is refused.
    if (dateValue(common.indexToDate(p, false)) != dateValue(first)) {
      if (asciiEqualsNoCase(c->name, reference.name))
        return failWith(kComFailed, "Frequency error detected.  Please contact KMA.  '%s %s'",
                        commonFrequency.c_str(), commonBase.c_str());
      return failWith(kComFailed, "Frequency on '%s' does not align with '%s'.",
                      asciiLowerCopy(c->name).c_str(), asciiLowerCopy(reference.name).c_str());
    }
    c->offset = p;
    rows = std::max<int64_t>(rows, int64_t{p} + c->observations);
  }

  // The date filter.
  if (filter.size() == 1) {
    if (trimmedText(asciiLowerCopy(filter[0]), BlankSet::kSpace) != "@all")
      return failWith(platform::kComInvalidArgument,
                      "Date filter '%s' must include both a start date and end date (e.g. '1999 2000').",
                      filter[0].c_str());
    filter.clear();
  } else if (filter.size() > 2) {
    return failWith(kComFailed, "Only start date and end date can be specified (e.g. '1999 2000').");
  }
  DatePair start = kNADate;
  DatePair end = kNADate;
  if (filter.size() == 2) {
    if (!parseDateText(start.day, start.ms, filter[0].c_str(), -1, nullptr, false, false, &common, 0) ||
        start.isNA())
      return failWith(kComFailed, "Start date '%s' is invalid for frequency '%s'.", filter[0].c_str(),
                      commonFrequency.c_str());
    if (!parseDateText(end.day, end.ms, filter[1].c_str(), -1, nullptr, false, true, &common, 0) ||
        end.isNA())
      return failWith(kComFailed, "End date '%s' is invalid for frequency '%s'.", filter[1].c_str(),
                      commonFrequency.c_str());
    if (before(end, start))
      return failWith(kComFailed, "Start date '%s' must be before or equal to end date '%s'.",
                      filter[0].c_str(), filter[1].c_str());
  }
  const uint32_t maxRows = settings.maxRows;
  // Without an identifier column a row is a period of the common calendar, so the filter becomes a
  // start period and a number of rows.
  if (!idColumn_) {
    if (filter.size() == 2) {
      // The first loop walks forward to the start date and the second back, so p ends at the last
      // period not after it. A start before the reference's first date gives a negative p. The
      // step limit keeps both loops finite.
      int32_t p = 0;
      while (p < kMaxAlignmentSteps && before(common.indexToDate(p, false), start)) ++p;
      while (p > -kMaxAlignmentSteps && before(start, common.indexToDate(p, false))) --p;
      // Counts the periods from p that do not lie after the end date: periods 5 to 9 give 5 rows.
      int64_t selected = 0;
      while (selected < kMaxAlignmentSteps &&
             !before(end, common.indexToDate(static_cast<int32_t>(p + selected), false)))
        ++selected;
      rows = selected;
      if (p != 0) {
        // Date expressions are shifted along with the series, so that dates and values stay on the
        // same row.
        for (auto& c : sources_) c->sampleStart = p;
      }
    }
    // "Max Rows" of 0 means no limit, but the cell ceiling still holds: a million rows pass with
    // 2147 columns and are refused with 2148.
    if ((maxRows != 0 && rows > maxRows) || rows * static_cast<int64_t>(sources_.size()) >= kMaxCells)
      return failWith(kComFailed, "Maximum return limit exceeded (%i rows found).", static_cast<int>(rows));
  } else {
    ColumnSource& id = *idColumn_;
    // With an identifier column a row is an observation of that series. Its values are read now,
    // because the filter below needs their dates. The buffer has at least one element even when
    // there are no observations.
    auto values = std::make_shared<std::vector<double>>(static_cast<size_t>(std::max(id.observations, 1)));
    std::string attributes(kHeaderBuffer, '\0');
    std::string description(kHeaderBuffer, '\0');
    int lastUpdate = 0, al = 0, dl = 0, count = 0;
    if (read_series_by_name(handle, id.name.c_str(), &lastUpdate, attributes.data(), kHeaderBuffer, &al,
                            description.data(), kHeaderBuffer, &dl, values->data(), id.observations,
                            &count) != 0)
      return failWith(kComFailed, "Reading '%s' failed. %s", id.name.c_str(), lastEngineErrorText().c_str());
    id.values = values;
    id.count = std::min(count, id.observations);
    rows = id.observations;
    // Row dates and filter dates are compared as periods of the common calendar, and rows without
    // a date are skipped. If rows 0, 1 and 2 fall in periods 3, 7 and 5, a filter from 5 to 7
    // keeps rows 1 and 2.
    if (filter.size() == 2) {
      const int32_t first = common.dateToIndex(start, false);
      const int32_t last = common.dateToIndex(end, false);
      for (int64_t r = 0; r < id.observations; ++r) {
        const DatePair d = id.dateAt(r, true);
        if (d.isNA()) continue;
        const int32_t at = common.dateToIndex(d, false);
        if (at >= first && at <= last) rowIndex_.push_back(r);
      }
      if (maxRows != 0 && rowIndex_.size() > maxRows)
        return failWith(kComFailed, "Maximum return limit exceeded (%i rows found).",
                        static_cast<int>(rowIndex_.size()));
    }
    // The ceiling counts the observations that the filter leaves out too, as readSources still
    // reads the columns over the full length.
    if (rows * static_cast<int64_t>(sources_.size()) >= kMaxCells)
      return failWith(kComFailed, "Maximum return limit exceeded (%i rows found).", static_cast<int>(rows));
  }
  return kComOk;
}

ComResult CTamrixProvRowset::readSources(int handle, const ObjectTypeFlags& flags,
                                         const std::string& commonFrequency, const std::string& commonBase,
                                         int64_t& rows) {
  std::shared_ptr<std::vector<double>> matrixValues;
  for (auto& c : sources_) {
    if (cancelled()) return failCancelled();
    if (!c->expressionText.empty()) {
      (void)c->setCalendar(commonFrequency, commonBase);
      continue;
    }
    if (c->matrixColumn && c->columnIndex > 0) continue;  // read with the matrix's first column
    // Values are read from the first observation, so only the tail after the selection can be
    // saved. With offset 5, 10 observations, sampleStart 4 and 6 rows, the selection ends at
    // period 9 and n is 9 - 5 + 1 = 5. A series that ends before the selection, or starts after
    // it, reads nothing.
    int32_t n = c->observations;
    if (flags.series) {
      const int64_t selectionLast = c->sampleStart + rows - 1;
      if (selectionLast < int64_t{c->offset} + c->observations - 1)
        n = static_cast<int32_t>(std::max<int64_t>(selectionLast - c->offset + 1, 0));
      if (c->sampleStart >= int64_t{c->offset} + c->observations) n = 0;
    }
    std::string attributes(kHeaderBuffer, '\0');
    std::string description(kHeaderBuffer, '\0');
    int lastUpdate = 0, al = 0, dl = 0, count = 0;
    if (c->text) {
      // One character more than the width is set aside for the end mark. The pointers lead into
      // the buffers, which therefore must not be resized until the engine has filled them.
      const size_t width = static_cast<size_t>(c->textWidth >= 0 ? c->textWidth : 256) + 1;
      std::vector<std::string> buffers(static_cast<size_t>(std::max(n, 1)), std::string(width, '\0'));
      std::vector<char*> pointers;
      for (std::string& b : buffers) pointers.push_back(b.data());
      if (n > 0 && read_alpha_series_by_name(handle, c->name.c_str(), &lastUpdate, attributes.data(), kHeaderBuffer,
                                             &al, description.data(), kHeaderBuffer, &dl, pointers.data(), n,
                                             &count) != 0)
        return failWith(kComFailed, "Reading alpha '%s' failed. %s", asciiLowerCopy(c->name).c_str(),
                        lastEngineErrorText().c_str());
      // Drops the padding after the end mark, so that the stored text has its real length.
      for (std::string& b : buffers) b.resize(std::strlen(b.c_str()));
      if (n == 0) buffers.assign(1, std::string());
      c->texts = std::move(buffers);
      c->count = static_cast<int32_t>(c->texts.size());
      continue;
    }
    auto values = std::make_shared<std::vector<double>>(static_cast<size_t>(std::max(n, 1)), 0.0);
    int matrixRows = 0, matrixColumns = 0;
    if (n > 0 && read_series_by_name_ex(handle, c->name.c_str(), &lastUpdate, attributes.data(), kHeaderBuffer, &al,
                                        description.data(), kHeaderBuffer, &dl, values->data(), n, &count,
                                        &matrixRows, &matrixColumns) != 0)
      return failWith(kComFailed, "Reading '%s' failed. %s", asciiLowerCopy(c->name).c_str(),
                      lastEngineErrorText().c_str());
    if (c->matrixColumn) {
      // The first matrix column reads the values of the whole matrix; the loop at the end gives
      // the columns their parts of this shared block.
      matrixValues = values;
      continue;
    }
    c->values = values;
    c->count = n > 0 ? std::min(count, n) : 0;
  }
  if (matrixValues) {
    for (auto& c : sources_) {
      if (!c->matrixColumn) continue;
      const int32_t r = c->rows;
      const int32_t i = c->columnIndex;
      c->values = matrixValues;
      if (c->symmetric) {
        // A symmetric matrix is stored packed, with column i holding r - i values. For r = 4 the
        // columns have 4, 3, 2 and 1 values and start at 0, 4, 7 and 9.
        int32_t start = 0;
        for (int32_t k = 0; k < i; ++k) start += r - k;
        c->valueStart = start;
        c->count = r - i;
      } else {
        // A full matrix is stored column after column: with 4 rows, column index 2 starts at value
        // 8.
        c->valueStart = i * r;
        c->count = r;
      }
      c->count = std::clamp(c->count, 0, static_cast<int32_t>(matrixValues->size()) - c->valueStart);
    }
    // Until here rows held the number of values; a matrix of 4 rows and 3 columns goes from 12 to
    // 4. The first source is a matrix column, because a matrix is fetched alone.
    rows = sources_.front()->rows;
  } else if (!rowIndex_.empty()) {
    rows = static_cast<int64_t>(rowIndex_.size());
  }
  return kComOk;
}

// Maps a row of the result to a row of the data. With rows 1 and 2 picked by the filter, result
// row 0 reads data row 1; with no entries in rowIndex_ the number is used as it is.
int64_t CTamrixProvRowset::dataRow(int64_t row) const {
  return rowIndex_.empty() ? row : rowIndex_[static_cast<size_t>(row)];
}

void CTamrixProvRowset::buildColumnInfo() {
  // Built at the first request and then kept. With no names yet nothing is stored, so a later call
  // can still build it.
  if (!info_.empty() || names_.empty()) return;
  for (size_t i = 0; i < names_.size(); ++i) {
    ColumnInfo info;
    info.name = names_[i];
    info.ordinal = static_cast<int32_t>(i) + 1;
    info.flags = kColumnFixedLength | kColumnNullable;
    info.size = 8;
    if (meta_) {
      info.type = kDbTypeStr;
      info.size = kMetaColumnSize;
      info.precision = info.scale = 255;
      info.flags = kColumnNullable;
    } else {
      const ColumnSource& c = *sources_[i];
      // The order of the tests decides the type: undated comes before text, and date with time
      // before either alone. getCell switches on the type chosen here, so a new type needs a case
      // there as well.
      if (c.undated) {
        info.type = kDbTypeI4;
      } else if (c.textDate || c.text) {
        info.type = kDbTypeStr;
        info.size = c.text && c.textWidth >= 0 ? static_cast<uint32_t>(c.textWidth) : 256;
        info.precision = info.scale = 255;
        info.flags = kColumnNullable;
      } else if (c.date && c.time) {
        info.type = kDbTypeDbTimestamp;
      } else if (c.date) {
        info.type = kDbTypeDbDate;
      } else if (c.time) {
        info.type = kDbTypeDbTime;
      } else {
        info.type = kDbTypeR8;
      }
    }
    info_.push_back(std::move(info));
  }
}

ComResult CTamrixProvRowset::getColumnInfo(std::vector<ColumnInfo>& columns) {
  buildColumnInfo();
  columns = info_;
  return kComOk;
}

ComResult CTamrixProvRowset::getRowCount(int64_t& rows) {
  rows = rowCount_;
  return kComOk;
}

ComResult CTamrixProvRowset::getCell(int64_t row, int32_t column, Cell& cell) {
  buildColumnInfo();
  // The column counts from 0 here, whereas the ordinal in the column information starts at 1.
  if (row < 0 || row >= rowCount_ || column < 0 || column >= static_cast<int32_t>(info_.size()))
    return platform::kComInvalidArgument;
  cell = Cell{};
  cell.type = info_[static_cast<size_t>(column)].type;
  const int64_t r = dataRow(row);
  if (meta_) {
    const std::string& record = metaRows_[static_cast<size_t>(r)];
    int32_t field = 0;
    bool quoted = false;
    std::string value;
    // Splits the record at tabs, except for those between quotes; the quotes stay in the value.
    // For column 1 the first tab discards field 0, and the second ends the loop with field 1 in
    // value.
    for (const char ch : record) {
      if (ch == '"') quoted = !quoted;
      if (ch == '\t' && !quoted) {
        if (field++ == column) break;
        value.clear();
        continue;
      }
      value += ch;
    }
    // A record with too few fields gives an empty text, not a null: with two fields, field is 1
    // when column 2 is asked for.
    if (field < column) value.clear();
    if (value.size() > kMetaColumnSize) value.resize(kMetaColumnSize);
    // The text is kept in textBlocks_ because the local string ends with this call.
    textBlocks_.push_back(std::move(value));
    cell.text = textBlocks_.back();
    cell.isNull = false;
    return kComOk;
  }
  const ColumnSource& c = *sources_[static_cast<size_t>(column)];
  // A missing value is a success: the cell keeps its fresh state, and isNull is cleared further
  // down once there is a value.
  if (c.isMissing(r)) return kComOk;
  int32_t a = 0, b = 0, d = 0;
  switch (cell.type) {
    case kDbTypeR8: {
      const double* value = c.valueAt(r);
      if (value == nullptr) return kComOk;
      cell.number = *value;
      break;
    }
    case kDbTypeI4: {
      const DatePair when = c.dateAt(r, false);
      // Only a date whose day is -1 gives a number here; others leave the cell without a value.
      if (when.isNA() || when.day != -1) return kComOk;
      (void)dateToNumericCode(when.day, when.ms, datecode::kTimeWithoutDay, a, b, d);
      cell.integer = a;
      break;
    }
    case kDbTypeDbTimestamp:
    case kDbTypeDbDate:
    case kDbTypeDbTime: {
      const DatePair when = c.dateAt(r, false);
      if (when.isNA()) return kComOk;
      // A timestamp passes through both blocks, a date through the first and a time through the
      // second. The parts that do not apply keep their initial values.
      if (cell.type != kDbTypeDbTime) {
        (void)dateToNumericCode(when.day, when.ms, 11, a, b, d);
        cell.date.year = a;
        cell.date.month = b;
        cell.date.day = d;
      }
      if (cell.type != kDbTypeDbDate) {
        (void)dateToNumericCode(when.day, when.ms, 36, a, b, d);
        cell.date.hour = a;
        cell.date.minute = b;
        cell.date.second = d;
      }
      break;
    }
    case kDbTypeStr: {
      const int32_t width = c.text && c.textWidth >= 0 ? c.textWidth : 256;
      // Text the source already holds is used directly; otherwise, as for a text date expression,
      // it is formatted for this row and kept in textBlocks_.
      if (const std::string* stored = c.textAt(r)) {
        cell.text = *stored;
      } else {
        textBlocks_.push_back(c.formatTextAt(r, width + 1));
        cell.text = textBlocks_.back();
      }
      break;
    }
    default: reportError("Unexpected DBTYPE encountered '%i'.", cell.type); return kComFailed;
  }
  cell.isNull = false;
  return kComOk;
}

// Takes the part of a buffer that the engine says it filled. The length is held between 0 and one
// less than the buffer: a reported 300 for a buffer of 256 gives 255 characters. The buffer must
// not be empty.
std::string filled(const std::string& buffer, int length) {
  return buffer.substr(0, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(buffer.size()) - 1)));
}

}  // namespace tamrix::oledb
