/*
 * Turns the text of a SAS program into variables, infile settings, value labels and a byte program
 * that reads the data rows. parseProgram walks the statements and hands each to a parse method.
 * They all share one current token, token_, and each method checks that token before it calls
 * advance() for the next. Variables are added as statements name them, so attributes set before
 * INPUT steer the instructions emitted there. Once parsing is over, applyToEngine copies the
 * result into a raw file engine. Errors are thrown, which ends the parse at the first one.
 */
#include "dataset/sas/sas_program.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "dataset/raw/layout_settings.h"
#include "dataset/raw/rawfile_engine.h"
#include "dataset/sas/sas_informats.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kErrorExpecting = 1922;
// Token kinds wanted wherever variable lists, columns and formats mix. The flags act on the token
// being fetched, so they must go with the advance() that reads it, not with a later one.
constexpr int32_t kInputFlags = TOK_INTEGERS | TOK_INT_RANGES | TOK_WIDTH_DECIMALS | TOK_NAME_RANGES;
// The most fields of a row; the longest line is the engine's kLongestLine.
constexpr int32_t kMostFields = 32767;
// The largest value of int16_t. Lengths and widths are checked or clamped against it before they
// are narrowed.
constexpr int32_t kNumericLimit = 32767;

// Modifiers of INPUT items.
enum Modifier : int32_t { kNone = 0, kDollar, kDollarTilde, kDollarAmp, kColon, kTilde, kAmp };

// Makes the lookup key for names: upper case, cut to 32 characters. Two names that agree in their
// first 32 characters, whatever their case, are therefore the same variable.
std::string upper(std::string_view s) { return asciiUpperCopy(s.substr(0, std::min<size_t>(s.size(), 32))); }

[[noreturn]] void syntaxError(const std::string& text) {
  throw db_exception::with_whole_text(kErrorSyntaxDetail, text);
}
// For constructs the parser recognises but does not carry out; it has its own error code so that
// they can be told from bad syntax.
[[noreturn]] void unsupported(const std::string& text) {
  throw db_exception::with_whole_text(kErrorNotSupported, text);
}

// The names a range such as X1-X20 stands for; a range of more names than a
// program can define is an error before any name is made.
std::vector<std::string> rangeNames(const SasNameRange& range) {
  // The difference is taken in 64 bits so that extreme bounds cannot overflow. X1-X32767 differs
  // by 32766 and passes; X1-X32768 differs by 32767 and is refused.
  if (std::abs(int64_t{range.last} - range.first) >= kMostFields) syntaxError("too many variables");
  return range.names();
}

SasFormatSpec spec(int32_t code, int32_t width, int32_t decimals) {
  SasFormatSpec f;
  f.name = formatNameOf(code);
  f.code = code;
  f.width = static_cast<int16_t>(width);
  f.decimals = static_cast<int16_t>(decimals);
  return f;
}

// Wraps the format in a token so that messages spell it just as tokenText spells one read from the
// program.
std::string formatText(const SasFormatSpec& f) {
  SasToken t;
  t.kind = SAS_TOKEN_FORMAT;
  t.format = f;
  return tokenText(t);
}

// Character formats are told by the leading '$' of the name, not by the code. A format with an
// empty name counts as numeric.
bool isCharFormat(const SasFormatSpec& f) { return !f.name.empty() && f.name[0] == '$'; }

// Aliases share a number, and the numbers are the case labels in parseInfile. A word listed here
// without a case there is reported as not supported, while a word missing here is an unrecognized
// option. A new option needs both places.
const std::unordered_map<std::string, int32_t>& infileOptions() {
  static const std::unordered_map<std::string, int32_t> table = {
      {"BLKSIZE", 0},   {"COLUMN", 1},      {"COL", 1},        {"DELIMITER", 2},    {"DLM", 2},
      {"DSD", 3},       {"END", 4},         {"EOF", 5},        {"EOV", 6},          {"EXPANDTABS", 7},
      {"NOEXPANDTABS", 8}, {"FILENAME", 9}, {"FILEVAR", 10},   {"FIRSTOBS", 11},    {"FLOWOVER", 12},
      {"LENGTH", 13},   {"LINE", 14},       {"LINESIZE", 15},  {"LS", 15},          {"LRECL", 16},
      {"MISSOVER", 17}, {"N", 18},          {"NBYTE", 19},     {"OBS", 20},         {"PAD", 21},
      {"NOPAD", 22},    {"PRINT", 23},      {"NOPRINT", 24},   {"RECFM", 25},       {"SCANOVER", 26},
      {"SHAREBUFFERS", 27}, {"SHAREBUFS", 27}, {"START", 28},  {"STOPOVER", 29},    {"TRUNCOVER", 30},
      {"UNBUFFERED", 31}, {"UNBUF", 31},    {"_INFILE_", 32}};
  return table;
}

}  // namespace

// Gives the length of the variable that a character informat of this width fills. Codes 11 to 13
// divide the width and never go below 1: code 13 with width 8 gives 4, and with width 1 gives 1
// rather than 0. Code 14 with width 5 gives 9. Other codes give -1, which callers raise to 1.
int32_t charInformatLength(int32_t code, int32_t width) {
  if (code >= 1 && code <= 10) return width;
  if (code == 11) return std::max(width / 8, 1);
  if (code == 12) return std::max(width / 3, 1);
  if (code == 13) return std::max(width / 2, 1);
  if (code == 14) return 2 * width - 1;
  return -1;
}

// The tokenizer is borrowed, not owned, so it must outlive any parsing done through this object.
SasProgramState::SasProgramState(SasTokenizer& file) : tokenizer_(&file) {
  defaultNumericFormat_ = spec(49, 12, 0);
  defaultCharFormat_ = spec(43, 8, 0);
  defaultCharFormat_.name.clear();
}

SasProgramState::~SasProgramState() = default;

void SasProgramState::advance(int32_t flags) { token_ = tokenizer_->nextToken(flags); }

bool SasProgramState::isKeyword(std::string_view word) const { return keywordEquals(token_, word) == 0; }

// Reports token_ as what was found, so it must still be the offending token when this is called.
// Code working on a saved token, as in parseFormatList, first puts that token back into token_. It
// always throws, so callers go on as if their check had held.
void SasProgramState::expecting(const std::string& what) const {
  throw db_exception::with_whole_texts(kErrorExpecting, {tokenText(token_), what});
}

void SasProgramState::skipToSemicolon() {
  while (!token_.isPunct(SAS_P_SEMICOLON) && !token_.isEnd()) advance();
  if (token_.isPunct(SAS_P_SEMICOLON)) advance();
}

