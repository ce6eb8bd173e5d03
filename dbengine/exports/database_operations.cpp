#include "dbengine/exports/database_operations.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/drivers/givewin_client.h"
#include "dbengine/drivers/tolven_names.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/native/legal_names.h"
#include "dbengine/native/native_database_files.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/native/status_poll.h"
#include "dbengine/online/fame_client.h"
#include "dbengine/online/kvbbase_client.h"
#include "dbengine/server/extension_registry.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/variant_objects.h"
#include "dbengine/store/file_helpers.h"
#include "platform/com/bstr.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/common/wildcards.h"

namespace tamrix {
namespace {

bool isExtension(int32_t id) { return id >= formatid::kFirstExtension && id <= formatid::kLastExtension; }

[[noreturn]] void refuse(const std::string& words) {
  throw db_exception(kErrorUnsupportedOperation, counted_string(std::string_view(words)));
}

// An extension's proposal: 1 when it altered the name or wants the user to
// confirm it.
int32_t extensionNameStep(int32_t format_id, counted_string& name, int32_t destination_format,
                          const counted_string* frequency) {
  const counted_string before = name;
  const bool prompt = propose_extension_name(format_id, name, destination_format, frequency);
  return prompt || name.view() != before.view() ? 1 : 0;
}

// The first step of a name conversion: what the source format makes of its
// own names. 1 when the name was altered (or an extension asks for a
// confirmation).
int32_t sourceNameStep(int32_t source_format, counted_string& name, int32_t destination_format,
                       const counted_string* option) {
  if (source_format == formatid::kTolvenBank) {
    const counted_string before = name;
    (void)tolven_legal_name(name, destination_format, option);
    return name.view() != before.view() ? 1 : 0;
  }
  if (isExtension(source_format) && find_format(source_format) != nullptr) {
    return extensionNameStep(source_format, name, destination_format, option);
  }
  return 0;
}

// The destination format's rule without an open database: the native rule
// (the option gives its extra characters), the workfile rule, or an
// extension's proposal; other formats add nothing.
int32_t destinationNameStep(counted_string& name, int32_t destination_format, const counted_string* option) {
  if (destination_format == formatid::kNative) return legal_name_rule(name, destination_format, option);
  if (destination_format == formatid::kWorkfile) return workfile_legal_name(name, destination_format, option);
  if (isExtension(destination_format))
    return extensionNameStep(destination_format, name, destination_format, option);
  return 0;
}

counted_string prepared(int32_t& format_id, const counted_string& name) {
  const counted_string trimmed = counted_string_trim(name);
  if (format_id == formatid::kGuess) format_id = format_from_file_name(trimmed);
  return strip_format_extension(format_id, trimmed);
}

// The formats whose own drivers handle whole databases. A driver this
// library does not carry is a format it cannot serve.
enum class Verb { kDelete, kRename, kCopy };

const char* verbWord(Verb verb) {
  switch (verb) {
    case Verb::kDelete: return "delete";
    case Verb::kRename: return "rename";
    case Verb::kCopy: return "copy";
  }
  return "";
}

// The refusals and missing drivers shared by remove, rename and copy. True
// when the format is handled here (only by refusing); false to go on.
void dispatchDriverFormats(int32_t format_id, Verb verb) {
  const std::string word = verbWord(verb);
  switch (format_id) {
    case 13: refuse(word + ";Bren Lock");
    case 16: refuse(word + ";KVB Basic Economics");
    case 22:
    case 26: refuse(word + ";Datastream");
    case 19:
    case 20:
    case 21:
    case 23: refuse(word + ";" + std::string(format_display_name(format_id).view()));
    default: break;
  }
}

void refuseKeptElsewhere(int32_t format_id, Verb verb) {
  const format_row* row = find_format(format_id);
  if (row != nullptr && row->kind != formatkind::kFile)
    refuse(std::string(verbWord(verb)) + ";" + std::string(format_display_name(format_id).view()));
}

std::vector<counted_string> extensionsOf(int32_t format_id) {
  std::vector<counted_string> result;
  const std::string list(format_extension_list(format_id).view());
  size_t start = 0;
  while (start < list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start) result.emplace_back(std::string_view(list).substr(start, comma - start));
    start = comma + 1;
  }
  return result;
}

counted_string withExtension(const counted_string& name, const counted_string& ext) {
  return counted_string_concat(counted_string_concat_text(name, "."), ext);
}

int32_t nativeVersion(const counted_string& name) {
  personal_server source(name, 0, 0, native_wait_milliseconds(), counted_string(), counted_string(),
                         formatid::kNative);
  return source.records().record_file_version();
}

std::string quoted(const counted_string& name) { return "'" + std::string(name.view()) + "'"; }

void warn(const std::string& text) {
  if (report_warning_text(text.c_str()) != 0) raise_user_abort();
}

// The library's one match state.
struct MatchSide {
  std::vector<std::pair<counted_string, counted_string>> entries;  // key, name
  size_t cursor = 0;
  [[nodiscard]] bool atEnd() const { return cursor >= entries.size(); }
  void sort() {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.view() < b.first.view(); });
    cursor = 0;
  }
  void clear() {
    entries.clear();
    cursor = 0;
  }
};

