#pragma once
// The text object: a view object that holds one plain text (Windows-1252,
// lines ended by CR LF) in its storage block, behind the object header. It
// is the user's text object and the base of every object whose content is a
// text (programs, model and system specifications, message logs, definition
// screens). It reads its text line by line under any line-end convention,
// keeps an index of line starts, loads and saves text files, writes and
// reads its workfile record (type 33), and answers the text object's
// commands and @-members.
//
// While a text pane shows the object (text_pane_link.h) the pane's edit
// control holds the live text: readers that start over take pending edits
// back first (syncFromWindow).
//
// Every operation returns at once while the thread has an error pending and
// leaves the text as it was; a failed resize keeps the old text.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "objects/view_object.h"
#include "runtime/text/text_sink.h"

namespace tamrix {

class diskBuffer;
class TextPaneLink;
class vstring;

// Error codes of text objects.
namespace texterror {
inline constexpr int32_t kUnableToRead = 10;
inline constexpr int32_t kUnableToOpen = 46;
inline constexpr int32_t kNoLineStarts = 157;
inline constexpr int32_t kLineOutOfRange = 2135;
inline constexpr int32_t kLineStartOutOfRange = 4135;
}  // namespace texterror

// File types of a saved text: the codes of the output filters.
namespace textfiletype {
inline constexpr int32_t kText = 1;
inline constexpr int32_t kRtf = 2;
inline constexpr int32_t kHtml = 3;
}  // namespace textfiletype

// Makes a named-object string vector holding the lines: the data objects
// install it. Without one, string vectors from texts are error 500.
using StringVectorFactory = nobject* (*)(const std::vector<std::string>& lines);
StringVectorFactory installStringVectorFactory(StringVectorFactory factory);
// A string vector of the lines through the installed factory; null with
// error 500 pending when none is installed.
nobject* makeStringVectorOfLines(const std::vector<std::string>& lines);

class TextObject : public viewObject, public TextSink {
 public:
  // The fixed part of the type-33 record: the reserved word, the length and
  // the two display flags; records of files up to version 800432 lack the flags.
  static constexpr int32_t kRecordBytes = 10;
  static constexpr int32_t kOldRecordBytes = 6;
  static constexpr int32_t kLastOldRecordVersion = 800432;
  static constexpr int32_t kLineRingSize = 10;

  // An empty text with room for n characters and the NUL; the pane that
  // shows it owns it until an owner takes it.
  static TextObject* constructWithCapacity(int32_t n);
  // The record-reading constructor of type 33; null (error 51 pending) for a
  // damaged record. The caller owns the object.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);

  TextObject();
  ~TextObject() override;

  // Object queries.
  int32_t typeCode() const override;
  bool isTextObject() const override { return true; }
  int32_t iconCode() const override { return 26; }

  // The text.
  const char* text() const;
  int32_t length() const { return length_; }
  // Room for characters in the storage block, the NUL included; 0 without one.
  int32_t capacity() const;
  std::string_view view() const { return {text(), static_cast<size_t>(length_ < 0 ? 0 : length_)}; }
  bool isModified() const { return modified_; }
  // After the edits were taken over by their owner.
  void clearModified() { modified_ = false; }
  bool noWrap() const { return noWrap_ != 0; }
  void setNoWrap(bool on) { noWrap_ = on ? 1 : 0; }
  bool fixedFont() const { return fixedFont_ != 0; }
  void setFixedFont(bool on) { fixedFont_ = on ? 1 : 0; }
  uint32_t readPosition() const { return readPosition_; }
  void setReadPosition(uint32_t position) { readPosition_ = position; }

  // The pane that shows the object; not owned.
  TextPaneLink* pane() const { return pane_; }
  void setPane(TextPaneLink* pane) { pane_ = pane; }
  // Takes pending edits back from the pane: the object gets the control's
  // text, is marked modified and changed.
  virtual void syncFromWindow();
  // A view of another object's text (a string's, a group's members) reads
  // that object again when its window is brought up to date, unless the
  // user's edits are pending; true when the text changed and the pane is to
  // show it again. The text object itself has nothing to read.
  virtual bool resync() { return false; }

  // Text changes.
  // Empties the text: capacity 1, length 0.
  virtual void clearText();
  // Appends a line (unquoted first when asked: enclosing double quotes
  // removed, doubled ones halved), with CR LF when addLineEnd. The buffer
  // grows to min(1.2 x need, need + 4096) when short.
  void appendLine(const vstring& text, bool addLineEnd, bool unquote);
  // TextSink: one line with its line end.
  void appendLine(std::string_view line) override;
  // A C string as a new line, as it stands.
  void appendCString(const char* text);
  // Appends the other object's text, growing the buffer to exactly the need.
  void appendText(const TextObject& other);
  // Into the pane at the caret when one shows the object, else appendText.
  void appendTextObject(const TextObject* other);
  void appendBuffer(std::string_view bytes);
  // Sets the text to the C string; the length then counts the NUL, so that
  // copyTextTo saves the text with its terminator.
  void setFromCString(const char* s);
  // Copies exactly `length` bytes.
  void copyTextTo(char* destination) const;
  // Shrinks the buffer to the text and its NUL.
  void terminateText();
  // Touches the object and forgets the line-start table.
  void markChanged();

