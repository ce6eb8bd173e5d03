/*
 * Drives a database through the COM interfaces of a registered extension, converting between
 * records and variants. The constructor finds the extension by format id and opens database_, on
 * which the later calls depend. Writing methods first check readWrite_ and then open a batch,
 * which stays open over several writes until on_idle or the destructor ends it. Failed calls go
 * through translate_extension_error with the codes the caller handles itself, and some unsupported
 * operations are replaced by simpler ones. Caching and flushing work in blocks when the extension
 * registers a block size above 1, and otherwise fall back to the base class.
 */
#include "dbengine/server/com_client.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/core/hash_table.h"
#include "dbengine/server/extension_registry.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/txwf_client.h"
#include "dbengine/server/variant_objects.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

namespace {

using platform::Bstr;
using platform::comFailed;
using platform::ComResult;
using platform::Variant;

constexpr int32_t kErrorTruncatedSearch = 1523;
constexpr int32_t kErrorSearchUnsupported = 1524;
constexpr int32_t kErrorInvalidSearch = 1527;

// A string owned for the length of a call.
struct Text {
  explicit Text(std::string_view text) : b(platform::bstrFromText(text)) {}
  ~Text() { platform::bstrFree(b); }
  // Not copyable, since two owners would free the same string.
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  Bstr b;
};

// A string the callee fills.
struct OutText {
  ~OutText() { platform::bstrFree(b); }
  // Returns a converted copy, so the result may outlive this object.
  [[nodiscard]] counted_string text() const { return counted_string(platform::bstrToText(b)); }
  // Starts as null so that the callee gets a defined pointer. For parameters that go both ways the
  // caller puts a string here first.
  Bstr b = nullptr;
};

struct Var {
  // Initialised before use, so the destructor has a valid variant to clear even when the call that
  // should fill it fails or is not reached.
  Var() { platform::variantInit(v); }
  ~Var() { (void)platform::variantClear(v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  Variant v;
};

[[noreturn]] void raise(int32_t code) { throw db_exception::init_code_only(code); }
[[noreturn]] void raise(int32_t code, const counted_string& argument) {
  throw db_exception::with_text(code, argument);
}

// Reports a variant that arrived but could not be converted; the text tells which part and the
// name tells of which object.
[[noreturn]] void unreadable(const char* what, const counted_string& name) {
  throw db_exception(kErrorUnsupportedValues, text_concat_counted_string(what, name));
}

// Drops the error information a failed call left, for failures that are
// not reported.
void dropFailure() { (void)platform::comTakeErrorInfo(); }

// True for patterns that restrict nothing, such as *, *|* and the empty pattern. One other
// character makes it false.
bool onlyEverything(std::string_view expression) {
  for (const char c : expression)
    if (c != '|' && c != '*') return false;
  return true;
}

bool isDecimal(std::string_view text) {
  // Without this test an empty text would pass the loop and count as a number.
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A one-dimensional array of variants of n elements, or null.
platform::SafeArray* variantList(const Variant& v, uint64_t n) {
  // The type must match exactly. A non-null result is the caller's licence to index elements()
  // from 0 to n - 1; the array still belongs to the variant.
  if (v.type != (platform::kVtArray | platform::kVtVariant) || v.array == nullptr) return nullptr;
  if (platform::safeArrayDimensions(v.array) != 1 || platform::safeArrayElementCount(v.array) != n)
    return nullptr;
  return v.array;
}

// The returned variant owns the array and its strings, so callers put it into a Var, which clears
// it.
Variant bstrList(const std::vector<std::string>& texts) {
  Variant v;
  platform::variantInit(v);
  platform::SafeArray* array =
      platform::safeArrayCreate(platform::kVtBstr, {{static_cast<uint32_t>(texts.size()), 0}});
  // The number passed with the error is the count of elements, not of bytes.
  if (array == nullptr)
    throw db_exception::with_number(kErrorOutOfMemory, static_cast<int64_t>(texts.size()));
  auto* items = static_cast<Bstr*>(array->data);
  for (size_t i = 0; i < texts.size(); ++i) items[i] = platform::bstrFromText(texts[i]);
  v.type = platform::kVtArray | platform::kVtBstr;
  v.array = array;
  return v;
}

// Like bstrList, the result must go into a Var. Its elements are filled in place afterwards.
Variant variantArray(size_t n) {
  Variant v;
  platform::variantInit(v);
  platform::SafeArray* array =
      platform::safeArrayCreate(platform::kVtVariant, {{static_cast<uint32_t>(n), 0}});
  if (array == nullptr) throw db_exception::with_number(kErrorOutOfMemory, static_cast<int64_t>(n));
  v.type = platform::kVtArray | platform::kVtVariant;
  v.array = array;
  return v;
}

// Checks nothing, so use it only on arrays made by variantArray or accepted by variantList.
Variant* elements(const Variant& v) { return static_cast<Variant*>(v.array->data); }

void statusOrAbort(const std::string& text) {
  // A nonzero answer to a status text means that the user wants to stop, and it becomes an
  // exception.
  if (report_status_text(text.c_str()) != 0) raise_user_abort();
}

// The opening text of a block loop; the progress count becomes 0.
void openingStatus(const char* word, int32_t n, int32_t& offset) {
  // An offset of 1 or more continues an earlier run, so no opening text appears. With 40 objects,
  // -1 shows the count, as in "Caching 40 objects...", and 0 shows "Caching objects...".
  if (offset >= 1) return;
  std::string text = word;
  if (offset < 0) text += " " + std::to_string(n);
  text += " objects...";
  statusOrAbort(text);
  // Needed after a negative offset, since the progress texts add the offset to the number done.
  offset = 0;
}

// Makes an exception from an error element of a result array without throwing it, so that it can
// be stored in the cache for one object.
db_exception engineErrorOf(const Variant& v, const counted_string& name) {
  const int32_t code = engine_code_of_result(v.error);
  return db_exception::with_text(code, name);
}

}  // namespace

com_client::com_client(int32_t format_id, const counted_string& path, int32_t mode, int32_t write,
                       const counted_string& server, const counted_string& user,
                       const counted_string& password)
    : formatId_(format_id), path_(path), password_(password), readWrite_(write != 0 ? 1 : 0) {
  // The registry index is set first because flags(), the block sizes and the attribute form are
  // looked up through it.
  registryIndex_ = find_extension_by_format(format_id);
  IDatabaseManager* manager = extension_manager(registryIndex_, true);
  // The format's flags are tested before the extension is asked, so creating or writing where the
  // format forbids it is refused without an open call.
  const int32_t rowFlags = flags();
  if (mode != static_cast<int32_t>(OpenCreateMode::FileOpen) && (rowFlags & TX_FORMAT_CREATABLE) == 0)
    raise(kErrorCannotCreate, prefix());
  if (readWrite_ == 1 && (rowFlags & TX_FORMAT_READ_ONLY) != 0) raise(kErrorCannotWrite, prefix());

  const counted_string id = add_format_extension(format_id, path);
  // These strings live until the constructor ends, so both open attempts can use them.
  const Text idText(id.view()), serverText(server.view()), userText(user.view()),
      passwordText(password.view());
  // Reads readWrite_ when called, so the second attempt asks for read access after the member has
  // been changed.
  auto open = [&]() {
    return manager->OpenDb(idText.b, static_cast<OpenCreateMode>(mode),
                           static_cast<ReadWriteMode>(readWrite_), serverText.b, userText.b, passwordText.b,
                           &database_);
  };
  const std::initializer_list<int32_t> accepted = {100,  101,  102,  104,  105,  106,  304,  1500,
                                                   1501, 1502, 1503, 1504, 1505, 1606, 1607, 1612};
  ComResult result = open();
  if (!comFailed(result)) return;
  // Whatever a failed open left in the pointer is dropped, so that a retry starts from null.
  database_ = nullptr;
  int32_t code = translate_extension_error(prefix(), result, accepted, nullptr);
  // Only a plain open for writing is retried, and not for formats with the short locking flag. A
  // successful retry leaves readWrite_ at 0, so later writes are refused by requireWritable.
  if ((code == 101 || code == kErrorCannotWrite) &&
      mode == static_cast<int32_t>(OpenCreateMode::FileOpen) && readWrite_ == 1 &&
      (rowFlags & TX_FORMAT_SHORT_LOCKING) == 0) {
    // Refused for writing: the database opens for reading only.
    readWrite_ = 0;
    result = open();
    if (!comFailed(result)) return;
    database_ = nullptr;
    // When the retry fails as well, its error is the one reported, not that of the first attempt.
    code = translate_extension_error(prefix(), result, accepted, nullptr);
  }
  // Selects what the message names: the format, nothing, the server or the path. raise does not
  // return, so the cases cannot run into each other.
  switch (code) {
    case kErrorCannotCreate:
    case kErrorCannotWrite: raise(code, prefix());
    case 100:
    case kErrorLoginInvalid:
    case 1612: raise(code);
    case 1606: raise(code, server);
    case 1607: raise(code, text_concat_counted_string("unable to access ", path));
    default: raise(code, path);
  }
}

com_client::~com_client() {
  if (database_ == nullptr) return;
  try {
    // An open batch must end before the database is closed. Its errors are swallowed because an
    // exception must not leave a destructor.
    endBatch();
  } catch (const db_exception&) {
  }
  // Close comes before release, as the interface may not be used once its reference is given up.
  if (comFailed(database_->Close())) dropFailure();
  database_->release();
}

counted_string com_client::prefix() const { return format_display_name(formatId_); }

int32_t com_client::flags() const {
  const extension_registration& entry = registered_extension(registryIndex_);
  // Without a row the flags are 0: the format then counts as not creatable, but also as not
  // read-only.
  return entry.row != nullptr ? entry.row->row.flags : 0;
}

int32_t com_client::readBlockSize() const {
  // At least 1, so a registered size of 0 or less means one object at a time.
  return std::max(registered_extension(registryIndex_).read_block_size, 1);
}
int32_t com_client::writeBlockSize() const {
  return std::max(registered_extension(registryIndex_).write_block_size, 1);
}
uint16_t com_client::attributeForm() const { return registered_extension(registryIndex_).attribute_form; }

void com_client::openBatch() {
  // Later writes join the open batch, so a run of writes makes one BeginWrite call.
  if (batchOpen_) return;
  const Text label("");
  const ComResult result = database_->BeginWrite(label.b);
  if (comFailed(result)) (void)translate_extension_error(prefix(), result, {kErrorNotImplemented}, nullptr);
  // Also set when a failure was accepted, as for an extension without batches, so BeginWrite is
  // not tried again before each write.
  batchOpen_ = true;
}

void com_client::endBatch() {
  if (!batchOpen_) return;
  // Cleared before the call, so an EndWrite that fails is not repeated by the destructor.
  batchOpen_ = false;
  const ComResult result = database_->EndWrite(0);
  if (comFailed(result)) (void)translate_extension_error(prefix(), result, {kErrorNotImplemented}, nullptr);
}

void com_client::requireWritable() const {
  if (readWrite_ == 0) raise(kErrorCannotWrite, prefix());
}

bool com_client::on_idle() {
  // Ends the batch during a pause, so writes made since the last idle call are finished together.
  endBatch();
  return false;
}

counted_string com_client::key_fields() {
  // An extension may register its own attribute for object names; without one the field is called
  // name.
  const counted_string& attribute = registered_extension(registryIndex_).name_attribute;
  return attribute.length() > 0 ? attribute : counted_string("name");
}

counted_string com_client::info_text() {
  Var attr;
  const ComResult result = database_->GetAttributes(&attr.v);
  if (comFailed(result)) (void)translate_extension_error(prefix(), result, {}, nullptr);
  text_hash_table table;
  // A database without a DESCRIPTION attribute gives an empty text, while attributes that cannot
  // be converted raise an error.
  if (!variant_to_attribute_table(table, attr.v, true)) unreadable("database attributes;", path_);
  const counted_string* description = text_hash_table_value_slot(table, counted_string("DESCRIPTION"));
  return description != nullptr ? *description : counted_string();
}

void com_client::wants_custom_attributes(bool& wanted) {
  OutText list;
  // The list is passed both ways, so it starts as an empty string. Just the scan flag is used
  // afterwards.
  list.b = platform::bstrFromText("");
  const Text delimiter(",");
  VariantBool scan = platform::kVariantFalse;
  const ComResult result = database_->ListObjectAttributes(&list.b, delimiter.b, &scan);
  if (comFailed(result)) {
    (void)translate_extension_error(prefix(), result, {kErrorNotImplemented}, nullptr);
    // An accepted failure leaves wanted as the caller set it.
    return;
  }
  wanted = scan != 0;
}

int32_t com_client::adjust_search_pattern(const counted_string& field, int32_t op, counted_string& pattern) {
  // Patterns for other fields or operators are not offered to the extension and count as
  // unchanged.
  if (!counted_string_equals_text_nocase(field, "NAME") || op != 6) return 0;
  IDatabaseManager* manager = extension_manager(registryIndex_, true);
  OutText adjusted;
  adjusted.b = platform::bstrFromText(pattern.view());
  const ComResult result = manager->AdjustSearchNamePattern(&adjusted.b);
  if (comFailed(result)) {
    (void)translate_extension_error(prefix(), result, {kErrorNotImplemented}, nullptr);
    return 0;
  }
  const counted_string text = adjusted.text();
  // Returns 1 only if the text really differs, so the caller can tell whether its pattern was
  // replaced.
  if (text.view() == pattern.view()) return 0;
  pattern = text;
  return 1;
}

int32_t com_client::run_custom_gui(const counted_string& input, counted_string& field_list, void** browser) {
  // Set to null at once, so the caller never finds an old pointer on the paths that return no
  // browser.
  if (browser != nullptr) *browser = nullptr;
  Var argument, found;
  argument.v = platform::variantOfText(input.view());
  OutText names;
  const ComResult result = database_->SearchByBrowser(argument.v, &names.b, &found.v);
  // An accepted failure, such as the user closing the browser, returns 0 and leaves field_list
  // untouched.
  if (comFailed(result)) {
    (void)translate_extension_error(prefix(), result, {kErrorUserAbort}, nullptr);
    return 0;
  }
  if ((found.v.type == platform::kVtUnknown || found.v.type == platform::kVtDispatch) &&
      found.v.object != nullptr && browser != nullptr) {
    void* unknown = nullptr;
    // queryInterface adds a reference for the caller, who must release it. The reference held by
    // found goes away when this method ends.
    if (!comFailed(found.v.object->queryInterface(platform::kIidUnknown, &unknown))) *browser = unknown;
  }
  // These two names always lead the list, so they are skipped when the extension names them too.
  // "Units, Name" gives name,type,units.
  std::string list = "name,type";
  const std::string all = std::string(names.text().view());
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    // The last name has no comma after it, so the end of the text closes it; start then passes the
    // size and the loop stops.
    if (comma == std::string::npos) comma = all.size();
    std::string name = all.substr(start, comma - start);
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!name.empty() && name != "name" && name != "type") list += "," + name;
    start = comma + 1;
  }
  field_list = counted_string(list);
  return 1;
}

namespace {

[[noreturn]] void raiseSearchError(int32_t code, const counted_string& description) {
  switch (code) {
    case kErrorTruncatedSearch:
      // The description serves as the number of hits when it consists of digits. Any other text,
      // or none, becomes "too many".
      raise(code, isDecimal(description.view()) ? description : counted_string("too many"));
    case kErrorInvalidSearch: raise(code, description);
    default: raise(code);
  }
}

}  // namespace

// Starts the search in the extension; the hits are fetched one at a time by next_record.
void com_client::begin_scan(const counted_string& pattern, const counted_string& field_list) {
  if (onlyEverything(pattern.view()) && (flags() & TX_FORMAT_NO_SEARCH_ALL) != 0)
    raise(kErrorSearchUnsupported);
  // The requested attribute names, each once in first-seen order.
  std::vector<std::string> names;
  std::string current;
  // Ends the name collected so far. An empty one is ignored, so several delimiters in a row do no
  // harm.
  auto take = [&]() {
    if (current.empty()) return;
    bool seen = false;
    for (const std::string& n : names)
      seen = seen || counted_string_equals_text_nocase(counted_string(n), current.c_str());
    if (!seen) names.push_back(current);
    current.clear();
  };
  for (const char c : field_list.view()) {
    if (c == ',' || c == ' ' || c == '\t' || c == ';') {
      take();
    } else {
      current += c;
    }
  }
  // The last name has no delimiter after it and would be lost without this call.
  take();
  std::string joined;
  // "name,NAME;units" arrives at the extension as "name, units".
  for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;

  const Text expression(pattern.view()), attributes(joined);
  const ComResult result = database_->SearchByAttributes(expression.b, attributes.b);
  if (comFailed(result)) {
    counted_string description;
    const int32_t code = translate_extension_error(
        prefix(), result,
        {kErrorLoginInvalid, kErrorSearchUnsupported, kErrorTruncatedSearch, kErrorInvalidSearch},
        &description);
    raiseSearchError(code, description);
  }
}

bool com_client::next_record(record_header& record) {
  // Repeats while the extension reports a stalled search. The wrappers are declared inside the
  // loop, so each attempt begins with empty ones and the old contents are freed.
  for (;;) {
    OutText id;
    Var attr;
    VariantBool found = platform::kVariantFalse;
    const ComResult result = database_->SearchNext(&id.b, &attr.v, &found);
    if (comFailed(result)) {
      counted_string description;
      const int32_t code =
          translate_extension_error(prefix(), result,
                                    {kErrorLoginInvalid, kErrorSearchUnsupported, kErrorTruncatedSearch,
                                     kErrorStalledSearch, kErrorInvalidSearch},
                                    &description);
      // A stall means that results are still coming; other codes end the scan with an error.
      if (code != kErrorStalledSearch) raiseSearchError(code, description);
      if (report_status_text("Waiting for search results...") != 0) {
        // The search is stopped in the extension before the exception leaves, and a failure to
        // stop it must not hide the user's abort.
        if (comFailed(database_->SearchAbort())) dropFailure();
        raise_user_abort();
      }
      // The pause limits polling to about five attempts a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      continue;
    }
    // The record is cleared only after a hit, so at the end of the scan it keeps its former
    // contents.
    if (found == 0) return false;
    record_header_clear(record);
    if (!variant_to_header(record, attr.v, -1)) unreadable("object attributes;", id.text());
    // The identifier from the search replaces any name set from the attributes, as it is the key
    // for reading the object.
    record.name = id.text();
    return true;
  }
}

void com_client::end_scan() {
  // Also called after a scan that ran to its end, so a refusal to abort is not reported.
  if (comFailed(database_->SearchAbort())) dropFailure();
}

void com_client::read_object(const counted_string& name, data_record& record, const counted_string* options) {
  // The caller's options are passed as the frequency, and no options become an empty text.
  const Text id(name.view()), frequency(options != nullptr ? options->view() : std::string_view());
  Var attr, vals, ids;
  const ComResult result = database_->ReadObject(id.b, frequency.b, &attr.v, &vals.v, &ids.v);
  if (comFailed(result)) {
    counted_string description;
    const int32_t code = translate_extension_error(prefix(), result,
                                                   {304, 500, 501, 511, 512, 1507, 1509, 1525}, &description);
    if (code == kErrorLoginInvalid) raise(code);
    // The extension's own description is preferred in the message; the object name stands in when
    // there is none.
    raise(code, description.length() > 0 ? description : name);
  }
  variants_to_object(record, name, attr.v, vals.v, ids.v);
}

void com_client::read_header(const counted_string& name, record_header& record,
                             const counted_string* options) {
  const Text id(name.view()), frequency(options != nullptr ? options->view() : std::string_view());
  Var attr;
  const ComResult result = database_->ReadObjectAttributes(id.b, frequency.b, &attr.v);
  if (comFailed(result)) {
    const int32_t code = translate_extension_error(
        prefix(), result, {304, 500, 501, 511, 512, 1525, kErrorNotImplemented}, nullptr);
    if (code == kErrorNotImplemented) {
      // No header read of its own: the whole object gives it.
      data_record whole;
      read_object(name, whole, options);
      // Copies just the header part; the values read along with it are discarded when whole goes
      // out of scope.
      record = static_cast<const record_header&>(whole);
      return;
    }
    if (code == kErrorLoginInvalid) raise(code);
    raise(code, name);
  }
  record_header_clear(record);
  if (!variant_to_header(record, attr.v, -1)) unreadable("object attributes;", name);
  // The attributes need not contain a name, so the requested one fills the gap.
  if (record.name.length() == 0) record.name = name;
}

void com_client::write_object(data_record& record, int32_t write_mode) {
  // Checked before openBatch, so a database open for reading does not get a BeginWrite.
  requireWritable();
  openBatch();
  OutText name;
  Var attr, vals, ids;
  // The conversion also fills the name, which is then passed by address so that the extension can
  // replace it.
  object_to_variants(record, attributeForm(), name.b, attr.v, vals.v, ids.v);
  // A write_mode of 1 protects existing objects; any other value overwrites them.
  const ComResult result = database_->WriteObject(
      &name.b, attr.v, vals.v, ids.v, write_mode == 1 ? WriteType::WriteProtect : WriteType::WriteOverwrite);
  if (comFailed(result)) {
    const int32_t code =
        translate_extension_error(prefix(), result, {107, 304, 902, 500, 502, 1508, 1510}, nullptr);
    if (code == kErrorReadWriteMode) raise(code, path_);
    if (code == kErrorLoginInvalid || code == kErrorUserAbort) raise(code);
    raise(code, record.name);
  }
  // Taken from the passed string after the call, so it holds the name the extension settled on,
  // which may differ from the one in the record.
  lastWritten_ = name.text();
}

void com_client::delete_object(const counted_string& name) {
  requireWritable();
  openBatch();
  // The name is sent in upper case, but the error below shows it as the caller wrote it.
  const Text id(counted_string_to_upper(name).view());
  const ComResult result = database_->DeleteObject(id.b);
  if (comFailed(result)) {
    const int32_t code = translate_extension_error(prefix(), result, {107, 500, 501, 511}, nullptr);
    raise(code, code == kErrorReadWriteMode ? path_ : name);
  }
}

void com_client::copy_object(const counted_string& source, const counted_string& destination,
                             int32_t overwrite) {
  requireWritable();
  openBatch();
  const Text from(source.view());
  OutText to;
  // The destination goes both ways, so lastWritten_ below receives the name as the extension left
  // it.
  to.b = platform::bstrFromText(destination.view());
  const ComResult result =
      database_->CopyObject(from.b, &to.b, overwrite != 0 ? platform::kVariantTrue : platform::kVariantFalse);
  if (comFailed(result)) {
    const int32_t code = translate_extension_error(
        prefix(), result, {107, 304, 500, 501, 502, 511, kErrorNotImplemented}, nullptr);
    switch (code) {
      case kErrorNotImplemented: {
        // Copied by reading and writing.
        data_record record;
        read_object(source, record, nullptr);
        record.name = destination;
        // 3 is simply a mode other than 1 and therefore overwrites. write_object sets lastWritten_
        // itself, so this path returns early.
        write_object(record, overwrite != 0 ? 3 : 1);
        return;
      }
      case kErrorReadWriteMode: raise(code, path_);
      case kErrorLoginInvalid: raise(code);
      // These two codes are reported against the destination, and the remaining ones against the
      // source.
      case 500:
      case 502: raise(code, destination);
      default: raise(code, source);
    }
  }
  lastWritten_ = to.text();
}

void com_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  requireWritable();
  openBatch();
  const Text from(old_name.view()), to(new_name.view());
  const ComResult result = database_->RenameObject(from.b, to.b);
  if (comFailed(result)) {
    const int32_t code = translate_extension_error(
        prefix(), result, {107, 304, 500, 501, 502, 511, kErrorNotImplemented}, nullptr);
    switch (code) {
      case kErrorNotImplemented:
        // The copy does not overwrite and comes before the deletion. If it fails, its exception
        // leaves the old object in place.
        copy_object(old_name, new_name, 0);
        delete_object(old_name);
        return;
      case kErrorReadWriteMode: raise(code, path_);
      case kErrorLoginInvalid: raise(code);
      case 500:
      case 502: raise(code, new_name);
      default: raise(code, old_name);
    }
  }
}

