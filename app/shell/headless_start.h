#pragma once
// The start of the program from its command line: which file it was given,
// whether it runs without windows, and the command that file stands for.
// A run without windows (`tamrix -b FILE.prg [args]`, or a program file given
// where there is no display) installs the headless user-interface backend,
// starts the engine, runs the file's command and ends with status 0, or 1
// when an error stopped it. It never starts the window toolkit.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

struct StartCommandLine;

// A switch of the start's one switch table: its word as the line reads it
// (lower case), and what it does before the program ends.
using StartSwitchAction = int (*)(const StartCommandLine& line);

struct StartCommandLine {
  bool batch = false;                  // -b: run without windows
  bool ddeOpen = false;                // --dde-open: hand the file to a running instance
  // -Embedding or -Automation: started by the object layer for a client.
  bool startedByActivation = false;
  // A switch that does its work and ends the program ("/associatef",
  // "/regsilent", "register", "/tdxadd", "/helpregister"...), and its
  // action; then `file` is the rest of the line.
  std::string shellSwitch;
  StartSwitchAction switchAction = nullptr;
  std::string file;                    // the first argument that is not a switch
  std::vector<std::string> arguments;  // the words after the file
  std::string error;                   // non-empty: the line could not be read
};

StartCommandLine parseStartCommandLine(int argc, const char* const* argv);
// The usage lines that --help prints, each ended by a newline.
std::string usageText();
// Runs the line's switch; its exit status.
int runStartSwitch(const StartCommandLine& line);

// A path as a command argument: in double quotes, inner quotes doubled, so
// blanks, quotes or parentheses in a file name cannot change the command.
std::string quotedCommandPath(std::string_view path);

// The command a file given on the command line stands for: RUN for a
// program (".prg"), with the arguments behind it; OPEN(HISTORY) for a
// workfile (".wf1"); empty for any other file.
std::string commandForFile(std::string_view path, const std::vector<std::string>& arguments);

// Whether the start runs without windows: -b, or a program file and no display.
bool runsHeadless(const StartCommandLine& line, bool displayAvailable);

// Runs the line's file without windows and returns the exit status.
int runHeadless(const StartCommandLine& line);

// A start for an automation client where there is no display: serves the
// client without windows until it lets its object go (or runs EXIT).
inline constexpr int32_t kActivationWaitSeconds = 60;
int runHeadlessActivation();

}  // namespace tamrix
