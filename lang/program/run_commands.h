#pragma once
// The commands that start stored programs: RUN, EXEC and MODE. They choose
// the run's verbosity, its error limit and the compatibility mode, find or
// read the program and hand it to the interpreter with its argument text.

#include <array>
#include <string>
#include <string_view>

namespace tamrix {

class CommandProcessor;

// What a RUN or EXEC line names: the program, the list in parentheses behind
// it and the rest of the line, the program's argument text.
struct ProgramCommandTarget {
  std::string name;                     // quotes removed, case kept
  std::array<std::string, 10> options;  // upper case outside double quotes
  std::string arguments;                // leading blanks removed
};

// Splits the raw argument text of RUN or EXEC. A quoted name may hold blanks,
// and a doubled quote inside it stands for one quote.
ProgramCommandTarget splitProgramCommandText(std::string_view raw);

// The path of a program name: ".prg" added when the name has no extension,
// resolved against `folder` (empty: the default folder). Case is kept.
std::string programPathOf(std::string_view name, std::string_view folder);

// The program options of the latest RUN or EXEC, which a run copies at its
// start.
const std::array<std::string, 10>& programCommandOptions();
// The program options of the active run (its own copy); outside a run those
// of the latest RUN or EXEC.
const std::array<std::string, 10>& programRunOptions();

// The verbosity, compatibility and error limit that RUN options give, from
// the settings' defaults; `fromAddin` starts quiet.
struct RunChoices {
  bool verbose = true;
  bool compatible = false;
  int32_t maxErrors = 1;
  bool limitGiven = false;  // a number among the options, or typed in the dialog
  bool openWindow = true;
};
RunChoices runChoicesFromOptions(const CommandProcessor& processor, bool openWindow, bool fromAddin);

// Registers RUN, EXEC and MODE with the command processor.
void registerProgramRunCommands();

// What RUN does with an add-in package (a file whose extension is ".aipz"
// in any case): the shell installs the package installer. Returns the one
// it replaces; without one such a RUN is refused.
using AddinPackageInstaller = void (*)(std::string_view path);
AddinPackageInstaller installAddinPackageInstaller(AddinPackageInstaller installer);

}  // namespace tamrix
