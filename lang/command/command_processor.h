#pragma once
// The command processor: every command line of the program passes through
// the one processor, whether typed, run from a program, issued by a menu, a
// dialog or an object window, or sent by an automation client. It splits the
// line into the command word, up to 20 options and the argument text, runs
// the handler that the command-word table carries for the word (or the
// global add-in command of that name), shows a pending error once at the end
// of the line and clears its per-line state.
//
// Handlers read the per-line fields and report failure in the thread's error
// record. A handler may run further lines through the processor (menus,
// dialogs, RUN, EXEC, add-in commands); such a nested line overwrites every
// per-line field and clears them at its end, so a handler takes what it needs
// from the fields before it runs one.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "lang/command/command_chains.h"
#include "objects/keywords/option_words.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class nobject;
class ObjectWindow;
class CommandProcessor;
struct OptionOwner;

class CommandProcessor final : public CommandLineView {
 public:
  CommandProcessor() = default;
  CommandProcessor(const CommandProcessor&) = delete;
  CommandProcessor& operator=(const CommandProcessor&) = delete;

  // The per-line fields, valid while a handler runs.
  vstring word;                                         // upper case, without its option list
  std::array<vstring, kCommandOptionSlots> options;     // upper case in full; unused slots empty
  std::array<vstring, kCommandOptionSlots> rawOptions;  // as typed
  command arguments;                      // the rest of the line, upper case outside double quotes
  command rawArguments;                   // the rest of the line as typed
  command line;                           // the whole line after brace replacement
  vstring objectName;                     // work string of the object and database routes
  vstring objectQualifier;                // the database or command part that goes with objectName
  int32_t objectIsDatabase = 0;           // the object name ended in "::" and named an open database
  nobject* contextObject = nullptr;       // the object the line was issued for (never a workfile)
  ObjectWindow* contextWindow = nullptr;  // the object window the line came from
  std::vector<const nobject*> runningContexts;  // the context of each line running, outermost first

  // Whether a program runs: the program runner sets it around a run. It is
  // the runtime's program state (program_state.h), which the layers below
  // the command language read.
  bool inProgram() const;
  void setInProgram(bool running);

  // Runs one line: takes the text over (leaving it empty), with the object
  // the line is for (may be null); with showErrors a pending error is shown
  // at the end of the line. While an error is pending, or for an empty text,
  // nothing runs (the pending error is shown when asked).
  void dispatch(vstring& text, nobject* context, bool showErrors);
  // dispatch for a line issued from an object window: the window and its object are the context.
  void executeForWindow(vstring& text, ObjectWindow* window, bool showErrors);
  // Whether a line still running, this one or one that runs it, was issued
  // for the object: a window must not take the object away meanwhile.
  bool isWorkingOn(const nobject& object) const;
  void executeTextForWindow(const char* text, ObjectWindow* window, bool showErrors);

  // The option helpers over `options`.
  bool hasOption(OptionWord option) const;
  vstring& optionValue(OptionWord name) const;
  // The text after "=" of the first option that starts with the letter and
  // holds "="; empty when none.
  vstring& letterOptionValue(char letter) const;
  // Empties the first option that is the word alone; rawOptions stay and no
  // gap closes. True when one was found.
  bool removeOption(const char* option);
  // Reads the line's options against the option rows of a command word or
  // a class word (objects/keywords/option_table.h): an option that no row
  // takes is warned of, naming it and the command word, or refused with
  // error 1014 where the owner's rule says so (false then). A warned option
  // leaves `options` and `rawOptions` (the later ones move up), so the
  // word's reader never reads it. A null owner checks nothing.
  bool checkOptions(const OptionOwner* owner, std::string_view commandWord);
  // Splits the option list of the line's first token again into a table of
  // 20 strings of the thread's own, which it returns.
  vstring* parseOptionList();
  // Sets each of the 20 option slots again from its raw option, upper case
  // outside double quotes (lang/command/processor_support.cpp).
  void refreshOptions();
  // Whether the command word is exactly the text; an absent word is "".
  bool wordIs(std::string_view text) const;

  // Asks for the arguments through the one-field prompt with the template
  // name, number and initial text, owned by the window (null: the main
  // frame). A confirmed non-empty answer becomes `arguments` (upper case) and
  // the result is 1; a cancelled or empty answer is the silent error 999 and
  // answers 2. While an error is pending nothing is asked: 2.
  int32_t promptForArgument(const char* templateName, int32_t number, const vstring& initialText,
                            const ObjectWindow* owner);