struct MatchState {
  MatchSide source;
  MatchSide destination;
};

MatchState& matchState() {
  static MatchState state;
  return state;
}

// Reads a selection's names one record at a time.
template <class Each>
void forEachSelectedName(ObjectServer& server, int32_t capacity, const counted_string& separator, Each each) {
  std::vector<char> buffer(static_cast<size_t>(capacity));
  for (;;) {
    int32_t length = 0;
    if (server.read_record_information(buffer.data(), capacity, &length, separator) == 0) break;
    const int32_t n = std::clamp(length, 0, capacity - 1);
    std::string_view line(buffer.data(), static_cast<size_t>(n));
    line = line.substr(0, std::min(line.find('\0'), line.size()));
    // The attribute list is "name": the name is the first field.
    const size_t cut = line.find(separator.view());
    each(counted_string(line.substr(0, std::min(cut, line.size()))));
  }
}

}  // namespace

void remove_database_by_format(int32_t format_id, const counted_string& name, const counted_string& server,
                               const counted_string& user, const counted_string& password) {
  const counted_string base = prepared(format_id, name);
  if (format_id == formatid::kNative || format_id == formatid::kNative6) {
    remove_native_database(base, user, password);
    return;
  }
  if (format_id == kGivewinFormatId) {
    givewin_delete_database(base);
    return;
  }
  if (format_id == kKvbbaseFormatId) {
    kvbbase_delete_bank(base, server, user, password);
    return;
  }
  if (format_id == kFameFormatId || format_id == kFameServerFormatId) {
    fame_client::deleteDatabase(base, server);
    return;
  }
  dispatchDriverFormats(format_id, Verb::kDelete);
  if (isExtension(format_id) && delete_extension_database(format_id, base, server, user, password)) return;
  refuseKeptElsewhere(format_id, Verb::kDelete);
  for (const counted_string& ext : extensionsOf(format_id)) {
    try {
      delete_file(withExtension(base, ext), true);
    } catch (const db_exception& e) {
      if (e.code != kErrorFileMissing) throw;
    }
  }
}

void rename_database_by_format(int32_t format_id, const counted_string& old_name,
                               const counted_string& new_name, const counted_string& server,
                               const counted_string& user, const counted_string& password) {
  const counted_string from = prepared(format_id, old_name);
  const counted_string to = strip_format_extension(format_id, counted_string_trim(new_name));
  if (format_id == formatid::kNative || format_id == formatid::kNative6) {
    rename_native_database(from, user, password, to);
    return;
  }
  if (format_id == kGivewinFormatId) {
    givewin_rename_database(from, to);
    return;
  }
  if (format_id == kKvbbaseFormatId) {
    kvbbase_rename_bank(from, to, server, user, password);
    return;
  }
  if (format_id == kFameFormatId || format_id == kFameServerFormatId) {
    fame_client::renameDatabase(from, to, server);
    return;
  }
  dispatchDriverFormats(format_id, Verb::kRename);
  if (isExtension(format_id) && rename_extension_database(format_id, from, to, server, user, password))
    return;
  refuseKeptElsewhere(format_id, Verb::kRename);
  for (const counted_string& ext : extensionsOf(format_id))
    rename_file(withExtension(from, ext), withExtension(to, ext));
}

