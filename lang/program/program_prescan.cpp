// The pre-scan of a program: its text cut into statements, one line record
// each; flow openers matched with their closers; subroutines registered;
// INCLUDE's programs scanned into the same records.

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "lang/keywords/keyword_lookup.h"
#include "lang/program/program.h"
#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "objects/keywords/keyword_record.h"
#include "platform/sys/file_access.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/files/path_rule.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kEndSubOutside = 153;
constexpr int32_t kNestedSubroutine = 154;
constexpr int32_t kSubroutineOpen = 155;
constexpr int32_t kNoOpener = 213;
constexpr int32_t kNoSuchRoutine = 218;
constexpr int32_t kIncludedTwice = 221;

// States of a single-line IF while a text is cut.
enum IfState { kNone = 0, kAfterIf = 1, kAfterThen = 2, kAfterElse = 3 };

// A NUL counts as a line end too, but skipToLineEnd consumes only CR and LF; a NUL is passed by
// the skip of characters below '!' at the start of next().
bool isLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }
// start and end are offsets into the whole program text. end is set only where a cut was made at
// an IF's keywords: after THEN or ELSE, or before an ELSE or ENDIF further along the line.
struct Statement {
  int32_t start = 0;
  int32_t end = 0;  // 0: to the end of the physical line
  std::string firstWord;
  // The character right after the first word, or '=' when only blanks and tabs stand between the
  // word and an equals sign, so that x=1 and x = 1 both give '='.
  char delimiter = ' ';
  bool dynamic = false;
};

// Cuts a program text into statements.
class StatementReader {
 public:
  explicit StatementReader(std::string_view text) : t_(text) {}

  // Cuts the next statement from pos_; false at the end of the text. A line that holds a
  // single-line IF is split: IF a THEN b = 1 ELSE b = 2 ENDIF gives the five statements IF a THEN,
  // b = 1, ELSE, b = 2 and ENDIF. ifState_ carries the place within such a line from one call to
  // the next.
  bool next(Statement& s) {
    // The caller passes the same Statement each time, so an end or dynamic mark left from the last
    // one must not carry over.
    s = Statement();
    // Blank lines, comment lines and "@ " lines give no statement.
    for (;;) {
      while (pos_ < t_.size() && static_cast<unsigned char>(t_[pos_]) < '!') ++pos_;
      if (pos_ >= t_.size()) return false;
      const char c = t_[pos_];
      const bool atLine =
          c == '@' && (pos_ + 1 >= t_.size() || static_cast<unsigned char>(t_[pos_ + 1]) < '!');
      if (c != '\'' && !atLine) break;
      skipToLineEnd();
    }
    s.start = static_cast<int32_t>(pos_);
    // The first-word rule lets IF(x > 1) read as IF, and y.z read as Y with the delimiter '.'.
    size_t wordEnd = readWord(true);
    s.firstWord =
        asciiUpperCopy(t_.substr(static_cast<size_t>(s.start), wordEnd - static_cast<size_t>(s.start)));
    s.dynamic = lineHasReplacements(s.firstWord, true);
    size_t p = pos_;
    while (p < t_.size() && isBlankIn(t_[p], BlankSet::kSpaceTab)) ++p;
    s.delimiter = pos_ < t_.size() ? t_[pos_] : ' ';
    if (p < t_.size() && t_[p] == '=' && isBlankIn(s.delimiter, BlankSet::kSpaceTab)) s.delimiter = '=';

    // ELSE is a statement by itself. Whatever follows it on the line is cut by the next call.
    if (s.firstWord == "ELSE") {
      s.end = static_cast<int32_t>(wordEnd);
      if (ifState_ == kAfterIf || ifState_ == kAfterThen) ifState_ = kAfterElse;
      endIfLineEnds();
      return true;
    }
    if (s.firstWord == "IF" && ifState_ == kNone) ifState_ = kAfterIf;
    if (s.firstWord == "ENDIF") {
      // A split single-line IF ends here.
      ifState_ = kNone;
    }
    for (;;) {
      while (pos_ < t_.size() && isBlankIn(t_[pos_], BlankSet::kSpaceTab)) ++pos_;
      if (pos_ >= t_.size() || isLineEnd(t_[pos_]) || (t_[pos_] == '\'')) {
        // The physical line ends: a last word "_" continues the statement.
        if (lastWasContinuation_ && pos_ < t_.size()) {
          skipToLineEnd();
          // Cleared before going on, so that a blank line after the underscore ends the statement.
          // A comment after the underscore does not stop the continuation.
          lastWasContinuation_ = false;
          if (pos_ < t_.size()) continue;
        }
        skipToLineEnd();
        // A single-line IF does not outlive its line: without an ENDIF there, an ELSE or ENDIF
        // word inside a later statement must not cut it.
        ifState_ = kNone;
        return true;
      }
      const size_t wordStart = pos_;
      const bool blankBefore = wordStart > 0 && isBlankIn(t_[wordStart - 1], BlankSet::kSpaceTab);
      const size_t end = readWord(false);
      const std::string word = asciiUpperCopy(t_.substr(wordStart, end - wordStart));
      // Set anew by each word, so that only an underscore standing last on the line continues it:
      // in "a _ b" the mark is taken back at b.
      lastWasContinuation_ = word == "_" && blankBefore;
      if (word.find('{') != std::string::npos) s.dynamic = true;
      if ((ifState_ == kAfterThen || ifState_ == kAfterElse) && word == "ENDIF") {
        s.end = static_cast<int32_t>(wordStart);
        // The keyword is left unread, so that the next call finds it as the first word of a
        // statement of its own.
        pos_ = wordStart;
        return true;
      }
      if (ifState_ == kAfterThen && word == "ELSE") {
        s.end = static_cast<int32_t>(wordStart);
        pos_ = wordStart;
        ifState_ = kAfterElse;
        return true;
      }
      // THEN stays in the IF statement, unlike ELSE and ENDIF, which start their own. Outside
      // kAfterIf it is a word like any other.
      if (ifState_ == kAfterIf && word == "THEN") {
        s.end = static_cast<int32_t>(end);
        ifState_ = kAfterThen;
        endIfLineEnds();
        return true;
      }
    }
  }