int32_t com_client::cache_objects(int32_t mask, int32_t limit, int32_t offset) {
  const int32_t block = readBlockSize();
  // Without block reads the base class does the work.
  if (block <= 1) return foreign_client::cache_objects(mask, limit, offset);
  int32_t n = cache.count(mask);
  // A negative limit means no limit; otherwise at most that many objects are handled.
  if (limit >= 0 && limit < n) n = limit;
  if (n <= 0) return 0;
  openingStatus("Caching", n, offset);

  // The requests are taken first: storing results changes the cache.
  std::vector<counted_string> names, options;
  // The count test guards the list as well as the limit, so n is then set to what was really
  // collected.
  for (cache_entry* e = cache.first(mask); e != nullptr && static_cast<int32_t>(names.size()) < n;
       e = cache.next(e, mask)) {
    names.push_back(cache_key_name(e->key));
    options.push_back(cache_key_options(e->key));
  }
  n = static_cast<int32_t>(names.size());
  int32_t done = 0;
  while (done < n) {
    // With 25 objects and a block of 10 the rounds take 10, 10 and 5.
    const int32_t count = std::min(block, n - done);
    std::vector<std::string> ids, frequencies;
    for (int32_t i = 0; i < count; ++i) {
      ids.emplace_back(names[static_cast<size_t>(done + i)].view());
      frequencies.emplace_back(options[static_cast<size_t>(done + i)].view());
    }
    Var idList, frequencyList, attr, vals, valsOut, idsOut;
    // Names and frequencies are parallel lists: the element at i in both, and in the three
    // results, belongs to the object at done + i.
    idList.v = bstrList(ids);
    frequencyList.v = bstrList(frequencies);
    const ComResult result = database_->ReadObjects(idList.v, frequencyList.v, &attr.v, &vals.v, &idsOut.v);
    if (comFailed(result)) {
      const int32_t code = translate_extension_error(prefix(), result, {304, kErrorNotImplemented}, nullptr);
      if (code == kErrorLoginInvalid) raise(code);
      // When the block call is not available the answer is 0 objects, not an error.
      return 0;
    }
    const auto size = static_cast<uint64_t>(count);
    // All three results need exactly count elements before they are indexed below.
    if (variantList(attr.v, size) == nullptr || variantList(vals.v, size) == nullptr ||
        variantList(idsOut.v, size) == nullptr)
      raise(kErrorSyntax, counted_string("bad variant argument"));
    for (int32_t i = 0; i < count; ++i) {
      const counted_string& name = names[static_cast<size_t>(done + i)];
      const counted_string& option = options[static_cast<size_t>(done + i)];
      const Variant& a = elements(attr.v)[i];
      // An error element concerns one object. It is stored under that object's key and the rest of
      // the block goes on.
      if (a.type == platform::kVtError) {
        cache.store_error(name, &option, engineErrorOf(a, name), cachestate::kFetched, false);
        continue;
      }
      // A value that cannot be converted becomes the stored error of its own object, so one bad
      // object does not end the whole run.
      try {
        data_record record;
        variants_to_object(record, name, a, elements(vals.v)[i], elements(idsOut.v)[i]);
        cache.store_fetched(name, &option, record, cachestate::kFetched);
      } catch (const db_exception& e) {
        cache.store_error(name, &option, e, cachestate::kFetched, false);
      }
    }
    done += count;
    // Shows the total including earlier calls: 10 done after an offset of 30 gives "40 objects
    // cached...".
    statusOrAbort(std::to_string(done + offset) + " objects cached...");
  }
  return n;
}

