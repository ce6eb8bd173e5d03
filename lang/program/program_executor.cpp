// The executor loop: each line record is classified (command, expression or
// flow statement), expanded, parsed when needed and run, and the run's error
// policy is applied after each line.

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/eval/evaluator.h"
#include "lang/keywords/keyword_lookup.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/my_scan.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/parser_engine.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "lang/program/program_services.h"
#include "objects/keywords/keyword_record.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "objects/status_message.h"
#include "output/text/text_pane_link.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {
constexpr int32_t kFlowTyped = 224;
constexpr int32_t kChangedModeSyntax = 1741;
constexpr const char* kEncryptedLine = "Encrypted program line";

// The first word of a statement and what ends it: '.', '=' (also after
// blanks, or after an index in parentheses), '(' or ' '.
struct FirstWord {
  std::string word;  // as written
  char ending = ' ';
  bool indexed = false;
  std::string_view rest;  // the text after the word
};

FirstWord readFirstWord(std::string_view text) {
  FirstWord f;
  size_t i = 0;
  while (i < text.size() && isBlankIn(text[i], BlankSet::kSpaceTab)) ++i;
  const size_t start = i;
  while (i < text.size() && !isBlankIn(text[i], BlankSet::kSpaceTab) && text[i] != '.' && text[i] != '=' &&
         text[i] != '(' && text[i] != '\r' && text[i] != '\n') {
    ++i;
  }
  f.word.assign(text.substr(start, i - start));
  f.rest = text.substr(i);
  if (i >= text.size()) return f;
  f.ending = text[i];
  size_t j = i;
  if (text[j] == '(') {
    int depth = 0;
    bool quoted = false;
    for (; j < text.size(); ++j) {
      if (text[j] == '"') quoted = !quoted;
      if (quoted) continue;
      if (text[j] == '(') ++depth;
      if (text[j] == ')' && --depth == 0) break;
    }
    ++j;
    while (j < text.size() && isBlankIn(text[j], BlankSet::kSpaceTab)) ++j;
    if (j < text.size() && text[j] == '=' && (j + 1 >= text.size() || text[j + 1] != '=')) {
      f.ending = '=';
      f.indexed = true;
    }
    return f;
  }
  if (isBlankIn(text[j], BlankSet::kSpaceTab)) {
    while (j < text.size() && isBlankIn(text[j], BlankSet::kSpaceTab)) ++j;
    if (j < text.size() && text[j] == '=' && (j + 1 >= text.size() || text[j + 1] != '=')) f.ending = '=';
  }
  return f;
}

// The first word of the line, or of the line its braces become when the
// first word holds one; `replaced` keeps that line for the word's rest.
FirstWord readFirstWordReplaced(std::string_view text, std::string& replaced) {
  FirstWord f = readFirstWord(text);
  if (f.word.find('{') == std::string::npos) return f;
  vstring whole;
  whole.assignView(text);
  replaceBraces(whole, 0);
  if (threadErrorPending()) return f;
  replaced.assign(whole.view());
  return readFirstWord(replaced);
}

// Whether only one parenthesised group (balanced) follows the word.
bool onlyOneGroupFollows(std::string_view rest) {
  rest = trimmedView(rest, BlankSet::kUpToSpace);
  if (rest.empty()) return true;
  if (rest.front() != '(') return false;
  int depth = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '(') ++depth;
    if (rest[i] == ')' && --depth == 0) return trimmedView(rest.substr(i + 1), BlankSet::kUpToSpace).empty();
  }
  return false;
}

bool programIsRunning() { return commandProcessorState().programRunning; }

// Whether a tree parsed from a text is the tree the same text gives again:
// not when a name is built from replacement variables (its expansion may name
// another kind of object next time) or an object's member is read (the
// member's token depends on the object's type).
bool hasReplacementName(const ParseNode& node) {
  if (node.symbol != nullptr && node.symbol->kind == symbol_kind::kReplacementName) return true;
  for (int32_t i = 0; i < node.childCount(); ++i) {
    const ParseNode* c = node.child(i);
    if (c != nullptr && hasReplacementName(*c)) return true;
  }
  return false;
}

bool readsMember(std::string_view text) {
  bool quoted = false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted || text[i] != '.') continue;
    const char c = text[i + 1];
    if (c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

bool meansTheSameForSameText(const ParseNode& tree, std::string_view text) {
  return !readsMember(text) && !hasReplacementName(tree);
}

// A physical line without its comment: an apostrophe outside double quotes
// ends the statement's text on that line.
std::string_view withoutComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '\'' && !quoted) return line.substr(0, i);
  }
  return line;
}

}  // namespace

