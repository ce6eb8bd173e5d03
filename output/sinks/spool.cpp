/*
 * Collects output bytes in a replacement file or in a growing memory buffer and hands them over
 * when the output ends. The write helpers of Spool funnel into the virtual writeBytes, so a sink
 * supplies that plus its own searching, seeking and hex output. Writes return nothing: a failure
 * stays in the thread error record, which turns later memory writes into no-ops and makes closing
 * a disk spool drop its new file. ProgramTextSpool gathers everything in a memory spool first, so
 * nothing reaches its target until finish runs, which has to happen before the target is closed.
 */
#include "output/sinks/spool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr int32_t kHexChunk = 256;
constexpr int32_t kFindWindow = 40;
constexpr const char* kSpoolReadErrorText = "Error reading RTF spool file.";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The digits of a chunk of bytes, two per byte, high nibble first.
std::string hexOf(const unsigned char* bytes, size_t n) {
  std::string out(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
  }
  return out;
}

// Calls `chunk` with each piece of up to 256 bytes of the file; nothing when
// the file cannot be opened.
template <class ChunkFn>
void forEachChunkOf(const vstring& path, ChunkFn&& chunk) {
  std::FILE* in = platform::openFile(path.view(), "rb");
  if (in == nullptr) return;
  unsigned char buffer[kHexChunk];
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got == 0) break;
    chunk(buffer, got);
    // A short read ends the loop without another call. A file of 600 bytes arrives as 256, 256 and
    // 88; one of 512 ends on the empty read instead.
    if (got < sizeof buffer || threadErrorPending()) break;
  }
  std::fclose(in);
}

}  // namespace

// Spool

void Spool::writeString(const vstring& text) { writeBytes(text.text(), text.length()); }

void Spool::writeBuffer(std::string_view bytes) {
  // writeBytes counts in int32_t, so a longer buffer is refused whole rather than cut or passed on
  // with a wrapped length.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    threadErrorSet(errorcode::kOutOfMemory);
    return;
  }
  writeBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void Spool::writeCString(const char* text) {
  if (text != nullptr) writeBuffer(std::string_view(text));
}

void Spool::writeChar(char c) { writeBytes(&c, 1); }

std::string Spool::programText(std::string_view text) const {
  return takesUtf8() ? platform::utf8OfProgramText(text) : std::string(text);
}

// ProgramTextSpool

void ProgramTextSpool::finish() {
  if (finished_) return;
  // Set before the error test, so a finish under a pending error drops the collected text for
  // good: a later call writes nothing even once the error is cleared.
  finished_ = true;
  if (threadErrorPending()) return;
  target_.writeBuffer(platform::programTextOfUtf8(collected_.content()));
}

// DiskSpool

DiskSpool::DiskSpool(const vstring& path, const char* mode) {
  if (threadErrorPending()) return;
  const bool extend = std::strcmp(mode, kSpoolExtend) == 0;
  if (extend && !platform::isFile(path.view())) return;
  // Cleared so that openError_ cannot pick up a number left by some earlier call.
  errno = 0;
  if (!file_.openNamedForWrite(path, true, true) || (extend && !copyTargetIntoReplacement(path))) {
    // The caller reports the failure with its own words.
    openError_ = errno;
    file_.discard();
    threadErrorClear();
  }
}

DiskSpool::~DiskSpool() {
  if (!closed_) (void)close();
}

bool DiskSpool::copyTargetIntoReplacement(const vstring& path) {
  std::FILE* in = platform::openFile(path.view(), "rb");
  if (in == nullptr) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got > 0) file_.writeBytes(buffer, static_cast<int32_t>(got));
    if (threadErrorPending()) ok = false;
    if (!ok || got < sizeof buffer) break;
  }
  // A short read means either the end of the file or a read error, and only ferror tells them
  // apart. Without it a half-read target could be replaced by its truncated copy.
  ok = ok && std::ferror(in) == 0;
  std::fclose(in);
  if (ok) file_.seekForWrite(0, 0);
  return ok && !threadErrorPending();
}

bool DiskSpool::close() {
  // Set first, whatever the outcome, so the destructor does not close a second time.
  closed_ = true;
  if (!file_.isOpen()) return false;
  // Any error pending on the thread counts, not just one from this spool, so clearing errors
  // before close would let incomplete output replace the target.
  if (threadErrorPending()) {
    file_.discard();
    return false;
  }
  return file_.close() == 0 && !threadErrorPending();
}

void DiskSpool::writeBytes(const void* bytes, int32_t n) { file_.writeBytes(bytes, n); }

void DiskSpool::writeFileAsHex(const vstring& path) {
  if (threadErrorPending() || !isOpen()) return;
  forEachChunkOf(path, [this](const unsigned char* bytes, size_t n) {
    writeBuffer(hexOf(bytes, n));
    if (n == static_cast<size_t>(kHexChunk)) writeCString("\r\n");
  });
}