 private:
  // Reads a word from pos_: up to a line end or, outside double quotes, a
  // comment, a blank or tab, and with the "(" rule also ".", "=" and "(".
  size_t readWord(bool firstWordRule) {
    // Blanks, apostrophes and the first-word delimiters inside double quotes belong to the word. A
    // quote that is never closed runs to the line's end.
    bool quoted = false;
    const size_t start = pos_;
    while (pos_ < t_.size() && !isLineEnd(t_[pos_])) {
      const char c = t_[pos_];
      if (c == '"') quoted = !quoted;
      if (!quoted) {
        if (c == '\'') break;
        // A delimiter in first place is taken into the word, which would otherwise be empty.
        if (pos_ > start &&
            (isBlankIn(c, BlankSet::kSpaceTab) || (firstWordRule && (c == '.' || c == '=' || c == '('))))
          break;
        if (pos_ == start && isBlankIn(c, BlankSet::kSpaceTab)) break;
      }
      ++pos_;
    }
    return pos_;
  }
  // Passes one line end: CR LF counts as one, while of two LFs the second stays behind as an empty
  // line.
  void skipToLineEnd() {
    while (pos_ < t_.size() && !isLineEnd(t_[pos_])) ++pos_;
    while (pos_ < t_.size() && (t_[pos_] == '\r' || t_[pos_] == '\n')) {
      const char c = t_[pos_++];
      if (c == '\n') break;
    }
  }
  // After a statement that split a line: when nothing but blanks or a
  // comment follows, the line (and the single-line IF) ends.
  void endIfLineEnds() {
    // Looks ahead without moving pos_: when a statement follows on the line, both position and
    // state stay as they are. An IF whose THEN ends the line goes back to kNone here, and so heads
    // a block over several lines.
    size_t p = pos_;
    while (p < t_.size() && isBlankIn(t_[p], BlankSet::kSpaceTab)) ++p;
    if (p >= t_.size() || isLineEnd(t_[p]) || t_[p] == '\'') {
      pos_ = p;
      skipToLineEnd();
      ifState_ = kNone;
    }
  }

