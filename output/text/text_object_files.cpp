// Text objects and files: reading a text file, writing the text, SAVE in the
// text, RTF and HTML formats, and storing into a text file.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "output/sinks/output_filter.h"
#include "output/sinks/spool.h"
#include "output/text/text_object.h"
#include "platform/ui/file_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_filters.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

constexpr int32_t kTextCheckBytes = 1600;
constexpr char kCtrlZ = 26;

// Bytes that may stand in a text file: printable ones, white space and the
// Ctrl-Z that ends some files.
bool isTextByte(unsigned char c) {
  // The parameter is unsigned, so codes 128 to 255 pass the first test and accented letters count
  // as text. The remaining control codes fail: a single NUL among the checked bytes is enough to
  // refuse a binary file.
  return c >= 32 || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == kCtrlZ;
}

void setPathError(int32_t code, const vstring& path) { threadErrorSetWithTexts(code, vstring(), path); }

// The file type a SAVE option names ("T=RTF"), or 0 with the error set.
int32_t fileTypeOfOption(const vstring& option) {
  vstring text(option);
  // mid counts from 1 where the index operator counts from 0, so mid(2, ...) drops just the sign:
  // "+T=RTF" becomes "T=RTF". Only the copy is changed, because the errors below quote the option
  // as it was given.
  if (!text.isEmpty() && (text[0] == '+' || text[0] == '-')) text.assign(text.mid(2, text.length()));
  if (text.isEmpty() || text[0] != 'T') {
    threadErrorSetWithTexts(errorcode::kInvalidSaveOption, option, vstring());
    return 0;
  }
  // In "T=rtf" the value starts after the equals sign and is compared as "RTF". Without an equals
  // sign the value is empty, matches no type and ends in kInvalidFileType.
  const int32_t equals = text.findChar('=');
  vstring value(equals > 0 ? text.mid(equals + 1, text.length()) : vstring());
  value.upperCaseAll();
  if (value.equalsChars("TXT") || value.equalsChars("TEXT")) return textfiletype::kText;
  if (value.equalsChars("RTF")) return textfiletype::kRtf;
  if (value.equalsChars("HTML") || value.equalsChars("HTM")) return textfiletype::kHtml;
  threadErrorSetWithTexts(errorcode::kInvalidFileType, option, vstring());
  return 0;
}

const char* extensionOf(int32_t type) {
  switch (type) {
    case textfiletype::kRtf: return ".rtf";
    case textfiletype::kHtml: return ".htm";
    default: return ".txt";
  }
}

}  // namespace

// Failures collect in the thread error, which the later steps test before they go on and which
// decides the result, 1 or 0. A file that cannot be opened or fails the text check leaves the old
// text in place; a failed read leaves the object empty.
int32_t TextObject::loadFromFile(const vstring& path, bool normalise, bool report, bool checkText) {
  if (threadErrorPending()) return 0;
  FileSpecification file;
  if (file.openNamed(path, FileSpecification::kReadBinary)) {
    const int64_t size = static_cast<int64_t>(file.size());
    file.seekForRead(0, 0);
    if (checkText && size > 0 && !threadErrorPending()) {
      // Only what the file holds is checked, up to the first 1,600 bytes.
      std::string head(static_cast<size_t>(std::min<int64_t>(size, kTextCheckBytes)), '\0');
      const int32_t got = file.readBytes(head.data(), static_cast<int32_t>(head.size()));
      if (!threadErrorPending()) {
        const auto bad = std::find_if(head.begin(), head.begin() + std::max(got, 0),
                                      [](char c) { return !isTextByte(static_cast<unsigned char>(c)); });
        if (bad != head.begin() + std::max(got, 0)) threadErrorSet(errorcode::kInvalidText);
      }
    }
    // The extra byte holds the closing NUL, so an empty file still gets a one-byte buffer.
    if (!threadErrorPending() && resizeText(size + 1)) {
      char* t = mutableText();
      int32_t got = 0;
      if (size > 0) {
        // The text check may have moved the read position, so the full read starts over from the
        // beginning.
        file.seekForRead(0, 0);
        got = file.readBytes(t, static_cast<int32_t>(size));
      }
      // A short read is an error, and the length then becomes 0, so part of a file is not taken
      // for the whole.
      if (!threadErrorPending() && got != static_cast<int32_t>(size)) threadErrorSet(errorcode::kReadingFile);
      length_ = threadErrorPending() ? 0 : static_cast<int32_t>(size);
      t[length_] = '\0';
      readPosition_ = 0;
      markChanged();
    }
    (void)file.close();
    if (normalise && !threadErrorPending()) normaliseLineEnds();
  }
  if (!threadErrorPending()) return 1;
  ThreadErrorRecord& record = threadErrorRecord();
  // The error is about to be set again, so its subject is copied out first. Code and subject stay
  // the same; the path is added as the second text.
  const vstring subject(record.subject);
  threadErrorSetWithTexts(record.code.load(), subject, path);
  if (report) showThreadError();
  return 0;
}

