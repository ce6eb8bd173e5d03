/*
 * Supplies the default behaviour of a foreign format driver: operations either refuse by exception
 * or give a neutral answer, so a driver overrides just what its format supports. Fetching and
 * flushing run through one shared loop that walks the driver's object cache by state mask, calls
 * the virtual read_object or write_object, and records the outcome on the entry. Separately, a
 * compiled query is reduced to a name pattern for begin_scan, based on what key_fields reports.
 * Where the query cannot be expressed as such a pattern, the result widens to "*" instead of
 * narrowing wrongly.
 */
#include "dbengine/server/foreign_client.h"

#include <string>
#include <vector>

#include "dbengine/query/indexed_expr_splitter.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/string_tokenizer.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {

namespace {

bool isNameOperator(std::string_view op) { return op == "=" || asciiEqualsNoCase(op, "matches"); }

// The tokens of a text; empty on a scanner error.
bool tokensOf(const counted_string& text, std::vector<counted_string>& tokens) {
  // A scanner error leaves the tokens read before it in the vector, so callers must test the
  // result before they use the contents.
  token_scanner scanner;
  token_scanner_init(scanner, text);
  try {
    while (token_scanner_has_more(scanner)) tokens.push_back(token_scanner_next(scanner));
  } catch (const db_exception&) {
    return false;
  }
  return true;
}

counted_string withoutQuotes(const counted_string& value) {
  counted_string v = value;
  (void)counted_string_strip_enclosing_pair(v, '"', '"');
  return v;
}

// One entry of the key_fields list after parsing; blanks is set by a trailing "+", so "name+"
// becomes the name "name" with blanks true.
struct KeyField {
  std::string name;
  bool blanks = false;
};

}  // namespace

foreign_client::~foreign_client() = default;

// Control does not come back from here, which is why overrides with a return value can end in this
// call without a return statement.
void foreign_client::refuse(const char* words) const {
  throw db_exception(kErrorUnsupportedOperation,
                     text_concat_counted_string(words, format_display_name(format_id())));
}

bool foreign_client::on_idle() { return false; }
void foreign_client::check_format() {}
counted_string foreign_client::key_fields() { return counted_string("name"); }
counted_string foreign_client::info_text() { return counted_string(); }
void foreign_client::wants_custom_attributes(bool& wanted) { wanted = false; }
void foreign_client::get_custom_gui(void** gui, int32_t) {
  // The output is cleared before the exception, so a caller that catches it does not hold a stale
  // pointer.
  if (gui != nullptr) *gui = nullptr;
  refuse("get custom gui from;");
}
int32_t foreign_client::run_custom_gui(const counted_string&, counted_string&, void**) {
  refuse("initialize selection by custom gui;");
}
counted_string foreign_client::summary_text() { return counted_string(); }
void foreign_client::get_stats(int32_t&, int64_t&, int32_t&, int64_t&, int32_t&) { refuse("get stats for;"); }
// This count, page_list and set_active_page describe the same single default page; a driver with
// real pages has to override them together.
int32_t foreign_client::page_count() { return 1; }
counted_string foreign_client::page_list(const counted_string&, int32_t*) {
  return counted_string(kDefaultPageName);
}
void foreign_client::set_active_page(const counted_string& page) {
  if (page.length() > 0 && asciiEqualsNoCase(page.view(), kDefaultPageName)) return;
  const counted_string format = format_display_name(format_id());
  // Both failures carry the same code and differ in their text: an empty name is reported as not
  // specified, another name is quoted.
  if (page.length() == 0)
    throw db_exception::with_text(kErrorPageNotFound,
                                  text_concat_counted_string("page not specified from ", format));
  throw db_exception::with_text(kErrorPageNotFound,
                                counted_string_concat(page, text_concat_counted_string(" from ", format)));
}
counted_string foreign_client::id_series(const counted_string&, int32_t* position) {
  if (position != nullptr) *position = -1;
  return counted_string();
}
int32_t foreign_client::query_term_hook(const counted_string&, int32_t, counted_string&) { return 0; }
void foreign_client::rename_object(const counted_string&, const counted_string&) { refuse("rename in;"); }
void foreign_client::delete_object(const counted_string&) { refuse("delete from;"); }
void foreign_client::copy_object(const counted_string&, const counted_string&, int32_t) {
  refuse("copy in;");
}
counted_string foreign_client::last_written_name() { return counted_string(); }
void foreign_client::read_object(const counted_string&, data_record&, const counted_string*) {
  refuse("read from;");
}
bool foreign_client::cache_enabled() { return false; }
void foreign_client::write_object(data_record&, int32_t) { refuse("write to;"); }
bool foreign_client::write_cache_enabled() { return false; }
void foreign_client::maintenance() {}
void foreign_client::close() {}

