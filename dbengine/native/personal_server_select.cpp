// The native server's selections, record information, attribute updates and
// attribute list.

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbengine/native/personal_server.h"
#include "dbengine/native/status_poll.h"
#include "dbengine/query/field_index_file.h"
#include "dbengine/query/held_indexes.h"
#include "dbengine/query/field_lists.h"
#include "dbengine/query/indexed_expr_splitter.h"
#include "dbengine/query/rid_list_interpreter.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/string_tokenizer.h"

namespace tamrix {
namespace {

using namespace nativeerror;

// Room for the fields of one record when sorting a filtered selection; the
// buffer doubles when it is full.
constexpr int32_t kFilteredSortRoom = 1024;

[[noreturn]] void raiseSyntax(const std::string& message) {
  throw db_exception::with_text(kErrorSyntax, std::string_view(message));
}

// An id list's elements are the 4-byte ids themselves.
int32_t idAt(const shared_buffer& ids, int32_t i) { return static_cast<const int32_t*>(ids.body().data)[i]; }

}  // namespace

field_context personal_server::contextFor(int32_t /*id*/, const linked_text_source& texts) const {
  field_context context;
  context.record_file = &texts;
  context.security = &login_;
  return context;
}

// Selecting.

void personal_server::abort_selection() {
  selection_ = shared_buffer(4, 0);
  filter_.reset();
  position_ = -1;
}

void personal_server::select_by_query(const counted_string& query, const counted_string& order_by) {
  indexed_expr_splitter splitter(registry_, query, true);
  if (!splitter.parse()) throw db_exception::with_text(kErrorSyntax, splitter.error_text());
  const counted_string indexed = splitter.split_indexed_part();
  const counted_string rest = splitter.split_rest_part();

  shared_buffer ids =
      indexed.is_set() ? index_query(registry_, indexed, file_->record_count()) : file_->used_record_ids();
  std::unique_ptr<field_query> filter;
  if (rest.is_set()) {
    filter = std::make_unique<field_query>();
    field_query_compile(*filter, file_->layout(), rest, true);
    if (filter->failed != 0) throw db_exception::with_text(kErrorSyntax, filter->error);
  }
  selection_ = ids;
  filter_ = std::move(filter);
  position_ = -1;
  if (!order_by.is_set() || counted_string_is_blank(order_by)) return;
  try {
    orderSelection(order_by);
  } catch (const db_exception&) {
    // No half-ordered selection is left to read.
    abort_selection();
    throw;
  }
}

void personal_server::orderSelection(const counted_string& order_by) {
  token_scanner scanner;
  token_scanner_init(scanner, order_by);
  const counted_string field = token_scanner_next(scanner);
  const field_layout& layout = file_->layout();
  const int32_t row = layout.find(field);
  if (layout.row(row).type == fieldtype::kTextLink) {
    raiseSyntax("'order by' not supported for field '" + std::string(field.view()) + "'");
  }
  bool descending = false;
  if (token_scanner_has_more(scanner)) {
    if (!counted_string_equals_text_nocase(token_scanner_next(scanner), "desc")) {
      raiseSyntax("'order by' expression invalid");
    }
    descending = true;
  }

  const counted_string indexName = index_registry_file_name(registry_, row);
  if (!indexName.is_set() || selection_.count() <= kSmallSelection) {
    const int32_t room =
        filter_ != nullptr ? std::min(selection_.count(), kFilteredSortRoom) : selection_.count();
    index_entries entries(layout.row(row).type);
    entries.bytes().reserve(static_cast<size_t>(std::max(room, 1)) *
                            static_cast<size_t>(entries.entry_width()));
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(std::max(room, 1)));
    while (next_selected_record() != 0) {
      const int32_t at = entries.count();
      entries.insert(at, at, record_view_field(current_, row));
      ids.push_back(currentId_);
    }
    const shared_buffer order = entry_array_sorted_values(entries, descending);
    shared_buffer sorted(4, order.count());
    for (int32_t i = 0; i < order.count(); ++i) {
      *static_cast<int32_t*>(shared_buffer_element_at(sorted, i)) = ids[static_cast<size_t>(idAt(order, i))];
    }
    selection_ = sorted;
    position_ = -1;
    filter_.reset();
    return;
  }

  const index_in_use<field_index_file> index = open_field_index(layout.row(row).type, indexName, kOpenExisting, false);
  if (index->entry_count() != file_->record_count())
    throw db_exception::with_text(kErrorIndexWrongCount, indexName);
  selection_ = field_index_order(*index, selection_, descending);
  position_ = -1;
}

