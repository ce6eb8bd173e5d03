/*
 * Serves a workfile's pages and objects as database records, through one file stream that the
 * methods move about. Opening walks the page chain once and keeps each page's name and file
 * position; after that loadPage holds one page's header, directory and name index in members
 * shared by lookups and scans. A lookup runs from findObject through findPage to loadPage and then
 * reads directory entries. A scan is set up by begin_scan, goes on from cursor_ at each
 * next_record and ends when that answers false. Entries become records only together with the
 * header of the page they came from, so page and entry must belong together.
 */
#include "dbengine/server/txwf_client.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/model/header_text.h"
#include "dbengine/server/alias_map.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/wildcards.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

constexpr std::string_view kWorkfileExtension = ".wf1";
// Applies to the object part alone: 30 characters pass, 31 are refused by findObject before a page
// is looked up.
constexpr int32_t kLongestObjectName = 30;
constexpr int32_t kInfoTextCapacity = 256;

// A name split at its last backslash, or without one at its last ".": the
// page part (trimmed) and the object part; no page part without either.
void splitName(std::string_view name, std::string& page, std::string& object) {
  // A backslash wins over any dot, so "a.b\c" is page "a.b" and object "c", while "a.b" is page
  // "a" and object "b".
  size_t at = name.rfind('\\');
  if (at == std::string_view::npos) at = name.rfind('.');
  if (at == std::string_view::npos) {
    // begin_scan passes members that still hold the previous scan's patterns, so the page part has
    // to be emptied here.
    page.clear();
    object = std::string(name);
    return;
  }
  // Only the page part is trimmed; blanks around the object part stay and take part in the
  // comparison.
  page = std::string(trimmedView(name.substr(0, at), BlankSet::kSpaceTab));
  object = std::string(name.substr(at + 1));
}

bool matchesNoCase(std::string_view text, std::string_view pattern) {
  // Page names keep their stored case, so the folding is left to the matcher; next_record folds
  // its names itself and passes false.
  return wildcard_match(text.data(), static_cast<int32_t>(text.size()), pattern.data(),
                        static_cast<int32_t>(pattern.size()), true);
}

// The file's name without folder and without the part from its last ".".
counted_string fileBaseName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return counted_string(path);
}

}  // namespace

// The mode is looked at before the write flag, so a call with both nonzero reports the mode. If
// reading the chain throws, the members already built are destroyed in reverse order of
// declaration, the stream before the file.
txwf_client::txwf_client(const counted_string& name, int32_t mode, int32_t write) : databaseName_(name) {
  if (mode != 0)
    throw db_exception::with_text(kErrorCannotCreate, format_display_name(kWorkfileFormatId));
  if (write != 0)
    throw db_exception::with_text(kErrorCannotWrite, format_display_name(kWorkfileFormatId));
  std::string path(name.view());
  path += kWorkfileExtension;
  file_ = std::make_unique<file_handle>(counted_string(std::string_view(path)), kOpenExisting, false, 0);
  const int64_t length = file_->file_length();
  file_->seek(0);
  // The stream works on the file object owned by file_, which therefore has to outlive it.
  stream_ = std::make_unique<workfile_stream>(*file_, length, databaseName_);
  readPageChain();
}

txwf_client::~txwf_client() {
  // Order matters: the stream refers to the file, so it goes first.
  stream_.reset();
  file_.reset();
}