std::string statementShownInErrors(std::string_view text) {
  const auto most = static_cast<size_t>(kScannerBufferSize);
  if (text.size() <= most) return std::string(text);
  size_t cut = most;
  // Not inside a character of a text kept as UTF-8.
  if (platform::isUtf8(text.substr(0, most + 4), true)) {
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string shown(text.substr(0, cut));
  shown.append("...");
  return shown;
}

const LineCache& ProgramLineRecord::nothingKept() {
  static const LineCache* const nothing = new LineCache;
  return *nothing;
}

const char* linePrefixText(int32_t prefix) {
  static constexpr const char* kPrefixes[] = {"", "DO_ ", "GENR ", "NEW "};
  return prefix >= 0 && prefix <= 3 ? kPrefixes[prefix] : "";
}

const char* flowKindName(int32_t kind) {
  static constexpr const char* kNames[] = {"",           "Exitloop",   "Call",   "Return from call",
                                           "Else",       "Endif",      "Endsub", "For",
                                           "Goto",       "Goto (sub)", "If",     "Next",
                                           "Repeat",     "Return",     "Stop",   "For (string)",
                                           "Subroutine", "Until",      "Wend",   "While"};
  return kind >= 1 && kind <= 19 ? kNames[kind] : "";
}

bool lineHasReplacements(std::string_view text, bool marks) {
  for (char c : text) {
    if (c == '{') return true;
    if (marks && (c == '!' || c == '%')) return true;
  }
  return false;
}

bool ProgramRunContext::ensureScanner() {
  if (scanner_ == nullptr) scanner_ = std::make_unique<MyScan>();
  if (parser_ == nullptr) parser_ = std::make_unique<ParserEngine>();
  if (!parser_->usable()) {
    threadErrorClear();
    return false;
  }
  return true;
}

std::string ProgramRunContext::lineText(int32_t index) const {
  if (index < 1 || index > lineCount()) return {};
  const ProgramLineRecord& r = lines_[static_cast<size_t>(index - 1)];
  const std::string_view whole = r.program != nullptr ? r.program->view() : std::string_view(scratchLine_);
  const auto start = static_cast<size_t>(r.start);
  if (start > whole.size()) return {};
  if (r.end != 0) return std::string(whole.substr(start, static_cast<size_t>(r.end) - start));
  const auto physicalLine = [&whole](size_t from, size_t& next) {
    size_t e = whole.find_first_of("\r\n", from);
    if (e == std::string_view::npos) e = whole.size();
    next = e;
    while (next < whole.size() && (whole[next] == '\r' || whole[next] == '\n')) {
      if (whole[next++] == '\n') break;
    }
    return withoutComment(whole.substr(from, e - from));
  };
  size_t next = 0;
  std::string text(physicalLine(start, next));
  for (;;) {
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    if (text.size() < 2 || !text.ends_with(" _") || next >= whole.size()) break;
    text.resize(text.size() - 2);
    while (!text.empty() && isBlankIn(text.back(), BlankSet::kSpaceTab)) text.pop_back();
    text.push_back(' ');
    text.append(trimmedView(physicalLine(next, next), BlankSet::kUpToSpace));
  }
  return text;
}

std::string ProgramRunContext::displayLine(int32_t index, bool expand) {
  if (index >= 1 && index <= lineCount()) {
    const Program* p = lines_[static_cast<size_t>(index - 1)].program;
    if (p != nullptr && p->encrypted()) return kEncryptedLine;
  }
  std::string text = lineText(index);
  if (expand) {
    const size_t at = text.find_first_of("=(");
    if (at != std::string::npos) {
      vstring tail;
      tail.assignView(std::string_view(text).substr(at + 1));
      replaceBraces(tail, 0);
      tamrix::replaceProgramVariables(tail);
      if (!threadErrorPending()) text = text.substr(0, at + 1) + std::string(tail.view());
    }
  }
  return asciiUpperCopy(text);
}

const vstring& ProgramRunContext::shownLine(int32_t index) {
  ProgramLineRecord& r = lineRecord(index);
  if (r.displayKnown != 1) {
    r.keep().displayText = vstring(displayLine(index, false).c_str());
    r.displayKnown = 1;
  }
  return r.displayText();
}

bool ProgramRunContext::statusLineUnseen() const {
  if (ui::hasStatusLine() || activeProgramRun() != this) return false;
  const Program* running = runningProgram();
  return running == nullptr || !running->channelLevel(0);
}

void ProgramRunContext::showFlowLine(int32_t index) {
  ProgramLineRecord& r = lineRecord(index);
  if (r.displayKnown == 0) {
    // What displayLine replaces: braces and program variables after the
    // first "=" or "(".
    const std::string text = lineText(index);
    const size_t at = text.find_first_of("=(");
    r.displayKnown = at == std::string::npos || text.find_first_of("{%!", at + 1) == std::string::npos ? 1 : -1;
    if (r.displayKnown == 1) r.keep().displayText = vstring(displayLine(index, true).c_str());
  }
  if (r.displayKnown == 1) {
    if (statusLineUnseen()) {
      (void)countLogWrite(0);
    } else {
      showStatusMessage(r.displayText());
    }
    return;
  }
  if (r.program == nullptr || r.program->encrypted()) {
    showStatusMessage(vstring(displayLine(index, true).c_str()));
    return;
  }
  // displayLine, with the line's text read and split once.
  LineCache& kept = r.keep();
  if (kept.displayHead.empty()) {
    const std::string text = lineText(index);
    const size_t at = text.find_first_of("=(");
    kept.displayHead = asciiUpperCopy(std::string_view(text).substr(0, at + 1));
    kept.displayTail = text.substr(at + 1);
    r.displayTailSafe = kept.displayTail.size() < 4096 && kept.displayTail.find_first_of("{%") == std::string::npos;
  }
  // A line that reaches nobody is counted as written and not made, when
  // making it can raise no error.
  if (r.displayTailSafe && statusLineUnseen()) {
    (void)countLogWrite(0);
    return;
  }
  std::string& shown = flowLineText_;
  shown = kept.displayHead;
  bool replaced = !threadErrorPending();
  if (replaced && kept.displayTail.find('{') != std::string::npos) {
    vstring tail;
    tail.assignView(kept.displayTail);
    replaceBraces(tail, 0);
    replaced = !threadErrorPending() && appendProgramVariablesReplaced(tail.view(), shown);
  } else if (replaced) {
    replaced = appendProgramVariablesReplaced(kept.displayTail, shown);
  }
  if (!replaced) {
    shown.resize(kept.displayHead.size());
    shown.append(kept.displayTail);
  }
  for (size_t k = kept.displayHead.size(); k < shown.size(); ++k) shown[k] = textchars::asciiUpper(shown[k]);
  flowLineShown_.assignView(shown);
  showStatusMessage(flowLineShown_);
}

bool splitRunArguments(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlankIn(text[i], BlankSet::kSpaceTab)) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    bool quoted = false;
    while (i < text.size() && (quoted || !isBlankIn(text[i], BlankSet::kSpaceTab))) {
      if (text[i] == '"') quoted = !quoted;
      ++i;
    }
    if (quoted) return false;
    std::string_view word = text.substr(start, i - start);
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
      // A word wholly in quotes loses them; a doubled quote inside stands for one.
      std::string plain;
      const std::string_view inner = word.substr(1, word.size() - 2);
      for (size_t k = 0; k < inner.size(); ++k) {
        plain.push_back(inner[k]);
        if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') ++k;
      }
      words.push_back(std::move(plain));
    } else {
      words.emplace_back(word);
    }
  }
  return true;
}

