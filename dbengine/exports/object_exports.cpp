// The exports that move objects in and out of an open database: the record
// of an object as a byte stream (blobs), series by header texts and caller
// arrays, whole objects as three variants, and the pages of a database.
#include <string_view>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/core/keyword_tables.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/exports/error_channel.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/model/data_record.h"
#include "dbengine/model/header_text.h"
#include "dbengine/server/object_server.h"
#include "platform/com/variant.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/host_channel.h"

static_assert(sizeof(tx_variant) == sizeof(tamrix::platform::Variant), "tx_variant is the library's variant");

namespace {

using tamrix::counted_string;
using tamrix::kErrorCountMismatch;

using tamrix::data_record;

counted_string textOf(const char* text) {
  return text == nullptr ? counted_string() : counted_string(std::string_view(text));
}

tamrix::platform::Variant* variantOf(tx_variant* v) {
  return reinterpret_cast<tamrix::platform::Variant*>(v);
}

tamrix::seekable_stream& blobOf(int handle) { return tamrix::checked_server(handle).get_record_handle(); }

// The outputs every series reader fills: the header's texts by the
// caller-buffer convention and the last-update stamp.
struct SeriesHeaderOut {
  int* last_update;
  char* attributes;
  int attributes_capacity;
  int* attributes_length;
  char* description;
  int description_capacity;
  int* description_length;
};

void fetchSeries(int handle, const char* name, data_record& record) {
  tamrix::ObjectServer& server = tamrix::checked_server(handle);
  server.fetch_data_object(textOf(name), record, nullptr);
}

void copyHeader(const data_record& record, const SeriesHeaderOut& out) {
  if (out.last_update != nullptr) *out.last_update = record.last_update;
  const counted_string description = tamrix::record_header_freqex_start_end(record);
  tamrix::copy_to_caller_buffer(description.view(), out.description, out.description_capacity,
                                out.description_length);
  const counted_string& attributes = record.attribute_text.text;
  tamrix::copy_to_caller_buffer(attributes.view(), out.attributes, out.attributes_capacity,
                                out.attributes_length);
}

// Texts count by the element width, numbers by the values held.
int32_t seriesCount(const data_record& record) {
  return tamrix::data_record_value_representation(record) == 2 ? tamrix::data_record_text_count(record)
                                                               : tamrix::data_record_value_count(record);
}

void storeDimensions(const data_record& record, int* rows, int* columns) {
  if (rows != nullptr) *rows = record.rows;
  if (columns != nullptr) *columns = record.columns;
}

void storeSeriesInfo(const data_record& record, int* count, int* representation, int* width) {
  if (count != nullptr) *count = seriesCount(record);
  if (representation != nullptr) *representation = tamrix::data_record_value_representation(record);
  if (width != nullptr) {
    *width = record.value_kind == tamrix::valuekind::kTexts && record.element_width >= 1
                 ? record.element_width
                 : -1;
  }
}

void readNumbers(int handle, const char* name, const SeriesHeaderOut& out, double* values, int length,
                 int* count, int* rows, int* columns) {
  data_record record;
  fetchSeries(handle, name, record);
  copyHeader(record, out);
  if (values != nullptr && length > 0) tamrix::data_record_get_values(record, values, length);
  if (count != nullptr) *count = seriesCount(record);
  storeDimensions(record, rows, columns);
}

}  // namespace

extern "C" {

int open_blob_by_name(int handle, const char* name, int mode, int write, int* size) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    const counted_string options = tamrix::host_page_frequency();
    int32_t bytes = size != nullptr ? *size : 0;
    server.open_record(textOf(name), mode, write, bytes, &options);
    if (size != nullptr) *size = bytes;
  });
}

int close_blob(int handle) {
  return tamrix::run_export([handle] { tamrix::checked_server(handle).close_record(); });
}

int seek_blob(int handle, int offset, int origin) {
  return tamrix::run_export([=] { blobOf(handle).seek_from(offset, origin); });
}

int tell_blob(int handle, int* position) {
  return tamrix::run_export([=] {
    const int64_t at = blobOf(handle).tell();
    // The low 32 bits, as the caller's int holds them.
    if (position != nullptr) *position = static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(at)));
  });
}

int read_blob(int handle, void* buffer, int count) {
  return tamrix::run_export([=] { blobOf(handle).read_block(buffer, count); });
}

int write_blob(int handle, const void* buffer, int count) {
  return tamrix::run_export([=] { blobOf(handle).write(buffer, count); });
}

int get_series_info_by_name_ex(int handle, const char* name, int* last_update, char* attributes,
                               int attributes_capacity, int* attributes_length, char* description,
                               int description_capacity, int* description_length, int* count,
                               int* representation, int* text_width, int* rows, int* columns) {
  return tamrix::run_export([&] {
    data_record record;
    fetchSeries(handle, name, record);
    copyHeader(record, {last_update, attributes, attributes_capacity, attributes_length, description,
                        description_capacity, description_length});
    storeSeriesInfo(record, count, representation, text_width);
    storeDimensions(record, rows, columns);
  });
}

int get_series_info_by_name(int handle, const char* name, int* last_update, char* attributes,
                            int attributes_capacity, int* attributes_length, char* description,
                            int description_capacity, int* description_length, int* count,
                            int* representation, int* text_width) {
  return get_series_info_by_name_ex(handle, name, last_update, attributes, attributes_capacity,
                                    attributes_length, description, description_capacity, description_length,
                                    count, representation, text_width, nullptr, nullptr);
}

