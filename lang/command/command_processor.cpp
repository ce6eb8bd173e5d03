#include "lang/command/command_processor.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>
#include <string_view>

#include "lang/keywords/command_words.h"
#include "lang/program/brace_replacement.h"
#include "objects/keywords/option_table.h"
#include "objects/nobject.h"
#include "objects/object_window.h"
#include "platform/ui/text_prompt.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/prog_registry.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {
// The add-in fallback passes on the first ten options.
constexpr int32_t kAddinOptionSlots = 10;

// Whether the option group that the token's first "(" opens closes at the
// token's last character, with its quotes balanced.
bool optionGroupClosesAtEnd(std::string_view token) {
  const size_t open = token.find('(');
  if (open == std::string_view::npos) return false;
  int32_t depth = 1;
  bool quoted = false;
  for (size_t i = open + 1; i < token.size(); ++i) {
    const char c = token[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '(') {
      ++depth;
    } else if (!quoted && c == ')' && --depth == 0) {
      return i == token.size() - 1;
    }
  }
  return false;
}

// The option list of a word token into the slots: pieces between commas
// outside quotes and nested parentheses, trimmed of blanks and control
// characters, each in the slot of its position; the word keeps the text
// before "(". A token whose group does not close at its end stays whole.
void splitOptionList(vstring& token, vstring* slots, int32_t count) {
  for (int32_t i = 0; i < count; ++i) slots[i].clear();
  if (!optionGroupClosesAtEnd(token.view())) return;
  const std::string whole(token.view());
  const size_t open = whole.find('(');
  const size_t close = whole.size() - 1;
  int32_t slot = 0;
  int32_t depth = 0;
  bool quoted = false;
  size_t start = open + 1;
  for (size_t i = open + 1; i <= close; ++i) {
    const char c = whole[i];
    if (i < close && !(c == ',' && depth == 0 && !quoted)) {
      if (c == '"')
        quoted = !quoted;
      else if (!quoted && c == '(')
        ++depth;
      else if (!quoted && c == ')')
        --depth;
      continue;
    }
    if (slot == count) {
      threadErrorSetWithTexts(errorcode::kTooManyArguments, vstring(), concatCharsWithString("in ", token));
      return;
    }
    std::string_view piece = std::string_view(whole).substr(start, i - start);
    while (!piece.empty() && isBlankIn(piece.front(), BlankSet::kTextBlank)) piece.remove_prefix(1);
    while (!piece.empty() && isBlankIn(piece.back(), BlankSet::kTextBlank)) piece.remove_suffix(1);
    slots[slot++].assignView(piece);
    start = i + 1;
  }
  token.assignView(std::string_view(whole).substr(0, open));
}

}  // namespace

int32_t commandActive = 0;
int32_t commandWaitDepth = 0;

int32_t pumpBetweenProgramLines() {
  const CommandWaitScope waiting;
  return pumpMessagesAndCheckBreak();
}

bool CommandProcessor::inProgram() const { return commandProcessorState().programRunning; }

void CommandProcessor::setInProgram(bool running) { commandProcessorState().programRunning = running; }

void CommandProcessor::dispatch(vstring& text, nobject* context, bool showErrors) {
  if (threadErrorPending() || text.isEmpty()) {
    if (showErrors) showThreadError();
    text.clear();
    contextWindow = nullptr;
    return;
  }
  commandActive = 1;
  line.setText(text);
  text.clear();
  if (!inProgram()) replaceBraces(line, 0);
  ProgramErrorCounter& errors = programErrorCounter();
  if (errors.lastCode != 0) errors.forgetLast();
  line.rewind();
  contextObject = context != nullptr && context->typeCode() == typecode::kWorkfile ? nullptr : context;
  runningContexts.push_back(contextObject);
  struct ContextPop {
    std::vector<const nobject*>& contexts;
    ~ContextPop() { contexts.pop_back(); }
  } pop{runningContexts};

  splitLine();
  if (displayUpdatesWanted() && !inProgram()) ui::clearStatusText();
  if (arguments.length() > 0 && arguments[arguments.length() - 1] == '\n') {
    arguments.truncateAt(arguments.length() - 1);
  }
  // The typed form goes into display names and labels: no line feed there either.
  if (rawArguments.length() > 0 && rawArguments[rawArguments.length() - 1] == '\n') {
    rawArguments.truncateAt(rawArguments.length() - 1);
  }

  // The options of a command word are read against its rows before it runs;
  // a class word's are read where the object route finds the word.
  if (!threadErrorPending()) (void)checkOptions(commandOptionOwner(word.view()), word.view());
  ui::pushBusyCursor();
  if (!threadErrorPending()) runWord();
  ui::popBusyCursor();

  // The line's work is done: in a program, the next line has not begun.
  if (showErrors && (inProgram() ? pumpBetweenProgramLines() : pumpMessagesAndCheckBreak()) != 0) {
    if (inProgram() && errorStatementText().isEmpty()) {
      vstring upper(line);
      errorStatementText().assign(upper.upperCaseAll());
    }
    showThreadError();
  }
  endLine();
}