// The tokenizer passes over the rest of the statement itself, so the words of the comment never
// become tokens. A semicolon token is then made up, so that the callers' usual step over a
// semicolon fetches the first token after the comment. If no statement end is found, an end token
// is set instead and the calling loops stop.
void SasProgramState::skipComment() {
  if (tokenizer_->skipStatement()) {
    token_ = SasToken{};
    token_.kind = SAS_TOKEN_PUNCT;
    token_.value = SAS_P_SEMICOLON;
  } else {
    token_ = SasToken{};
    token_.kind = SAS_TOKEN_END;
  }
}

// Returns null for an unknown name. Look the variable up again after a call that may add one,
// rather than keeping the pointer.
SasVariable* SasProgramState::findVariable(const std::string& name) {
  const auto found = variableIndex_.find(upper(name));
  return found == variableIndex_.end() ? nullptr : &variables_[found->second];
}

// Finds or adds a variable; the first spelling of the name is the one kept. The id is the position
// in variables_, serves as operand in the byte program and as index in applyToEngine, so variables
// must never be removed or reordered. `created` may be null; when set, it tells the caller that
// type and length are still to be filled in.
SasVariable& SasProgramState::variable(const std::string& name, bool* created) {
  if (SasVariable* v = findVariable(name)) {
    if (created != nullptr) *created = false;
    return *v;
  }
  // Checked before adding, so the highest id is 32766, which fits the word operand emitTake
  // writes.
  if (static_cast<int32_t>(variables_.size()) >= kMostFields) syntaxError("too many variables");
  SasVariable v;
  v.name = name.substr(0, 32);
  v.id = static_cast<int32_t>(variables_.size());
  variableIndex_.emplace(upper(name), variables_.size());
  variables_.push_back(v);
  if (created != nullptr) *created = true;
  return variables_.back();
}

// Takes one statement per round. parseDataStep, parseProcFormat and skipToSemicolon have already
// moved on to the next statement, hence their `continue`; the other branches leave the semicolon
// current and the last line of the loop steps over it. Empty statements are accepted.
void SasProgramState::parseProgram() {
  hasDataStep_ = false;
  advance();
  while (!token_.isEnd()) {
    if (token_.kind == SAS_TOKEN_NAME) {
      if (isKeyword("DATA")) {
        parseDataStep();
        continue;
      }
      if (isKeyword("PROC")) {
        advance();
        if (token_.kind != SAS_TOKEN_NAME) expecting("procedure name");
        if (!isKeyword("FORMAT")) unsupported("proc '" + token_.text + "'");
        parseProcFormat();
        continue;
      }
      if (isKeyword("RUN")) {
        advance();
        if (!token_.isPunct(SAS_P_SEMICOLON)) expecting("';'");
      } else if (isKeyword("FILENAME") || isKeyword("LIBNAME")) {
        const bool library = isKeyword("LIBNAME");
        advance();
        parseFileReference(library);
      } else if (isKeyword("OPTIONS")) {
        skipToSemicolon();
        continue;
      } else if (isKeyword("TITLE")) {
        advance();
        parseTitle();
      } else {
        unsupported("statement '" + token_.text + "'");
      }
    } else if (token_.isPunct(SAS_P_STAR)) {
      skipComment();
      if (token_.isEnd()) break;
    } else if (token_.isPunct(SAS_P_PERCENT)) {
      // Reads one token more only to name the macro word in the message.
      advance();
      unsupported(std::string("SAS macro functionality '%") + (token_.kind == SAS_TOKEN_NAME ? token_.text : "") +
                  "'");
    } else if (!token_.isPunct(SAS_P_SEMICOLON)) {
      expecting("DATA or PROC");
    }
    if (token_.isPunct(SAS_P_SEMICOLON)) advance();
  }
}

void SasProgramState::parseTitle() {
  if (token_.kind != SAS_TOKEN_STRING) expecting("title text");
  advance();
  if (!token_.isPunct(SAS_P_SEMICOLON)) expecting("';' at end of title statement");
}

void SasProgramState::parseFileReference(bool library) {
  if (token_.kind != SAS_TOKEN_NAME) expecting(library ? "libref identifier" : "fileref identifier");
  const std::string reference = upper(token_.text);
  advance();
  // An optional word between the reference and the path is passed over: FILENAME raw DISK 'a.dat'
  // stores "a.dat" under RAW. Whatever follows the path up to the semicolon is ignored, and
  // defining a reference again replaces its path.
  if (token_.kind == SAS_TOKEN_NAME) advance();
  if (token_.kind != SAS_TOKEN_STRING) expecting(library ? "directory path" : "filename");
  (library ? librefs_ : filerefs_)[reference] = token_.text;
  while (!token_.isPunct(SAS_P_SEMICOLON) && !token_.isEnd()) advance();
}

void SasProgramState::parseDataStep() {
  // Output name, infile settings, variables and byte program exist once per state, so a second
  // step would mix with the first.
  if (hasDataStep_) unsupported("more than one data step in sas program file");
  hasDataStep_ = true;
  // Formats are switched off for this token, since a set name may be a library, a dot and a
  // member, and a word with a dot could pass for a format.
  advance(TOK_NO_FORMATS);
  if (!token_.isPunct(SAS_P_SEMICOLON)) {
    if (token_.kind != SAS_TOKEN_NAME) expecting("output set name");
    std::string name = token_.text;
    advance();
    if (token_.kind == SAS_TOKEN_NAME) {
      // libref.member: the library is looked up but only the member counts.
      (void)librefs_.count(upper(name));
      name = token_.text;
      advance();
    }
    outputName_ = name;
    // Data set options are passed over up to the closing parenthesis and have no effect.
    if (token_.isPunct(SAS_P_LPAREN)) {
      while (!token_.isPunct(SAS_P_RPAREN) && !token_.isEnd()) advance();
      if (token_.isEnd()) return;
      advance();
    }
    if (!token_.isPunct(SAS_P_SEMICOLON)) expecting("';'");
  }
  advance();
  // Statements take effect in the order written: INPUT emits its instructions at once, from the
  // types, lengths, informats and defaults known by then. A statement not listed here, such as
  // RUN, ends the step without an error and stays current for parseProgram to judge.
  for (;;) {
    if (token_.isPunct(SAS_P_STAR)) {
      skipComment();
      if (token_.isEnd()) return;
    } else if (isKeyword("INFILE")) {
      parseInfile();
    } else if (isKeyword("ATTRIB") || isKeyword("LENGTH") || isKeyword("INFORMAT") || isKeyword("FORMAT")) {
      parseAttributes(upper(token_.text));
    } else if (isKeyword("LABEL")) {
      parseLabel();
    } else if (isKeyword("INPUT")) {
      parseInput();
    } else {
      return;
    }
    if (token_.isPunct(SAS_P_SEMICOLON)) advance();
  }
}