void ProgramRunContext::setRunArguments(const vstring& argumentText) {
  if (!ensureScanner()) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("(Need scanner)"));
    return;
  }
  const std::string_view all = argumentText.view();
  std::vector<std::string> words;
  if (!splitRunArguments(all, words)) {
    threadErrorSet(errorcode::kUnmatchedQuotes);
    return;
  }
  for (size_t position = 0; position < words.size() && !threadErrorPending(); ++position) {
    setStringVariable("%" + std::to_string(position), words[position]);
  }
  if (!threadErrorPending()) setStringVariable("%ARGS", all);
}

void ProgramRunContext::classifyLine(int32_t index, const std::string& text) {
  ProgramLineRecord& r = lineRecord(index);
  r.classified = true;
  r.stableAssignment = false;
  if (r.kind == line_kind::kFlowOnly || r.kind == line_kind::kSubroutineHeader || r.flow != nullptr) return;
  // A line whose braces change its text is classified afresh each time:
  // nothing of what it was last time stays.
  r.kind = line_kind::kExpression;
  r.prefix = line_prefix::kNone;
  // A first word in braces may stand for more than a word ({%line} holding
  // "x.stats" or "stom(m, v)"): the line is classified by what it becomes.
  std::string replaced;
  FirstWord f = readFirstWordReplaced(text, replaced);
  if (threadErrorPending()) return;
  std::string word = f.word;
  // An assignment to a program variable ("%s = ...", "!n = ...") is an
  // expression, whatever object name the variable holds now.
  if (f.ending == '=' && (word.starts_with('%') || word.starts_with('!'))) {
    // A line longer than the scanner reads is left to the parse, which
    // refuses it.
    if (text.find('{') == std::string::npos && text.size() <= static_cast<size_t>(kScannerBufferSize)) {
      r.stableAssignment = true;
      r.mentionsLastError = asciiUpperCopy(text).find("LASTERR") != std::string::npos;
      r.keep().displayText = vstring(displayLine(index, false).c_str());
    }
    return;
  }
  std::string copy;
  {
    vstring w;
    w.assignView(word);
    if (word.find('{') != std::string::npos) replaceBraces(w, 0);
    word = asciiUpperCopy(trimmedView(w.view(), BlankSet::kUpToSpace));
    w.assignView(word);
    replaceProgramVariables(w);
    copy = asciiUpperCopy(trimmedView(w.view(), BlankSet::kUpToSpace));
  }
  if (threadErrorPending()) return;
  if (f.ending == '.') {
    vstring name;
    name.assignView(copy);
    const bool valid = isValidObjectName(name, false) == 0;
    threadErrorClear();
    if (valid || copy.starts_with("::")) {
      r.kind = line_kind::kCommand;
      r.prefix = line_prefix::kObjectCommand;
    }
    return;
  }
  if (f.ending == '=') {
    r.kind = line_kind::kExpression;
    r.prefix = line_prefix::kNone;
    const Page* page = currentPage();
    if (copy.empty() || page == nullptr) return;
    vstring name;
    name.assignView(copy);
    const nobject* o = page->findObject(name, 0, false);
    threadErrorClear();
    if (o == nullptr) return;
    const bool series = o->isSeriesLike() && !f.indexed;
    const bool group = o->typeCode() == typecode::kGroup && f.indexed;
    if (series || group) {
      r.kind = line_kind::kCommand;
      r.prefix = line_prefix::kGenerate;
      if (r.dynamic) r.tree.reset();
    }
    return;
  }
  if (lookupCommandWord(word) == keyword_token::kCommandWord) {
    r.kind = line_kind::kCommand;
    r.prefix = line_prefix::kNone;
    return;
  }
  if (lookupKeyword(statementKeywordTable(), word, nullptr) == keyword_token::kDeclaration) {
    // The rest after the word: nothing, or one parenthesised group.
    std::string_view rest = f.rest;
    if (onlyOneGroupFollows(rest)) {
      r.kind = line_kind::kCommand;
      r.prefix = line_prefix::kDeclaration;
    }
  }
}