int read_series_by_name_ex(int handle, const char* name, int* last_update, char* attributes,
                           int attributes_capacity, int* attributes_length, char* description,
                           int description_capacity, int* description_length, double* values, int length,
                           int* count, int* rows, int* columns) {
  return tamrix::run_export([&] {
    readNumbers(handle, name,
                {last_update, attributes, attributes_capacity, attributes_length, description,
                 description_capacity, description_length},
                values, length, count, rows, columns);
  });
}

int read_series_by_name(int handle, const char* name, int* last_update, char* attributes,
                        int attributes_capacity, int* attributes_length, char* description,
                        int description_capacity, int* description_length, double* values, int length,
                        int* count) {
  return read_series_by_name_ex(handle, name, last_update, attributes, attributes_capacity, attributes_length,
                                description, description_capacity, description_length, values, length, count,
                                nullptr, nullptr);
}

int read_alpha_series_by_name(int handle, const char* name, int* last_update, char* attributes,
                              int attributes_capacity, int* attributes_length, char* description,
                              int description_capacity, int* description_length, char** texts, int length,
                              int* count) {
  return tamrix::run_export([&] {
    data_record record;
    fetchSeries(handle, name, record);
    copyHeader(record, {last_update, attributes, attributes_capacity, attributes_length, description,
                        description_capacity, description_length});
    if (texts != nullptr && length > 0) tamrix::data_record_get_texts(record, texts, length);
    if (count != nullptr) *count = seriesCount(record);
  });
}

int write_series_by_name(int handle, const char* name, int last_update, const char* attributes,
                         const char* description, const double* values, int count, int value_kind,
                         int overwrite) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    if (count < 0 || (count > 0 && values == nullptr)) throw tamrix::db_exception(kErrorCountMismatch);
    const tamrix::shared_buffer numbers = tamrix::shared_buffer_create_from(8, count, values);
    data_record record;
    tamrix::data_record_from_description(record, tamrix::dbtype::kSeries, last_update, textOf(attributes),
                                         textOf(description), value_kind, numbers);
    server.store_data_object(textOf(name), record, overwrite);
  });
}

int read_data_object(int handle, const char* name, const char* options, tx_variant* attr, tx_variant* vals,
                     tx_variant* ids, int form) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    const counted_string readOptions = textOf(options);
    tamrix::platform::Variant attrOut;
    tamrix::platform::Variant valsOut;
    tamrix::platform::Variant idsOut;
    try {
      tamrix::read_object_as_variants(server, textOf(name), &readOptions, static_cast<uint16_t>(form),
                                      attrOut, valsOut, idsOut);
    } catch (...) {
      tamrix::platform::variantClear(attrOut);
      tamrix::platform::variantClear(valsOut);
      tamrix::platform::variantClear(idsOut);
      throw;
    }
    // The caller's old contents are released; the caller owns the results.
    tamrix::platform::Variant* targets[] = {variantOf(attr), variantOf(vals), variantOf(ids)};
    tamrix::platform::Variant* results[] = {&attrOut, &valsOut, &idsOut};
    for (int i = 0; i < 3; ++i) {
      if (targets[i] == nullptr) {
        tamrix::platform::variantClear(*results[i]);
        continue;
      }
      tamrix::platform::variantClear(*targets[i]);
      *targets[i] = *results[i];
    }
  });
}

int write_data_object(int handle, const char* name, tx_variant* attr, tx_variant* vals, tx_variant* ids,
                      int overwrite) {
  return tamrix::run_export([&] {
    tamrix::ObjectServer& server = tamrix::checked_server(handle);
    // From here on the variants are the library's: the caller's are left
    // empty whatever the store does.
    tamrix::platform::Variant taken[3];
    tx_variant* given[] = {attr, vals, ids};
    for (int i = 0; i < 3; ++i) {
      if (given[i] == nullptr) continue;
      taken[i] = *variantOf(given[i]);
      *variantOf(given[i]) = tamrix::platform::Variant{};
    }
    try {
      tamrix::write_object_from_variants(server, textOf(name), taken[0], taken[1], taken[2], overwrite);
    } catch (...) {
      for (tamrix::platform::Variant& v : taken) tamrix::platform::variantClear(v);
      throw;
    }
    for (tamrix::platform::Variant& v : taken) tamrix::platform::variantClear(v);
  });
}

int get_page_count(int handle, int* count) {
  return tamrix::run_export([=] {
    const int32_t pages = tamrix::checked_server(handle).get_page_count();
    if (count != nullptr) *count = pages;
  });
}

int get_page_list(int handle, char* buffer, int capacity, int* length, int* active) {
  return tamrix::run_export([=] {
    counted_string list;
    tamrix::checked_server(handle).get_page_list(list, counted_string(","), active);
    tamrix::copy_to_caller_buffer(list.view(), buffer, capacity, length);
  });
}

int set_active_page(int handle, const char* page) {
  return tamrix::run_export([=] { tamrix::checked_server(handle).set_active_page(textOf(page)); });
}

int get_id_series(int handle, char* buffer, int capacity, int* length, int* date_position) {
  return tamrix::run_export([=] {
    counted_string list;
    tamrix::checked_server(handle).get_id_series(list, counted_string(","), date_position);
    tamrix::copy_to_caller_buffer(list.view(), buffer, capacity, length);
  });
}

}  // extern "C"
