#include "runtime/thread_error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/global_texts.h"
#include "runtime/message_table.h"
#include "runtime/program_state.h"
#include "runtime/text/secret_options.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr std::array<int32_t, 19> alwaysHaltCodes = {1,   4,   150, 153, 154, 155, 157, 198, 199, 200,
                                                     210, 212, 213, 219, 220, 221, 401, 414, 500};

constexpr int32_t kPayloadMask = 0x3FFFFF;
// A double widened from a single-precision NaN keeps the float's payload 29 bits up.
constexpr int kWideningShift = 29;

constexpr int32_t kBigMessageLength = 120;

bool isInternalCode(int32_t code) { return code == 200 || (code >= 500 && code <= 599); }

std::string decimal(int32_t n) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  return std::string(static_cast<const char*>(digits), end);
}

std::string escapedCopy(std::string_view text, bool escapeAmpersands) {
  std::string out(text);
  if (!escapeAmpersands) return out;
  for (size_t at = out.find('&'); at != std::string::npos; at = out.find('&', at + 2)) {
    out.insert(at, 1, '&');
  }
  return out;
}

void dropFinalPeriod(std::string& message) {
  if (!message.empty() && message.back() == '.') message.pop_back();
}

}  // namespace

ThreadErrorRecord& threadErrorRecord() {
  ThreadLocalBlock& block = threadBlock();
  // A thread that never set up its block still gets a record rather than a crash.
  if (block.errorRecord == nullptr) {
    block.errorRecord = std::make_unique<ThreadErrorRecord>();
    threadErrorCodeOfRecord = &block.errorRecord->code;
  }
  return *block.errorRecord;
}

namespace {

// The statement context belongs to the thread that runs the command layer and
// the interpreter: the one that started the process. Other threads (pool
// workers, secondary threads) each get a context of their own, so clearing an
// error on a worker never writes the text the main thread is composing.
const std::thread::id statementOwner = std::this_thread::get_id();

struct StatementContext {
  vstring text;
  vstring programName;
};

StatementContext& statementContext() {
  // Which context the thread has is found once: every lookup of a name
  // clears the error and the context.
  thread_local StatementContext* mine = nullptr;
  if (mine != nullptr) return *mine;
  if (std::this_thread::get_id() == statementOwner) {
    static StatementContext* shared = new StatementContext;  // lives to process exit
    mine = shared;
  } else {
    thread_local StatementContext own;
    mine = &own;
  }
  return *mine;
}

}  // namespace

bool ownsErrorStatementText() { return std::this_thread::get_id() == statementOwner; }

vstring& errorStatementText() { return statementContext().text; }

vstring& errorProgramName() { return statementContext().programName; }

void threadErrorSet(int32_t code) {
  ThreadErrorRecord& record = threadErrorRecord();
  record.code = code;
  record.subject.clear();
  record.detail.clear();
}

void threadErrorSetWithTexts(int32_t code, const vstring& subject, const vstring& detail) {
  ThreadErrorRecord& record = threadErrorRecord();
  record.code = code;
  record.subject.assign(subject);
  record.detail.assign(detail);
}

void threadErrorClear() {
  ThreadErrorRecord& record = threadErrorRecord();
  record.code = 0;
  // Most clears find every text empty already.
  for (vstring* text : {&record.subject, &record.detail}) {
    if (!text->isEmpty()) text->clear();
  }
  StatementContext& context = statementContext();
  for (vstring* text : {&context.text, &context.programName}) {
    if (!text->isEmpty()) text->clear();
  }
}

void clearThreadErrorUnlessBreak() {
  const int32_t code = currentThreadErrorCode();
  if (code != 0 && code != 1) threadErrorClear();
}

int32_t currentThreadErrorCode() { return threadErrorRecord().code; }

void appendThreadErrorDetailChars(const char* text) {
  ThreadErrorRecord& record = threadErrorRecord();
  if (record.code == 0) return;
  if (record.detail.isEmpty()) {
    record.detail.assignChars(text);
  } else {
    record.detail.appendChar(' ');
    record.detail.appendChars(text);
  }
}

void appendThreadErrorDetail(const vstring& text) {
  const vstring copy(text);  // the text may be the detail itself
  appendThreadErrorDetailChars(copy.text());
}

void appendThreadErrorQuoted(const vstring& text) {
  vstring quoted("in \"");
  quoted.append(text);
  quoted.appendChar('"');
  appendThreadErrorDetailChars(quoted.text());
}

double nanFromThreadError() {
  const auto payload = static_cast<uint64_t>(currentThreadErrorCode() & kPayloadMask);
  return std::bit_cast<double>(0x7FF8000000000000ull | (payload << kWideningShift));
}