int32_t personal_server::next_selected_record(int64_t* header) {
  const int32_t count = selection_.count();
  if (count > 0 && position_ >= count) throw db_exception(kIllegalOperation);
  for (++position_; position_ < count; ++position_) {
    const int32_t id = idAt(selection_, position_);
    load_record(id, header);
    if (filter_ == nullptr) return 1;
    const record_data_texts texts(*file_, id);
    if (field_query_evaluate(*filter_, current_, contextFor(id, texts))) return 1;
  }
  abort_selection();
  return 0;
}

void personal_server::select_records_by_query(const counted_string& attributes, const counted_string& query,
                                              const counted_string& order_by) {
  check_field_list(file_->layout(), attributes, file_->header_width(), true);
  attributes_ = attributes;
  select_by_query(query, order_by);
}

void personal_server::select_record_by_name(char* buffer, int32_t capacity, int32_t* length,
                                            const counted_string& separator, const counted_string& attributes,
                                            const counted_string& name, const counted_string& /*options*/) {
  int32_t id = -1;
  if (!find_record(name, id)) throw db_exception::with_text(kErrorObjectMissing, name);
  load_record(id);
  attributes_ = attributes;
  formatCurrent(buffer, capacity, length, separator);
}

// The current record's listed fields into a caller's buffer: as much as
// fits, a NUL when there is room, and the full length.
void personal_server::formatCurrent(char* buffer, int32_t capacity, int32_t* length,
                                    const counted_string& separator) {
  const record_data_texts texts(*file_, currentId_);
  const field_context context = contextFor(currentId_, texts);
  std::vector<char> text(512);
  int32_t n = 0;
  while (format_field_list(current_, attributes_, separator, 0, text.data(),
                           static_cast<int32_t>(text.size()), context, n)) {
    if (text.size() > (size_t{1} << 30)) throw db_exception(kErrorFileSizeLimit);
    text.resize(text.size() * 2);
  }
  copy_to_caller_buffer(std::string_view(text.data(), static_cast<size_t>(n)), buffer, capacity, length);
}

int32_t personal_server::read_record_information(char* buffer, int32_t capacity, int32_t* length,
                                                 const counted_string& separator) {
  if (next_selected_record() == 0) return 0;
  formatCurrent(buffer, capacity, length, separator);
  return 1;
}

int32_t personal_server::reread_record_information(char* buffer, int32_t capacity, int32_t* length,
                                                   const counted_string& separator) {
  if (selection_.count() == 0 || position_ == -1 || currentId_ < 0) throw db_exception(kIllegalOperation);
  formatCurrent(buffer, capacity, length, separator);
  return 1;
}

void personal_server::get_record_information(counted_string& information, const counted_string& separator,
                                             const counted_string& name, const counted_string& /*options*/) {
  int32_t id = -1;
  if (!find_record(name, id)) throw db_exception::with_text(kErrorObjectMissing, name);
  load_record(id);
  int32_t type = 0;
  std::memcpy(&type, record_view_field(current_, file_->layout().special_row(specialrow::kType)).data, 4);
  std::string list;
  if (type == 44) {
    list =
        "Name, Type, Last_Update, Last_Write,, Freq, Start, End, Convert_HiLo, Convert_LoHi,, Description, "
        "Source, Units";
  } else if (type == 38) {
    list = "Name, Type, Last_Update, Last_Write,, Freq, Start, End,, Description, Source, Units";
  } else {
    list = "Name, Type, Last_Update, Last_Write,, Description, Source, Units";
  }
  const record_data_texts texts(*file_, id);
  const field_context context = contextFor(id, texts);
  const counted_string custom = custom_attribute_names(current_, counted_string(","), context);
  if (custom.is_set()) {
    list += ',';
    list += custom.view();
  }
  list += ",, Remarks, History";

  constexpr int32_t kAllFlags = 7;
  std::vector<char> text(500);
  int32_t n = 0;
  while (format_field_list(current_, counted_string(std::string_view(list)), separator, kAllFlags,
                           text.data(), static_cast<int32_t>(text.size()), context, n)) {
    if (text.size() > (size_t{1} << 30)) throw db_exception(kErrorFileSizeLimit);
    text.resize(text.size() * 2);
  }
  std::string result(text.data(), static_cast<size_t>(n));
  if (separator.view() != "\t") {
    std::string replaced;
    for (const char c : result) {
      if (c == '\t') {
        replaced += "\r\n   ";
      } else {
        replaced += c;
      }
    }
    result.swap(replaced);
  }
  information = counted_string(std::string_view(result));
}