void SasProgramState::parseInfile() {
  advance();
  if (token_.kind == SAS_TOKEN_STRING) {
    infile_.path = token_.text;
  } else if (token_.kind == SAS_TOKEN_NAME) {
    const std::string word = upper(token_.text);
    if (word == "DATALINES" || word == "CARDS") {
      // Stands in for a path when the data follow in the program itself; applyToEngine passes it
      // on unchanged as the data path.
      infile_.path = "__datalines__";
    } else if (word == "DATALINES4" || word == "CARDS4") {
      infile_.path = "__datalines4__";
    } else {
      // References are stored in upper case by parseFileReference, and only one defined earlier in
      // the program can be found.
      const auto found = filerefs_.find(word);
      if (found == filerefs_.end()) expecting("a filename");
      infile_.path = found->second;
    }
  } else {
    expecting("a filename");
  }
  advance();
  while (token_.kind == SAS_TOKEN_NAME) {
    const std::string word = token_.text;
    const auto found = infileOptions().find(upper(word));
    if (found == infileOptions().end()) syntaxError("unrecognized infile option '" + word + "'");
    advance(TOK_INTEGERS);
    // While this is true token_ is the option's value; otherwise it is already the next option or
    // the semicolon. That is why only an option with a value advances at the end of the loop.
    bool hasValue = false;
    if (token_.isPunct(SAS_P_EQ)) {
      hasValue = true;
      advance(TOK_INTEGERS);
    }
    const auto integer = [&](int32_t least, int32_t most) {
      if (!hasValue || token_.kind != SAS_TOKEN_INTEGER) expecting("'=VALUE'");
      // Counts that size buffers are checked before anything is made of them.
      if (token_.value < least || token_.value > most)
        syntaxError("value of infile option '" + word + "' out of range");
      return token_.value;
    };
    // For options that are plain switches: "missover" passes, "missover=1" is an error.
    const auto flag = [&] {
      if (hasValue) syntaxError("infile option '" + word + "' does not take a value");
    };
    switch (found->second) {
      case 0: infile_.blksize = integer(0, INT32_MAX); break;
      case 2:
        if (!hasValue || token_.kind != SAS_TOKEN_STRING) expecting("'=VALUE'");
        infile_.delimiters = token_.text;
        break;
      case 11: infile_.firstObs = integer(1, INT32_MAX); break;
      case 15: infile_.linesize = integer(1, kLongestLine); break;
      case 16: infile_.lrecl = integer(1, kLongestLine); break;
      // The same ceiling as for '#n' in pointerLine, whose line operand is a single byte.
      case 18: infile_.recordLines = integer(1, 127); break;
      case 20: infile_.obs = integer(0, INT32_MAX); break;
      case 25: {
        if (!hasValue || token_.kind != SAS_TOKEN_NAME) expecting("'=VALUE'");
        // More record formats are known here than can be read: codes 3 to 7 are accepted while
        // parsing and refused by applyToEngine, so the program still parses.
        static const std::unordered_map<std::string, int32_t> recfm = {
            {"F", 0}, {"V", 1}, {"D", 1}, {"N", 2}, {"S", 3}, {"P", 4}, {"S370V", 5}, {"S370VB", 6}, {"S370VBS", 7}};
        const auto code = recfm.find(upper(token_.text));
        if (code == recfm.end()) syntaxError("unregcognized option value 'recfm=" + token_.text + "'");
        infile_.recfm = code->second;
        break;
      }
      case 3: flag(); infile_.dsd = 1; break;
      case 7: flag(); infile_.expandTabs = 1; break;
      case 8: flag(); infile_.expandTabs = 0; break;
      case 21: flag(); infile_.pad = 1; break;
      case 22: flag(); infile_.pad = 0; break;
      case 23: flag(); infile_.print = 1; break;
      case 24: flag(); infile_.print = 0; break;
      case 26: flag(); infile_.scanOver = 1; break;
      // FLOWOVER, MISSOVER, STOPOVER and TRUNCOVER set one field, so the last one written wins.
      // applyToEngine hands the number to eol_action as it is, so these values must match what the
      // engine expects there.
      case 12: flag(); infile_.overflowMode = 4; break;
      case 17: flag(); infile_.overflowMode = 1; break;
      case 29: flag(); infile_.overflowMode = 0; break;
      case 30: flag(); infile_.overflowMode = 2; break;
      default: unsupported("infile option '" + word + "'");
    }
    if (hasValue) advance(TOK_INTEGERS);
  }
  if (!token_.isPunct(SAS_P_SEMICOLON)) expecting("';' at end of infile statement");
}

