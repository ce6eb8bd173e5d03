#pragma once
// The statement reader of SAS program files: a DATA step with INFILE,
// INPUT and attribute statements, PROC FORMAT VALUE statements, FILENAME,
// LIBNAME, OPTIONS and TITLE, parsed into the output name, the variables,
// the INFILE settings, one record program per INPUT statement and the
// value-label sets. Anything beyond that subset is refused with an error
// that names it, so a program either reads whole or not at all.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "dataset/raw/record_program.h"
#include "dataset/sas/sas_lexer.h"

namespace tamrix::dataset {

class rawfile_engine;

struct SasVariable {
  std::string name;
  // 0 not yet known, 1 numeric, 2 character.
  int16_t type = 0;
  int16_t length = 0;
  SasFormatSpec informat;
  SasFormatSpec format;
  std::string label;
  int32_t id = 0;
  // A date, time or datetime informat reads it somewhere in the program.
  bool readsDates = false;
};

struct SasInfileOptions {
  std::string path;
  int32_t recfm = 1;
  int32_t blksize = 8192;
  int32_t lrecl = 256;
  int32_t linesize = 256;
  int32_t recordLines = 1;
  int32_t pad = 0;
  int32_t expandTabs = 0;
  int32_t print = 0;
  std::string delimiters;
  int32_t dsd = 0;
  int32_t firstObs = 1;
  int32_t obs = 2147483647;
  int32_t overflowMode = 4;
  int32_t scanOver = 0;
};

// One PROC FORMAT VALUE statement: rows of a value (a number, or a text
// for a "$" set) and its label.
struct SasLabelSet {
  std::string name;
  bool numeric = true;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<std::string> labels;
  int32_t valueWidth = 0;
  int32_t labelWidth = 0;
};

class SasProgramState {
 public:
  // Reads statements from the tokenizer, which is not owned.
  explicit SasProgramState(SasTokenizer& file);
  ~SasProgramState();

  // Parses the whole program; failures raise 1920, 1921 or 1922.
  void parseProgram();
  // Fills the engine's layout settings, variables and record program and
  // gives the output name and the data file's name.
  void applyToEngine(std::string& tableName, std::string& dataPath, rawfile_engine& engine) const;

  [[nodiscard]] bool hasDataStep() const { return hasDataStep_; }
  [[nodiscard]] const std::string& outputName() const { return outputName_; }
  [[nodiscard]] const SasInfileOptions& infile() const { return infile_; }
  // In column order.
  [[nodiscard]] const std::vector<SasVariable>& variables() const { return variables_; }
  [[nodiscard]] const std::vector<SasLabelSet>& labelSets() const { return labelSets_; }
  [[nodiscard]] const format_program& program() const { return program_; }

 private:
  void advance(int32_t flags = 0);
  [[nodiscard]] bool isKeyword(std::string_view word) const;
  [[noreturn]] void expecting(const std::string& what) const;
  void skipToSemicolon();
  void skipComment();
  void parseDataStep();
  void parseTitle();
  void parseFileReference(bool library);
  void parseInfile();
  void parseAttributes(const std::string& kind);
  void parseLabel();
  void parseProcFormat();
  void parseValue();
  void parseInput();
  void parseFormatList();
  SasVariable& variable(const std::string& name, bool* created = nullptr);
  [[nodiscard]] SasVariable* findVariable(const std::string& name);
  [[nodiscard]] SasFormatSpec listInformat(const SasVariable& v) const;
  void emitTake(SasVariable& v, const SasFormatSpec& f);
  void formattedInput(SasVariable& v, bool created, const SasFormatSpec& f, int32_t modifier);
  void listInput(SasVariable& v, int32_t modifier);
  void pointerAt();
  void pointerPlus();
  void pointerLine();
  void pointerNextLines();

  SasTokenizer* tokenizer_ = nullptr;
  SasToken token_;
  std::unordered_map<std::string, std::string> filerefs_;
  std::unordered_map<std::string, std::string> librefs_;
  bool hasDataStep_ = false;
  int16_t defaultNumericLength_ = 8;
  SasFormatSpec defaultNumericInformat_;
  SasFormatSpec defaultNumericFormat_;
  int16_t defaultCharLength_ = 8;
  SasFormatSpec defaultCharInformat_;
  SasFormatSpec defaultCharFormat_;
  std::vector<SasVariable> variables_;
  std::unordered_map<std::string, size_t> variableIndex_;
  std::string outputName_;
  SasInfileOptions infile_;
  format_program program_;
  std::vector<SasLabelSet> labelSets_;
};

// The storage length a character informat gives a new variable; -1 for a
// code that is no character informat.
[[nodiscard]] int32_t charInformatLength(int32_t code, int32_t width);

}  // namespace tamrix::dataset