  // A view only: the program's text must not change while it is being cut.
  std::string_view t_;
  size_t pos_ = 0;
  IfState ifState_ = kNone;
  bool lastWasContinuation_ = false;
};

// The kinds a closer matches.
bool closes(int16_t closer, int16_t opener) {
  using namespace flow_kind;
  // ENDIF closes an ELSE as well as an IF, because an ELSE has by then taken the IF's match.
  switch (closer) {
    case kReturnFromCall: return opener == kCall;
    case kElse: return opener == kIf;
    case kEndIf: return opener == kIf || opener == kElse;
    case kEndSub: return opener == kSubroutine;
    case kNext: return opener == kFor || opener == kForString;
    case kWend: return opener == kWhile;
    default: return false;
  }
}

// The kinds that open a block its closer must end.
bool opensBlock(int16_t kind) {
  using namespace flow_kind;
  // SUBROUTINE is left out, as closeFlowRecord treats its bounds separately, and so is CALL, which
  // the record pushed right after it closes.
  return kind == kIf || kind == kElse || kind == kFor || kind == kForString || kind == kWhile;
}

}  // namespace

// prescanProgram registers each program here before reading it, the outermost one too. A program
// that includes itself, directly or through another, is thus refused before the scan can recurse
// without end.
bool ProgramRunContext::includeOnce(Program* program) {
  if (program == nullptr) {
    threadErrorSet(errorcode::kInternalFault);
    return false;
  }
  for (const Program* p : included_) {
    if (p == program) {
      vstring name;
      name.assignView(program->programName());
      threadErrorSetWithTexts(kIncludedTwice, name, vstring());
      return false;
    }
  }
  included_.push_back(program);
  return true;
}

bool ProgramRunContext::hasIncluded(const Program* program) const {
  for (const Program* p : included_) {
    if (p == program) return true;
  }
  return false;
}

bool isIncluded(const Program* program) {
  // With no active run the cast gives null, and the answer is false.
  const auto* run = dynamic_cast<const ProgramRunContext*>(activeProgramRun());
  return run != nullptr && run->hasIncluded(program);
}

// Gives the 1-based position in routines_, or 0 when there is none. The search runs backwards, so
// of two routines with one name the later one is found. The comparison is exact and the names are
// stored in upper case, so the caller must pass upper case.
int32_t ProgramRunContext::findRoutine(std::string_view name, bool report) const {
  for (size_t i = routines_.size(); i > 0; --i) {
    if (routines_[i - 1].name == name) return static_cast<int32_t>(i);
  }
  if (report) {
    vstring subject;
    subject.assignView(name);
    threadErrorSetWithTexts(kNoSuchRoutine, subject, vstring());
  }
  return 0;
}

// Line numbers are 1-based: the record about to be added is number size() + 1, stored at
// lines_[number - 1]. jumpTarget is not set here; closeFlowRecord or resolveJumps fills it in
// later.
void ProgramRunContext::pushFlowRecord(ProgramLineRecord record, int16_t kind, bool noText) {
  const auto index = static_cast<int32_t>(lines_.size()) + 1;
  record.flow = std::make_unique<FlowRecord>();
  record.flow->kind = kind;
  record.flow->continueTarget = index + 1;
  record.flow->openerLine = index;
  if (noText) record.kind = line_kind::kFlowOnly;
  lines_.push_back(std::move(record));
}