// Handles two layouts. ATTRIB writes names and then ATTRIBUTE=value pairs; LENGTH, INFORMAT and
// FORMAT write names followed directly by a value, as in "length a b $ 10 c 8", where a and b
// become character of length 10 and c numeric of length 8. Both end in the same code, which reads
// one value and applies it to `names`.
void SasProgramState::parseAttributes(const std::string& kind) {
  constexpr int32_t flags = kInputFlags;
  const bool attrib = kind == "ATTRIB";
  advance(flags);
  if (token_.isPunct(SAS_P_SEMICOLON)) return;
  if (token_.kind != SAS_TOKEN_NAME && token_.kind != SAS_TOKEN_NAME_RANGE)
    expecting("variable name (in attrib statement)");
  std::vector<std::string> names;
  bool isDefault = false;
  bool afterValue = false;
  while (!token_.isPunct(SAS_P_SEMICOLON) && !token_.isEnd()) {
    std::string attribute = kind;
    if (attrib) {
      // Names up to the word that "=" follows; right after a value that
      // word keeps the previous list.
      std::vector<std::string> run;
      for (;;) {
        if (token_.kind == SAS_TOKEN_NAME_RANGE) {
          for (const std::string& n : rangeNames(token_.range)) run.push_back(n);
          advance(flags);
          continue;
        }
        if (token_.kind != SAS_TOKEN_NAME) expecting("'ATTRIB='");
        // Whether a word is a variable or an attribute shows only in the token after it, so it is
        // held here until that token has been read.
        const std::string word = token_.text;
        advance(flags);
        if (token_.isPunct(SAS_P_EQ)) {
          attribute = upper(word);
          break;
        }
        run.push_back(word);
      }
      // In "attrib a b length=8 label='t' c format=5.2", the first round collects a and b. The
      // second finds no names after a value, so the label goes to a and b as well. The third
      // collects c, which replaces the list.
      if (!run.empty() || !afterValue) names = run;
      if (attribute != "LENGTH" && attribute != "LABEL" && attribute != "INFORMAT" && attribute != "FORMAT")
        syntaxError("unknown/unsupported attribute '" + attribute + "'");
      advance(flags);
    } else {
      // The old list is cleared only once a new name turns up, so a value with no names before it
      // goes to the same variables, or the same default, as the value before.
      bool newRun = true;
      while (token_.kind == SAS_TOKEN_NAME || token_.kind == SAS_TOKEN_NAME_RANGE) {
        if (newRun) {
          names.clear();
          isDefault = false;
          newRun = false;
        }
        if (token_.kind == SAS_TOKEN_NAME && isKeyword("DEFAULT")) {
          advance(flags);
          if (!token_.isPunct(SAS_P_EQ)) expecting("'='");
          isDefault = true;
          advance(flags);
          break;
        }
        if (token_.kind == SAS_TOKEN_NAME_RANGE) {
          for (const std::string& n : rangeNames(token_.range)) names.push_back(n);
        } else {
          names.push_back(token_.text);
        }
        advance(flags);
      }
    }
    // The value.
    int16_t length = 0;
    // 1 is numeric and 2 is character. In a variable, 0 means that the type is not settled yet.
    int16_t type = 0;
    std::string label;
    SasFormatSpec format;
    if (attribute == "LENGTH") {
      type = 1;
      if (token_.isPunct(SAS_P_DOLLAR)) {
        type = 2;
        advance(flags);
      }
      if (token_.kind != SAS_TOKEN_INTEGER) expecting("integer (after 'length=')");
      if (token_.value < 1 || token_.value > kNumericLimit) syntaxError("length out of range '" + tokenText(token_) + "'");
      length = static_cast<int16_t>(token_.value);
    } else if (attribute == "LABEL") {
      if (token_.kind != SAS_TOKEN_STRING) expecting("label value (after 'label=')");
      label = token_.text;
    } else {
      if (token_.kind != SAS_TOKEN_FORMAT)
        expecting(attribute == "INFORMAT" ? "format (after 'informat=')" : "format (after 'format=')");
      format = token_.format;
      if (isCharFormat(format)) {
        type = 2;
        // The length comes from the informat; the clamp turns the -1 of an unlisted code into 1
        // and keeps the cast within int16_t.
        length = static_cast<int16_t>(std::clamp(charInformatLength(format.code, format.width), 1, kNumericLimit));
      } else {
        type = 1;
        length = defaultNumericLength_;
      }
    }
    advance(flags);
    afterValue = true;
    // A default changes only what later statements fall back on; variables that already have a
    // length or format keep theirs. A character informat as default brings its length along, so
    // that list input creates variables of matching size.
    if (isDefault) {
      if (attribute == "LENGTH") {
        (type == 2 ? defaultCharLength_ : defaultNumericLength_) = length;
      } else if (attribute == "INFORMAT") {
        if (type == 2) {
          defaultCharInformat_ = format;
          defaultCharLength_ = length;
        } else {
          defaultNumericInformat_ = format;
        }
      } else if (attribute == "FORMAT") {
        (type == 2 ? defaultCharFormat_ : defaultNumericFormat_) = format;
      } else {
        syntaxError("no default value allowed for labels");
      }
      continue;
    }
    for (const std::string& name : names) {
      if (attribute == "LABEL") {
        SasVariable* v = findVariable(name);
        // A label carries neither type nor length, so it cannot bring a variable into being; the
        // variable must be known from an earlier statement.
        if (v == nullptr) syntaxError("implicit declaration of '" + name + "' by specifying a label is not allowed");
        v->label = label;
        continue;
      }
      bool created = false;
      SasVariable& v = variable(name, &created);
      // LENGTH sets type and length even on a variable that exists, while INFORMAT and FORMAT set
      // them only on one they have just created. After "length a $ 20", an informat of another
      // width leaves the length of a at 20.
      if (attribute == "LENGTH") {
        v.type = type;
        v.length = length;
        continue;
      }
      (attribute == "INFORMAT" ? v.informat : v.format) = format;
      if (created) {
        v.type = type;
        v.length = length;
      }
    }
  }
}

void SasProgramState::parseLabel() {
  advance();
  while (token_.kind == SAS_TOKEN_NAME) {
    SasVariable* v = findVariable(token_.text);
    if (v == nullptr) syntaxError("implicit declaration of '" + token_.text + "' by specifying a label is not allowed");
    advance();
    if (!token_.isPunct(SAS_P_EQ)) expecting("'='");
    advance();
    if (token_.kind != SAS_TOKEN_STRING) expecting("label value");
    // A label of one blank is how a program removes a label, so it is stored as empty.
    v->label = token_.text == " " ? std::string() : token_.text;
    advance();
  }
  if (!token_.isPunct(SAS_P_SEMICOLON)) expecting("';' at end of label statement");
}

// Reads the optional LIBRARY= and then the VALUE statements that follow one another. The library
// name is checked for form but not used. Each parseValue consumes its own semicolon, and the first
// other statement is left for parseProgram.
void SasProgramState::parseProcFormat() {
  advance();
  if (token_.kind == SAS_TOKEN_NAME) {
    if (!isKeyword("LIBRARY") && !isKeyword("LIB")) unsupported("proc format option '" + token_.text + "'");
    advance();
    if (!token_.isPunct(SAS_P_EQ)) expecting("'='");
    advance();
    if (token_.kind != SAS_TOKEN_NAME) expecting("libref name");
    (void)librefs_.count(upper(token_.text));
    advance();
  }
  if (!token_.isPunct(SAS_P_SEMICOLON)) expecting(";");
  advance();
  while (isKeyword("VALUE")) parseValue();
}