void ProgramRunContext::parseLine(int32_t index, const std::string& text) {
  ProgramLineRecord& r = lineRecord(index);
  r.treeStale = false;
  // A text no replacement can shorten that is longer than the scanner reads
  // is refused as the scanner refuses it, before it is copied: a copy of a
  // text of 1,500,000 bytes and more would be refused as a string too large.
  if (text.size() > static_cast<size_t>(kScannerBufferSize) && text.find('{') == std::string::npos) {
    r.tree.reset();
    r.treeReusable = false;
    threadErrorSet(kLineTooLong);
    return;
  }
  vstring statement;
  statement.assignView(text);
  scanner_->resetState();
  bool braces = false;
  std::string prepared = scanner_->prepareText(statement, true, braces);
  if (braces) r.dynamic = true;
  // A line that reads as it did when it was last parsed keeps its tree: the
  // replacements and their side effects above still happen on every run.
  if (!threadErrorPending() && r.tree != nullptr && r.treeReusable && prepared == r.parsedText()) return;
  r.tree.reset();
  r.treeReusable = false;
  r.forgetCompiled();
  r.testByTree = false;
  if (threadErrorPending()) return;
  scanner_->loadPreparedText(prepared);
  parser_->restart();
  const int result = parser_->parse(scanner_.get());
  {
    ProgramLineRecord& parsed = lineRecord(index);
    parsed.tree = takeParseResult();
    if (result == 0 && !threadErrorPending() && parsed.tree != nullptr) {
      parsed.treeReusable = meansTheSameForSameText(*parsed.tree, prepared);
      if (parsed.stableAssignment) {
        parsed.keep().numbers.compile(*parsed.tree);
      } else if (parsed.kind == line_kind::kExpression && parsed.flow == nullptr) {
        parsed.keep().element.compile(*parsed.tree);
      }
      parsed.keep().parsedText = std::move(prepared);
    }
  }
  if (result == 0 || currentThreadErrorCode() != errorcode::kSyntax) return;
  // A syntax error names the first word when that word means nothing here
  // (the word the line becomes, when it begins with a brace replacement).
  threadErrorClear();
  std::string replaced;
  const FirstWord f = readFirstWordReplaced(text, replaced);
  if (threadErrorPending()) return;
  const std::string word = asciiUpperCopy(f.word);
  vstring name;
  name.assignView(word);
  bool known = word.empty() || lookupKeyword(statementKeywordTable(), word, nullptr) != 0;
  // An assignment to a program variable defines it: the fault is in the expression.
  if (f.ending == '=' && (word.starts_with('%') || word.starts_with('!'))) known = true;
  if (!known && currentPage() != nullptr) {
    known = currentPage()->findObject(name, 0, false) != nullptr;
    threadErrorClear();
  }
  if (known) {
    threadErrorSet(errorcode::kSyntax);
  } else if (word == "MODE") {
    if (text.find('=') != std::string::npos) {
      threadErrorSet(kChangedModeSyntax);
    } else {
      threadErrorSetWithTexts(errorcode::kNotDefinedOrIllegal, name, vstring());
    }
  } else {
    threadErrorSetWithTexts(errorcode::kNotDefinedOrIllegal, name, vstring());
  }
}