void ProgramRunContext::closeFlowRecord(ProgramLineRecord record, int16_t kind) {
  const auto index = static_cast<int32_t>(lines_.size()) + 1;
  record.flow = std::make_unique<FlowRecord>();
  record.flow->kind = kind;
  record.flow->jumpTarget = index + 1;
  lines_.push_back(std::move(record));
  FlowRecord& closer = *lines_.back().flow;
  int32_t stillOpen = 0;  // the nearest block opened inside this one and not closed
  // The search goes by line records, not by programs, so a closer may match an opener that stands
  // in another program joined by INCLUDE.
  for (int32_t i = index - 1; i >= 1; --i) {
    FlowRecord* f = lines_[static_cast<size_t>(i - 1)].flow.get();
    if (f == nullptr) continue;
    // A closer never matches across a subroutine's bounds: not past an
    // earlier ENDSUB, and inside a definition not past its own header.
    if (f->kind == flow_kind::kEndSub) break;
    if (f->kind == flow_kind::kSubroutine && kind != flow_kind::kEndSub) break;
    // For WHILE, FOR, WEND the search meets the FOR first and notes it as still open; on reaching
    // the WHILE it then reports the FOR as unterminated.
    if (f->matched || !closes(kind, f->kind)) {
      if (!f->matched && stillOpen == 0 && opensBlock(f->kind)) stillOpen = i;
      continue;
    }
    if (stillOpen != 0) {
      // Blocks nest: a block closed while one opened inside it is still
      // open leaves that one unterminated.
      const FlowRecord& inner = *lines_[static_cast<size_t>(stillOpen - 1)].flow;
      threadErrorSetWithTexts(errorcode::kUnterminated, vstring(flowKindName(inner.kind)), vstring());
      prescanErrorProgram_ = lines_[static_cast<size_t>(stillOpen - 1)].program;
      prescanErrorStart_ = lines_[static_cast<size_t>(stillOpen - 1)].start;
      return;
    }
    f->jumpTarget = closer.jumpTarget;
    closer.continueTarget = f->continueTarget;
    f->matched = true;
    // An ELSE stays unmatched, so that the ENDIF can find it as its opener.
    closer.matched = kind != flow_kind::kElse;
    closer.openerLine = i;
    if (kind == flow_kind::kEndSub) {
      // lastLine is the ENDSUB's own line; resolveJumps needs it to know the lines a call may
      // repeat.
      if (currentRoutine_ >= 1) routines_[static_cast<size_t>(currentRoutine_ - 1)].lastLine = index;
      inDefinition_ = false;
      currentRoutine_ = 0;
    }
    return;
  }
  vstring subject(flowKindName(kind));
  vstring detail;
  if (inDefinition_ && currentRoutine_ >= 1) {
    detail.assignView("inside " + routines_[static_cast<size_t>(currentRoutine_ - 1)].name);
  }
  threadErrorSetWithTexts(kNoOpener, subject, detail);
}

// The header's record must already be the last in lines_, since its text is read from there. From
// "SUBROUTINE LOCAL f(x)" the words taken are SUBROUTINE, LOCAL and F, the last ending at the
// parenthesis.
void ProgramRunContext::declareSubroutine(Program& program) {
  const std::string header = lineText(lineCount());
  std::string_view rest = trimmedView(header, BlankSet::kUpToSpace);
  const auto nextWord = [&rest]() {
    rest = trimmedView(rest, BlankSet::kUpToSpace);
    size_t n = 0;
    while (n < rest.size() && !isBlankIn(rest[n], BlankSet::kSpaceTab) && rest[n] != '(') ++n;
    std::string word = asciiUpperCopy(rest.substr(0, n));
    rest.remove_prefix(n);
    return word;
  };
  nextWord();  // SUBROUTINE
  std::string name = nextWord();
  bool local = false;
  if (name == "LOCAL") {
    local = true;
    name = nextWord();
  }
  RoutineEntry entry;
  entry.name = name;
  entry.program = &program;
  // The first line of the body; the header is firstLine - 1, which prescanProgram and resolveJumps
  // rely on.
  entry.firstLine = lineCount() + 1;
  entry.local = local;
  routines_.push_back(std::move(entry));
  if (!threadErrorPending()) currentRoutine_ = static_cast<int32_t>(routines_.size());
}

