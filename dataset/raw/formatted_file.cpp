#include "dataset/raw/formatted_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "dataset/api/dataset_exports.h"
#include "dataset/base/data_object.h"
#include "dataset/base/format_table.h"
#include "dataset/raw/layout_compiler.h"
#include "dataset/raw/unbuffered_file.h"
#include "platform/net/gzip_memory_decoder.h"
#include "platform/sys/file_access.h"
#include "platform/text/ascii_case.h"
#include "platform/text/code_page.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/stream_errors.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

bool endsWithNoCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (textchars::asciiLower(text[text.size() - tail.size() + i]) != tail[i]) return false;
  return true;
}

// The bytes of a text file's start that tell how its text is encoded.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// How much of a file without a mark is looked at to tell UTF-8 from the
// code page.
constexpr int64_t kEncodingSample = 1 << 20;

// The text of a UTF-16 file after its mark, in the code page.
std::string utf16FileText(unbuffered_file& file, bool bigEndian) {
  std::string bytes;
  char chunk[65536];
  file.seek(2);
  for (int32_t got = 0; (got = file.read_chars(chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(got));
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return platform::programTextOfUtf16(units);
}

}  // namespace

// A file seen from past its byte-order mark: the mark is no data, and
// every position the engine and the guessers use starts after it.
class formatted_file::TextAfterMark final : public resizeable_stream {
 public:
  TextAfterMark(unbuffered_file& file, int64_t origin) : file_(file), origin_(origin) { file_.seek(origin_); }

  int32_t read_chars(void* buffer, int32_t n) override { return file_.read_chars(buffer, n); }
  void read_block(void* buffer, int32_t n) override { file_.read_block(buffer, n); }
  void skip(int32_t n) override { file_.skip(n); }
  bool has_more() override { return file_.has_more(); }
  int32_t read_line(char* buffer, int32_t capacity) override { return file_.read_line(buffer, capacity); }
  int32_t skip_line() override { return file_.skip_line(); }
  void write(const void* buffer, int32_t n) override { file_.write(buffer, n); }
  void seek(int64_t position) override { file_.seek(position < 0 ? position : position + origin_); }
  void seek_from(int32_t offset, int32_t origin) override {
    if (origin == kSeekFromStart) {
      seek(offset);
    } else if (origin == kSeekFromCurrent && tell() + offset < 0) {
      file_.seek(-1);
    } else {
      file_.seek_from(offset, origin);
    }
  }
  int64_t tell() override { return file_.tell() - origin_; }
  void grow_to(int64_t length) override { file_.grow_to(length); }
  void set_length(int64_t length) override { file_.set_length(length); }
  counted_string stream_name() const override { return file_.stream_name(); }

  int64_t origin() const { return origin_; }

 private:
  unbuffered_file& file_;
  int64_t origin_;
};

// The copy a written table goes to, beside the file it replaces: the target
// is touched only by commit(), and a dataset that goes without one removes
// its copy.
class formatted_file::ReplacingStream final : public resizeable_stream {
 public:
  ReplacingStream(const std::string& name, int32_t disposition) : name_(name), disposition_(disposition) {
    const std::string path = system_file_name(name);
    if (path.empty() || path.find('\0') != std::string::npos)
      throw db_exception::with_whole_text(DS_ERROR_ILLEGAL_NAME, name);
    const bool exists = platform::isFile(path);
    if (disposition == DS_DISPOSITION_OPEN && !exists)
      throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_FILE, name);
    if (disposition == DS_DISPOSITION_CREATE_NEW && exists)
      throw db_exception::with_whole_text(DS_ERROR_FILE_EXISTS, name);
    if (!replacement_.open(path)) throw db_exception::with_whole_text(DS_ERROR_ACCESS_DENIED, name);
    file_ = replacement_.file();
  }
  ~ReplacingStream() override = default;
  ReplacingStream(const ReplacingStream&) = delete;
  ReplacingStream& operator=(const ReplacingStream&) = delete;

  int32_t read_chars(void* buffer, int32_t n) override {
    if (file_ == nullptr || n <= 0) return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(n), file_));
  }
  void read_block(void* buffer, int32_t n) override {
    if (read_chars(buffer, n) != n) failed();
  }
  bool has_more() override {
    if (file_ == nullptr) return false;
    const int c = std::fgetc(file_);
    if (c == EOF) return false;
    std::ungetc(c, file_);
    return true;
  }
  void write(const void* buffer, int32_t n) override {
    if (n <= 0) return;
    errno = 0;
    if (file_ == nullptr || std::fwrite(buffer, 1, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
      broken_ = true;
      failed(errno);
    }
  }
  // A move writes out what the buffer holds: that can find a full disk.
  void seek(int64_t position) override {
    errno = 0;
    if (file_ == nullptr || position < 0 || fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0)
      failed(errno);
  }
  void seek_from(int32_t offset, int32_t origin) override {
    const int whence = origin == kSeekFromCurrent ? SEEK_CUR : origin == kSeekFromEnd ? SEEK_END : SEEK_SET;
    errno = 0;
    if (file_ == nullptr || fseeko(file_, offset, whence) != 0) failed(errno);
  }
  int64_t tell() override { return file_ == nullptr ? 0 : static_cast<int64_t>(ftello(file_)); }
  void grow_to(int64_t length) override {
    seek_from(0, kSeekFromEnd);
    if (tell() < length) set_length(length);
    seek_from(0, kSeekFromEnd);
  }
  void set_length(int64_t length) override {
    errno = 0;
    if (file_ == nullptr || std::fflush(file_) != 0 || !platform::truncateDescriptor(fileno(file_), length))
      failed(errno);
    if (tell() > length) seek(length);
  }
  counted_string stream_name() const override { return counted_string(std::string_view(name_)); }

  void commit() {
    if (file_ == nullptr) return;
    file_ = nullptr;
    if (broken_) replacement_.abandon();
    errno = 0;
    // A new file must not take the place of one that appeared meanwhile.
    if (broken_ || !replacement_.commit(disposition_ == DS_DISPOSITION_CREATE_NEW
                                            ? platform::ReplacementMove::noReplace
                                            : platform::ReplacementMove::overTarget)) {
      failed(broken_ ? 0 : errno);
    }
  }
  void abandon() {
    file_ = nullptr;
    replacement_.abandon();
  }

 private:
  // A full disk says so, whichever call found it out, and leaves the file
  // broken: what the buffer held is lost.
  [[noreturn]] void failed(int error = 0) {
    if (platform::isDiskFull(error)) {
      broken_ = true;
      throw db_exception::with_whole_text(kErrorDiskFull, name_);
    }
    throw file_io_failed(counted_string(std::string_view(name_)));
  }

  std::string name_;
  platform::FileReplacement replacement_;
  int32_t disposition_;
  // The replacement's stream while it is open.
  std::FILE* file_ = nullptr;
  bool broken_ = false;
};

