/*
 * Builds, copies and flattens the labels of an object. The three lists own their lines, and lines
 * added here go in through appendLine, which stores a copy, so a copied record shares no text with
 * its source. A command's trace takes two steps: buildHistoryLines forms one or two lines, then
 * addHistoryLines stores them and trims the oldest. The " =>" ending written by the first is what
 * the second reads to keep a pair together.
 */
#include "objects/label_record.h"

#include <string>

#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr int32_t kOneLineHistory = 50;

void copyLines(const PtrList<vstring>& from, PtrList<vstring>& to) {
  for (int32_t i = 0; i < from.count(); ++i) LabelRecord::appendLine(to, *from.at(i));
}

bool endsWithContinuation(const vstring& line) { return line.view().ends_with(" =>"); }

}  // namespace

LabelRecord::LabelRecord() {
  remarks.setOwns(true);
  fields.setOwns(true);
  history.setOwns(true);
}

LabelRecord::LabelRecord(const LabelRecord& other)
    : description(other.description), displayName(other.displayName), linkId(other.linkId) {
  remarks.setOwns(true);
  fields.setOwns(true);
  history.setOwns(true);
  copyLines(other.remarks, remarks);
  copyLines(other.fields, fields);
  copyLines(other.history, history);
}

namespace {

// Takes the line over whether or not the append succeeds, so the caller must not use or free it
// afterwards.
void appendOwned(PtrList<vstring>& list, vstring* line) {
  const int32_t before = list.count();
  if (list.append(line) == before) delete line;  // the list could not grow
}

}  // namespace

void LabelRecord::appendLine(PtrList<vstring>& list, const vstring& text) { appendOwned(list, new vstring(text)); }

void LabelRecord::appendLine(PtrList<vstring>& list, std::string_view text) {
  auto* line = new vstring();
  line->assignView(text);
  appendOwned(list, line);
}

void LabelRecord::addHistoryLines(const vstring& first, const vstring* continuation) {
  appendLine(history, first);
  if (continuation != nullptr) appendLine(history, *continuation);
  // Six single lines and a new pair make eight, and the two oldest go. If a single line is
  // followed by a pair, the second pass drops both of the pair and five remain, so no command is
  // left without its sample.
  while (history.count() > kMaxHistoryLines) {
    const bool pair = endsWithContinuation(*history.at(0));
    history.removeAt(0);
    if (pair && history.count() > 0) history.removeAt(0);
  }
}

vstring& LabelRecord::attributeText(bool withHeadings) const {
  std::string text;
  auto add = [&](const char* heading, const vstring& entry) {
    if (!text.empty()) text.push_back('\t');
    if (withHeadings && heading != nullptr) text.append(heading);
    text.append(entry.view());
  };
  auto addList = [&](const char* heading, const PtrList<vstring>& list) {
    // Remarks "a" and "b" give "[Remarks] a", a tab, then "b".
    for (int32_t i = 0; i < list.count(); ++i) add(i == 0 ? heading : nullptr, *list.at(i));
  };
  if (!displayName.isEmpty()) add("[Display Name] ", displayName);
  if (!description.isEmpty()) add("[Description] ", description);
  addList(nullptr, fields);
  addList("[Remarks] ", remarks);
  addList("[History] ", history);
  if (!linkId.isEmpty()) add("[LinkId] ", linkId);
  return nextTempString().assignView(text);
}

void buildHistoryLines(const vstring& sampleText, const vstring& commandText, vstring& first,
                       vstring& continuation) {
  // Left empty when one line is enough. addHistoryLines needs null in that case, since it would
  // append an empty text as a line.
  continuation.clear();
  if (sampleText.isEmpty()) {
    first.assign(concatCharsWithString("Modified: ", commandText));
  } else if (sampleText.length() + commandText.length() < kOneLineHistory) {
    // A sample of 20 characters and a command of 29 make 49 and share the line; a command of 30
    // makes 50 and is split. The prefix and the separator are not counted.
    first.assign(concatCharsWithString("Modified: ", sampleText).concatChars(" // ").concat(commandText));
  } else {
    first.assign(concatCharsWithString("Modified: ", sampleText).concatChars(" =>"));
    continuation.assign(commandText);
  }
}

}  // namespace tamrix