inline bool ProgramRunContext::programChannelOn() const {
  const Program* running = runningProgram();
  return programIsRunning() && running != nullptr && running->channelLevel(2);
}

inline void ProgramRunContext::echoProgramLine(const vstring& line) {
  // A program line is a message of the PROGRAM channel, not of the status
  // line's: it reaches the log only when that channel is on.
  if (displayUpdatesWanted()) ui::setStatusText(line.view(), false);
  if (programChannelOn()) logMessageAtLevel(line, 2);
}

void ProgramRunContext::runCommandLine(int32_t index, std::string text) {
  vstring line;
  line.assignView(text);
  echoCommandToSpool(line);
  if (programIsRunning()) {
    replaceBraces(line, 0);
    tamrix::replaceProgramVariables(line);
  }
  if (threadErrorPending()) return;
  const Program* p = lineRecord(index).program;
  if (p != nullptr && p->encrypted()) {
    if (displayUpdatesWanted()) showStatusMessage(vstring(kEncryptedLine));
  } else {
    // Not forced, as every program line: a loop of quick commands paints
    // the status line at its pace, not at each pass. A command after a
    // quiet spell is painted at once; one close behind another waits for
    // the line's timer, which a long command lets through when it looks
    // for the break key.
    echoProgramLine(line);
  }
  vstring command(linePrefixText(lineRecord(index).prefix));
  command.append(line);
  executeCommand(command, false);
}

[[gnu::always_inline]] inline void ProgramRunContext::rerunStableAssignment(int32_t index, bool trace, ProgramErrorCounter& last) {
  // What classifying and parsing the unchanged text again would do: the
  // same kind and the same tree. The scanner is left as it is: every parse
  // sets it back to its start first, and nothing else reads it.
  ProgramLineRecord& r = lineRecord(index);
  // echoProgramLine, the channel asked once. The line goes to the status
  // line after the statement, and only when the statement did not show its
  // result there: nothing can look at the line while a number is computed,
  // and the result would replace it unseen.
  const bool channel = programChannelOn();
  const bool shown = (trace || channel) && displayUpdatesWanted();
  if (channel) logMessageAtLevel(r.displayText(), 2);
  r.treeStale = false;
  if (!r.mentionsLastError && (last.lastCode != 0 || !last.lastMessage.isEmpty())) last.forgetLast();
  if (r.numbers().compiledFrom(r.tree.get()) && r.numbers().resolveElements()) {
    if (!r.numbers().run() && shown) ui::setStatusText(r.displayText().view(), false);
  } else {
    if (shown) ui::setStatusText(r.displayText().view(), false);
    if (objectsWaiting()) listWaitingObjects();
    runExpressionLine(index);
  }
  currentLine_ = index + 1;
}