// Looks among the open programs first, by four names in turn: as written, resolved against the
// base folder, as written with .prg, and resolved with the default extension. Only then is the
// last of these loaded from disk. A pending error stops the search at once.
void ProgramRunContext::includeProgramFile(const ProgramLineRecord& record) {
  const Program& including = *record.program;
  std::string text;
  {
    const std::string_view whole = including.view();
    const size_t start = static_cast<size_t>(record.start);
    size_t end = record.end != 0 ? static_cast<size_t>(record.end) : whole.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = whole.size();
    text.assign(whole.substr(start, end - start));
  }
  std::string_view rest = trimmedView(text, BlankSet::kUpToSpace);
  rest.remove_prefix(std::min<size_t>(rest.size(), 7));  // INCLUDE
  rest = trimmedView(rest, BlankSet::kUpToSpace);
  size_t n = 0;
  bool quoted = false;
  // Inside double quotes blanks do not end the name, so a path with spaces can be given.
  while (n < rest.size() && (quoted || !isBlankIn(rest[n], BlankSet::kSpaceTab)) && rest[n] != '\'') {
    if (rest[n] == '"') quoted = !quoted;
    ++n;
  }
  std::string name(trimmedView(rest.substr(0, n), BlankSet::kUpToSpace));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  // The name keeps its case; a relative name is taken from the including
  // program's folder (".\" and "./" say so explicitly).
  if (name.starts_with(".\\") || name.starts_with("./")) name.erase(0, 2);
  std::string base = including.folder();
  if (base.empty()) base = std::string(programFolder());
  vstring baseFolder;
  baseFolder.assignView(base);
  vstring given;
  given.assignView(name);

  Program* found = findOpenProgram(name);
  std::string resolved;
  std::string asGiven;
  if (found == nullptr && !threadErrorPending()) {
    resolved = std::string(resolveFilePath(given, baseFolder).view());
    // Kept before the extension is added, because the folder check below must look at the path as
    // the program gave it.
    asGiven = resolved;
    found = findOpenProgram(resolved);
  }
  if (found == nullptr && !threadErrorPending()) found = findOpenProgram(name + ".prg");
  if (found == nullptr && !threadErrorPending()) {
    vstring withExtension;
    withExtension.assignView(resolved);
    resolved = std::string(applyDefaultExtension(withExtension, vstring(".prg")).view());
    found = findOpenProgram(resolved);
  }
  if (found == nullptr && !threadErrorPending()) {
    auto loaded = std::make_unique<Program>();
    vstring path;
    path.assignView(resolved);
    if (loaded->loadFromFile(path)) {
      loaded->setProgramName(resolved);
      found = loaded.get();
      // The run takes ownership, as included_ and the line records keep plain pointers to the
      // program.
      loadedPrograms_.push_back(std::move(loaded));
    }
  }
  if (found == nullptr) {
    // A folder is no program: the message says so rather than that the
    // include failed for no reason given.
    const int32_t code = currentThreadErrorCode();
    if (code == errorcode::kReadingFile) return;
    if (code == 0 || code == errorcode::kNotFoundOnDisk) {
      // Only a missing error or a file not found leads to the folder check; another error falls
      // through to the general message.
      if (!asGiven.empty() && platform::isDirectory(asGiven)) {
        threadErrorClear();
        threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), fileWithSystemReason(asGiven, EISDIR));
        return;
      }
    }
    vstring detail;
    detail.assignView("Include of " + name + " failed");
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), detail);
    return;
  }
  if (currentThreadErrorCode() == 1) return;
  found->syncFromWindow();
  // Messages name the lines of an included program by their own numbers.
  found->buildLineStarts();
  const bool wasDefining = inDefinition_;
  const int32_t wasRoutine = currentRoutine_;
  // The included statements are added to lines_ at this point, so they run where the INCLUDE
  // stands. The INCLUDE itself leaves no record.
  prescanProgram(*found);
  if (!threadErrorPending()) {
    inDefinition_ = wasDefining;
    currentRoutine_ = wasRoutine;
  }
}