void copy_database_by_format(int32_t source_format, const counted_string& source_name,
                             const counted_string& source_server, const counted_string& source_user,
                             const counted_string& source_password, int32_t destination_format,
                             const counted_string& destination_name, const counted_string& destination_server,
                             const counted_string& destination_user,
                             const counted_string& destination_password, int32_t overwrite) {
  const counted_string from = prepared(source_format, source_name);
  const counted_string to = prepared(destination_format, destination_name);
  if (source_format == formatid::kFameServer) source_format = formatid::kFame;
  if (destination_format == formatid::kFameServer) destination_format = formatid::kFame;
  if (source_format == formatid::kNative && nativeVersion(from) <= 200) source_format = formatid::kNative6;

  if (source_format == destination_format) {
    if (source_format == formatid::kNative || source_format == formatid::kNative6) {
      copy_native_database(from, source_user, source_password, to, overwrite);
      return;
    }
    if (source_format == kGivewinFormatId) {
      givewin_copy_database(from, to, overwrite);
      return;
    }
    if (source_format == kKvbbaseFormatId) {
      (void)kvbbase_copy_bank(from, source_server, source_user, source_password, to, destination_server,
                              destination_user, destination_password, overwrite);
      return;
    }
    if (source_format == formatid::kFame) {
      (void)fame_client::copyDatabase(from, source_server, source_user, source_password, to, destination_server,
                                      destination_user, destination_password, overwrite);
      return;
    }
    dispatchDriverFormats(source_format, Verb::kCopy);
    if (isExtension(source_format) && copy_extension_database(source_format, from, to, source_server,
                                                              source_user, source_password, overwrite))
      return;
    refuseKeptElsewhere(source_format, Verb::kCopy);
    for (const counted_string& ext : extensionsOf(source_format)) {
      const counted_string file = withExtension(from, ext);
      const counted_string target = resolve_target_path(file, withExtension(to, ext));
      copy_file(file, target, overwrite != 0);
    }
    return;
  }

  // Between formats: object by object. Both servers go when this ends,
  // whichever way it ends; what was transferred stays.
  std::unique_ptr<ObjectServer> source = create_server(source_format, from, 0, 0, kNativeWaitMilliseconds,
                                                       source_server, source_user, source_password);
  std::unique_ptr<ObjectServer> destination =
      create_server(destination_format, to, overwrite != 0 ? 3 : 1, 1, kNativeWaitMilliseconds,
                    destination_server, destination_user, destination_password);
  (void)convert_database(*source, source_format, *destination, destination_format);
}

int32_t convert_database(ObjectServer& source, int32_t source_format, ObjectServer& destination,
                         int32_t destination_format) {
  announce_status("Building name list...");
  const counted_string tab("\t");
  const counted_string names =
      list_all_names(source, counted_string("name matches *"), counted_string(), tab);
  int32_t converted = 0;
  int32_t failures = 0;
  status_poll progress;
  const std::string_view all = names.view();
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = std::min(all.find('\t', start), all.size());
    const counted_string name(all.substr(start, end - start));
    start = end + 1;
    if (name.length() == 0) continue;
    const std::string_view v = name.view();
    counted_string target(v.substr(0, std::min(v.find('('), v.size())));
    try {
      source.transfer_record(name, destination, target, 0);
      ++converted;
    } catch (const db_exception& e) {
      // The user's stop is no failure of one object: it ends the copy.
      if (e.code == kErrorUserAbort) throw;
      counted_string repaired = target;
      if (e.code == kErrorIllegalObjectName &&
          convert_object_name(source_format, repaired, destination, destination_format) != 0 &&
          repaired.view() != target.view()) {
        source.transfer_record(name, destination, repaired, 0);
        ++converted;
        warn(quoted(target) + " renamed to " + quoted(repaired));
      } else {
        ++failures;
        warn(quoted(name) + " could not be copied (" + std::string(db_exception_message(e).view()) + ")");
      }
    }
    progress.poll_with([&] { return std::to_string(converted) + " objects converted..."; });
  }
  announce_status("Conversion complete");
  if (failures > 0) announce_status((std::to_string(failures) + " objects could not be copied").c_str());
  return failures;
}