  // The arguments in the case in which they were typed: the last characters
  // of `line`, as many as the text has, when they are that text but for case;
  // otherwise the text itself.
  vstring& typedFormOf(const vstring& upperText) const override;
  // The raw option whose upper-case slot is the text; otherwise the text.
  vstring& typedFormOfOption(const vstring& upperOption) const override;
  const vstring& commandWord() const override { return word; }

  // "RNDSEED [TYPE=name] seed": selects the kind of the thread generators
  // and seeds entry i with seed + 10·i (lang/command/rndseed.cpp).
  void runRndseed();

  // The error-counting words (lang/command/program_commands.cpp):
  // SETMAXERRS n, SETERRCOUNT n and CLEARERRS inside programs (error 2006
  // outside), and SETERR text anywhere, which raises error 2142 with the text
  // as its message.
  void setMaxErrorsCommand();
  void setErrorCountCommand();
  void clearErrorsCommand();
  void setErrorCommand();

  // SHELL, SPAWN and SLEEP (lang/command/process_commands.cpp). SPAWN starts
  // the program its words name without a shell; SHELL hands its text to the
  // shell as one argument. The window mode and the expected exit code are the
  // defaults the options can override.
  void spawnCommand(int32_t defaultWindowMode, int32_t defaultExitCode);
  void shellCommand();
  void sleepCommand();

  // OUTPUT (lang/command/output_redirection.cpp), and the print decision of
  // object commands: the option P (removed), the printer-on flag, or output
  // redirected with I to an RTF file outside programs.
  void redirectOutput();
  bool printRequested();

  // The data commands (lang/command/data_commands.cpp); each needs an active
  // workfile page (error 20).
  // GENR: the assignment over the current sample or the dialog's sample; the
  // "Genr" dialog when no equation is given.
  void genrCommand();
  // FORMULA and FRML: a formula on a numeric or alpha series, made when missing.
  void formulaCommand();
  // SORT [(D)] keys: the page's observations in the order of the keys.
  void sortCommand();
  // SMPL text: the page's sample, or the context sample object's.
  void smplCommand();
  // DATA [names]: a new untitled group of the names, opened for editing.
  void dataCommand();

 private:
  // Steps of dispatch: split the line into word, options and arguments.
  void splitLine();
  // The branch on the word: its chain's handler, or the add-in fallback
  // for a word that no chain lists. A listed word without a handler is
  // error 400 with the word (not built in this version); a word that no
  // table lists, error 2.
  void runWord();
  // A word that no handler serves: the global add-in command of that name runs as EXEC.
  void runAddinCommand();
  void endLine();
};

// The one processor of the program.
CommandProcessor& theCommandProcessor();

// 1 from the start of a line's work to its end; the end of any line, nested
// ones included, sets it to 0.
extern int32_t commandActive;

// Above 0 while a command waits for time to pass or for a program it started
// (SLEEP, SPAWN, SHELL), pumping events as it waits, and while a program
// pumps events between two of its lines, where no command is halfway.
extern int32_t commandWaitDepth;
class CommandWaitScope {
 public:
  CommandWaitScope() { ++commandWaitDepth; }
  ~CommandWaitScope() { --commandWaitDepth; }
  CommandWaitScope(const CommandWaitScope&) = delete;
  CommandWaitScope& operator=(const CommandWaitScope&) = delete;
};

// pumpMessagesAndCheckBreak between two lines of a program: a wait, for the
// clients a run serves while its program waits.
int32_t pumpBetweenProgramLines();

// The entry points on the one processor. Failures are in the thread's error record.
void executeCommand(vstring& text, bool showErrors);
void executeCommandWithSample(vstring& text, nobject* sample, bool showErrors);
void executeCommandForWindow(vstring& text, ObjectWindow* window, bool showErrors);
void executeCommandText(const char* text, bool showErrors);
void executeCommandTextForWindow(const char* text, ObjectWindow* window, bool showErrors);

// True only while a command line is being worked on, no window repaint is in
// progress and promptAllowed holds.
bool interactivePromptAllowed(const vstring* options);

}  // namespace tamrix