// Follows next_page from the page at position 0 and takes only names and positions, leaving
// header_ and directory_ unset. Every page met must pass the same checks that loadPage repeats
// later.
void txwf_client::readPageChain() {
  // With pages at 0, 4096 and 8192, a last page pointing back to 4096 fails to insert and is
  // reported as a format error; without the set the loop would not end.
  std::set<int64_t> seen;
  int64_t position = 0;
  do {
    // A chain that comes back to a page it has read is not a workfile's.
    if (!seen.insert(position).second) stream_->format_error();
    stream_->seek(position);
    const workfile_page_header header = workfile_page_header_read(*stream_);
    const int64_t version = header.version();
    stream_->seek(header.directory.offset);
    const workfile_directory directory = workfile_directory_read(*stream_, version);
    // A page describes itself by an entry in its own directory, so an empty directory cannot
    // belong to a page.
    if (directory.count() <= 0) stream_->format_error();
    // The page header gives the index of the page's own entry; the data offset of that entry leads
    // to the record with the page name.
    const workfile_entry own = workfile_directory_entry(*stream_, directory, header.object.directory_entry);
    if (own.data.kind != kWorkfilePageEntryKind) stream_->format_error();
    stream_->seek(own.data.offset);
    const workfile_page_names info = workfile_page_names_read(*stream_, version);
    // The extension is put back because fileBaseName cuts at the last dot: "sales.q1" becomes
    // "sales.q1.wf1" and then "sales.q1", where the bare name would shrink to "sales".
    std::string path(databaseName_.view());
    path += kWorkfileExtension;
    // Both vectors grow together, so one index serves for a page's name and its position.
    pageNames_.push_back(info.page_name.length() > 0 ? info.page_name : fileBaseName(path));
    pagePositions_.push_back(position);
    // Position 0 is the first page, so it can double as the end mark of the chain.
    position = header.single_page() ? 0 : header.next_page;
  } while (position != 0);
  // The first page starts as the active one, but nothing is loaded until a call needs it.
  activePage_ = 0;
  loadedPage_ = -1;
  cursor_ = -1;
}

// Drops what belongs to the loaded page only. activePage_, the scan patterns and scanning_ stay,
// because next_record changes pages through here in the middle of a scan.
void txwf_client::unload() {
  nameIndex_.clear();
  hasDirectory_ = false;
  header_ = workfile_page_header{};
  directory_ = workfile_directory{};
  idSeries_ = counted_string();
  idPosition_ = -1;
  loadedPage_ = -1;
  cursor_ = -1;
}

// Asking for the loaded page again costs nothing and keeps its name index. An index out of range
// leaves no page loaded.
void txwf_client::loadPage(int32_t index) {
  if (index == loadedPage_) return;
  unload();
  if (index < 0 || index >= page_count()) return;
  stream_->seek(pagePositions_[static_cast<size_t>(index)]);
  header_ = workfile_page_header_read(*stream_);
  const int64_t version = header_.version();
  stream_->seek(header_.directory.offset);
  directory_ = workfile_directory_read(*stream_, version);
  if (directory_.count() <= 0) stream_->format_error();
  const workfile_entry own = workfile_directory_entry(*stream_, directory_, header_.object.directory_entry);
  if (own.data.kind != kWorkfilePageEntryKind) stream_->format_error();
  stream_->seek(own.data.offset);
  const workfile_page_names info = workfile_page_names_read(*stream_, version);
  idSeries_ = workfile_page_names_text(info, ",", idPosition_);
  hasDirectory_ = true;
  entriesRead_ = 0;
  stream_->seek(directory_.entries_position());
  // Set last, so a read that throws leaves -1 behind and the next call reads the page again.
  loadedPage_ = index;
}

// Compares without regard to ASCII case and to blanks at the ends; of two pages with the same name
// the first in the chain is taken.
int32_t txwf_client::findPage(const counted_string& name) {
  const std::string_view wanted = trimmedView(name.view(), BlankSet::kSpaceTab);
  int32_t index = -1;
  if (wanted.empty()) {
    index = activePage_;
  } else {
    for (size_t i = 0; i < pageNames_.size(); ++i) {
      if (asciiLowerCopy(pageNames_[i].view()) == asciiLowerCopy(wanted)) {
        index = static_cast<int32_t>(i);
        break;
      }
    }
  }
  if (index < 0) throw db_exception::with_whole_text(kErrorPageNotFound, name.view());
  loadPage(index);
  return index;
}

void txwf_client::prepareDirectory() {
  // next_record reads from cursor_ + 1, so the cursor starts one before the first entry: with
  // first at 1 it is 0.
  cursor_ = directory_.first - 1;
  stream_->seek(directory_.entries_position());
}

// Leaves the extension unread, so entries that a walk passes over cost only their fixed part.
workfile_entry txwf_client::readEntryAt(int32_t index) {
  stream_->seek(directory_.entry_position(index));
  ++entriesRead_;
  return workfile_entry_read(*stream_);
}

// Puts the stream back where it stood, so a caller can go on after the entry it has just read.
void txwf_client::readExtension(workfile_entry& entry, int32_t index) {
  if (!directory_.extensions) return;
  const int64_t back = stream_->position();
  stream_->seek(directory_.extension_position(index));
  // The extension's length is whatever the directory's entry size has beyond the fixed part.
  entry.extension = workfile_entry_extension_read(*stream_, directory_.entry_size - kWorkfileEntrySize);
  stream_->seek(back);
}