void CommandProcessor::splitLine() {
  word.clear();
  arguments.clear();
  rawArguments.clear();
  for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
    options[i].clear();
    rawOptions[i].clear();
  }
  // A text that failed its brace replacement is not taken apart: its first
  // error is the one to show.
  if (threadErrorPending()) return;
  word.assign(line.nextToken());
  if (threadErrorPending()) return;
  rawArguments.setText(line.remainder());
  arguments.setText(rawArguments);
  arguments.upperCaseOutsideQuotes();
  rawArguments.rewind();
  arguments.rewind();
  splitOptionList(word, rawOptions.data(), kCommandOptionSlots);
  word.upperCaseAll();
  for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
    options[i].assign(rawOptions[i]);
    options[i].upperCaseAll();
  }
}

void CommandProcessor::runWord() {
  if (chainedCommandIndex(word.view()) < 0) {
    runAddinCommand();
    return;
  }
  const CommandHandler handler = commandHandlerOf(word.view());
  if (handler == nullptr) {
    // A built-in word whose subsystem is not part of this version.
    refuseNotYetImplemented(word.view());
    return;
  }
  // The forecast words report their error before the line ends, so that a
  // program shows it at the line that raised it. The word is read first: the
  // handler may run nested lines, which clear it.
  const bool showAtOnce =
      word.equalsChars("FORECAST") || word.equalsChars("FORCST") || word.equalsChars("FIT");
  handler(*this);
  if (showAtOnce && threadErrorPending()) showThreadError();
}

void CommandProcessor::runAddinCommand() {
  const AddinEntry* entry = progRegistry().findGlobalCommand(word.view());
  const CommandHandler exec = commandHandlerOf("EXEC");
  if (entry == nullptr || exec == nullptr) {
    // A word of the command-word table that no chain serves yet is listed,
    // not unknown.
    if (commandWordIndex(word.view()) >= 0) {
      refuseNotYetImplemented(word.view());
    } else {
      threadErrorSetWithTexts(errorcode::kIllegalCommand, word, vstring());
    }
    return;
  }
  vstring reference;
  reference.assignView(entry->programPath);
  reference.appendArgumentList(rawOptions.data(), kAddinOptionSlots);
  reference.quoteDoubled();
  for (int32_t i = 0; i < kAddinOptionSlots; ++i) {
    options[i].clear();
    rawOptions[i].clear();
  }
  word.assignChars("EXEC");
  // The arguments go as typed: the add-in reads them as RUN and EXEC pass them.
  vstring execArguments(reference);
  execArguments.appendChar(' ').append(rawArguments);
  arguments.setText(execArguments);
  rawArguments.setText(execArguments);
  exec(*this);
}

void CommandProcessor::endLine() {
  contextWindow = nullptr;
  contextObject = nullptr;
  objectName.clear();
  objectQualifier.clear();
  objectIsDatabase = 0;
  word.clear();
  for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
    options[i].clear();
    rawOptions[i].clear();
  }
  arguments.setText(vstring());
  rawArguments.setText(vstring());
  line.setText(vstring());
  commandActive = 0;
}

bool CommandProcessor::isWorkingOn(const nobject& object) const {
  return std::find(runningContexts.begin(), runningContexts.end(), &object) != runningContexts.end();
}

void CommandProcessor::executeForWindow(vstring& text, ObjectWindow* window, bool showErrors) {
  contextWindow = window;
  dispatch(text, window == nullptr ? nullptr : window->shownObject(), showErrors);
}

void CommandProcessor::executeTextForWindow(const char* text, ObjectWindow* window, bool showErrors) {
  vstring copy(text);
  executeForWindow(copy, window, showErrors);
}

bool CommandProcessor::hasOption(OptionWord option) const {
  return hasOptionWord(options.data(), kCommandOptionSlots, option);
}

vstring& CommandProcessor::optionValue(OptionWord name) const {
  return tamrix::optionValue(name, options.data(), kCommandOptionSlots);
}

vstring& CommandProcessor::letterOptionValue(char letter) const {
  return tamrix::letterOptionValue(letter, options.data(), kCommandOptionSlots);
}

bool CommandProcessor::removeOption(const char* option) {
  for (vstring& o : options) {
    const OptionParts parts = optionParts(o.view());
    if (!parts.isSetting && !parts.name.empty() && isSameOptionName(parts.name, option)) {
      o.clear();
      return true;
    }
  }
  return false;
}