// Collects one set of value labels. "value $sex 'M'='Male' 'F'='Female';" gives the name "$sex",
// texts M and F, labels Male and Female, valueWidth 1 and labelWidth 6. labels runs parallel to
// numbers in a numeric set and to texts in a character set, so each round must add to both lists
// or throw.
void SasProgramState::parseValue() {
  advance();
  SasLabelSet set;
  set.numeric = true;
  if (token_.isPunct(SAS_P_DOLLAR)) {
    set.numeric = false;
    advance();
  }
  if (token_.kind != SAS_TOKEN_NAME) expecting("format name");
  set.name = (set.numeric ? "" : "$") + token_.text;
  advance();
  if (token_.isPunct(SAS_P_LPAREN)) {
    advance();
    while (!token_.isPunct(SAS_P_RPAREN)) {
      if (isKeyword("DEFAULT") || isKeyword("MAX") || isKeyword("MIN")) {
        advance();
        if (!token_.isPunct(SAS_P_EQ)) expecting("'='");
        // Integer tokens are asked for just for this value. The advance after it drops the flag
        // again, because the value list below expects SAS_TOKEN_NUMBER.
        advance(TOK_INTEGERS);
        if (token_.kind != SAS_TOKEN_INTEGER) expecting("integer");
        advance();
      } else if (isKeyword("NOTSORTED")) {
        advance();
      } else {
        expecting(")");
      }
    }
    advance();
  }
  // End of input needs no test of its own: it matches none of the kinds below and is thrown as a
  // missing value.
  while (!token_.isPunct(SAS_P_SEMICOLON)) {
    bool isNumber = false;
    double number = 0;
    std::string text;
    // The sign arrives as a token of its own, so it is joined to the number here. A minus after a
    // value means a range instead and is refused further down.
    if (token_.isPunct(SAS_P_MINUS)) {
      advance();
      if (token_.kind != SAS_TOKEN_NUMBER) expecting("number");
      isNumber = true;
      number = -token_.number;
    } else if (token_.kind == SAS_TOKEN_NUMBER) {
      isNumber = true;
      number = token_.number;
    } else if (token_.kind == SAS_TOKEN_STRING || token_.kind == SAS_TOKEN_NAME) {
      text = token_.text;
    } else {
      expecting("value");
    }
    advance();
    if (token_.isPunct(SAS_P_MINUS) || token_.isPunct(SAS_P_LT)) unsupported("use of ranges in proc format values");
    if (!token_.isPunct(SAS_P_EQ)) expecting("'=')");
    advance();
    std::string label;
    if (token_.kind == SAS_TOKEN_STRING || token_.kind == SAS_TOKEN_NAME) {
      label = token_.text;
    } else if (token_.kind == SAS_TOKEN_FORMAT) {
      unsupported("use of nested formats in proc format values");
    } else {
      expecting("formatted value)");
    }
    if (set.numeric) {
      if (!isNumber) expecting("numeric value)");
      set.numbers.push_back(number);
    } else {
      if (isNumber) expecting("character value)");
      set.texts.push_back(text);
      set.valueWidth = std::max(set.valueWidth, static_cast<int32_t>(text.size()));
    }
    set.labels.push_back(label);
    set.labelWidth = std::max(set.labelWidth, static_cast<int32_t>(label.size()));
    advance();
  }
  labelSets_.push_back(std::move(set));
  advance();
}

// ---- INPUT ------------------------------------------------------------------

SasFormatSpec SasProgramState::listInformat(const SasVariable& v) const {
  // The variable's own informat comes first, then the default for its type, then one made up on
  // the spot. A character variable of length 8 with neither gets code 1 and width 8.
  if (v.informat.code != 0) return v.informat;
  if (v.type == 2) return defaultCharInformat_.code != 0 ? defaultCharInformat_ : spec(1, v.length, 0);
  return defaultNumericInformat_.code != 0 ? defaultNumericInformat_ : spec(43, 32, 0);
}

// Writes the instruction that stores a field: opcode, variable id, informat code, width, decimals,
// in this order and with these sizes, which the engine's reader must share. Callers first emit
// OP_MARK and a move or scan that covers the field. readsDates is never reset, so one date
// informat is enough to make applyToEngine choose a date column.
void SasProgramState::emitTake(SasVariable& v, const SasFormatSpec& f) {
  program_.emit_byte(OP_TAKE_INFORMAT);
  program_.emit_word(v.id);
  program_.emit_byte(static_cast<uint8_t>(f.code));
  program_.emit_word(f.width);
  program_.emit_word(f.decimals);
  if (isDateInformat(f.code)) v.readsDates = true;
}

// Emits the read of one variable with a written format. A variable just created takes its type and
// length from the format; an existing one must already agree in type, and keeps its length.
// Character formats may stand alone or with ':' or '&', numeric ones alone or with ':'.
void SasProgramState::formattedInput(SasVariable& v, bool created, const SasFormatSpec& f, int32_t modifier) {
  const bool character = isCharFormat(f);
  if (character) {
    if (created) {
      v.type = 2;
      v.length = static_cast<int16_t>(std::clamp(charInformatLength(f.code, f.width), 1, kNumericLimit));
    } else if (v.type == 1) {
      syntaxError("format '" + formatText(f) + "' not allowed for numeric variable '" + v.name + "'.");
    }
    if (modifier == kTilde) unsupported("'~' in input statement");
    if (modifier == kDollar || modifier == kDollarAmp || modifier == kDollarTilde) expecting("list input modifier");
  } else {
    if (created) {
      v.type = 1;
      v.length = defaultNumericLength_;
    } else if (v.type == 2) {
      syntaxError("format '" + formatText(f) + "' not allowed for character variable '" + v.name + "'.");
    }
    if (modifier != kNone && modifier != kColon) expecting("list input modifier");
  }
  if (v.type == 0) {
    v.type = character ? 2 : 1;
    v.length = character ? static_cast<int16_t>(std::max(1, charInformatLength(f.code, f.width)))
                         : defaultNumericLength_;
  }
  // Without a modifier the field is a fixed number of columns: a 5-wide format emits OP_MARK,
  // OP_MOVE 5 and the take, whatever the text holds. With ':' or '&' the field is looked for
  // instead: blanks are skipped before the mark, and the width becomes an operand of the scan.
  if (modifier == kNone) {
    program_.emit_byte(OP_MARK);
    program_.emit_byte(OP_MOVE);
    program_.emit_word(f.width);
  } else {
    program_.emit_byte(OP_SKIP_BLANKS);
    program_.emit_byte(OP_MARK);
    program_.emit_byte(modifier == kAmp ? OP_SCAN_FIELD_MERGED : OP_SCAN_FIELD);
    program_.emit_word(f.width);
  }
  // Code 0 cannot be read by, so it is refused as an informat. As a display format it is let
  // through, and applyToEngine passes on its name.
  if (f.code == 0) unsupported("format '" + formatText(f) + "'");
  emitTake(v, f);
  // A variable read by a format keeps it as its informat, which also
  // decides its column type.
  if (v.informat.code == 0) v.informat = f;
  if (modifier == kColon) program_.emit_byte(OP_SKIP_DELIM);
  if (modifier == kAmp) program_.emit_byte(OP_SKIP_DELIMS);
}