int32_t convert_object_name(int32_t source_format, counted_string& name, ObjectServer& destination,
                            int32_t destination_format) {
  const int32_t changed = sourceNameStep(source_format, name, destination_format, nullptr);
  if (isExtension(destination_format) || destination_format == formatid::kWorkfile) {
    return destinationNameStep(name, destination_format, nullptr) != 0 ? 1 : changed;
  }
  return destination.make_legal_name(name) != 0 ? 1 : changed;
}

int32_t propose_object_name(int32_t source_format, counted_string& name, int32_t destination_format,
                            const counted_string* option) {
  const int32_t changed = sourceNameStep(source_format, name, destination_format, option);
  return destinationNameStep(name, destination_format, option) != 0 ? 1 : changed;
}

bool match_dormant_server(ObjectServer& dormant, int32_t format_id, const counted_string& name, int32_t write,
                          const counted_string& server, const counted_string& user,
                          const counted_string& password) {
  const counted_string wanted = prepared(format_id, name);
  const auto same = [](int32_t id) {
    return id == formatid::kLink || id == formatid::kNative6 ? formatid::kNative : id;
  };
  if (same(dormant.get_format_id()) != same(format_id)) return false;
  if (!counted_string_equals_nocase(dormant.database_name, wanted)) return false;
  if (!counted_string_equals_nocase(dormant.server, server)) return false;
  if (!counted_string_equals_nocase(dormant.user, user)) return false;
  // A password is a secret: another spelling is another password.
  if (dormant.password.view() != password.view()) return false;
  return write == 0 || write == dormant.write_access;
}

counted_string list_all_names(ObjectServer& server, const counted_string& query,
                              const counted_string& order_by, const counted_string& separator) {
  server.select_records_by_query(counted_string("name"), query, order_by);
  std::string result;
  result.reserve(1000);
  int32_t count = 0;
  status_poll progress;
  forEachSelectedName(server, 256, counted_string("\t"), [&](const counted_string& name) {
    if (count > 0) result += separator.view();
    result += name.view();
    ++count;
    progress.poll_with([&] { return std::to_string(count) + " names in list..."; });
  });
  return counted_string(std::string_view(result));
}

void start_match(ObjectServer& source, ObjectServer& destination, const counted_string& source_pattern,
                 const counted_string& destination_pattern, const counted_string& source_query,
                 const counted_string& destination_query) {
  if (source_pattern.length() > 0 &&
      !wildcard_patterns_compatible(source_pattern.text(), source_pattern.length(),
                                    destination_pattern.text(), destination_pattern.length())) {
    throw db_exception::with_whole_texts(kErrorPatternsIncompatible,
                                         {source_pattern.view(), destination_pattern.view()});
  }
  MatchState& state = matchState();
  state.source.clear();
  state.destination.clear();
  const int32_t sourceFormat = source.get_format_id();
  const int32_t destinationFormat = destination.get_format_id();
  const counted_string comma(",");

  announce_status("Searching source...");
  source.select_records_by_query(counted_string("name"), source_query, counted_string());
  status_poll progress;
  forEachSelectedName(source, 100, comma, [&](const counted_string& name) {
    counted_string key = counted_string_to_upper(name);
    if (source_pattern.length() > 0 && counted_string_matches_pattern(key, source_pattern, true))
      key = wildcard_rename(key, source_pattern, destination_pattern, true);
    (void)convert_object_name(sourceFormat, key, destination, destinationFormat);
    state.source.entries.emplace_back(key, name);
    progress.poll_with([&] { return std::to_string(state.source.entries.size()) + " objects found..."; });
  });
  state.source.sort();

  announce_status("Searching destination...");
  destination.select_records_by_query(counted_string("name"), destination_query, counted_string("name"));
  forEachSelectedName(destination, 100, comma, [&](const counted_string& name) {
    state.destination.entries.emplace_back(counted_string_to_upper(name), name);
    progress.poll_with(
        [&] { return std::to_string(state.destination.entries.size()) + " objects found..."; });
  });
  state.destination.sort();
  announce_status("");
}