// Turns each statement into one record or more, and stops at the first error. Targets that depend
// on later lines are left to resolveJumps.
bool ProgramRunContext::prescanProgram(Program& program) {
  if (!includeOnce(&program)) return false;
  StatementReader reader(program.view());
  Statement s;
  while (!threadErrorPending() && reader.next(s)) {
    ProgramLineRecord record;
    record.program = &program;
    record.start = s.start;
    record.end = s.end;
    record.dynamic = s.dynamic;
    record.kind = line_kind::kExpression;
    const std::string& w = s.firstWord;
    // A first word followed by '.' or '=' is no keyword here: "next = 3" assigns, and does not
    // close a loop.
    if (s.delimiter == '.' || s.delimiter == '=') {
      lines_.push_back(std::move(record));
      continue;
    }
    using namespace flow_kind;
    if (w == "CALL") {
      ProgramLineRecord second;
      second.program = &program;
      second.start = s.start;
      second.end = s.end;
      second.kind = line_kind::kFlowOnly;
      pushFlowRecord(std::move(record), kCall, false);
      closeFlowRecord(std::move(second), kReturnFromCall);
    } else if (w == "ELSE") {
      closeFlowRecord(std::move(record), kElse);
    } else if (w == "ENDIF") {
      closeFlowRecord(std::move(record), kEndIf);
    } else if (w == "ENDSUB") {
      if (inDefinition_) {
        closeFlowRecord(std::move(record), kEndSub);
      } else {
        threadErrorSet(kEndSubOutside);
      }
    } else if (w == "EXITLOOP") {
      pushFlowRecord(std::move(record), kExitLoop, true);
    } else if (w == "FOR") {
      pushFlowRecord(std::move(record), kFor, false);
    } else if (w == "GOTO") {
      pushFlowRecord(std::move(record), kGoto, false);
    } else if (w == "IF") {
      pushFlowRecord(std::move(record), kIf, false);
    } else if (w == "NEXT") {
      closeFlowRecord(std::move(record), kNext);
    } else if (w == "STOP") {
      pushFlowRecord(std::move(record), kStop, false);
    } else if (w == "WHILE") {
      pushFlowRecord(std::move(record), kWhile, false);
    } else if (w == "WEND") {
      closeFlowRecord(std::move(record), kWend);
    } else if (w == "INCLUDE") {
      if (inDefinition_) {
        threadErrorSet(kNestedSubroutine);
      } else {
        includeProgramFile(record);
      }
    } else if (w == "RETURN") {
      // The same word gives two kinds: inside a definition it returns to the caller, outside it
      // jumps past the program's last line.
      pushFlowRecord(std::move(record), inDefinition_ ? kReturn : kTopLevelReturn, inDefinition_);
    } else if (w == "SUBROUTINE") {
      if (inDefinition_) {
        threadErrorSet(kNestedSubroutine);
      } else {
        ProgramLineRecord header;
        header.program = &program;
        header.start = s.start;
        header.end = s.end;
        header.dynamic = s.dynamic;
        // A definition is preceded by a jump over it, so that a run reaching it from above does
        // not fall into the body. If the jump is record 3, the header is 4 and the body starts at
        // 5.
        pushFlowRecord(std::move(record), kGotoSub, true);
        pushFlowRecord(std::move(header), kSubroutine, false);
        lines_.back().kind = line_kind::kSubroutineHeader;
        declareSubroutine(program);
        inDefinition_ = true;
      }
    } else {
      if (lookupCommandWord(w) == keyword_token::kCommandWord) record.kind = line_kind::kCommand;
      lines_.push_back(std::move(record));
    }
    // The first place noted stays: closeFlowRecord may have pointed at the unterminated opener,
    // and a nested scan at a line of the included program.
    if (threadErrorPending() && prescanErrorProgram_ == nullptr) {
      prescanErrorProgram_ = &program;
      prescanErrorStart_ = s.start;
    }
    if (threadErrorPending() && errorStatementText().isEmpty()) {
      const std::string_view whole = program.view();
      const size_t start = static_cast<size_t>(s.start);
      size_t end = s.end != 0 ? static_cast<size_t>(s.end) : whole.find_first_of("\r\n", start);
      if (end == std::string_view::npos) end = whole.size();
      vstring statement;
      statement.assignView(statementShownInErrors(whole.substr(start, end - start)));
      errorStatementText().assign(statement);
    }
  }
  // Checked at the end of each program, so a subroutine must end in the same program in which it
  // began.
  if (!threadErrorPending() && inDefinition_) {
    vstring subject;
    const std::string name =
        currentRoutine_ >= 1 ? routines_[static_cast<size_t>(currentRoutine_ - 1)].name : std::string();
    subject.assignView(name.empty() ? "Subroutine" : name);
    threadErrorSetWithTexts(kSubroutineOpen, subject, vstring());
    // The subroutine's header is where it opened.
    if (currentRoutine_ >= 1) {
      const int32_t header = routines_[static_cast<size_t>(currentRoutine_ - 1)].firstLine - 1;
      if (header >= 1 && header <= lineCount()) {
        prescanErrorProgram_ = lineRecord(header).program;
        prescanErrorStart_ = lineRecord(header).start;
      }
    }
  }
  return !threadErrorPending();
}