// Attribute updates.

void personal_server::update_record(const counted_string& assignments, const counted_string& name) {
  int32_t id = -1;
  if (!find_record(name, id)) throw db_exception::with_text(kErrorObjectMissing, name);
  update_one_record(assignments, id);
}

void personal_server::update_one_record(const counted_string& assignments, int32_t id) {
  // Items applied before an error stay applied, and are stored and indexed
  // like a whole update, as one change; the error is raised afterwards.
  bool failed = false;
  db_exception failure(0);
  asOneChange([&] {
    requireWritable();
    load_record(id);
    check_record_access(accessright::kWrite);
    const counted_string oldName = recordName(current_);
    announce_status(("Updating '" + std::string(oldName.view()) + "'...").c_str());
    int32_t level = 1;
    try {
      check_record_access(accessright::kSecurity);
    } catch (const db_exception& error) {
      if (error.code != kNoPermission) throw;
      check_record_access(accessright::kWrite);
      level = 2;
    }
    previous_ = current_;
    int_hash_table_clear(oldTexts_);
    collect_index_texts(id, previous_, oldTexts_);

    const record_data_texts texts(*file_, id);
    try {
      assign_fields(current_, assignments, level, contextFor(id, texts));
    } catch (const db_exception& error) {
      failed = true;
      failure = error;
    }
    // A new name must be a legal name that no other record has: otherwise
    // the old one stays, so that names stay unique.
    const int32_t row = nameRow();
    if (!field_value_equal(record_view_field(previous_, row), record_view_field(current_, row))) {
      const counted_string newName = recordName(current_);
      int32_t other = -1;
      const bool legal = is_legal_name(newName.text(), newName.length());
      if (!legal || (find_record(newName, other) && other != id)) {
        record_view_set(current_, row, record_view_field(previous_, row), 0);
        if (!failed) {
          failed = true;
          failure = db_exception::with_text(legal ? kErrorObjectNameInUse : kErrorIllegalObjectName, newName);
        }
      }
    }
    store_current_record();
    int_hash_table_clear(newTexts_);
    collect_index_texts(id, current_, newTexts_);
    index_change_record(id, current_, newTexts_, previous_, oldTexts_);
  });
  if (failed) throw failure;
}

// The attribute list.

void personal_server::get_attribute_list(counted_string& list, const counted_string& scan_text,
                                         int32_t add_custom, const counted_string& separator) {
  const field_layout& layout = file_->layout();
  std::string text;
  for (int32_t row = 0; row < layout.count(); ++row) {
    const field_layout_row& r = layout.row(row);
    const std::string_view name(r.name);
    if (r.write_class == fieldclass::kSecurity || name == "label" || name == "idspec" || name == "format") {
      continue;
    }
    if (!text.empty()) text += separator.view();
    text += name;
  }
  if (add_custom != 0) {
    const counted_string query = scan_text.is_set() ? scan_text : counted_string("name matches *");
    select_by_query(query, counted_string());
    announce_status("building custom attribute list...");
    std::unordered_map<std::string, int32_t> seen;
    std::vector<std::string> order;
    status_poll progress;
    int32_t scanned = 0;
    while (next_selected_record() != 0) {
      ++scanned;
      const record_data_texts texts(*file_, currentId_);
      const counted_string names = custom_attribute_names(current_, separator, contextFor(currentId_, texts));
      if (names.is_set()) {
        string_tokenizer tokenizer;
        string_tokenizer_init(tokenizer, names, separator, 0);
        while (string_tokenizer_has_more(tokenizer)) {
          counted_string name = counted_string_trim(string_tokenizer_next(tokenizer));
          (void)counted_string_strip_enclosing_pair(name, '[', ']');
          std::string key(name.view());
          if (key.empty() || seen.count(key) != 0) continue;
          seen.emplace(key, static_cast<int32_t>(order.size()));
          order.push_back(key);
        }
      }
      progress.poll_with([&] { return std::to_string(scanned) + " objects scanned..."; });
    }
    announce_status("");
    std::string custom;
    for (const std::string& name : order) {
      if (!custom.empty()) custom += separator.view();
      custom += name;
    }
    if (!custom.empty()) {
      if (!text.empty()) text += separator.view();
      text += custom;
    }
  }
  list = counted_string(std::string_view(text));
}

}  // namespace tamrix
