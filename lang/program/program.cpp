#include "lang/program/program.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "lang/program/program_internal.h"
#include "lang/program/program_run_context.h"
#include "lang/program/program_services.h"
#include "lang/program/run_commands.h"
#include "platform/crypto/program_cipher.h"
#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "runtime/error_codes.h"
#include "runtime/files/path_rule.h"
#include "runtime/program_state.h"
#include "runtime/settings/program_key.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {
constexpr int32_t kEncryptedCheckFailed = 3000;

// Never destroyed: a program held by another static (an open document) may
// be destroyed at exit after this list would have been.
std::vector<Program*>& openPrograms() {
  static auto* const programs = new std::vector<Program*>();
  return *programs;
}

// The program text of a program file's bytes. A file of UTF-16 with its
// byte-order mark is taken as the UTF-8 it stands for; a UTF-8 byte-order
// mark at the start is skipped. A file of well-formed UTF-8 is read line by line
// through programTextOfUtf8: a line the code page holds whole becomes its
// Windows-1252 bytes, so that a name in it meets the same name typed in a
// window byte for byte, while a line holding a character the code page
// lacks keeps its UTF-8. Any other file is Windows-1252 and stays as it is.
// Whether a file without a byte-order mark is UTF-16 of the given order: of
// an even length, with every unit of its start a character below U+0100
// other than NUL (program text begins with commands, comments or blanks),
// its other byte 0. Windows-1252 text has no NUL bytes and UTF-8 text none
// but NUL characters, so neither reads so.
bool looksLikeUnmarkedUtf16(std::string_view bytes, bool little) {
  if (bytes.size() < 4 || bytes.size() % 2 != 0) return false;
  const size_t checked = std::min<size_t>(bytes.size(), 256);
  for (size_t at = 0; at + 1 < checked; at += 2) {
    const char high = little ? bytes[at + 1] : bytes[at];
    const char low = little ? bytes[at] : bytes[at + 1];
    if (high != '\0' || low == '\0') return false;
  }
  return true;
}

// The UTF-8 of a file of UTF-16 (as some editors save "Unicode" text), in
// either byte order: one that begins with its byte-order mark, or one whose
// start reads as UTF-16 without it (looksLikeUnmarkedUtf16); an unpaired
// surrogate becomes U+FFFD. False for any other file.
bool utf8OfUtf16File(std::string_view bytes, std::string& out) {
  bool little = bytes.starts_with("\xFF\xFE");
  size_t start = 2;
  if (!little && !bytes.starts_with("\xFE\xFF")) {
    start = 0;
    if (looksLikeUnmarkedUtf16(bytes, true))
      little = true;
    else if (!looksLikeUnmarkedUtf16(bytes, false))
      return false;
  }
  const auto unit = [&](size_t at) {
    const auto a = static_cast<unsigned char>(bytes[at]), b = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
  };
  const auto put = [&out](char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  };
  out.clear();
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    char32_t c = unit(at);
    if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    put(c);
  }
  return true;
}

std::string programTextOfFile(std::string bytes) {
  if (std::string decoded; utf8OfUtf16File(bytes, decoded)) bytes = std::move(decoded);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  if (!platform::isUtf8ProgramText(bytes)) return bytes;
  std::string text;
  text.reserve(bytes.size());
  const std::string_view all(bytes);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    end = end == std::string_view::npos ? all.size() : end + 1;
    const std::string_view line = all.substr(start, end - start);
    if (platform::isUtf8ProgramText(line)) {
      text.append(platform::programTextOfUtf8(line));
    } else {
      text.append(line);
    }
    start = end;
  }
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && asciiUpperCopy(a) == asciiUpperCopy(b);
}

}  // namespace

Program::Program(std::string_view name, std::string_view text) {
  setProgramName(name);
  const std::string copy(text);
  setFromCString(copy.c_str());
  openPrograms().push_back(this);
}

Program::~Program() {
  auto& programs = openPrograms();
  programs.erase(std::remove(programs.begin(), programs.end(), this), programs.end());
}

int32_t Program::typeCode() const { return typecode::kProgram; }

void Program::setProgramName(std::string_view name) {
  name_ = isAbsolutePath(name) ? std::string(name) : asciiUpperCopy(name);
  if (std::find(openPrograms().begin(), openPrograms().end(), this) == openPrograms().end()) {
    openPrograms().push_back(this);
  }
}

std::string Program::folder() const {
  const size_t separator = lastPathSeparator(path_);
  return separator == std::string::npos ? std::string() : writtenPath(path_.substr(0, separator + 1));
}