void ProgramRunContext::runExpressionLine(int32_t index) {
  ParseNode* tree = lineRecord(index).tree.get();
  if (tree->nodeKind == kNameNode && tree->valueType == kNameNode) {
    vstring name;
    if (tree->symbol != nullptr) name.assignView(tree->symbol->name);
    threadErrorSetWithTexts(errorcode::kNotDefinedOrIllegal, name, vstring());
    return;
  }
  // The last result: released at once when the loop owns it.
  NodeValue result = tree->evaluate();
}

void ProgramRunContext::reportLineError(int32_t index) {
  if (threadErrorPending() && programIsRunning()) {
    std::string shown;
    {
      ThreadErrorScope aside;
      shown = statementShownInErrors(displayLine(index, true));
    }
    errorStatementText().assignView(shown);
    if (outer_ != nullptr) {
      ThreadErrorRecord& record = threadErrorRecord();
      const int32_t code = record.code;
      const vstring subject(record.subject);
      const vstring detail(record.detail);
      threadErrorClear();
      errorStatementText().assignView(shown);
      const Program* p = lineRecord(index).program;
      errorProgramName().assignView(p != nullptr ? std::string_view(p->programName()) : std::string_view());
      threadErrorSetWithTexts(code, subject, detail);
    }
  }
  if (threadErrorPending()) {
    reportedLine_ = index;
    showThreadError();
    reportedLine_ = 0;
  }
  // A handler that showed its own error has counted it already: past the
  // maximum it stops the run as a pending one does.
  ProgramErrorCounter& counter = programErrorCounter();
  if (counter.stopCode != 0) programStopRequested = counter.stopCode;
}

bool ProgramRunContext::errorPosition(const Program*& program, int32_t& start) const {
  for (const int32_t index : {reportedLine_, currentLine_}) {
    if (index < 1 || index > lineCount()) continue;
    const ProgramLineRecord& r = lines_[static_cast<size_t>(index - 1)];
    if (r.program == nullptr) continue;
    program = r.program;
    start = r.start;
    return true;
  }
  if (prescanErrorProgram_ == nullptr) return false;
  program = prescanErrorProgram_;
  start = prescanErrorStart_;
  return true;
}

bool ProgramRunContext::errorLine(const Program*& program, int32_t& line) const {
  int32_t start = 0;
  if (!errorPosition(program, start)) return false;
  // Counted in the text itself: the run drops its line-start index before
  // it shows the error that stopped it.
  const std::string_view text = program->view();
  const auto end = static_cast<size_t>(std::clamp(start, 0, static_cast<int32_t>(text.size())));
  line = 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
  return true;
}

std::string ProgramRunContext::errorLineLabel() const {
  const Program* program = nullptr;
  int32_t line = 0;
  if (!errorLine(program, line)) return {};
  const std::string& name = program->filePath().empty() ? program->programName() : program->filePath();
  return name + " line " + std::to_string(line);
}

void ProgramRunContext::markErrorLine() const {
  const Program* program = nullptr;
  int32_t line = 0;
  if (!errorLine(program, line)) return;
  // A file that INCLUDE or RUN read anew may be open in a window too.
  const Program* shown = program->pane() != nullptr ? program : findOpenProgram(program->filePath());
  if (shown != nullptr && shown->pane() != nullptr) shown->pane()->markLine(line);
}

void ProgramRunContext::reportPrescanError() {
  if (!threadErrorPending()) return;
  if (outer_ != nullptr && programIsRunning()) {
    // As for a line's error: the message names the program it arose in.
    ThreadErrorRecord& record = threadErrorRecord();
    const int32_t code = record.code;
    const vstring subject(record.subject);
    const vstring detail(record.detail);
    const vstring statement(errorStatementText());
    threadErrorClear();
    errorStatementText().assign(statement);
    const Program* p = prescanErrorProgram_ != nullptr ? prescanErrorProgram_ : program_;
    errorProgramName().assignView(p != nullptr ? std::string_view(p->programName()) : std::string_view());
    threadErrorSetWithTexts(code, subject, detail);
  }
  showThreadError();
  ProgramErrorCounter& counter = programErrorCounter();
  if (counter.stopCode != 0) programStopRequested = counter.stopCode;
}

void ProgramRunContext::reportOutOfMemory() {
  // The calls left open go first: their frames may hold much of what ran out.
  while (!calls_.empty()) popCallFrame();
  flow_.clear();
  if (currentLine_ >= 1 && currentLine_ <= lineCount()) {
    reportLineError(currentLine_);
  } else {
    showThreadError();
  }
  programStopRequested = errorcode::kOutOfMemory;
  writeHeldRepeats();
  if (topLevel_) finishErrorCount();
  currentLine_ = INT_MAX;
}

