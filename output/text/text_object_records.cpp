// The text object's workfile record (type 33; derived classes write the same
// layout under their own types). Fixed part, in the file's byte order:
//   0  int16  reserved, written 0
//   2  int32  length
//   6  int16  noWrap     (absent in files of version 800432 or older)
//   8  int16  fixedFont  (likewise)
// then a trailing block of length + 1 bytes: the text and its NUL. The
// length is checked against the trailing block before anything is read.

#include <algorithm>
#include <memory>
#include <string>

#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {}  // namespace

void TextObject::write(workIOFile& file, ObjRef& ref) { writeRecord(file, ref, recordtype::kTextObject); }

void TextObject::writeRecord(workIOFile& file, ObjRef& ref, int16_t recordType) {
  syncFromWindow();
  if (threadErrorPending()) return;
  const int32_t n = std::clamp(length_, 0, std::max(capacity() - 1, 0));
  std::string trailing(text(), static_cast<size_t>(n));
  trailing.push_back('\0');
  diskBuffer record(file, recordType, kRecordBytes);
  record.writeInt16(0);
  record.writeInt32(n);
  record.writeInt16(noWrap_);
  record.writeInt16(fixedFont_);
  (void)record.finish(ref, trailing.data(), n + 1);
}

bool TextObject::readRecord(diskBuffer& buffer) {
  if (threadErrorPending()) return false;
  (void)buffer.readInt16();
  const int32_t length = buffer.readInt32();
  int16_t noWrap = 0;
  int16_t fixedFont = 0;
  if (buffer.file().version() > kLastOldRecordVersion) {
    noWrap = buffer.readInt16();
    fixedFont = buffer.readInt16();
  }
  if (threadErrorPending()) return false;
  const ObjRef& ref = buffer.reference();
  if (length < 0 || length > ref.trailingSize) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return false;
  }
  if (!buffer.file().holds(ref.trailingPosition(), length)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  if (!resizeText(int64_t{length} + 1)) return false;
  char* t = mutableText();
  if (length > 0 && !buffer.file().readAt(ref.trailingPosition(), length, t)) return false;
  t[length] = '\0';
  length_ = length;
  noWrap_ = noWrap;
  fixedFont_ = fixedFont;
  readPosition_ = 0;
  modified_ = false;
  pane_ = nullptr;
  lineStarts_.reset();
  return true;
}

object* TextObject::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  auto text = std::make_unique<TextObject>();
  if (!text->readRecord(buffer)) return nullptr;
  return text.release();
}

void registerTextRecordReader() {
  (void)recordtype::registerRecordReader(recordtype::kTextObject, TextObject::constructFromRecord);
}

}  // namespace tamrix