int64_t DiskSpool::findLast(std::string_view text) {
  if (threadErrorPending() || !isOpen() || text.empty()) return -1;
  const int64_t restoreAt = file_.tell();
  const int64_t size = file_.length();
  const int64_t window = std::max<int64_t>(kFindWindow, static_cast<int64_t>(text.size()));
  // Each window reads the text's length less one byte beyond its end, so an
  // occurrence across two windows is seen whole.
  const int64_t overlap = static_cast<int64_t>(text.size()) - 1;
  std::string buffer;
  int64_t found = -1;
  // Walks windows back from the end, so the first hit is the last occurrence. With 100 bytes and a
  // text of 5, the reads cover 60 to 100, 20 to 64, then 0 to 44; a text at 58 is found whole in
  // the second.
  for (int64_t start = std::max<int64_t>(0, size - window); !threadErrorPending(); start -= window) {
    start = std::max<int64_t>(start, 0);
    const int64_t end = std::min(size, start + window + overlap);
    buffer.resize(static_cast<size_t>(end - start));
    file_.seekForRead(start, 0);
    const int32_t got = file_.readBytes(buffer.data(), static_cast<int32_t>(buffer.size()));
    if (threadErrorPending() || got != static_cast<int32_t>(buffer.size())) {
      threadErrorSetWithTexts(errorcode::kMessageText, vstring(kSpoolReadErrorText), vstring());
      return -1;
    }
    const size_t at = buffer.rfind(text);
    if (at != std::string::npos) {
      found = start + static_cast<int64_t>(at);
      break;
    }
    if (start == 0) break;
  }
  // The reads moved the file position; putting it back lets the next write continue where the last
  // one ended.
  if (!threadErrorPending()) file_.seekForWrite(restoreAt, 0);
  return found;
}

int32_t DiskSpool::seek(int64_t offset) {
  file_.seekForWrite(offset, 0);
  return 1;
}

void DiskSpool::seekFrom(int64_t offset, int32_t origin) { file_.seekForWrite(offset, origin); }

// RamSpool

RamSpool::RamSpool(int32_t initialCapacity) {
  // The capacity must start above zero, since reserveFor grows by doubling and would loop forever
  // from 0.
  buffer_.resize(static_cast<size_t>(initialCapacity <= 0 ? 100 : initialCapacity));
}

bool RamSpool::reserveFor(int64_t needed) {
  int64_t capacity = static_cast<int64_t>(buffer_.size());
  if (capacity >= needed) return true;
  while (capacity < needed) capacity *= 2;
  if (needed > std::numeric_limits<int32_t>::max()) {
    threadErrorSet(errorcode::kOutOfMemory);
    return false;
  }
  // Doubling can step past the int32_t range even when the need fits, so the capacity is clamped
  // to what capacity() can report. For ordinary sizes, 100 bytes with 350 needed become 400.
  capacity = std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max());
  try {
    buffer_.resize(static_cast<size_t>(capacity));
  } catch (const std::bad_alloc&) {
    threadErrorSet(errorcode::kOutOfMemory);
    return false;
  }
  return true;
}

void RamSpool::writeBytes(const void* bytes, int32_t n) {
  if (threadErrorPending() || n <= 0) return;
  // The sum is taken in 64 bits, as length_ + n could overflow int32_t. Growing may move the
  // buffer, so views from content() do not survive a write.
  if (!reserveFor(int64_t{length_} + n)) return;
  std::memcpy(buffer_.data() + length_, bytes, static_cast<size_t>(n));
  length_ += n;
}

void RamSpool::writeFileAsHex(const vstring& path) {
  if (threadErrorPending()) return;
  forEachChunkOf(path, [this](const unsigned char* bytes, size_t n) { writeBuffer(hexOf(bytes, n)); });
}

int64_t RamSpool::findLast(std::string_view text) {
  if (threadErrorPending() || text.empty()) return -1;
  const size_t at = content().rfind(text);
  return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

int32_t RamSpool::seek(int64_t offset) {
  if (threadErrorPending() || offset < 0) return 0;
  if (!reserveFor(offset)) return 0;
  if (offset >= capacity()) return 0;
  // The offset becomes the length, so seeking back truncates: going to 10 in 50 bytes drops the
  // other 40 from content() and findLast.
  length_ = static_cast<int32_t>(offset);
  return 1;
}

ui::ClipboardItem RamSpool::clipboardItem(std::string_view format) const {
  std::string_view data = content();
  // At most one NUL is removed, so one that belongs to the text before it stays.
  if (!data.empty() && data.back() == '\0') data.remove_suffix(1);
  return {format, data};
}

bool putSpoolsOnClipboard(std::span<const ui::ClipboardItem> items) {
  return ui::clipboard().setContents(items);
}

}  // namespace tamrix