void ProgramRunContext::leaveFailedFlowLine(int32_t index) {
  // A run that goes on past errors must not meet the same error again at
  // once: a CALL goes on with the next line, and a block whose test could not
  // be computed is left as if the test were false, as for an NA test.
  const FlowRecord& f = *lineRecord(index).flow;
  int32_t opener = 0;
  switch (f.kind) {
    case flow_kind::kCall:
      // Past the call's own return record, where a finished call goes on.
      currentLine_ = f.jumpTarget > index ? f.jumpTarget : index + 1;
      return;
    case flow_kind::kIf:
    case flow_kind::kFor:
    case flow_kind::kForString:
    case flow_kind::kWhile: opener = index; break;
    case flow_kind::kNext:
    case flow_kind::kWend: opener = f.openerLine; break;
    default: break;
  }
  if (opener < 1 || opener > lineCount() || lineRecord(opener).flow == nullptr) {
    currentLine_ = index + 1;
    return;
  }
  const FlowRecord& block = *lineRecord(opener).flow;
  if (!flow_.empty() && flow_.back().record.openerLine == block.openerLine &&
      flow_.back().record.kind == block.kind) {
    flow_.pop_back();
  }
  currentLine_ = block.jumpTarget > index ? block.jumpTarget : index + 1;
}

void ProgramRunContext::runLines() {
  if (!ensureScanner()) {
    threadErrorSetWithTexts(errorcode::kInternalFault, vstring(), vstring(" - missing parser"));
    return;
  }
  currentLine_ = 1;
  currentRoutine_ = 0;
  const bool trace = displayUpdatesWanted() && programIsRunning();
  // The one counter of the process, asked once.
  ProgramErrorCounter& counter = programErrorCounter();
  while (!threadErrorPending() && programStopRequested == 0 && currentLine_ >= 1 &&
         currentLine_ <= lineCount()) {
    const int32_t index = currentLine_;
    ProgramLineRecord& r = lineRecord(index);
    // Objects of a call left out of the page's lists go in before a line
    // that may look for them there, or parse its names against the page.
    if (objectsWaiting() && !runsWithObjectsWaiting(r)) listWaitingObjects();
    if (rerunsAsStableAssignment(r)) {
      rerunStableAssignment(index, trace, counter);
      if (threadErrorPending() || counter.stopCode != 0) reportLineError(index);
    } else if (r.flow != nullptr && r.flow->kind == flow_kind::kNext && r.classified && !r.dynamic) {
      // A NEXT as runLine runs it, without reading its text, which it never
      // parses, and keeping the logs' repeats held. No error is pending
      // here; the break check may raise one, a numeric loop's step never does.
      // Written out rather than through runFlowRecord: a pass of a numeric
      // loop takes about a seventh longer through that dispatch.
      const bool broken = paceBreakCheck() && threadErrorPending();
      if (!broken && stepNumericLoop()) {
        if (counter.stopCode != 0) {
          reportLineError(index);
        } else if (currentLine_ < index) {
          runQuietPasses(index, trace);
        }
      } else {
        if (!broken) {
          stepLoop();
          if (!threadErrorPending()) testFlowBlock();
        }
        if (threadErrorPending() && currentLine_ == index) leaveFailedFlowLine(index);
        if (threadErrorPending() || counter.stopCode != 0) reportLineError(index);
      }
    } else if (r.flow != nullptr && r.flow->kind == flow_kind::kWend && r.classified && !r.dynamic) {
      // A WEND as runLine runs it, keeping the logs' repeats held as a NEXT
      // does; a pass that goes on may run straight on.
      const bool broken = paceBreakCheck() && threadErrorPending();
      if (!broken) testFlowBlock();
      if (threadErrorPending() && currentLine_ == index) leaveFailedFlowLine(index);
      if (threadErrorPending() || counter.stopCode != 0) {
        reportLineError(index);
      } else if (currentLine_ < index) {
        runQuietPasses(index, trace);
      }
    } else {
      runLine(index, trace);
      if (threadErrorPending() || counter.stopCode != 0) reportLineError(index);
    }
    if (programStopRequested != 0) currentLine_ = lineCount() + 1;
  }
  writeHeldRepeats();
  if (topLevel_) finishErrorCount();
  currentLine_ = INT_MAX;
}