bool txwf_client::findObject(const counted_string& name, workfile_entry& entry) {
  std::string page;
  std::string object;
  splitName(name.view(), page, object);
  if (static_cast<int32_t>(object.size()) > kLongestObjectName)
    throw db_exception::with_whole_text(kErrorIllegalObjectName, object);
  findPage(counted_string(std::string_view(page)));
  if (!hasDirectory_) return false;
  const std::string key = asciiLowerCopy(object);
  if (const auto known = nameIndex_.find(key); known != nameIndex_.end()) {
    entry = readEntryAt(known->second);
    readExtension(entry, known->second);
    return true;
  }
  // The walk keeps the cursor of a running scan.
  for (int32_t index = directory_.first; index <= directory_.last; ++index) {
    workfile_entry candidate = readEntryAt(index);
    const std::string stored = asciiLowerCopy(candidate.name_view());
    // emplace keeps an index already present, so a name that occurs twice stays with its lowest
    // entry, the one this walk would return.
    nameIndex_.emplace(stored, index);
    if (stored == key) {
      readExtension(candidate, index);
      entry = candidate;
      return true;
    }
  }
  // A missing object is no error here; read_header and read_object raise it with the name as the
  // caller gave it.
  return false;
}

// Describes the loaded page, whichever call loaded it, and turns to the active page only when none
// is loaded.
counted_string txwf_client::info_text() {
  if (loadedPage_ < 0) loadPage(activePage_);
  if (loadedPage_ < 0) return counted_string("");
  // The page's range, as the header of a series of the page gives it.
  workfile_entry entry;
  // This entry is made up, not read from the file: type and data kind make the conversion treat it
  // as a series, and the range comes from the page header.
  entry.type = static_cast<int16_t>(dbtype::kSeries);
  entry.data.kind = storedkind::kSeriesDoubles;
  record_header range;
  record_header_init(range);
  std::string text;
  // A range that cannot be converted or worded gives an empty text instead of an error, and
  // control still reaches record_header_destroy.
  try {
    record_header_from_object_header(range, workfile_object_header(header_, entry));
    text = record_header_field_text_by_name(range, counted_string("freq"), false, false).view();
    // Without observations only the frequency is given.
    if (range.observations > 0) {
      text += ' ';
      text += record_header_field_text_by_name(range, counted_string("start"), false, false).view();
      text += ' ';
      text += record_header_field_text_by_name(range, counted_string("end"), false, false).view();
    }
  } catch (const db_exception&) {
    text.clear();
  }
  record_header_destroy(range);
  // All or nothing: a text of 255 characters goes out whole, one of 256 is dropped, not cut.
  if (static_cast<int32_t>(text.size()) >= kInfoTextCapacity) text.clear();
  return counted_string(std::string_view(text));
}

counted_string txwf_client::page_list(const counted_string& separator, int32_t* active_index) {
  std::string text;
  for (size_t i = 0; i < pageNames_.size(); ++i) {
    if (i > 0) text += separator.view();
    text += pageNames_[i].view();
  }
  if (active_index != nullptr) *active_index = activePage_;
  return counted_string(std::string_view(text));
}

// findPage throws for an unknown name before activePage_ changes, so a failed call keeps the old
// active page.
void txwf_client::set_active_page(const counted_string& page) {
  const int32_t index = findPage(page);
  activePage_ = index;
}

counted_string txwf_client::id_series(const counted_string&, int32_t* position) {
  if (loadedPage_ < 0) loadPage(activePage_);
  if (position != nullptr) *position = idPosition_;
  return idSeries_.is_set() ? idSeries_ : counted_string("");
}

// The whole pattern is lowered before it is split: "Q*\GDP*" scans the pages matching "q*" for
// names matching "gdp*". Without a page part only the active page is scanned.
void txwf_client::begin_scan(const counted_string& pattern, const counted_string&) {
  const std::string text = asciiLowerCopy(trimmedView(pattern.view(), BlankSet::kSpaceTab));
  splitName(text, scanPagePattern_, scanNamePattern_);
  if (scanNamePattern_.empty()) scanNamePattern_ = "*";
  if (scanPagePattern_.empty()) {
    loadPage(activePage_);
  } else {
    int32_t found = -1;
    for (size_t i = 0; i < pageNames_.size(); ++i) {
      if (matchesNoCase(pageNames_[i].view(), scanPagePattern_)) {
        found = static_cast<int32_t>(i);
        break;
      }
    }
    if (found < 0) {
      // No matching page is not an error: with nothing loaded, next_record answers false at once.
      unload();
      return;
    }
    loadPage(found);
  }
  if (hasDirectory_) {
    // Needed even when loadPage had nothing to do, since the cursor may stand anywhere from an
    // earlier scan.
    prepareDirectory();
    scanning_ = true;
  }
}