// Emits a read of a field found by delimiters. A character variable scans with its own length as
// the width, a numeric one with the 32767 limit. '&' selects the merged forms of both the scan and
// the delimiter skip, and the two must be chosen together.
void SasProgramState::listInput(SasVariable& v, int32_t modifier) {
  const bool merged = modifier == kAmp || modifier == kDollarAmp;
  program_.emit_byte(OP_SKIP_BLANKS);
  program_.emit_byte(OP_MARK);
  program_.emit_byte(merged ? OP_SCAN_FIELD_MERGED : OP_SCAN_FIELD);
  program_.emit_word(v.type == 2 ? v.length : kNumericLimit);
  emitTake(v, listInformat(v));
  program_.emit_byte(merged ? OP_SKIP_DELIMS : OP_SKIP_DELIM);
}

// Columns count from 1 in the program and from 0 in the instruction: @1 emits OP_TAB 0, and @32768
// emits 32767, the largest operand let through. A text is searched from the start of the line,
// hence OP_COLUMN_ZERO first.
void SasProgramState::pointerAt() {
  advance(kInputFlags);
  if (token_.kind == SAS_TOKEN_INTEGER) {
    if (token_.value > 32768) unsupported("'@n' with n>32767");
    if (token_.value < 1) syntaxError("column number out of range '" + tokenText(token_) + "'");
    program_.emit_byte(OP_TAB);
    program_.emit_word(token_.value - 1);
  } else if (token_.kind == SAS_TOKEN_STRING) {
    program_.emit_byte(OP_COLUMN_ZERO);
    if (token_.text.size() == 1) {
      program_.emit_byte(OP_FIND_CHAR);
      program_.emit_byte(static_cast<uint8_t>(token_.text[0]));
    } else {
      program_.emit_byte(OP_FIND_TEXT);
      program_.emit_text(token_.text);
    }
  } else if (token_.isPunct(SAS_P_SEMICOLON) || token_.isEnd()) {
    // A trailing '@' keeps the record for the next INPUT. The semicolon stays current, so that
    // parseInput sees it and closes the entry.
    program_.emit_byte(OP_HOLD_RECORD);
    return;
  } else {
    expecting("integer or string following '@'");
  }
  advance(kInputFlags);
}

// Unlike '@', a text here is searched from the present column, so no OP_COLUMN_ZERO goes before
// it.
void SasProgramState::pointerPlus() {
  advance(TOK_INTEGERS);
  if (token_.kind == SAS_TOKEN_INTEGER) {
    if (token_.value > 32767) unsupported("'+n' with n>32767");
    program_.emit_byte(OP_MOVE);
    program_.emit_word(token_.value);
  } else if (token_.kind == SAS_TOKEN_STRING) {
    if (token_.text.size() == 1) {
      program_.emit_byte(OP_FIND_CHAR);
      program_.emit_byte(static_cast<uint8_t>(token_.text[0]));
    } else {
      program_.emit_byte(OP_FIND_TEXT);
      program_.emit_text(token_.text);
    }
  } else {
    expecting("integer or string following '+'");
  }
  advance(kInputFlags);
}

void SasProgramState::pointerLine() {
  advance(kInputFlags);
  if (token_.kind != SAS_TOKEN_INTEGER) expecting("integer following '#'");
  if (token_.value > 127) unsupported("'#n' with n>127");
  if (token_.value < 1) syntaxError("line number out of range '" + tokenText(token_) + "'");
  program_.emit_byte(OP_LINE);
  // Lines count from 1 in the program and from 0 in the instruction: #2 emits 1.
  program_.emit_byte(static_cast<uint8_t>(token_.value - 1));
  advance(kInputFlags);
}

void SasProgramState::pointerNextLines() {
  advance(kInputFlags);
  // The count may be left out: '/' alone moves one line. In that case token_ is already the next
  // item and must not be advanced over.
  int32_t n = 1;
  if (token_.kind == SAS_TOKEN_INTEGER) {
    n = token_.value;
    if (n < 0 || n > 127) syntaxError("line count out of range '" + tokenText(token_) + "'");
    advance(kInputFlags);
  }
  program_.emit_byte(OP_NEXT_LINES);
  program_.emit_byte(static_cast<uint8_t>(n));
}