bool ProgramRunContext::runsWithObjectsWaiting(const ProgramLineRecord& r) const {
  // Lines whose text, kind and tree stand, that find objects through the
  // fast path alone (a statement or test it cannot run lists them first) or
  // find none.
  if (r.dynamic || !r.classified) return false;
  if (r.flow != nullptr) {
    switch (r.flow->kind) {
      case flow_kind::kEndSub:
      case flow_kind::kReturn:
      case flow_kind::kElse:
      case flow_kind::kEndIf: return true;
      case flow_kind::kIf: {
        const ParseNode* test = r.tree != nullptr && !r.treeStale ? r.tree->child(0) : nullptr;
        return test != nullptr && !r.testByTree && r.condition().compiledFrom(test);
      }
      default: return false;
    }
  }
  if (r.tree == nullptr) return false;
  if (rerunsAsStableAssignment(r)) return r.numbers().compiledFrom(r.tree.get());
  return r.kind == line_kind::kExpression && r.element().compiledFrom(r.tree.get());
}

void ProgramRunContext::runLine(int32_t index, bool trace) {
  // Any other line may show, write or read the logs, or wait.
  writeHeldRepeats();
  std::string text;
  {
    ProgramLineRecord& r = lineRecord(index);
    // A flow line reads its text where it needs it.
    if ((r.flow == nullptr && (r.tree == nullptr || r.kind == line_kind::kCommand)) || r.dynamic || !r.classified) {
      text = lineText(index);
    }
    if (r.dynamic || !r.classified) classifyLine(index, text);
  }
  ProgramLineRecord& r = lineRecord(index);
  if (threadErrorPending()) {
    if (r.flow == nullptr) {
      currentLine_ = index + 1;
    } else {
      leaveFailedFlowLine(index);
    }
    return;
  }
  if (r.kind == line_kind::kCommand && r.flow == nullptr) {
    // What a command's handler reports names this line.
    setCurrentLineText(vstring(displayLine(index, false).c_str()));
    runCommandLine(index, text);
    currentLine_ = index + 1;
    return;
  }
  if (trace && r.flow != nullptr) {
    const int16_t k = r.flow->kind;
    if (k != flow_kind::kElse && k != flow_kind::kNext && k != flow_kind::kWend) showFlowLine(index);
  } else if (r.flow == nullptr && (trace || programChannelOn())) {
    echoProgramLine(shownLine(index));
  }
  const bool parsable = r.kind == line_kind::kExpression || r.kind == line_kind::kCommand;
  if (parsable && (r.tree == nullptr || r.dynamic)) {
    if (text.empty()) text = lineText(index);
    parseLine(index, text);
  }
  if (lineRecord(index).flow != nullptr) {
    runFlowRecord();
    if (threadErrorPending() && currentLine_ == index) leaveFailedFlowLine(index);
  } else {
    ProgramLineRecord& again = lineRecord(index);
    if (!threadErrorPending() && again.kind == line_kind::kExpression && again.tree != nullptr) {
      if (again.element().compiledFrom(again.tree.get()) && again.element().resolve()) {
        again.element().run();
      } else {
        if (objectsWaiting()) listWaitingObjects();
        runExpressionLine(index);
      }
    }
    currentLine_ = index + 1;
  }
  // A line that runs once keeps nothing of its run: a program of a million
  // lines holds its records and its text alone.
  ProgramLineRecord& ran = lineRecord(index);
  if (!ran.repeats) ran.forgetTree();
}

void ProgramRunContext::runOneLine(std::string_view text) {
  programStopRequested = 0;
  scratchLine_.assign(text);
  lines_.clear();
  flow_.clear();
  const FirstWord f = readFirstWord(scratchLine_);
  const std::string word = asciiUpperCopy(f.word);
  ProgramLineRecord record;
  record.start = 0;
  record.kind = line_kind::kExpression;
  if (f.ending != '.' && f.ending != '=') {
    static constexpr const char* kFlowWords[] = {"CALL",       "ELSE",  "ENDIF",   "ENDSUB", "FOR",
                                                 "GOTO",       "IF",    "INCLUDE", "NEXT",   "STOP",
                                                 "SUBROUTINE", "WHILE", "WEND"};
    if (lookupCommandWord(word) == keyword_token::kCommandWord) {
      record.kind = line_kind::kCommand;
    } else {
      for (const char* flowWord : kFlowWords) {
        if (word == flowWord) {
          threadErrorSet(kFlowTyped);
          break;
        }
      }
    }
  }
  if (!threadErrorPending()) {
    lines_.push_back(std::move(record));
    runLines();
  }
  if (threadErrorPending()) showThreadError();
  programErrorCounter().resetRun();
  lines_.clear();
  scratchLine_.clear();
}

}  // namespace tamrix
