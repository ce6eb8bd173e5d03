// The editing operations on a model's lines: the line editor, deleting
// lines, links inserted, refreshed and broken, and the variables view's
// display and dependency dialogs.

#include <algorithm>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/model_dialogs.h"
#include "objects/page.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The editor's lines: blank lines kept, a last empty line not counted.
std::vector<std::string> editorLines(const std::string& buffer) {
  // "A\r\n\r\nB\r\n" gives "A", "'" and "B": a carriage return with its line feed ends one line,
  // and a blank line becomes an apostrophe so that it holds its place.
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const char c = buffer[i];
    if (c == '\r' || c == '\n') {
      out.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < buffer.size() && buffer[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  for (std::string& l : out)
    if (trimmedView(l, BlankSet::kSpaceTab).empty()) l = "'";
  return out;
}

// Turns a type name such as "EQUATION" into "Equation" for the question put to the user.
std::string capitalised(std::string_view word) {
  std::string out = asciiLowerOutsideQuotes(word);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// Whether a line is an add-factor or innovation line of one of the names.
bool attachesTo(const std::string& line, const std::vector<std::string>& names) {
  // The keyword is compared by its beginning, so "@ADD(V) Y AF1" counts as a line of Y. The line
  // is upper-cased, so the names must be upper case already.
  const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(line));
  if (w.size() < 2) return false;
  if (w[0].rfind("@ADD", 0) != 0 && w[0].rfind("@INNOV", 0) != 0) return false;
  return std::find(names.begin(), names.end(), w[1]) != names.end();
}

}  // namespace

// The text is cut to the editor's length on the way in and on the way out, and stays unchanged
// unless the dialog is confirmed.
bool askLineEdit(std::string& text, bool singleLine) {
  ui::DialogRequest request;
  request.templateName = singleLine ? lineeditdlg::kEditTemplate : lineeditdlg::kInsertTemplate;
  request.values.setText(lineeditdlg::kText, text.substr(0, lineeditdlg::kTextChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  text = answer.values.text(lineeditdlg::kText).substr(0, lineeditdlg::kTextChars);
  return true;
}

// The index counts nodes of the line list, and the node's lineIndex gives the place in the text.
// Inserting puts the new lines before that node, or at the end when there is none; replacing needs
// a node. A non-empty initial text takes precedence over the node's own.
void Model::editLines(int32_t index, bool insert, const std::string& initialText, bool showDialog) {
  if (threadErrorPending()) return;
  if (!textParsed() && lines_.nodes.empty()) (void)rebuildLineList();
  clearThreadErrorUnlessBreak();
  const ModNode* node = lines_.at(index);
  if (!insert && node == nullptr) return;
  std::string buffer = insert || !initialText.empty() ? initialText : node->text;
  if (showDialog && !askLineEdit(buffer, false)) return;
  const std::vector<std::string> added = editorLines(buffer);
  std::vector<std::string> text = allLines();
  size_t at = node != nullptr ? static_cast<size_t>(node->lineIndex) : text.size();
  at = std::min(at, text.size());
  if (!insert) {
    if (added.empty()) {
      // An edit that leaves nothing keeps the line as an apostrophe instead of removing it, so the
      // lines below do not move.
      text[at] = "'";
    } else {
      text[at] = added.front();
    }
    ++at;
  }
  for (size_t i = insert ? 0 : 1; i < added.size(); ++i) text.insert(text.begin() + static_cast<ptrdiff_t>(at++), added[i]);
  setTextLines(text);
  (void)rebuildLineList();
}

// The @ADD and @INNOV lines of the deleted equations go too; otherwise they would name variables
// the model may no longer determine.
void Model::deleteNodes(const std::vector<const ModNode*>& nodes) {
  if (threadErrorPending() || nodes.empty()) return;
  std::vector<int32_t> gone;
  std::vector<std::string> endogenous;
  for (const ModNode* node : nodes) {
    // Membership in the list is tested before the node is read, so a pointer that is no longer
    // listed is skipped.
    if (lines_.indexOf(node) < 0) continue;
    gone.push_back(node->lineIndex);
    for (const ModelEquation& e : node->equations) endogenous.push_back(e.endogenous);
  }
  const std::vector<std::string> text = allLines();
  std::vector<std::string> kept;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::find(gone.begin(), gone.end(), static_cast<int32_t>(i)) != gone.end()) continue;
    if (attachesTo(text[i], endogenous)) continue;
    kept.push_back(text[i]);
  }
  setTextLines(kept);
  (void)rebuildLineList();
}

// Returns 1 for a link and 0 for other nodes. Without the rebuild flag it just gives that answer
// and changes nothing. The node is not read after the rebuild, which makes the line list anew.
int32_t Model::refreshLinkNode(const ModNode& node, bool rebuild) {
  if (threadErrorPending() || node.kind == ModNode::kWrittenOut || node.kind == ModNode::kComment ||
      node.linkName.empty())
    return 0;
  // The link's equations are read from its object whenever the lines are
  // built; the rebuild takes in what the object says now.
  if (rebuild) {
    resetParsedState();
    touch();
    (void)rebuildLineList();
  }
  return 1;
}

// Without names, the clipboard's text is offered in the line editor instead. Names that are
// missing, not linkable or the model itself are passed over without a question.
void Model::insertObjectLinks(int32_t index, const std::vector<std::string>& names) {
  if (threadErrorPending()) return;
  if (names.empty()) {
    std::string text;
    if (ui::clipboard().data(ui::kPlainTextFormat, text) && !text.empty()) editLines(std::max(0, index), true, text, true);
    return;
  }
  Page* page = currentPage();
  if (page == nullptr) return;
  bool all = false;
  int32_t at = index;
  std::vector<std::string> batch;
  // Inserts the batch before the node at the index and builds the lines.
  const auto flush = [&] {
    if (batch.empty()) return;
    const ModNode* before = lines_.at(at);
    std::vector<std::string> text = allLines();
    const size_t position = before != nullptr ? std::min(static_cast<size_t>(before->lineIndex), text.size()) : text.size();
    text.insert(text.begin() + static_cast<ptrdiff_t>(position), batch.begin(), batch.end());
    // Moves past the new lines, so that the next link follows this one: after one link inserted at
    // 3, the next goes in at 4, still before the original node.
    if (before != nullptr) at += static_cast<int32_t>(batch.size());
    batch.clear();
    setTextLines(text);
    (void)rebuildLineList();
    clearThreadErrorUnlessBreak();
  };
  for (const std::string& raw : names) {
    const std::string name = asciiUpperCopy(raw);
    nobject* o = page->findObject(vstring(name.c_str()), 0, false);
    if (o == nullptr || o == this || !isLinkableType(o->typeCode())) continue;
    if (!all) {
      const std::string question = "Insert link to " + capitalised(typecode::typeNameOf(o->typeCode(), false)) + ": " +
                                   name + " into model?";
      const int32_t answer = ui::messageBox("MSG_QUESTION_YANC", question);
      // Cancel ends the questions, but the links already accepted stay.
      if (answer == ui::kAnswerCancel) break;
      if (answer == ui::kAnswerNo) continue;
      all = answer == ui::kAnswerYesToAll;
    }
    batch.push_back(":" + name);
    // After "all" the lines are built once, after the last.
    if (!all) flush();
  }
  // Builds the lines for the links gathered after "all"; with an empty batch it does nothing.
  flush();
}

// Replaces the link's line by its equations, followed by their add-factor and innovation lines.
// The line list is not rebuilt here: breakLinks still walks it, and breakAllLinks rebuilds it once
// at the end.
void Model::breakLink(const ModNode& node) {
  if (threadErrorPending() || node.kind == ModNode::kWrittenOut || node.equations.empty() || node.linkName.empty())
    return;
  std::vector<std::string> text = allLines();
  const auto at = static_cast<size_t>(node.lineIndex);
  if (at >= text.size()) return;
  // An @INNOV line already in the text stays; the others carry the
  // deviation the link gave, which written out has no estimate to match.
  std::vector<std::string> stated;
  for (const std::string& line : text) {
    const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(line));
    if (w.size() >= 2 && w[0] == "@INNOV") stated.push_back(w[1]);
  }
  std::vector<std::string> written;
  std::vector<std::string> innovations;
  for (const ModelEquation& e : node.equations) {
    written.push_back((e.identity ? "@IDENTITY " : "") + e.text);
    // A linked model's add factors are stated in that model's text.
    if (node.kind == RPNModel::kModelType && !e.addFactor.empty()) innovations.push_back(e.addFactorLine());
    // The changes are made on a copy, because the node belongs to the line list and must keep its
    // link data.
    ModelEquation out = e;
    out.sourceName.clear();
    out.sourceType = ModNode::kWrittenOut;
    out.estimatedSE = NA;
    const std::string line = out.innovationLine();
    if (!line.empty() && std::find(stated.begin(), stated.end(), e.endogenous) == stated.end())
      innovations.push_back(line);
  }
  written.insert(written.end(), innovations.begin(), innovations.end());
  text.erase(text.begin() + static_cast<ptrdiff_t>(at));
  text.insert(text.begin() + static_cast<ptrdiff_t>(at), written.begin(), written.end());
  setTextLines(text);
}

