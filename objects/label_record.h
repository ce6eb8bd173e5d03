#pragma once
// The labels of a named object: display name, description, remarks, named
// fields (units, source and any other "[Name] value" entry), a short history
// of the commands that changed the object, and the identifier of the database
// entry a linked object came from. The header owns the record; copying an
// object copies it deeply.
//
// Attribute text: the whole record as one text, entries separated by one tab
// with no trailing tab, in the order display name, description, fields,
// remarks, history, link identifier. With headings each part but the fields
// (which keep their own) starts with "[Display Name] ", "[Description] ",
// "[Remarks] ", "[History] " or "[LinkId] ".

#include <cstdint>
#include <string_view>

#include "runtime/text/ptr_list.h"
#include "runtime/text/vstring.h"

namespace tamrix {

// The history keeps at most this many lines.
inline constexpr int32_t kMaxHistoryLines = 6;

class LabelRecord {
 public:
  LabelRecord();
  LabelRecord(const LabelRecord& other);
  LabelRecord& operator=(const LabelRecord&) = delete;

  vstring description;
  vstring displayName;
  PtrList<vstring> remarks;
  PtrList<vstring> fields;
  PtrList<vstring> history;
  vstring linkId;

  // The attribute text, as a temporary.
  vstring& attributeText(bool withHeadings) const;

  // Appends a copy of the text to one of the lists.
  static void appendLine(PtrList<vstring>& list, const vstring& text);
  static void appendLine(PtrList<vstring>& list, std::string_view text);
  // Adds lines to the history and drops the oldest beyond six, a line that
  // ends in " =>" together with its continuation.
  void addHistoryLines(const vstring& first, const vstring* continuation);
};

// What an object's header keeps for its labels (ObjectHeader::labels): no
// labels (null), a record, or the attribute text read for the object, kept
// whole in a block of its own until the labels are first looked at through
// the object, which parses it into a record (a fetched object's labels take
// no more than their text until they are used). Whatever the slot holds is
// freed by this, which leaves it null.
void deleteHeaderLabels(LabelRecord*& slot);

// The history line (and its continuation, when the sample and command texts
// together take 50 characters or more) of a command run over a sample.
void buildHistoryLines(const vstring& sampleText, const vstring& commandText, vstring& first,
                       vstring& continuation);

}  // namespace tamrix