int32_t threadErrorFromNaNPayload(double value) {
  ThreadErrorRecord& record = threadErrorRecord();
  // Only a NaN carries a payload; an ordinary number must not become an error.
  if (record.code == 0 && std::isnan(value)) {
    record.code = static_cast<int32_t>((std::bit_cast<uint64_t>(value) >> kWideningShift) & kPayloadMask);
  }
  return record.code;
}

ThreadErrorScope::ThreadErrorScope() {
  ThreadErrorRecord& record = threadErrorRecord();
  if (record.code == 0) return;
  code_ = record.code;
  subject_.swap(record.subject);
  detail_.swap(record.detail);
  statement_.swap(errorStatementText());
  threadErrorClear();
}

ThreadErrorScope::~ThreadErrorScope() {
  if (code_ == 0) return;
  threadErrorSetWithTexts(code_, subject_, detail_);
  errorStatementText().swap(statement_);
}

void ThreadErrorScope::discard() {
  code_ = 0;
  subject_.clear();
  detail_.clear();
  statement_.clear();
}

void SavedError::takeFromThread() {
  const ThreadErrorRecord& record = threadErrorRecord();
  code_ = record.code;
  subject_.assign(record.subject);
  detail_.assign(record.detail);
  threadErrorClear();
}

void SavedError::restore() const {
  ThreadErrorRecord& record = threadErrorRecord();
  record.code = code_;
  record.subject.assign(subject_);
  record.detail.assign(detail_);
}

void SavedError::restoreIfSet() {
  if (code_ != 0) restore();
  code_ = 0;
  subject_.clear();
  detail_.clear();
}

void SavedError::discard() {
  detail_ = vstring();
  subject_ = vstring();
  code_ = 0;
}

void SavedError::mergeFromThread() {
  ThreadErrorRecord& record = threadErrorRecord();
  if (record.code == 0) return;
  if (code_ == 0) {
    code_ = record.code;
    subject_.assign(record.subject);
    detail_.assign(record.detail);
  } else if (code_ == record.code) {
    if (code_ == 68 && !subject_.equals(record.subject)) subject_.assignChars("More than one");
  } else {
    code_ = 65;
    subject_.clear();
    detail_.clear();
  }
  record.code = 0;
}

vstring& formatThreadErrorMessage(bool escapeAmpersands) {
  ThreadErrorRecord& record = threadErrorRecord();
  const int32_t code = record.code;
  if (code == 0 || code == 999) return nextTempString().clear();

  int32_t messageCode = code;
  if (isInternalCode(code)) {
    // The number goes in front of the detail; a second composition of the same
    // error must not put it there twice.
    const std::string prefix = decimal(code);
    const std::string_view detail = record.detail.view();
    const bool alreadyThere = detail == prefix || detail.starts_with(prefix + " ");
    if (!alreadyThere) {
      std::string prefixed = prefix;
      if (!detail.empty()) prefixed.append(" ").append(detail);
      record.detail.assignView(prefixed);
    }
    messageCode = 500;
  }

  std::string message(errorMessageText(messageCode));
  bool wantPeriod = message.find('.') != std::string::npos;

  if (!record.subject.isEmpty()) {
    const std::string subject = escapedCopy(record.subject.view(), escapeAmpersands);
    message = message.empty() ? subject : subject + " " + message;
    wantPeriod = true;
  }
  if (!record.detail.isEmpty()) {
    const std::string detail = escapedCopy(record.detail.view(), escapeAmpersands);
    dropFinalPeriod(message);
    message = message.empty() ? detail : message + " " + detail;
    wantPeriod = true;
  }
  vstring& statement = errorStatementText();
  if (!statement.isEmpty()) {
    dropFinalPeriod(message);
    const ProgramRun* run = activeProgramRun();
    if (run == nullptr || run->showProgramLines()) {
      trimInPlace(statement);
      // The statement as typed may hold a password option.
      message += " in \"" + escapedCopy(maskPasswordOptions(statement.view()), escapeAmpersands) + "\"";
      if (!errorProgramName().isEmpty()) message += " in " + std::string(errorProgramName().view());
    }
    wantPeriod = true;
  }
  if (message.empty()) message = "Error " + decimal(messageCode);
  if (wantPeriod && message.back() != '.') message.push_back('.');
  return nextTempString().assignView(message);
}

void takeThreadErrorMessage(vstring& out) {
  if (currentThreadErrorCode() == 0) return;
  out.assign(formatThreadErrorMessage(false));
  threadErrorClear();
}