void Model::breakAllLinks() {
  if (threadErrorPending()) return;
  breakLinks({});
  (void)rebuildLineList();
}

// The three sort keys share one number, four bits each with the first key lowest: 0x210 holds 0, 1
// and 2. Nothing is stored unless the dialog is confirmed.
bool Model::sortDialog() {
  namespace dlg = sortdlg;
  ui::DialogRequest request;
  request.templateName = dlg::kTemplate;
  std::string keys;
  for (const char* k : sortkey::kTexts) keys += (keys.empty() ? "" : "\n") + std::string(k);
  const int32_t ids[3] = {dlg::kFirst, dlg::kSecond, dlg::kThird};
  for (int32_t i = 0; i < 3; ++i) {
    request.values.setText(ids[i], keys);
    request.values.setNumber(ids[i], (variables_.sortKeys >> (4 * i)) & 0xF);
  }
  request.values.setText(dlg::kPattern, variables_.namePattern.substr(0, dlg::kPatternChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  int32_t sortKeys = variables_.sortKeys;
  for (int32_t i = 0; i < 3; ++i) {
    // A missing answer falls back to the present key, and the result is held to 0 to 3.
    const int32_t key = std::clamp(answer.values.number(ids[i], (sortKeys >> (4 * i)) & 0xF), 0, 3);
    // Clears the key's four bits before setting them: a second key of 3 turns 0x210 into 0x230.
    sortKeys = (sortKeys & ~(0xF << (4 * i))) | (key << (4 * i));
  }
  variables_.sortKeys = sortKeys;
  std::string pattern;
  // Blanks and control characters are dropped. The cast keeps characters above 127, which a signed
  // char would hold as negative. An empty pattern becomes "*".
  for (const char c : answer.values.text(dlg::kPattern).substr(0, dlg::kPatternChars))
    if (static_cast<unsigned char>(c) > ' ') pattern += c;
  variables_.namePattern = pattern.empty() ? "*" : pattern;
  return true;
}

// The reference is the given variable, else the one remembered, else the first listed. The combo's
// entries follow the order of the listed variables, so its number leads straight back to one of
// them.
void Model::showDependencies(const std::string& variable) {
  namespace dlg = dependsdlg;
  std::vector<const ModSeries*> listed;
  for (const auto& v : variables_.all)
    if (v->kind != ModSeries::kUnassigned) listed.push_back(v.get());
  if (threadErrorPending() || listed.empty()) return;
  const ModSeries* reference = variables_.find(variable);
  if (reference == nullptr) reference = variables_.find(variables_.referenceName);
  if (reference == nullptr) reference = listed.front();
  ui::DialogRequest request;
  request.templateName = dlg::kTemplate;
  std::string names;
  std::string endogenous;
  int32_t selected = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    names += (i == 0 ? "" : "\n") + listed[i]->variableName();
    // One digit for each combo entry, in the same order, tells whether "&Down" may be pressed when
    // that entry is chosen.
    endogenous += listed[i]->kind == ModSeries::kEndogenous ? '1' : '0';
    if (listed[i] == reference) selected = static_cast<int32_t>(i);
  }
  request.values.setText(dlg::kReference, names);
  request.values.setText(dlg::kDownEnabled, endogenous);
  request.values.setNumber(dlg::kReference, selected);
  // Only an endogenous variable has variables it depends on.
  int32_t mode = variables_.dependencyMode;
  if (reference->kind != ModSeries::kEndogenous && mode == 1) mode = 0;
  request.values.setNumber(dlg::kMode, mode);
  request.values.setNumber(dlg::kDownEnabled, reference->kind == ModSeries::kEndogenous ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // "&All", "&Down" and "&Up" close the dialog with their mode.
  const int32_t chosen = answer.button == dlg::kAll ? 0 : answer.button == dlg::kDown ? 1 : answer.button == dlg::kUp ? 2 : -1;
  if (chosen < 0) return;
  const int32_t index = answer.values.number(dlg::kReference, selected);
  if (index >= 0 && index < static_cast<int32_t>(listed.size())) reference = listed[static_cast<size_t>(index)];
  // Tested again, because the reference may have been changed in the dialog; nothing is stored in
  // that case.
  if (chosen == 1 && reference->kind != ModSeries::kEndogenous) return;
  variables_.dependencyMode = chosen;
  variables_.referenceName = reference->variableName();
}

}  // namespace tamrix