// Each INPUT statement becomes an entry of its own, from OP_READ_RECORD to OP_END. "input id 1-4
// name $;" with new variables emits OP_TAB 0, OP_MARK, OP_MOVE 4 and a take for id, then a list
// read for name. What follows a name decides how it is read: a format, columns, or neither, which
// means list input.
void SasProgramState::parseInput() {
  program_.begin_entry();
  program_.emit_byte(OP_READ_RECORD);
  if (isKeyword("INPUT")) advance(kInputFlags);
  for (;;) {
    if (token_.kind == SAS_TOKEN_NAME) {
      const std::string name = token_.text;
      // The variable is added before its modifiers are read, so this flag has to remember that its
      // type is still open.
      bool created = false;
      (void)variable(name, &created);
      advance(kInputFlags);
      int32_t modifier = kNone;
      if (token_.isPunct(SAS_P_DOLLAR)) {
        modifier = kDollar;
        advance(kInputFlags);
        if (token_.isPunct(SAS_P_NOT)) {
          modifier = kDollarTilde;
          advance(kInputFlags);
        } else if (token_.isPunct(SAS_P_AND)) {
          modifier = kDollarAmp;
          advance(kInputFlags);
        }
      } else if (token_.isPunct(SAS_P_COLON)) {
        modifier = kColon;
        advance(kInputFlags);
      } else if (token_.isPunct(SAS_P_NOT)) {
        modifier = kTilde;
        advance(kInputFlags);
      } else if (token_.isPunct(SAS_P_AND)) {
        modifier = kAmp;
        advance(kInputFlags);
      }
      SasVariable& w = *findVariable(name);
      if (token_.kind == SAS_TOKEN_FORMAT) {
        const SasFormatSpec f = token_.format;
        formattedInput(w, created, f, modifier);
        advance(kInputFlags);
      } else if (token_.kind == SAS_TOKEN_INTEGER || token_.kind == SAS_TOKEN_INTEGER_RANGE) {
        int32_t first = token_.value;
        int32_t last = token_.kind == SAS_TOKEN_INTEGER_RANGE ? token_.last : first;
        std::string range = tokenText(token_);
        advance(kInputFlags);
        // Columns come either as one range token, "5-9", or as separate tokens around the minus,
        // "5 - 9"; both end up in first and last.
        if (token_.isPunct(SAS_P_MINUS)) {
          advance(kInputFlags);
          if (token_.kind != SAS_TOKEN_INTEGER) expecting("column number");
          last = token_.value;
          range += "-" + tokenText(token_);
          advance(kInputFlags);
        }
        // This has to come before the width is used. With last not below first, and first tested
        // to be at least 1 before the subtraction, the width is positive and cannot overflow.
        if (last < first) syntaxError("range last is less than first '" + range + "'");
        // Columns go into 16-bit operands: refused before anything is made.
        if (first < 1 || first > 32768 || last - first + 1 > kNumericLimit)
          syntaxError("column range out of range '" + range + "'");
        int32_t decimals = 0;
        // A bare ".2" after the columns arrives as a numeric format of width 0 and gives only the
        // decimals; the width comes from the columns. "amount 11-18 .2" emits OP_TAB 10, OP_MOVE 8
        // and a take with width 8 and 2 decimals.
        if (token_.kind == SAS_TOKEN_FORMAT && token_.format.code == 43 && token_.format.width == 0) {
          decimals = token_.format.decimals;
          advance(kInputFlags);
        }
        const int32_t width = last - first + 1;
        if (modifier == kDollar) {
          if (created) {
            w.type = 2;
            w.length = static_cast<int16_t>(width);
          } else if (w.type == 1) {
            syntaxError("'$' applied to numeric variable '" + w.name + "'");
          }
        } else if (modifier == kNone) {
          if (created) {
            w.type = 1;
            w.length = defaultNumericLength_;
          }
        } else {
          syntaxError("illegal format modifiers applied to column input");
        }
        if (w.type == 0) {
          w.type = modifier == kDollar ? 2 : 1;
          w.length = modifier == kDollar ? static_cast<int16_t>(width) : defaultNumericLength_;
        }
        program_.emit_byte(OP_TAB);
        program_.emit_word(first - 1);
        program_.emit_byte(OP_MARK);
        program_.emit_byte(OP_MOVE);
        program_.emit_word(width);
        // The variable's type decides, not the '$': after "length a $ 10", the item "a 1-10" still
        // reads text.
        emitTake(w, w.type == 1 ? spec(43, width, decimals) : spec(1, width, 0));
      } else {
        if (!created && w.type == 1 && modifier != kNone) {
          syntaxError("character modifiers applied to numeric variable '" + w.name + "'");
        }
        // Any modifier, '&' as well as '$', makes a new variable character here. ':' is refused
        // just below, since it needs an informat after it.
        if (created || w.type == 0) {
          w.type = modifier != kNone ? 2 : 1;
          w.length = modifier != kNone ? defaultCharLength_ : defaultNumericLength_;
        }
        if (modifier == kColon) syntaxError("unexpected format modifier applied to variable '" + w.name + "'");
        if (modifier == kTilde || modifier == kDollarTilde) unsupported("'~' modifier in input statement");
        listInput(w, modifier);
      }
      continue;
    }
    if (token_.kind == SAS_TOKEN_NAME_RANGE) {
      // Variables that already have a type keep it; new ones become numeric. X1-X3 emits three
      // separate list reads.
      for (const std::string& name : rangeNames(token_.range)) {
        bool created = false;
        SasVariable& v = variable(name, &created);
        if (created || v.type == 0) {
          v.type = 1;
          v.length = defaultNumericLength_;
        }
        listInput(v, kNone);
      }
      advance(kInputFlags);
      continue;
    }
    if (token_.kind == SAS_TOKEN_PUNCT) {
      // The methods called here leave the token after their item current, so the loop goes on
      // without another advance.
      switch (token_.value) {
        case SAS_P_AT: pointerAt(); continue;
        case SAS_P_PLUS: pointerPlus(); continue;
        case SAS_P_HASH: pointerLine(); continue;
        case SAS_P_SLASH: pointerNextLines(); continue;
        case SAS_P_LPAREN: parseFormatList(); continue;
        case SAS_P_SEMICOLON: program_.emit_byte(OP_END); return;
        default: syntaxError("unexpected punctuation '" + tokenText(token_) + "'");
      }
    }
    if (token_.kind == SAS_TOKEN_FORMAT) expecting("variable name or pointer control in input statement");
    if (token_.kind == SAS_TOKEN_INTEGER) expecting("variable name or pointer control in input statement");
    if (token_.isEnd()) {
      program_.emit_byte(OP_END);
      return;
    }
    expecting("field in input statement");
  }
}