  // Line reading. Lines come back in a ring of ten temporaries shared by all
  // text objects: a caller copies a line before it reads ten more.
  // Mode 1 gives every line, empty ones included; mode 0 skips blank lines
  // and leading white space. Null at the end. Vertical tabs passed over are
  // rewritten in the text (CR at the read position, LF inside a line).
  vstring* readNextLine(int32_t mode, int32_t limit, bool keepTabs);
  vstring* readFirstLine(int32_t mode);
  // Lines closed by a line end: those holding more than white space, and
  // blank ones withBlank; dropTrailingBlank leaves out the blank lines after
  // the last non-blank one.
  int32_t countLines(bool withBlank, bool dropTrailingBlank) const;
  // Builds the line-start table of the mode; the number of lines.
  int32_t SetLineStarts(int32_t mode);
  // Line `index` (0-based, empty lines counted) as a temporary; error 2135
  // and an empty text outside the text.
  vstring& lineAt(int32_t index);
  // Line `index` of the table as mode 0 reads it; error 157 without a table,
  // 4135 outside it; null then.
  vstring* lineAtStart(int32_t index, bool keepTabs);
  // The index of the line the read position is in; -1 for an empty table.
  int32_t currentLineIndex();
  // Equation lines: non-blank lines that are no comments and do not begin
  // with a specification keyword, cut before their comment.
  vstring* nextEquationLine();
  vstring* firstEquationLine();
  // CR LF line ends throughout (vertical tabs become CR, lone CRs get their
  // LF; a lone LF stays), the end trimmed of white space and control
  // characters and closed by one blank line.
  void normaliseLineEnds();
  // Every line of the text in order, empty ones included and a last line
  // without a line end too, each without its line end.
  std::vector<std::string> allLines() const;

  // Files.
  // Reads a file into the text; with checkText the first 1,600 bytes may
  // hold no control characters but white space and Ctrl-Z (error 141).
  // 1 on success, 0 with the path in the error; with report the error is shown.
  [[nodiscard]] int32_t loadFromFile(const vstring& path, bool normalise, bool report, bool checkText);
  // Writes the text to the file (replacing it whole); 1 on success, else 0
  // with the pending error shown.
  int32_t saveToFile(const vstring& path);
  // The SAVE procedure: options T=TXT|TEXT|RTF|HTML|HTM, the file name.
  void saveAs(bool withDialog, std::span<const vstring> options, const vstring& fileName);
  // Stores the text in a text file when there is no database; error 802
  // for an existing file without overwrite. 1 on success.
  int32_t storeTo(const vstring& path, const vstring& database, bool overwrite);

  // Commands, views and @-members.
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  void appendCommand(const vstring& text, std::span<const vstring> options);
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  // A new unnamed string vector of the lines (mode 1 all, 0 non-blank).
  nobject* linesAsStringVector(int32_t mode);
  // A string vector of the lines under a name (error 8 when the page has
  // one), shown in its window.
  void makeStringVector(const vstring& name, int32_t mode, int32_t count);

  // Copies.
  // A new plain text object holding a copy of the text, not owned by a pane.
  virtual TextObject* clone() const;
  nobject* copy(const vstring& name) const override;
  nobject* frozenCopy() override { return clone(); }

  // Printing: to the print destination, and to the printer through the
  // print jobs when the destination does not take it.
  void print() override;
  bool writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) override;

  // The type-33 record (text_object_records.cpp): derived classes pass their
  // own record type.
  void write(workIOFile& file, ObjRef& ref) override;
  void writeRecord(workIOFile& file, ObjRef& ref, int16_t recordType);
  // Reads the record's fields into this object; false with error 51 pending
  // for a damaged record.
  [[nodiscard]] bool readRecord(diskBuffer& buffer);

 protected:
  // Resizes the buffer to hold `bytes` (the NUL included); false when it
  // cannot (error 4 pending), the old text kept.
  [[nodiscard]] bool resizeText(int64_t bytes);
  char* mutableText();

 private:
  void appendBytes(const char* bytes, int32_t n, bool exactGrowth);
  // A text to be appended, in the form of this text (Windows-1252, or
  // UTF-8 where either holds a character beyond the code page): this text
  // becomes UTF-8 when the piece must be, so the object stays one text.
  std::string inOneFormWith(std::string_view piece);
  vstring& readLineFrom(uint32_t position, int32_t mode, bool keepTabs);

  std::unique_ptr<std::vector<int32_t>> lineStarts_;
  int32_t lineStartsMode_ = 0;
  bool modified_ = false;
  int32_t length_ = 0;
  uint32_t readPosition_ = 0;
  TextPaneLink* pane_ = nullptr;
  int16_t noWrap_ = 0;
  int16_t fixedFont_ = 0;
};

// Registers the reader of the text object record (type 33).
void registerTextRecordReader();

}  // namespace tamrix