bool next_matched_pair(counted_string& source_name, counted_string& destination_name) {
  MatchState& state = matchState();
  MatchSide& s = state.source;
  MatchSide& d = state.destination;
  if (s.atEnd() && d.atEnd()) {
    s.clear();
    d.clear();
    return false;
  }
  if (s.atEnd()) {
    source_name = counted_string();
    destination_name = d.entries[d.cursor++].second;
  } else if (d.atEnd() || s.entries[s.cursor].first.view() < d.entries[d.cursor].first.view()) {
    source_name = s.entries[s.cursor++].second;
    destination_name = counted_string();
  } else if (s.entries[s.cursor].first.view() == d.entries[d.cursor].first.view()) {
    source_name = s.entries[s.cursor++].second;
    destination_name = d.entries[d.cursor++].second;
  } else {
    source_name = counted_string();
    destination_name = d.entries[d.cursor++].second;
  }
  return true;
}

int32_t compare_database_objects(ObjectServer& left, const counted_string& left_name, ObjectServer& right,
                                 const counted_string& right_name, double tolerance,
                                 const counted_string& attributes, data_record_comparison& comparison) {
  const auto fetch = [](ObjectServer& server, const counted_string& name, data_record& record) {
    try {
      server.fetch_data_object(name, record, nullptr);
      return true;
    } catch (const db_exception& e) {
      if (e.code == kErrorObjectMissing) return false;
      throw;
    }
  };
  data_record a;
  data_record b;
  const bool hasLeft = fetch(left, left_name, a);
  const bool hasRight = fetch(right, right_name, b);
  if (hasLeft && hasRight) return data_record_compare(a, b, tolerance, attributes, 1e-37, comparison);
  if (hasLeft) return objectpresence::kOnlyLeft;
  if (hasRight) return objectpresence::kOnlyRight;
  return objectpresence::kNeither;
}

void read_object_as_variants(ObjectServer& server, const counted_string& name, const counted_string* options,
                             uint16_t form, platform::Variant& attr, platform::Variant& vals,
                             platform::Variant& ids) {
  data_record record;
  server.fetch_data_object(name, record, options);
  record_header_parse_attribute_text(record);
  platform::Bstr objectName = nullptr;
  object_to_variants(record, form, objectName, attr, vals, ids);
  platform::bstrFree(objectName);
}

void write_object_from_variants(ObjectServer& server, const counted_string& name,
                                const platform::Variant& attr, platform::Variant& vals,
                                platform::Variant& ids, int32_t overwrite) {
  data_record record;
  variants_to_object(record, name, attr, vals, ids);
  server.store_data_object(name, record, overwrite);
}

counted_string list_extension_databases(int32_t format_id, const counted_string& server,
                                        const counted_string& user, const counted_string& password) {
  if (!isExtension(format_id)) return counted_string();
  return extension_database_list(format_id, server, user, password);
}

counted_string configure_format_preferences(int32_t format_id, const counted_string& server,
                                            const counted_string& user, const counted_string& password) {
  if (isExtension(format_id)) return configure_extension_preferences(format_id, server, user, password);
  throw db_exception::with_whole_texts(
      kErrorNoPreferences, {"there are no preferences to configure", format_display_name(format_id).view()});
}

void set_format_preferences(int32_t format_id, const counted_string& preferences) {
  if (isExtension(format_id)) set_extension_preferences(format_id, preferences);
}

}  // namespace tamrix