// Handles "(variables) (formats)". For "(a b c) (2*5. +1)", a and b are read 5 wide, the pointer
// moves 1, the items start over and c is read 5 wide. The work ends with the last variable, so the
// rest of the repeat and the closing +1 are not emitted for c.
void SasProgramState::parseFormatList() {
  // The variables.
  std::vector<std::string> names;
  advance(kInputFlags);
  bool afterItem = false;
  while (!token_.isPunct(SAS_P_RPAREN)) {
    if (token_.isPunct(SAS_P_COMMA)) {
      // A comma needs an item before it, so a leading or doubled comma is an error.
      if (!afterItem) expecting("item in variable list");
      afterItem = false;
    } else if (token_.kind == SAS_TOKEN_NAME) {
      names.push_back(token_.text);
      afterItem = true;
    } else if (token_.kind == SAS_TOKEN_NAME_RANGE) {
      for (const std::string& n : rangeNames(token_.range)) names.push_back(n);
      afterItem = true;
    } else {
      expecting(" variable name");
    }
    // Checked in every round, so that many ranges in a row cannot build up a huge list before
    // variable() would refuse them.
    if (names.size() > static_cast<size_t>(kMostFields)) syntaxError("too many variables");
    advance(kInputFlags);
  }
  advance(kInputFlags);
  if (!token_.isPunct(SAS_P_LPAREN)) expecting("'(' at start of format list");
  // The items.
  std::vector<SasToken> items;
  advance(kInputFlags);
  afterItem = false;
  while (!token_.isPunct(SAS_P_RPAREN)) {
    if (token_.isPunct(SAS_P_SEMICOLON) || token_.isEnd()) expecting("')' at end of format list");
    if (token_.isPunct(SAS_P_COMMA)) {
      if (!afterItem) expecting("item in format list");
      afterItem = false;
    } else {
      // Items are kept as tokens because the list may be gone through several times.
      items.push_back(token_);
      afterItem = true;
    }
    advance(kInputFlags);
  }
  // The items take the variables in turn, replaying from the start while
  // variables remain.
  size_t next = 0;
  size_t at = 0;
  int32_t repeat = 0;
  bool tookInPass = false;
  const auto item = [&]() -> const SasToken& {
    if (at >= items.size()) {
      // A pass over every item that took no variable would never end.
      if (!tookInPass) expecting("format");
      at = 0;
      tookInPass = false;
    }
    return items[at++];
  };
  // Unlike item(), this does not start over: an operand has to follow its control within the same
  // pass. Past the last item it gives an end token, which '@', '+' and '#' reject.
  const auto operand = [&]() -> SasToken {
    if (at >= items.size()) {
      SasToken end;
      end.kind = SAS_TOKEN_END;
      return end;
    }
    return items[at++];
  };
  while (next < names.size()) {
    const SasToken t = item();
    if (t.kind == SAS_TOKEN_FORMAT) {
      const int32_t times = std::max(repeat, 1);
      repeat = 0;
      for (int32_t k = 0; k < times && next < names.size(); ++k) {
        bool created = false;
        SasVariable& v = variable(names[next++], &created);
        if (t.format.code == 0) {
          // token_ is by now past the items, so the one at fault is put back for the message.
          token_ = t;
          expecting("format");
        }
        formattedInput(v, created, t.format, kNone);
      }
      tookInPass = true;
    } else if (t.kind == SAS_TOKEN_INTEGER && at < items.size() && items[at].isPunct(SAS_P_STAR)) {
      ++at;
      if (t.value < 1 || t.value > kMostFields) syntaxError("repeat count out of range '" + tokenText(t) + "'");
      // Holds until the next format takes it; pointer controls in between leave it pending.
      repeat = t.value;
    } else if (t.isPunct(SAS_P_AT) || t.isPunct(SAS_P_PLUS) || t.isPunct(SAS_P_HASH) || t.isPunct(SAS_P_SLASH)) {
      SasToken o = operand();
      token_ = o;
      if (t.isPunct(SAS_P_AT)) {
        if (o.kind == SAS_TOKEN_INTEGER) {
          if (o.value > 32768) unsupported("'@n' with n>32767");
          if (o.value < 1) syntaxError("column number out of range '" + tokenText(o) + "'");
          program_.emit_byte(OP_TAB);
          program_.emit_word(o.value - 1);
        } else {
          expecting("integer or string following '@'");
        }
      } else if (t.isPunct(SAS_P_PLUS)) {
        if (o.kind != SAS_TOKEN_INTEGER) expecting("integer or string following '+'");
        if (o.value > 32767) unsupported("'+n' with n>32767");
        program_.emit_byte(OP_MOVE);
        program_.emit_word(o.value);
      } else if (t.isPunct(SAS_P_HASH)) {
        if (o.kind != SAS_TOKEN_INTEGER) expecting("integer following '#'");
        if (o.value > 127) unsupported("'#n' with n>127");
        if (o.value < 1) syntaxError("line number out of range '" + tokenText(o) + "'");
        program_.emit_byte(OP_LINE);
        program_.emit_byte(static_cast<uint8_t>(o.value - 1));
      } else {
        int32_t n = 1;
        if (o.kind == SAS_TOKEN_INTEGER && o.value >= 0 && o.value <= 127) {
          n = o.value;
        } else {
          --at;
        }
        program_.emit_byte(OP_NEXT_LINES);
        program_.emit_byte(static_cast<uint8_t>(n));
      }
    } else {
      token_ = t;
      expecting("format");
    }
  }
  // Assigning token_ above did not move the tokenizer, which still stands after the closing
  // parenthesis, so this fetches the next item of the INPUT statement.
  advance(kInputFlags);
}

// ---- the engine ------------------------------------------------------------

void SasProgramState::applyToEngine(std::string& tableName, std::string& dataPath, rawfile_engine& engine) const {
  // The parse must be complete by now, since this only copies what it left behind. Layout fields
  // the program has no say in are set as well, so that nothing set earlier in the engine's layout
  // shows through.
  tableName = outputName_;
  dataPath = infile_.path;
  rawfile_layout& s = engine.layout();
  switch (infile_.recfm) {
    case 0: s.record_type = kRecordFixed; break;
    case 1: s.record_type = kRecordCrlf; break;
    case 2: s.record_type = kRecordStreamed; break;
    default: unsupported("specified recfm option");
  }
  s.record_length = infile_.lrecl;
  s.record_length_in_use = infile_.linesize;
  s.line_flags = (infile_.pad != 0 ? kLinePadToLength : 0) | (infile_.expandTabs != 0 ? kLineExpandTabs : 0);
  s.record_lines = static_cast<int16_t>(infile_.recordLines);
  s.drop_empty_lines = 0;
  s.skip_count = 0;
  s.skip_auto = 0;
  s.header_lines = 0;
  s.header_auto = 0;
  s.name_position = 3;
  // Line numbers change from counting from 1 to counting from 0: firstobs=2 gives 1 and obs=100
  // gives 99. OBS names the last line to read, not how many are read.
  s.first_row = infile_.firstObs - 1;
  s.last_row = infile_.obs - 1;
  s.field_type = kFieldDelimited;
  // With DSD two delimiters in a row enclose a missing value, so no character may count as blank.
  // Without it the delimiters are blanks too, and a run of them separates only two fields.
  if (infile_.dsd != 0) {
    s.blank_chars.clear();
    s.delimiter_chars = infile_.delimiters.empty() ? "," : infile_.delimiters;
    s.quote_chars = "'\"";
    s.has_quotes = 1;
  } else {
    s.delimiter_chars = infile_.delimiters.empty() ? " " : infile_.delimiters;
    s.blank_chars = s.delimiter_chars;
    s.quote_chars.clear();
    s.has_quotes = 0;
  }
  s.na_text.clear();
  s.na_auto = 0;
  s.pad_fields = 0;
  s.eol_action = infile_.overflowMode;
  s.eol_lenient = infile_.scanOver;
  const auto count = static_cast<int32_t>(variables_.size());
  // The slots must exist before the loop. Ids run from 0 without gaps, so each slot is filled
  // exactly once.
  s.variables.createVariables(count);
  s.field_flags.assign(static_cast<size_t>(count), 0);
  for (const SasVariable& v : variables_) {
    DsVariable& d = s.variables.at(v.id);
    d.name = counted_string(std::string_view(v.name));
    d.label = counted_string(std::string_view(v.label));
    d.setFormat("");
    d.scale = 0;
    if (v.type == 2) {
      d.type = DsTypeChar;
      d.width = std::max<int32_t>(v.length, 1);
    } else {
      // Either sign is enough: a date informat used in a read, or one only declared for the
      // variable.
      d.type = v.readsDates || isDateInformat(v.informat.code) ? DsTypeDateSeconds : DsTypeDouble;
      d.width = 8;
    }
    // Only a format without a code has its name passed on, as one defined by the program itself
    // may be. For the others the format stays empty.
    if (!v.format.name.empty() && v.format.code == 0) d.setFormat(v.format.name.c_str());
  }
  engine.installProgram(program_);
}

}  // namespace tamrix::dataset