void showThreadError(const ui::NativeWindow* parentWindow) {
  ThreadErrorRecord& record = threadErrorRecord();
  const int32_t code = record.code;
  if (code == 0) return;
  ProgramErrorCounter& counter = programErrorCounter();

  if (code != 999) {
    const ProgramRun* run = activeProgramRun();
    if (commandProcessorState().programRunning && run != nullptr && errorStatementText().isEmpty()) {
      errorStatementText().assign(run->currentLineText());
    }
    vstring plain;
    if (errorStatementText().equalsChars(kEncryptedLineText)) {
      plain.assignView("Error " + decimal(code) + " in encrypted program");
    } else {
      plain.assign(formatThreadErrorMessage(false));
    }
    // Only a window reads "&" as the mark of a shortcut key; text written
    // where nobody can answer (standard error) keeps it single.
    vstring display(plain);
    if (plain.view().find('&') != std::string_view::npos && ui::uiBackend().canAskUser()) {
      display.assign(formatThreadErrorMessage(true));
    }

    // @LASTERRSTR reads the error's own message, without the statement it
    // arose in: the text itself of an error SETERR raised.
    vstring own;
    if (code == errorcode::kGivenMessage && record.detail.isEmpty()) {
      own.assign(record.subject);
    } else {
      const vstring statement(errorStatementText());
      errorStatementText().clear();
      own.assign(formatThreadErrorMessage(false));
      errorStatementText().assign(statement);
    }

    record.code = 0;
    counter.record(plain, false, code);
    counter.lastMessage.assign(own);

    const bool endsOnlyNestedRun = counter.ownAllowance && code != errorcode::kUserBreak;
    if (counter.shouldShow(code) && !endsOnlyNestedRun) {
      AutomationErrorQueue* queue = automationErrorQueue();
      if ((automationCallCount.load() > 0 || !ui::mainFrameVisible()) && queue != nullptr) {
        queue->queueErrorMessage(plain.view());
      } else {
        // An error that stops a program names its line, which the program's
        // window then shows marked, in front of the windows the run opened.
        const bool named = commandProcessorState().programRunning && run != nullptr;
        const std::string where = named ? run->errorLineLabel() : std::string();
        if (!where.empty()) display.assignView(where + ": " + std::string(display.view()));
        ui::beep();
        const char* style = display.length() > kBigMessageLength ? "MSG_ERROR_BIG" : "MSG_ERROR";
        (void)ui::messageBoxFor(parentWindow, style, display.view(), ui::kAnswerOk);
        if (!where.empty()) run->markErrorLine();
      }
      ui::clearStatusText();
    } else if (commandProcessorState().programRunning && !ui::uiBackend().canAskUser()) {
      // Where nobody answers, an error the program goes on past would
      // otherwise leave no trace but the count.
      (void)ui::showMessageBox(parentWindow,
                               ui::MessageRequest{.style = "MSG_ERROR_COUNTED", .text = plain.view()});
    }
  }
  if (record.code != 999 && counter.shouldShow(code)) counter.stopCode = code;
  threadErrorClear();
}

vstring& getWindowsErrorText(bool withFallback) {
  const int error = errno;
  vstring& out = nextTempString();
  if (error != 0) {
    char* scratch = threadScratchText();
    const char* text = strerror_r(error, scratch, static_cast<size_t>(threadBlock().scratchTextCapacity));
    if (text != nullptr && *text != '\0') return out.assignView(platform::programTextOfUtf8(text));
  }
  return withFallback ? out.assignChars("unknown Windows error") : out.clear();
}

vstring fileWithSystemReason(std::string_view path, int error) {
  std::string text(path);
  if (error != 0) {
    errno = error;
    const vstring& reason = getWindowsErrorText(false);
    if (!reason.isEmpty()) text.append(" - ").append(reason.view());
  }
  return vstring(text.c_str());
}

void ProgramErrorCounter::resetRun() {
  errorCount = 0;
  stopCode = 0;
}

void ProgramErrorCounter::forgetLast() {
  lastMessage.clear();
  lastCode = 0;
}

bool ProgramErrorCounter::setMaximum(int32_t n) {
  maxErrors = n;
  return errorCount <= maxErrors;
}

bool ProgramErrorCounter::setCount(int32_t n) {
  errorCount = n;
  return errorCount <= maxErrors;
}

bool ProgramErrorCounter::shouldShow(int32_t code) const {
  return !commandProcessorState().programRunning || stopCode != 0 || errorCount >= maxErrors ||
         isAlwaysHaltCode(code);
}

void ProgramErrorCounter::record(const vstring& text, bool uncounted, int32_t code) {
  // The count stops at the largest number it holds: a wrap would start the
  // run's allowance afresh.
  if (!uncounted && errorCount < std::numeric_limits<int32_t>::max()) ++errorCount;
  ProgramRun* run = activeProgramRun();
  if (commandProcessorState().programRunning && run != nullptr && (run->hasMessageLog() || maxErrors > 1)) {
    run->logMessageAtLevel(text, 3);
  }
  lastMessage.assign(text);
  lastCode = code;
}

ProgramErrorCounter& programErrorCounter() {
  static ProgramErrorCounter* counter = new ProgramErrorCounter;
  return *counter;
}

bool isAlwaysHaltCode(int32_t code) {
  return std::find(alwaysHaltCodes.begin(), alwaysHaltCodes.end(), code) != alwaysHaltCodes.end();
}

}  // namespace tamrix