bool Program::loadFromFile(const vstring& path) {
  if (threadErrorPending()) return false;
  // A folder may open as a stream, but it holds no program: its length
  // is no size to read.
  if (platform::isDirectory(path.view())) {
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), fileWithSystemReason(path.view(), EISDIR));
    return false;
  }
  FileSpecification file;
  if (!file.openNamed(path, FileSpecification::kReadText)) return false;
  const int64_t size = file.length();
  if (size > std::numeric_limits<int32_t>::max()) {
    file.close();
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(), path);
    return false;
  }
  file.seekForRead(0, 0);
  std::string bytes(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  const int32_t read = size > 0 ? file.readBytes(bytes.data(), static_cast<int32_t>(size)) : 0;
  file.close();
  if (threadErrorPending()) return false;
  if (read < 0) {
    threadErrorSet(errorcode::kReadingFile);
    return false;
  }
  bytes.resize(static_cast<size_t>(read));
  if (platform::hasProgramCipherMark(bytes)) {
    std::optional<std::string> plain = platform::decipherProgram(bytes, programKey());
    if (!plain || plain->find('\0') != std::string::npos) {
      clearText();
      // The code has no message of its own: the path and what failed say it.
      threadErrorSetWithTexts(
          kEncryptedCheckFailed, path,
          vstring(programKey().empty() ? "is encrypted and no program key is set"
                                       : "is encrypted and does not open under the program key"));
      return false;
    }
    bytes = std::move(*plain);
    markEncrypted();
  }
  std::string text = programTextOfFile(std::move(bytes));
  // The program's text ends at a NUL: the lines after one would be lost
  // without a word, so a file holding one is no program.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    clearText();
    const auto line = std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(nul), '\n') + 1;
    threadErrorSetWithTexts(errorcode::kReadingFile, vstring(),
                            vstring((std::string(path.view()) + " - a NUL byte in line " + std::to_string(line) +
                                     ", which no program text holds")
                                        .c_str()));
    return false;
  }
  setFromCString(text.c_str());
  path_ = std::string(path.view());
  if (name_.empty()) setProgramName(path_);
  return true;
}

void Program::buildLineStarts() {
  lineStarts_.clear();
  const std::string_view t = view();
  lineStarts_.push_back(0);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\n') lineStarts_.push_back(static_cast<int32_t>(i + 1));
  }
}

bool Program::hasNonBlankLine() const {
  return std::any_of(view().begin(), view().end(),
                     [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

void Program::run(const vstring& arguments) {
  syncFromWindow();
  CommandProcessorState& state = commandProcessorState();
  std::unique_ptr<ProgramRunContext> owned;
  ProgramRunContext* context = nullptr;
  auto* running = dynamic_cast<ProgramRunContext*>(activeProgramRun());
  if (state.programRunning && running != nullptr) {
    context = running;
    context->reset(false);
    context->setProgram(this);
  } else {
    owned = std::make_unique<ProgramRunContext>(this, true);
    context = owned.get();
  }
  programStopRequested = 0;
  context->setLegacyVersionMode(legacyMode_);
  state.programRunning = true;
  setCurrentProgramPath(this);
  errorStatementText().clear();
  errorProgramName().clear();
  if (hasNonBlankLine()) {
    // Memory that runs out anywhere in the run (its line records, a line's
    // work, a program it runs) ends the run as error 4 does, with the
    // message, instead of ending the process.
    try {
      buildLineStarts();
      context->setRunArguments(arguments);
      context->setRunOptions(programCommandOptions());
      if (!threadErrorPending() && context->prescanProgram(*this)) context->resolveJumps();
      if (threadErrorPending()) {
        // Shown while the run is on, so that the message names its statement.
        context->reportPrescanError();
      } else {
        context->runLines();
      }
    } catch (const std::bad_alloc&) {
      threadErrorClear();
      threadErrorSet(errorcode::kOutOfMemory);
      context->reportOutOfMemory();
    }
    freeLineStarts();
  }
  state.programRunning = false;
  setCurrentProgramPath(nullptr);
  if (threadErrorPending()) showThreadError();
  programErrorCounter().resetRun();
  errorStatementText().clear();
  errorProgramName().clear();
  programStopRequested = 0;
  owned.reset();
  runProgramEndHook();
}

void Program::runNested(const vstring& arguments) {
  // A program that runs itself (EXEC, RUN) nests a run at every level.
  static int32_t nestedRuns = 0;
  if (nestingTooDeep(nestedRuns, "Program", programName())) return;
  struct NestedRunScope {
    NestedRunScope() { ++nestedRuns; }
    ~NestedRunScope() { --nestedRuns; }
    NestedRunScope(const NestedRunScope&) = delete;
    NestedRunScope& operator=(const NestedRunScope&) = delete;
  } scope;
  ProgramRunContext context(this, false);
  if (legacyMode_) context.setLegacyVersionMode(true);
  setCurrentProgramPath(this);
  if (!hasNonBlankLine()) return;
  buildLineStarts();
  context.setRunArguments(arguments);
  context.setRunOptions(programCommandOptions());
  if (!threadErrorPending() && context.prescanProgram(*this)) context.resolveJumps();
  if (threadErrorPending()) {
    context.reportPrescanError();
  } else {
    context.runLines();
  }
  freeLineStarts();
}

void Program::setCurrentProgramPath(const Program* program) {
  auto* run = dynamic_cast<ProgramRunContext*>(activeProgramRun());
  if (run == nullptr) return;
  vstring folderText;
  if (program != nullptr) folderText.assignView(program->folder());
  run->setProgramFolder(folderText);
}

namespace {
ActiveProgramSource theActiveProgramSource = nullptr;
}  // namespace

ActiveProgramSource installActiveProgramSource(ActiveProgramSource source) {
  return std::exchange(theActiveProgramSource, source);
}

Program* activeWindowProgram() { return theActiveProgramSource != nullptr ? theActiveProgramSource() : nullptr; }

Program* findOpenProgram(std::string_view name) {
  if (name.empty()) return nullptr;
  // One that a window shows comes first: its text, with the edits not yet
  // saved, is what the user means by the name.
  Program* first = nullptr;
  for (Program* p : openPrograms()) {
    if (!sameName(p->programName(), name) && (p->filePath().empty() || p->filePath() != name)) continue;
    if (p->pane() != nullptr) return p;
    if (first == nullptr) first = p;
  }
  return first;
}

}  // namespace tamrix