formatted_file::formatted_file(const std::string& name, int32_t disposition, int32_t access, bool binary)
    : default_binary(binary ? 1 : 0) {
  const size_t slash = name.find_last_of("\\/");
  std::string source = trimmedText(
      slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1),
      BlankSet::kSpaceTab);
  if (endsWithNoCase(source, ".txt")) source.resize(source.size() - 4);
  if (isDataObjectName(source)) {
    OleDataObject object(source);
    std::vector<uint8_t> bytes;
    const char* format = object.hasFormat("Text") ? "Text" : object.hasFormat("CSV") ? "CSV" : nullptr;
    if (!object.isBound() || format == nullptr || !object.getData(format, bytes))
      throw db_exception::with_whole_text(DS_ERROR_NO_SUCH_FILE, source);
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    const auto length = static_cast<int32_t>(std::min<ptrdiff_t>(end - bytes.begin(), INT32_MAX / 2));
    auto memory = std::make_unique<ram_file>(counted_string(std::string_view(source)), std::max(length, 1));
    memory->write(bytes.data(), length);
    memory->seek(0);
    own_stream = std::move(memory);
    from_data_object = 1;
  } else if (access == DS_ACCESS_READ_WRITE) {
    auto file = std::make_unique<ReplacingStream>(name, disposition);
    replacing_ = file.get();
    own_stream = std::move(file);
  } else {
    // A reader opens an existing file whatever the disposition: it never
    // makes or empties one.
    auto reader = std::make_unique<unbuffered_file>(counted_string(std::string_view(name)), 0, false, 0,
                                                    kReaderBufferWish);
    reader_ = reader.get();
    own_stream = std::move(reader);
    if (!binary && !readGzipText(name)) settleTextEncoding(name);
  }
  attachStream(counted_string(std::string_view(name)), stream_in_use());
  if (from_data_object == 0) {
    const std::string file = trimmedText(
        slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1),
        BlankSet::kSpaceTab);
    const size_t dot = file.find_last_of('.');
    table_name = dot == std::string::npos ? file : file.substr(0, dot);
  }
  if (table_name.empty()) table_name = kDefaultTableText;
}

