#pragma once
// A program: a text object that holds statements of the command language,
// with its name, the file it came from and the index of its line starts.
// Running it pre-scans the text into line records and runs them through the
// executor loop of a ProgramRunContext.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/text/text_object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Program : public TextObject {
 public:
  Program() = default;
  // A program of that name holding the text (line ends CR LF, LF or CR).
  Program(std::string_view name, std::string_view text);
  ~Program() override;

  int32_t typeCode() const override;

  // The name the program is known by: upper case; the path for a program
  // read from a file under no other name.
  const std::string& programName() const { return name_; }
  void setProgramName(std::string_view name);
  // The file the program was read from; empty for none.
  const std::string& filePath() const { return path_; }
  // The folder of the file, with its final separator; empty for none.
  std::string folder() const;

  // Reads the file into the program (through FileSpecification); false with
  // the file error pending.
  bool loadFromFile(const vstring& path);

  // Runs started with a version option below 5 replace in the old way
  // (ProgramRunContext::legacyVersionMode).
  bool legacyVersionMode() const { return legacyMode_; }
  void setLegacyVersionMode(bool on) { legacyMode_ = on; }

  // Whether the text is encrypted (never for texts read here: such programs
  // are shown read-only and run by their lines' placeholders).
  bool encrypted() const { return false; }

  // The line-start index of the text: the offset of each physical line.
  void buildLineStarts();
  void freeLineStarts() { lineStarts_.clear(); }
  const std::vector<int32_t>& lineStarts() const { return lineStarts_; }
  // Whether some line holds a character above a blank.
  bool hasNonBlankLine() const;

  // RUN when no program runs: a top-level run; errors are reported line by
  // line and the last one that stops the run is shown.
  void run(const vstring& arguments);
  // RUN inside a running program: a nested run chained inside the current one.
  void runNested(const vstring& arguments);

 private:
  std::string name_;
  std::string path_;
  std::vector<int32_t> lineStarts_;
  bool legacyMode_ = false;
};

// The programs open in the session, searched by name for INCLUDE and RUN.
// Programs register themselves when made and leave when destroyed.
Program* findOpenProgram(std::string_view name);

}  // namespace tamrix