// Runs after the scan, when the line count and the ENDSUB lines are known. It marks the lines that
// may repeat, fills in the remaining jump targets and refuses blocks left open.
void ProgramRunContext::resolveJumps() {
  // One past the last line, where STOP and a top-level RETURN lead.
  const int32_t past = lineCount() + 1;
  // The lines that may run more than once: those of a loop, from its opener
  // to its closer, and those of a subroutine, from its header to ENDSUB.
  std::vector<int32_t> opened(static_cast<size_t>(past) + 1, 0);
  const auto mark = [&](int32_t from, int32_t to) {
    if (from < 1 || to < from || to > lineCount()) return;
    ++opened[static_cast<size_t>(from)];
    --opened[static_cast<size_t>(to) + 1];
  };
  for (int32_t i = 1; i <= lineCount(); ++i) {
    const FlowRecord* f = lineRecord(i).flow.get();
    if (f != nullptr && (f->kind == flow_kind::kNext || f->kind == flow_kind::kWend)) mark(f->openerLine, i);
  }
  for (const RoutineEntry& routine : routines_) mark(routine.firstLine - 1, routine.lastLine);
  int32_t depth = 0;
  for (int32_t i = 1; i <= lineCount(); ++i) {
    depth += opened[static_cast<size_t>(i)];
    lineRecord(i).repeats = depth > 0;
  }
  for (int32_t i = 1; i <= lineCount() && !threadErrorPending(); ++i) {
    FlowRecord* f = lineRecord(i).flow.get();
    if (f == nullptr) continue;
    switch (f->kind) {
      case flow_kind::kGoto:
      case flow_kind::kStop:
      case flow_kind::kTopLevelReturn: f->jumpTarget = past; break;
      case flow_kind::kGotoSub:
        if (i < lineCount() && lineRecord(i + 1).flow != nullptr)
          f->jumpTarget = lineRecord(i + 1).flow->jumpTarget;
        break;
      case flow_kind::kElse:
      case flow_kind::kEndIf:
        // An IF with an ELSE but no ENDIF is caught here, not below, since the ELSE has already
        // marked the IF as matched. openerLine then gives the IF's text for the message.
        if (!f->matched) {
          vstring subject(flowKindName(f->kind));
          vstring detail;
          detail.assignView("at \"" + lineText(f->openerLine) + "\"");
          threadErrorSetWithTexts(errorcode::kUnterminated, subject, detail);
          prescanErrorProgram_ = lineRecord(i).program;
          prescanErrorStart_ = lineRecord(i).start;
        }
        break;
      case flow_kind::kIf:
      case flow_kind::kFor:
      case flow_kind::kForString:
      case flow_kind::kWhile:
        // A block that never closes is refused before the program's first
        // line runs, not when the run reaches it.
        if (!f->matched) {
          threadErrorSetWithTexts(errorcode::kUnterminated, vstring(flowKindName(f->kind)), vstring());
          prescanErrorProgram_ = lineRecord(i).program;
          prescanErrorStart_ = lineRecord(i).start;
        }
        break;
      default: break;
    }
  }
}

}  // namespace tamrix