bool formatted_file::readGzipText(const std::string& name) {
  uint8_t head[2] = {};
  if (reader_->read_at(0, head, sizeof head) != 2 || !platform::net::GzipMemoryDecoder::looksLikeGzip(head))
    return false;
  // A text file compressed with gzip (".csv.gz") is read from its decoded
  // bytes in memory, as a text file of those bytes would be.
  std::vector<uint8_t> packed;
  std::vector<char> text;
  uint8_t block[1 << 16];
  for (int64_t at = 0;;) {
    const int64_t got = reader_->read_at(at, block, sizeof block);
    if (got <= 0) break;
    packed.insert(packed.end(), block, block + got);
    at += got;
    if (packed.size() > kLargestGzipText) break;
  }
  const auto outcome = platform::net::GzipMemoryDecoder().decode(packed, text, kLargestGzipText);
  if (outcome == platform::net::GzipMemoryDecoder::Outcome::kTooLarge || packed.size() > kLargestGzipText)
    throw db_exception::with_whole_text(kErrorNotSupported,
                                        "a compressed text file of more than 1 GB once decoded: " + name);
  if (outcome != platform::net::GzipMemoryDecoder::Outcome::kDone)
    throw db_exception::with_whole_text(kErrorFileFormat, name);
  std::string_view bytes(text.data(), text.size());
  if (bytes.starts_with(kUtf8Mark)) {
    bytes.remove_prefix(kUtf8Mark.size());
    text_utf8_ = true;
  } else {
    text_utf8_ = platform::isUtf8(bytes.substr(0, static_cast<size_t>(kEncodingSample)),
                                  bytes.size() > static_cast<size_t>(kEncodingSample));
  }
  auto memory = std::make_unique<ram_file>(counted_string(std::string_view(name)),
                                           static_cast<int32_t>(std::max<size_t>(bytes.size(), 1)));
  memory->write(bytes.data(), static_cast<int32_t>(bytes.size()));
  memory->seek(0);
  reader_ = nullptr;
  own_stream = std::move(memory);
  return true;
}

void formatted_file::settleTextEncoding(const std::string& name) {
  char head[4] = {};
  const int64_t got = std::max<int64_t>(reader_->read_at(0, head, sizeof head), 0);
  const std::string_view start(head, static_cast<size_t>(got));
  if (start.starts_with(kUtf16LittleMark) || start.starts_with(kUtf16BigMark)) {
    // The lines of UTF-16 are read in the code page, from memory. Bytes
    // that only begin like a mark (a binary file, say) hold NUL characters.
    const std::string text = utf16FileText(*reader_, start.starts_with(kUtf16BigMark));
    reader_->seek(0);
    if (text.find('\0') != std::string::npos) return;
    auto memory = std::make_unique<ram_file>(counted_string(std::string_view(name)),
                                             static_cast<int32_t>(std::clamp<size_t>(text.size(), 1, INT32_MAX / 2)));
    memory->write(text.data(), static_cast<int32_t>(text.size()));
    memory->seek(0);
    reader_ = nullptr;
    own_stream = std::move(memory);
    return;
  }
  if (start.starts_with(kUtf8Mark)) {
    after_mark_ = std::make_unique<TextAfterMark>(*reader_, static_cast<int64_t>(kUtf8Mark.size()));
    text_utf8_ = true;
    return;
  }
  std::string sample(static_cast<size_t>(kEncodingSample), '\0');
  const int64_t sampled = std::max<int64_t>(reader_->read_at(0, sample.data(), kEncodingSample), 0);
  sample.resize(static_cast<size_t>(sampled));
  text_utf8_ = platform::isUtf8(sample, sampled == kEncodingSample);
  if (text_utf8_) return;
  // A text of another code page (Shift-JIS, say) reads as Windows-1252
  // garbage: bytes that code page leaves undefined tell it, and the user
  // hears of it.
  // (Bytes of no text at all, NULs among them, are not told so.)
  const size_t undefined = sample.find_first_of("\x81\x8D\x8F\x90\x9D");
  if (undefined == std::string::npos || sample.find('\0') != std::string::npos) return;
  const std::string text = "file '" + name + "' is neither UTF-8 nor Windows-1252 (byte " +
                           std::to_string(undefined + 1) +
                           " is none of either): its texts are read as Windows-1252, which may not be what its "
                           "writer meant";
  (void)report_warning_text(text.c_str());
}