bool CommandProcessor::checkOptions(const OptionOwner* owner, std::string_view commandWord) {
  if (owner == nullptr || threadErrorPending()) return !threadErrorPending();
  for (size_t i = 0; i < options.size();) {
    vstring& option = options[i];
    if (option.isEmpty()) {
      ++i;
      continue;
    }
    const OptionReading reading = readOption(*owner, option.view());
    if (reading == OptionReading::kTaken || reading == OptionReading::kShortened ||
        // A value a refusing command's own reader does not know is its to refuse.
        (reading == OptionReading::kUnknownValue && owner->rule != UnknownOption::kWarn)) {
      ++i;
      continue;
    }
    const bool setting = optionParts(option.view()).isSetting;
    if (owner->rule == UnknownOption::kRefuseNamed) {
      threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstringOf(owner->word));
      return false;
    }
    if (owner->rule == UnknownOption::kRefuse || (owner->rule == UnknownOption::kRefuseWords && !setting)) {
      threadErrorSetWithTexts(errorcode::kUnrecognizedOption, option, vstringOf(commandWord));
      return false;
    }
    noteIgnoredOption(option.view(), commandWord);
    if (reading != OptionReading::kUnknownOption) {
      ++i;
      continue;
    }
    // Ignored as the warning says: the word's reader reads the options as if
    // it had not been written (the later ones move up), so that one read by
    // its first letter is not taken for the letter's option.
    std::move(options.begin() + static_cast<std::ptrdiff_t>(i) + 1, options.end(),
              options.begin() + static_cast<std::ptrdiff_t>(i));
    std::move(rawOptions.begin() + static_cast<std::ptrdiff_t>(i) + 1, rawOptions.end(),
              rawOptions.begin() + static_cast<std::ptrdiff_t>(i));
    options.back().clear();
    rawOptions.back().clear();
  }
  return true;
}

vstring* CommandProcessor::parseOptionList() {
  thread_local vstring table[kCommandOptionSlots];
  line.rewind();
  vstring token(line.nextToken());
  splitOptionList(token, table, kCommandOptionSlots);
  return table;
}

int32_t CommandProcessor::promptForArgument(const char* templateName, int32_t number,
                                            const vstring& initialText, const ObjectWindow* owner) {
  if (threadErrorPending()) return ui::kAnswerCancel;
  ui::TextPromptRequest request;
  request.owner = owner == nullptr ? nullptr : owner->nativeWindow();
  request.templateName = templateName;
  request.number = number;
  request.initialText = initialText.view();
  const std::optional<std::string> answer = ui::promptForText(request);
  if (!answer || answer->empty()) {
    threadErrorSet(errorcode::kSilentStop);
    return ui::kAnswerCancel;
  }
  arguments.setText(vstring(answer->c_str()));
  arguments.upperCaseAll();
  arguments.rewind();
  return 1;
}

vstring& CommandProcessor::typedFormOf(const vstring& upperText) const {
  const int32_t n = upperText.length();
  if (n > 0 && n <= line.length()) {
    vstring& typed = line.right(n);
    if (typed.equalsIgnoreCase(upperText.text())) return typed;
  }
  return nextTempString().assign(upperText);
}

vstring& CommandProcessor::typedFormOfOption(const vstring& upperOption) const {
  for (size_t i = 0; i < options.size() && !upperOption.isEmpty(); ++i) {
    if (options[i].equalsChars(upperOption.text())) return nextTempString().assign(rawOptions[i]);
  }
  return nextTempString().assign(upperOption);
}

CommandProcessor& theCommandProcessor() {
  static CommandProcessor processor;
  return processor;
}

void executeCommand(vstring& text, bool showErrors) {
  theCommandProcessor().dispatch(text, nullptr, showErrors);
}

void executeCommandWithSample(vstring& text, nobject* sample, bool showErrors) {
  theCommandProcessor().dispatch(text, sample, showErrors);
}

void executeCommandForWindow(vstring& text, ObjectWindow* window, bool showErrors) {
  theCommandProcessor().executeForWindow(text, window, showErrors);
}

void executeCommandText(const char* text, bool showErrors) {
  vstring copy(text);
  executeCommand(copy, showErrors);
}

void executeCommandTextForWindow(const char* text, ObjectWindow* window, bool showErrors) {
  theCommandProcessor().executeTextForWindow(text, window, showErrors);
}

bool interactivePromptAllowed(const vstring* options) {
  return commandActive == 1 && ui::windowRefreshDepth() == 0 && promptAllowed(options);
}

}  // namespace tamrix
