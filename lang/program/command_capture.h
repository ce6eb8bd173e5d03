#pragma once
// Capture of command lines to an output file: when the output settings ask
// for it, each command line (typed, or run by a program while PON is on) is
// appended to an RTF, text or CSV file before it runs.

#include <cstdint>
#include <string>

namespace tamrix {

class vstring;

// The frame's output settings that capture reads; the frame's settings
// dialog and the settings store fill them.
struct CommandCaptureSettings {
  bool capture = false;          // capture at all
  bool typedCommands = false;    // commands typed in the command window
  bool programCommands = false;  // commands run by programs (while PON is on)
  int32_t kind = 0;              // 0 RTF, 1 text, 4 CSV
  std::string rtfFile;
  std::string textFile;
  std::string csvFile;
};
inline constexpr int32_t kCaptureRtf = 0;
inline constexpr int32_t kCaptureText = 1;
inline constexpr int32_t kCaptureCsv = 4;

CommandCaptureSettings& commandCaptureSettings();

// Whether the line is captured: never for an encrypted program's line or
// with capture off; typed lines under the typed switch; program lines under
// the program switch while PON is on.
bool commandCaptureWanted(const CommandCaptureSettings& settings, bool programRunning, bool pon,
                          bool encryptedLine);

// Appends the command to the file of the settings' kind. An empty file name
// is error 998; a file that cannot be opened is error 46 with its path.
void captureCommandLine(const CommandCaptureSettings& settings, const vstring& line);

// Installs the interpreter's command echo that captures lines as the
// settings ask (PON is the command processor's print state).
void installCommandCapture();

}  // namespace tamrix