bool txwf_client::next_record(record_header& record) {
  if (!hasDirectory_ || !scanning_) return false;
  record_header_clear(record);
  const counted_string namePattern{std::string_view(scanNamePattern_)};
  const std::string upper = asciiUpperCopy(scanNamePattern_);
  const counted_string upperPattern{std::string_view(upper)};
  for (;;) {
    for (int32_t index = cursor_ + 1; index <= directory_.last; ++index) {
      workfile_entry entry = readEntryAt(index);
      // Moved on before any test, so an entry that is skipped, or whose reading fails further
      // down, is not visited again.
      cursor_ = index;
      const std::string_view stored = entry.name_view();
      if (stored.empty()) continue;
      const std::string lower = asciiLowerCopy(stored);
      // Names that do not match are indexed too, which spares later lookups a walk.
      nameIndex_.emplace(lower, index);
      // Entries are in ascending name order: past the pattern's literal
      // head the page holds no further match. The order compared is that of
      // the names as stored, so the stop needs both case foldings past it.
      if (wildcard_prefix_compare(counted_string(std::string_view(lower)), namePattern) > 0 &&
          wildcard_prefix_compare(counted_string(std::string_view(asciiUpperCopy(stored))), upperPattern) > 0) {
        // For the pattern "gdp*" the entry "HOURS" ends the page, as it lies behind the head in
        // lower and in upper case.
        cursor_ = directory_.last;
        break;
      }
      if (!wildcard_match(lower.data(), static_cast<int32_t>(lower.size()), scanNamePattern_.data(),
                          static_cast<int32_t>(scanNamePattern_.size()), false)) {
        continue;
      }
      readExtension(entry, index);
      const object_header object = workfile_object_header(header_, entry);
      record_header_from_object_header(record, object);
      const int64_t back = stream_->position();
      workfile_read_object_extras(record, object, *stream_, true);
      stream_->seek(back);
      record.page = loadedPageName();
      // With a page pattern the name goes out as page, backslash and name, a form that read_header
      // and read_object accept again.
      if (!scanPagePattern_.empty()) {
        std::string full(loadedPageName().view());
        full += '\\';
        full += stored;
        record.name = counted_string(std::string_view(full));
      }
      return true;
    }
    // The page is done: the next page that matches the page pattern.
    int32_t next = -1;
    // Pages are taken in chain order from the loaded one on. A page without a match just sends the
    // outer loop round again.
    if (!scanPagePattern_.empty()) {
      for (int32_t i = loadedPage_ + 1; i < page_count(); ++i) {
        if (matchesNoCase(pageNames_[static_cast<size_t>(i)].view(), scanPagePattern_)) {
          next = i;
          break;
        }
      }
    }
    if (next < 0) {
      end_scan();
      return false;
    }
    loadPage(next);
    prepareDirectory();
  }
}

void txwf_client::end_scan() {
  cursor_ = -1;
  scanning_ = false;
}

void txwf_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  workfile_entry entry;
  if (!findObject(name, entry)) throw db_exception::with_whole_text(kErrorObjectMissing, name.view());
  // Cleared only after the lookup succeeded, so a missing object leaves the caller's record as it
  // was.
  record_header_clear(record);
  const object_header object = workfile_object_header(header_, entry);
  record_header_from_object_header(record, object);
  workfile_read_object_extras(record, object, *stream_, true);
  record.page = loadedPageName();
}

void txwf_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  workfile_entry entry;
  if (!findObject(name, entry)) throw db_exception::with_whole_text(kErrorObjectMissing, name.view());
  // header_ is the header of the entry's page because findObject loaded that page just before.
  workfile_read_object(record, *stream_, header_, entry);
  // The reader leaves the attribute fields empty; the server builds the
  // object's attribute text from them, so they are filled here.
  record_header_parse_attribute_text(record);
  record.page = loadedPageName();
}

}  // namespace tamrix