int32_t com_client::flush_objects(int32_t mask, int32_t write_mode, int32_t limit, int32_t offset) {
  const int32_t block = writeBlockSize();
  if (block <= 1) return foreign_client::flush_objects(mask, write_mode, limit, offset);
  int32_t n = cache.count(mask);
  if (limit >= 0 && limit < n) n = limit;
  if (n <= 0) return 0;
  // Comes after the count test, so flushing with nothing to write raises no error on a read-only
  // database.
  requireWritable();
  openBatch();
  openingStatus("Flushing", n, offset);

  struct Pending {
    counted_string name;
    counted_string options;
    // Borrowed from the cache entry, not copied, so an entry must stay in the cache until its
    // block has been sent.
    const data_record* data;
  };
  std::vector<Pending> pending;
  for (cache_entry* e = cache.first(mask); e != nullptr && static_cast<int32_t>(pending.size()) < n;
       e = cache.next(e, mask))
    pending.push_back({cache_key_name(e->key), cache_key_options(e->key), e->data.get()});
  n = static_cast<int32_t>(pending.size());
  int32_t done = 0;
  while (done < n) {
    const int32_t count = std::min(block, n - done);
    std::vector<std::string> ids;
    Var names, attr, vals, idValues, errors;
    // Each wrapper owns its array, so the converted objects are freed at the end of the round,
    // also when an exception leaves it.
    attr.v = variantArray(static_cast<size_t>(count));
    vals.v = variantArray(static_cast<size_t>(count));
    idValues.v = variantArray(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const Pending& p = pending[static_cast<size_t>(done + i)];
      data_record empty;
      // An entry without data is sent as an empty record, so the arrays keep one element per name.
      const data_record& record = p.data != nullptr ? *p.data : empty;
      Bstr objectName = nullptr;
      object_to_variants(record, attributeForm(), objectName, elements(attr.v)[i], elements(vals.v)[i],
                         elements(idValues.v)[i]);
      // The name made by the conversion is not needed, since the block is sent with the names from
      // the cache keys.
      platform::bstrFree(objectName);
      ids.emplace_back(p.name.view());
    }
    names.v = bstrList(ids);
    const ComResult result =
        database_->WriteObjects(&errors.v, &names.v, attr.v, vals.v, idValues.v,
                                write_mode == 1 ? WriteType::WriteProtect : WriteType::WriteOverwrite);
    if (comFailed(result)) {
      const int32_t code =
          translate_extension_error(prefix(), result, {304, kErrorNotImplemented, 107}, nullptr);
      if (code == kErrorReadWriteMode) raise(code, path_);
      if (code == kErrorLoginInvalid) raise(code);
      return 0;
    }
    // An empty variant means that the whole block was written. Otherwise there must be an array
    // with one element for each object, in which error elements mark the failures.
    const bool allWritten = errors.v.type == platform::kVtEmpty;
    if (!allWritten && variantList(errors.v, static_cast<uint64_t>(count)) == nullptr)
      raise(kErrorSyntax, counted_string("bad variant argument"));
    for (int32_t i = 0; i < count; ++i) {
      const Pending& p = pending[static_cast<size_t>(done + i)];
      if (!allWritten && elements(errors.v)[i].type == platform::kVtError) {
        // A failed object keeps its error under its own key, while its neighbours in the block are
        // still marked as flushed.
        cache.store_error(p.name, &p.options, engineErrorOf(elements(errors.v)[i], p.name),
                          cachestate::kFlushFailed, true);
      } else {
        cache.set_state(p.name, &p.options, cachestate::kFlushed);
      }
    }
    done += count;
    statusOrAbort(std::to_string(done + offset) + " objects flushed...");
  }
  // Counts the objects handled, including those whose write failed and was recorded in the cache.
  return n;
}

}  // namespace tamrix