resizeable_stream* formatted_file::stream_in_use() const {
  return after_mark_ != nullptr ? static_cast<resizeable_stream*>(after_mark_.get()) : own_stream.get();
}

bool formatted_file::getTableInfo(counted_string& name, counted_string& description, int32_t& kind,
                                  int32_t index) {
  if (index != 0) return false;
  name = counted_string(std::string_view(table_name));
  description = counted_string();
  kind = DS_TABLE_DATA;
  return true;
}

formatted_file::~formatted_file() {
  detachStream();
  after_mark_.reset();
  own_stream.reset();
}

int32_t formatted_file::getFormatId() const {
  // Until a layout is compiled the dataset is of the kind it was opened as.
  if (normalized_options.empty())
    return default_binary != 0 ? formatid::kBinary : rawfile_engine::getFormatId();
  return rawfile_engine::getFormatId();
}

void formatted_file::openTable(const counted_string& name, int32_t /*mode*/, int32_t option) {
  if (table_open) throw db_exception(DS_ERROR_TABLE_OPEN);
  option_text = trimmedText(name.view(), BlankSet::kSpaceTab);
  if (option_text == kDefaultTableText || option_text == table_name) option_text.clear();
  write_mode = option;
  normalized_options.clear();
  if (write_mode != 0) {
    // The caller describes the columns first; commitHeader compiles.
    layout().variables.createVariables(0);
    layout().field_flags.clear();
    table_open = true;
    return;
  }
  compileAndOpen();
}

void formatted_file::commitHeader() {
  if (write_mode == 1) {
    if (!table_open) throw db_exception(DS_ERROR_NO_TABLE_OPEN);
    table_open = false;
    compileAndOpen();
  }
  rawfile_engine::commitHeader();
}

void formatted_file::compileAndOpen() {
  compile_file_layout(*this, option_text, write_mode == 0, default_binary != 0, &normalized_options);
  layout().text_utf8 = text_utf8_ && write_mode == 0 && layout().binary_file == 0 ? 1 : 0;
  openLayout(write_mode != 0);
  if (write_mode != 0) wrote_table_ = true;
  const rawfile_layout& s = layout();
  if (s.header_auto != 0) normalized_options += ", colhead=" + std::to_string(s.header_lines);
  // The compiled "NA" is what the options give without na: only a text the
  // analysis found is said.
  if (s.na_auto != 0 && !s.na_text.empty() && s.na_text != "NA")
    normalized_options += ", na=\"" + s.na_text + "\"";
}

int64_t formatted_file::readBytesAt(int64_t position, char* into, int64_t n) const {
  if (reader_ == nullptr || own_stream == nullptr) return -1;
  return reader_->read_at(position + (after_mark_ != nullptr ? after_mark_->origin() : 0), into, n);
}

int32_t formatted_file::viewableDescriptor(int64_t& origin) const {
  if (reader_ == nullptr || own_stream == nullptr || reader_->is_writing()) return -1;
  origin = after_mark_ != nullptr ? after_mark_->origin() : 0;
  return reader_->descriptor();
}

void formatted_file::getOpenTableInfo(counted_string& text, int32_t& value) {
  text = counted_string(std::string_view(normalized_options));
  value = -1;
}

void formatted_file::closeDataset() {
  if (replacing_ == nullptr) return;
  ReplacingStream* stream = replacing_;
  replacing_ = nullptr;
  // A dataset that wrote no table leaves the file it names alone.
  if (wrote_table_) {
    stream->commit();
  } else {
    stream->abandon();
  }
}

}  // namespace tamrix::dataset