namespace {

// Codes that end a fetch or flush loop instead of being stored with the entry.
bool endsLoop(int32_t code, bool flushing) {
  // Code 107 ends a flush but not a fetch, where it is stored with the entry like other errors.
  return code == 304 || code == 1613 || (flushing && code == 107);
}

// The common frame of the fetch and flush loops.
template <typename Step>
int32_t cacheLoop(object_cache& cache, int32_t mask, int32_t limit, int32_t offset, const char* opening,
                  const char* progress, Step step) {
  // A negative limit means no limit, and a limit of 0 returns at once without a status text. With
  // 10 matching entries, limit 4 gives n = 4 and limit -1 gives n = 10.
  int32_t n = cache.count(mask);
  if (limit >= 0 && limit < n) n = limit;
  if (n <= 0) return 0;
  // The offset is the number of objects done in earlier batches. Above zero the opening text is
  // skipped and counting goes on, so offset 10 reports 11 after the first entry. Zero shows the
  // opening without a number, a negative offset shows it with n, as in "Caching 12 objects...",
  // and then counts from zero.
  if (offset <= 0) {
    std::string text = opening;
    if (offset < 0) text += " " + std::to_string(n);
    text += " objects...";
    report_status_text(text.c_str());
    if (user_abort_requested()) raise_user_abort();
    offset = 0;
  }
  int32_t done = 0;
  cache_entry* entry = cache.first(mask);
  while (entry != nullptr && done < n) {
    const counted_string name = cache_key_name(entry->key);
    const counted_string options = cache_key_options(entry->key);
    cache_entry* current = entry;
    // The successor is fetched before the step runs, because the step changes the state of the
    // current entry and the walk selects entries by state.
    entry = cache.next(entry, mask);
    step(*current, name, options);
    // Entries whose step stored an error count as done too, so the returned number is of entries
    // handled, not of successes.
    ++done;
    report_status_text((std::to_string(done + offset) + progress).c_str());
    // The check stands outside the step's own catch, so an abort raised here ends the loop and is
    // not stored as an entry's error. The entry just handled keeps its new state.
    if (user_abort_requested()) raise_user_abort();
  }
  return done;
}

}  // namespace

int32_t foreign_client::cache_objects(int32_t mask, int32_t limit, int32_t offset) {
  return cacheLoop(cache, mask, limit, offset, "Caching", " objects cached...",
                   [this](cache_entry&, const counted_string& name, const counted_string& options) {
                     data_record record;
                     try {
                       read_object(name, record, &options);
                       cache.store_fetched(name, &options, record, cachestate::kFetched);
                     } catch (const db_exception& e) {
                       // Codes that end the loop are rethrown before anything is stored, so this
                       // entry gets no error and the remaining ones are not tried. Other errors
                       // stay with their entry and the loop goes on.
                       if (endsLoop(e.code, false)) throw;
                       cache.store_error(name, &options, e, cachestate::kFetched, false);
                     }
                   });
}

int32_t foreign_client::flush_objects(int32_t mask, int32_t write_mode, int32_t limit, int32_t offset) {
  return cacheLoop(
      cache, mask, limit, offset, "Flushing", " objects flushed...",
      [this, write_mode](cache_entry& entry, const counted_string& name, const counted_string& options) {
        try {
          // An entry without data skips the driver call and is still set to flushed.
          if (entry.data) write_object(*entry.data, write_mode);
          cache.set_state(name, &options, cachestate::kFlushed);
        } catch (const db_exception& e) {
          if (endsLoop(e.code, true)) throw;
          cache.store_error(name, &options, e, cachestate::kFlushFailed, true);
        }
      });
}

