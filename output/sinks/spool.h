#pragma once
// Spools: the byte sinks every output format writes into. A disk spool is a
// file for saved and printed output; a memory spool is a growing buffer for
// clipboard copies and for text handed to another program. The output
// filters (output_filter.h) write through Spool only and ask whether it is a
// memory spool to know whether the output ends with a NUL byte.
//
// A disk spool never writes into the user's file in place: new output ("wb+")
// goes to a file beside the target, and extending existing output ("rb+")
// works on a copy beside it; either replaces the target only when the spool
// is closed without an error, so a failed write (error 48) leaves the old
// file whole.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/clipboard.h"
#include "runtime/text/io_specification.h"

namespace tamrix {

class vstring;

class Spool {
 public:
  Spool() = default;
  virtual ~Spool() = default;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // The characters of a counted string, its full length.
  virtual void writeString(const vstring& text);
  // The bytes of a counted buffer, its full length.
  virtual void writeBuffer(std::string_view bytes);
  // The characters of a NUL-terminated string, without the NUL.
  virtual void writeCString(const char* text);
  virtual void writeBytes(const void* bytes, int32_t n) = 0;
  virtual void writeChar(char c);
  // The bytes of a file as pairs of upper-case hexadecimal digits, high
  // nibble first; a file that cannot be opened writes nothing.
  virtual void writeFileAsHex(const vstring& path) = 0;
  // The highest offset at which the text occurs in the content; -1 when it
  // does not occur (or cannot be read: error 998 on a disk spool).
  virtual int64_t findLast(std::string_view text) = 0;
  // Makes an absolute offset the write position; 1 when it did, 0 when not.
  virtual int32_t seek(int64_t offset) = 0;
  // Makes the end of the content the write position.
  virtual void seekToEnd() = 0;
  virtual bool isMemory() const = 0;
  // Whether the texts written are to be UTF-8 (a ProgramTextSpool's are).
  virtual bool takesUtf8() const { return false; }

  // A program text of either form (platform/text/code_page.h) as the spool
  // takes it: its UTF-8 where the spool takes UTF-8, else as it stands.
  std::string programText(std::string_view text) const;
  void writeProgramText(std::string_view text) { writeBuffer(programText(text)); }
};

// Modes of a disk spool.
inline constexpr const char* kSpoolCreate = "wb+";
inline constexpr const char* kSpoolExtend = "rb+";

class DiskSpool final : public Spool {
 public:
  // Opens the file: "wb+" starts new output that replaces the file, "rb+"
  // extends an existing file (positioned at its start). Without a pending
  // error, a file that cannot be opened leaves the spool without a stream and
  // no error pending: callers test isOpen and report it themselves.
  DiskSpool(const vstring& path, const char* mode);
  // Closes the spool as close does.
  ~DiskSpool() override;

  bool isOpen() const { return file_.isOpen(); }
  // The system's error number of a spool that could not be opened (a full
  // disk that held no copy of the target among them), for the caller's words.
  int openError() const { return openError_; }
  // Ends the output: the written file takes the target's place when no error
  // is pending. False when it could not (error 48 pending), or when an error
  // was pending already (the target then stays as it was).
  [[nodiscard]] bool close();

  void writeBytes(const void* bytes, int32_t n) override;
  // Lines of 512 digits, each ended by "\r\n", for every full 256-byte chunk.
  void writeFileAsHex(const vstring& path) override;
  int64_t findLast(std::string_view text) override;
  int32_t seek(int64_t offset) override;
  void seekToEnd() override { seekFrom(0, 2); }
  bool isMemory() const override { return false; }
  // Seeks relative to the start (0), the current position (1) or the end (2).
  void seekFrom(int64_t offset, int32_t origin);
  // The write position; 0 without a stream.
  int64_t position() { return file_.tell(); }

 private:
  // Copies the target's bytes into the new file beside it.
  [[nodiscard]] bool copyTargetIntoReplacement(const vstring& path);

  FileSpecification file_;
  bool closed_ = false;
  int openError_ = 0;
};

class RamSpool final : public Spool {
 public:
  // A capacity of 0 or less starts at 100 bytes.
  explicit RamSpool(int32_t initialCapacity);

  void writeBytes(const void* bytes, int32_t n) override;
  // 1,200 digits for a 600-byte file: no line breaks.
  void writeFileAsHex(const vstring& path) override;
  int64_t findLast(std::string_view text) override;
  // Grows the capacity to at least the offset; the offset becomes the length
  // when it lies inside the buffer.
  int32_t seek(int64_t offset) override;
  // The length is the write position already.
  void seekToEnd() override {}
  bool isMemory() const override { return true; }

  void clear() { length_ = 0; }
  int32_t length() const { return length_; }
  int32_t capacity() const { return static_cast<int32_t>(buffer_.size()); }
  // The bytes written, a trailing NUL included.
  std::string_view content() const { return {buffer_.data(), static_cast<size_t>(length_)}; }
  // The content as clipboard data of a format: the text without the NUL that
  // ends the output of the filters.
  ui::ClipboardItem clipboardItem(std::string_view format) const;

 private:
  // Grows the buffer to hold `needed` bytes by doubling; false with error 4
  // when it cannot.
  [[nodiscard]] bool reserveFor(int64_t needed);

  std::vector<char> buffer_;
  int32_t length_ = 0;
};

// Plain text and CSV output whose texts may come in both of the program's
// forms, Windows-1252 and UTF-8: the writers give each text through
// programText (its UTF-8), the pieces collect here, and finish() hands the
// whole on to the target as one program text: the code page's bytes when it
// holds every character written, else UTF-8 throughout. So a file never
// mixes the two, and one without a character beyond the code page is what
// it always was.
class ProgramTextSpool final : public Spool {
 public:
  explicit ProgramTextSpool(Spool& target) : target_(target) {}

  bool takesUtf8() const override { return true; }
  // Writes what was collected to the target; later calls write nothing.
  void finish();

  void writeBytes(const void* bytes, int32_t n) override { collected_.writeBytes(bytes, n); }
  void writeFileAsHex(const vstring& path) override { collected_.writeFileAsHex(path); }
  int64_t findLast(std::string_view text) override { return collected_.findLast(text); }
  int32_t seek(int64_t offset) override { return collected_.seek(offset); }
  void seekToEnd() override {}
  // As the target: output to memory ends with a NUL.
  bool isMemory() const override { return target_.isMemory(); }

 private:
  Spool& target_;
  RamSpool collected_{2000};
  bool finished_ = false;
};

// Puts the items (each usually a memory spool's clipboardItem) on the
// clipboard of the user-interface port, replacing its contents; false when
// the clipboard cannot be taken.
[[nodiscard]] bool putSpoolsOnClipboard(std::span<const ui::ClipboardItem> items);

}  // namespace tamrix