int32_t TextObject::saveToFile(const vstring& path) {
  if (threadErrorPending()) return 0;
  FileSpecification file;
  if (file.openNamedForWrite(path, true, true)) {
    // The stored NUL is not written: the file gets exactly length_ bytes.
    file.writeBytes(text(), std::max(length_, 0));
    (void)file.close();
  }
  if (threadErrorPending()) {
    ThreadErrorRecord& record = threadErrorRecord();
    const vstring subject(record.subject);
    threadErrorSetWithTexts(record.code.load(), subject, path);
    showThreadError();
    return 0;
  }
  modified_ = false;
  return 1;
}

// Name, type and overwrite question are settled before the file is opened, so a cancelled dialog
// or a bad option leaves an existing file untouched. Every early return also leaves modified_ as
// it was.
void TextObject::saveAs(bool withDialog, std::span<const vstring> options, const vstring& fileName) {
  syncFromWindow();
  if (threadErrorPending()) return;
  if (!withDialog && fileName.isEmpty()) {
    threadErrorSet(errorcode::kFileNameNotSpecified);
    showThreadError();
    return;
  }
  int32_t type = textfiletype::kText;
  vstring target;
  if (withDialog) {
    ui::FileDialogRequest request;
    request.kind = kTextFilesToOpen;
    request.variant = 1;
    request.initialName.assign(vstring(nameTempString()).appendChars(".txt").view());
    const ui::FileDialogAnswer answer = ui::runFileDialog(request);
    if (answer.path.empty()) return;
    target.assignView(answer.path);
    // Any other filter code keeps plain text as the type.
    if (answer.filterCode == textfiletype::kRtf || answer.filterCode == textfiletype::kHtml)
      type = answer.filterCode;
  } else {
    for (const vstring& option : options) {
      if (option.isEmpty()) continue;
      // With several options the last non-empty one decides the type.
      type = fileTypeOfOption(option);
      if (threadErrorPending()) return;
    }
    // The name keeps the case it was given in.
    target.assign(fileName);
  }
  // An extension the user gave wins over the type: saving as RTF turns "notes" into "notes.rtf",
  // but "notes.doc" keeps its name.
  if (getFileExtension(target).isEmpty()) target.appendChars(extensionOf(type));
  const vstring path(resolveFilePath(target, defaultDirectory()));
  if (threadErrorPending()) return;
  if (!confirmOverwrite(path)) return;

  DiskSpool spool(path, kSpoolCreate);
  if (!spool.isOpen()) {
    // An error that is already set is kept; otherwise one is made from the system's reason.
    if (!threadErrorPending())
      setPathError(texterror::kUnableToOpen, fileWithSystemReason(path.view(), spool.openError()));
    return;
  }
  std::unique_ptr<OutputFilter> filter = createOutputFilter(type);
  // A plain text file is in one form throughout; RTF and HTML write every
  // character as a reference of their own.
  ProgramTextSpool text(spool);
  Spool& out = type == textfiletype::kText ? static_cast<Spool&>(text) : spool;
  filter->writeHeader(out);
  (void)filter->writeTextObject(out, *this, 1.0);
  filter->writeTrailer(out);
  // The text spool writes through the disk spool, so it has to finish before that one closes.
  if (type == textfiletype::kText) text.finish();
  // The text counts as saved only when the close succeeds.
  if (spool.close()) modified_ = false;
}

int32_t TextObject::storeTo(const vstring& path, const vstring& database, bool overwrite) {
  if (threadErrorPending()) return 0;
  if (typeCode() != typecode::kText || !database.isEmpty()) {
    // Other classes and databases keep the objects' default store, which
    // the database objects provide.
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("- no database store for text objects"));
    return 0;
  }
  // No question is asked here, unlike in saveAs: without overwrite an existing file is an error.
  if (fileExists(path) && !overwrite) {
    threadErrorSetWithTexts(errorcode::kObjectExists, path, vstring());
    return 0;
  }
  return saveToFile(path);
}

}  // namespace tamrix