counted_string query_name_term(const counted_string& field, const counted_string& index,
                               bool blanks_allowed) {
  const counted_string star("*");
  std::vector<counted_string> tokens;
  // Exactly one comparison of field, operator and value qualifies; a longer expression gives "*".
  if (!tokensOf(index, tokens) || tokens.size() != 3) return star;
  if (!asciiEqualsNoCase(tokens[0].view(), field.view()) || !isNameOperator(tokens[1].view())) return star;
  counted_string value = tokens[2];
  // With blanks not allowed, a value such as "big dog" gives "*", which scans more names but
  // misses none.
  if (!blanks_allowed && value.view().find(' ') != std::string_view::npos) return star;
  // The leading and the trailing quote are removed each where present.
  std::string_view v = value.view();
  if (!v.empty() && v.front() == '"') v.remove_prefix(1);
  // The second emptiness test is needed because a value of one lone quote is already empty after
  // the first removal.
  if (!v.empty() && v.back() == '"') v.remove_suffix(1);
  return counted_string(v);
}

counted_string foreign_client::name_pattern_for_query(const counted_string& compiled_query) {
  const counted_string fields = counted_string_trim(key_fields());
  indexed_word_expr_splitter splitter(fields, compiled_query, true);
  bool parsed = false;
  try {
    parsed = splitter.parse();
  } catch (const db_exception&) {
    parsed = false;
  }
  // An empty result means the query could not be split, which differs from "*", the answer for a
  // query that parsed without narrowing the name.
  if (!parsed) return counted_string();
  const counted_string index = counted_string_trim(splitter.split_indexed_part());

  std::vector<KeyField> keys;
  {
    const std::string_view all = fields.view();
    size_t start = 0;
    // The bound includes the end of the text, so at least one key is produced even from an empty
    // list, and keys[0] below is valid. "name+|page" gives name with blanks allowed, then page
    // without.
    while (start <= all.size()) {
      size_t bar = all.find('|', start);
      if (bar == std::string_view::npos) bar = all.size();
      counted_string part = counted_string_trim(counted_string(all.substr(start, bar - start)));
      KeyField key;
      key.name = std::string(part.view());
      if (!key.name.empty() && key.name.back() == '+') {
        key.name.pop_back();
        key.blanks = true;
      }
      keys.push_back(key);
      start = bar + 1;
    }
  }

  if (keys.size() == 1) {
    // This test must come first, since the next line reads the first character of the index part.
    if (index.length() == 0) return counted_string("*");
    // For a key that allows blanks, a parenthesised expression is handed to the driver whole, so
    // its begin_scan must understand one.
    if (keys[0].blanks && index.view().front() == '(') return index;
    return query_name_term(counted_string(keys[0].name), index, keys[0].blanks);
  }

  // With several keys, the index part must be a chain of three-token terms joined by "and". For
  // the keys "name|page+", the part name = "a" and page matches "b c" gives "a|b c".
  std::vector<std::string> patterns(keys.size());
  std::string_view body = index.view();
  if (body.size() >= 2 && body.front() == '(' && body.back() == ')') body = body.substr(1, body.size() - 2);
  std::vector<counted_string> tokens;
  bool failed = !tokensOf(counted_string(body), tokens) || tokens.empty();
  for (size_t i = 0; !failed && i < tokens.size();) {
    if (i > 0) {
      if (!asciiEqualsNoCase(tokens[i].view(), "and")) {
        failed = true;
        break;
      }
      ++i;
    }
    // Guards the reads of tokens i + 1 and i + 2, and also catches an "and" with nothing after it.
    if (i + 3 > tokens.size()) {
      failed = true;
      break;
    }
    size_t k = 0;
    while (k < keys.size() && !asciiEqualsNoCase(keys[k].name, tokens[i].view())) ++k;
    if (k == keys.size() || !isNameOperator(tokens[i + 1].view())) {
      failed = true;
      break;
    }
    const counted_string value = withoutQuotes(tokens[i + 2]);
    if (!keys[k].blanks && value.view().find(' ') != std::string_view::npos) {
      failed = true;
      break;
    }
    // Repeated terms on one key are joined, so values a and b for the same field become "a and b".
    if (!patterns[k].empty()) patterns[k] += " and ";
    patterns[k] += value.view();
    i += 3;
  }
  std::string result;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) result += '|';
    // One unsupported term turns every key into "*", even those already collected. For name = a or
    // page = b, keeping a for the name would lose objects that match by page alone.
    result += (failed || patterns[k].empty()) ? std::string("*") : patterns[k];
  }
  return counted_string(result);
}

}  // namespace tamrix
