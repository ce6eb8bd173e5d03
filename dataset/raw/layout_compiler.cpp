/*
 * Turns the option text of a raw data file into a record layout, written straight into the
 * engine's own settings. A fixed chain of steps shares one option map: a step reads its words,
 * takes a default or a guess for what they leave open, and often puts that choice back under its
 * word, so that later steps and the normalized text see it as if given. The chain leads to one
 * format statement, whether given, translated, derived or guessed, which is compiled and then
 * decides how the fields are typed or checked. A refused option throws and so ends the chain
 * before the program is installed.
 */
#include "dataset/raw/layout_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dataset/raw/file_options.h"
#include "dataset/raw/format_compiler.h"
#include "dataset/raw/format_translation.h"
#include "dataset/raw/layout_guessers.h"
#include "dataset/raw/rawfile_engine.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// Raised by typeFields when a variable of a written table does not suit the letter of its field.
constexpr int32_t kErrorFieldType = 1926;
constexpr int32_t kSniffBytes = 1000;
constexpr int32_t kSniffChunk = 200;
// Rows the guessers are told to look at when scan is not given.
constexpr int32_t kDefaultScan = 300;

// A word stored with an empty value still counts as present. valueOf cannot tell that from a
// missing word, so steps that must know ask here first.
bool has(const option_map& map, std::string_view word) { return option_value(map, word) != nullptr; }

std::string valueOf(const option_map& map, std::string_view word) {
  const counted_string* v = option_value(map, word);
  return v == nullptr ? std::string() : std::string(v->view());
}

// Overwrites a value already under the word or adds the word; the callers do not need to know
// which, so the inserted flag is dropped.
void put(option_map& map, std::string_view word, std::string_view value) {
  bool inserted = false;
  *map.findOrInsertValue(counted_string(word), 0, inserted) = counted_string(value);
}

void drop(option_map& map, std::string_view word) { (void)map.remove(counted_string(word)); }

// The text after the last "." of the name when the dot lies within its
// last four characters.
std::string extensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  // The count includes the dot, so at most three letters pass: "data.csv" leaves 4 and gives
  // "csv", while "a.xlsx" leaves 5 and gives an empty string.
  if (dot == std::string_view::npos || name.size() - dot > 4) return std::string();
  return asciiLowerCopy(name.substr(dot + 1));
}

// Turns a guess into a word that setDelimiters can read back, so a guessed delimiter takes the
// same path as a given one. Merging survives for blanks and white space alone, through the "dbl"
// words; a set not listed here falls to the white words.
const char* delimiterWord(const delimiter_guess& g) {
  if (g.delimiter_chars == ",") return "comma";
  if (g.delimiter_chars == ";") return ";";
  if (g.delimiter_chars == "|") return "|";
  if (g.delimiter_chars == "\t") return "tab";
  if (g.delimiter_chars == " ") return g.merge_delimiters ? "dblspace" : "space";
  return g.merge_delimiters ? "dblwhite" : "white";
}

// One row per whole-word delimiter. `merge` goes into the layout at once, while `mult` is handed
// back as the default for when the mult option is absent.
struct NamedDelimiter {
  const char* word;
  const char* delimiters;
  const char* blanks;
  bool merge;
  bool mult;
};

constexpr NamedDelimiter kNamedDelimiters[] = {
    {"comma", ",", " \t", false, false}, {"tab", "\t", " ", false, false},
    {"space", " ", " ", false, true},    {"dblspace", " ", " ", true, true},
    {"white", " \t", " \t", false, true}, {"dblwhite", " \t", " \t", true, true},
};

// A delim value of letters: c a comma, t a tab, a all letters, s blanks,
// any other character itself. Answers whether mult defaults to on.
bool setDelimiters(rawfile_layout& s, const std::string& value) {
  const std::string word = asciiLowerCopy(value);
  // Whole words are compared without regard to case and win over the letter reading below, so
  // "tab" is one tab and not the letters t, a and b. The letter loop reads the value as written:
  // "c" is a comma, but "C" stands for itself.
  for (const NamedDelimiter& d : kNamedDelimiters) {
    if (word != d.word) continue;
    s.delimiter_chars = d.delimiters;
    s.blank_chars = d.blanks;
    s.merge_delimiters = d.merge ? 1 : 0;
    return d.mult;
  }
  std::string chars;
  bool tab = false;
  bool letters = false;
  bool blanks = false;
  for (const char c : value) {
    switch (c) {
      case 'c': chars += ','; break;
      case 't':
        chars += '\t';
        tab = true;
        break;
      case 'a': letters = true; break;
      case 's': blanks = true; break;
      default: chars += c; break;
    }
  }
  if (letters) {
    for (char c = 'A'; c <= 'Z'; ++c) chars += c;
    for (char c = 'a'; c <= 'z'; ++c) chars += c;
  }
  if (blanks) chars += tab ? " " : " \t";
  s.delimiter_chars = chars;
  // The blanks depend on what already delimits: ";" leaves blank and tab as blanks, "t" leaves the
  // blank alone, and "ts" leaves none, since both characters are delimiters by then.
  s.blank_chars = tab && blanks ? "" : tab ? " " : blanks ? "\t" : " \t";
  s.merge_delimiters = 0;
  return false;
}

// A snapshot for the guessers of the settings as they stand at the call, so those it copies must
// be settled before. The heading count is passed separately because the delimiter guess uses the
// previous layout's count and the later guesses use the settled one. A record length counts for
// fixed records and is 0 otherwise.
sample_settings sampleOf(const rawfile_layout& s, int32_t headerLines) {
  sample_settings sample;
  sample.scan_rows = s.scan_rows;
  sample.skip_count = s.skip_count;
  sample.header_lines = headerLines;
  sample.record_length = s.record_type == kRecordFixed ? s.record_length : 0;
  sample.record_lines = s.record_lines;
  sample.expand_tabs = (s.line_flags & kLineExpandTabs) != 0;
  sample.tab_width = s.tab_width;
  sample.comment_text = s.comment_text;
  return sample;
}

std::string repeatedW(int32_t n) { return std::to_string(n) + "W"; }

bool isTextType(int32_t t) { return t >= DsTypeChar && t <= DsTypeLongChar; }
bool isDateType(int32_t t) { return t >= DsTypeDateChar && t <= DsTypeTimestampStruct; }

// The default statement of a table written without one.
std::string defaultWriteFormat(rawfile_layout& s) {
  const int32_t n = s.variables.count();
  // Text without fixed columns needs just a field count: three variables give "3W", and no
  // variables give an empty statement.
  if (s.binary_file == 0 && s.field_type != kFieldFixed) return n > 0 ? repeatedW(n) : std::string();
  std::string format;
  // Fixed text columns get an X1 item between them: a text variable of width 10 followed by a
  // number gives "A10,X1,F12". Binary fields follow each other directly.
  const char* joint = s.binary_file == 0 ? ",X1," : ",";
  for (int32_t i = 0; i < n; ++i) {
    DsVariable& v = s.variables.at(i);
    std::string item;
    const int32_t t = v.type;
    if (t < 1 || t > 32 || t == DsTypeReserved) continue;
    if (isTextType(t)) {
      // With string mode 2 a binary text field takes one byte more than the variable's width, so
      // width 10 becomes "A11".
      item = "A" + std::to_string(s.binary_file != 0 && s.string_mode == 2 ? v.width + 1 : v.width);
    } else if (isDateType(t)) {
      if (s.binary_file == 0) {
        item = "D12";
      } else {
        // An 8-byte day number with its time as a fraction, written as the
        // double it is: a date needs no letter of its own in a binary file.
        v.type = DsTypeDateDays;
        v.width = 8;
        v.setFormat("");
        item = "W8";
      }
    } else if (s.binary_file == 0) {
      item = "F12";
    } else {
      // The variable itself is changed to match the bytes to be written, which is why the layout
      // is taken by non-const reference. typeFields later checks these changed types against the
      // compiled letters.
      v.type = DsTypeDouble;
      v.width = 8;
      v.setFormat("");
      item = "F";
    }
    if (!format.empty()) format += joint;
    format += item;
  }
  return format;
}

// Gives a text field its column type from the format letter. Width and scale are cleared first, so
// a case sets them just where its type needs them. The flags are assigned, not added to, so the
// caller must merge its extra flags afterwards.
void typeTextField(DsVariable& v, uint32_t& flags, const format_field& f, const rawfile_layout& s) {
  v.width = 0;
  v.scale = 0;
  switch (f.letter) {
    case 'A':
    case 'L':
      // string_mode doubles as the column type code, so its values must stay valid text types.
      v.type = s.string_mode;
      v.width = f.width;
      flags = kFieldFlagText;
      break;
    case 'D':
      v.type = DsTypeDateDays;
      v.scale = f.decimals;
      // A date without decimals keeps its type open; one with decimals is fixed as given.
      flags = kFieldFlagDate | (f.decimals == 0 ? kFieldFlagTypeOpen : 0);
      break;
    case 'F':
      v.type = DsTypeDouble;
      v.scale = f.decimals;
      flags = kFieldFlagNumber;
      break;
    case 'I': {
      const bool u = (f.flags & kFormatFieldUnsigned) != 0;
      flags = kFieldFlagNumber;
      // Integer types are picked by digit count: width 4 holds at most 9999 and fits 16 bits,
      // width 9 holds at most 999999999 and fits 32 bits, and width 10 moves on to 64. Decimals,
      // or 20 characters and more, need a decimal type that keeps both width and scale.
      if (f.decimals > 0 || f.width >= 20) {
        v.type = u ? DsTypeUDecimal : DsTypeDecimal;
        v.width = f.width;
        v.scale = f.decimals;
      } else if (f.width <= 2) {
        v.type = u ? DsTypeUInt8 : DsTypeInt8;
      } else if (f.width <= 4) {
        v.type = u ? DsTypeUInt16 : DsTypeInt16;
      } else if (f.width <= 9) {
        v.type = u ? DsTypeUInt32 : DsTypeInt32;
      } else {
        v.type = u ? DsTypeUInt64 : DsTypeInt64;
      }
      break;
    }
    default:  // W
      v.type = s.string_mode;
      v.width = f.width;
      flags = kFieldFlagTypeOpen;
      break;
  }
}

// The binary counterpart of typeTextField. Here the width counts bytes, not characters, and is
// kept for every letter, as it tells how much of the record the field takes.
void typeBinaryField(DsVariable& v, uint32_t& flags, const format_field& f, const rawfile_layout& s) {
  v.width = f.width;
  v.scale = 0;
  switch (f.letter) {
    case 'A':
    case 'W':
      // An undivided record is handed over as raw bytes, so the string mode plays no part in it.
      v.type = s.field_type == kFieldUndivided ? DsTypeBinary : s.string_mode;
      flags = f.letter == 'A' ? kFieldFlagText : kFieldFlagTypeOpen;
      break;
    case 'F': {
      flags = kFieldFlagNumber;
      const char* kind = s.float_format == kFloatMsb ? "msb" : s.float_format == kFloatIbm ? "ibm" : "ieee";
      // Checked ahead of the type choice, so the limit of 8 bytes holds for all three float
      // formats. Up to 4 bytes give the single type, except for the ibm format, which has one type
      // for both sizes.
      if (f.width > 8)
        throw db_exception::with_whole_text(kErrorNotSupported,
                                            std::string(kind) + " float field larger then 8 bytes");
      if (s.float_format == kFloatIbm) {
        v.type = DsTypeIbmDouble;
      } else if (s.float_format == kFloatMsb) {
        v.type = f.width <= 4 ? DsTypeMbfSingle : DsTypeMbfDouble;
      } else {
        v.type = f.width <= 4 ? DsTypeFloat : DsTypeDouble;
      }
      break;
    }
    case 'I': {
      const bool u = (f.flags & kFormatFieldUnsigned) != 0;
      flags = kFieldFlagNumber;
      const int32_t w = f.width;
      // A field without a width is tested first and becomes a 64-bit integer. Otherwise the bytes
      // round up to the next integer size: 3 take the 32-bit type, 5 the 64-bit type, and 9, or
      // any decimals, a decimal type.
      if (w < 1) {
        v.type = DsTypeInt64;
      } else if (f.decimals > 0 || w > 8) {
        v.type = u ? DsTypeUDecimal : DsTypeDecimal;
        v.scale = f.decimals;
      } else if (w == 1) {
        v.type = u ? DsTypeUInt8 : DsTypeInt8;
      } else if (w == 2) {
        v.type = u ? DsTypeUInt16 : DsTypeInt16;
      } else if (w <= 4) {
        v.type = u ? DsTypeUInt32 : DsTypeInt32;
      } else {
        v.type = u ? DsTypeUInt64 : DsTypeInt64;
      }
      break;
    }
    case 'L':
      v.type = DsTypeBit;
      flags = kFieldFlagNumber;
      break;
    default:  // D: binary dates have no field type
      v.type = DsTypeNone;
      flags = kFieldFlagDate;
      break;
  }
}

// Tells whether a variable's type may be written through a format letter. W takes every type;
// letters not named here, such as F and I, ask for a number.
bool suits(char letter, int32_t type) {
  const DsTypeClass c = typeClassOf(type);
  switch (letter) {
    case 'A':
    case 'L': return c == DsClassText;
    case 'D': return c == DsClassDate;
    case 'W': return true;
    default: return c == DsClassNumber;
  }
}

}  // namespace

// Rewinds the stream and reads it in chunks, stopping at the first byte that text would not hold.
// The read position is left where the scan ended, so a caller must seek before reading on. An
// empty stream counts as text.
char sniff_file_kind(seekable_stream& stream, int32_t count) {
  stream.seek(0);
  char chunk[kSniffChunk];
  int32_t seen = 0;
  while (seen < count) {
    const int32_t want = std::min(kSniffChunk, count - seen);
    const int32_t got = stream.read_chars(chunk, want);
    if (got <= 0) break;
    for (int32_t i = 0; i < got; ++i) {
      // The cast keeps bytes from 0x80 up out of the control range where char is signed, so
      // accented or UTF-8 text still counts as text.
      const auto c = static_cast<unsigned char>(chunk[i]);
      if (c >= 0x20 || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A) continue;
      // A control byte that ends the file is forgiven.
      if (i == got - 1 && !stream.has_more()) continue;
      return 'B';
    }
    seen += got;
    // A short read is taken as the end of the stream; otherwise the loop goes on to `count` bytes,
    // five chunks for the usual 1000.
    if (got < want) break;
  }
  return 'A';
}

namespace {

// One compilation of a layout: the option map it reads and writes back, and
// what one step settles for the steps after it. The steps run in the order
// of compile_file_layout, each reading only what the steps before it set.
class LayoutCompilation {
 public:
  LayoutCompilation(rawfile_engine& engine, bool reading, bool defaultBinary)
      : engine_(engine),
        s_(engine.layout()),
        reading_(reading),
        defaultBinary_(defaultBinary),
        stream_(engine.rawStream()) {}

  void startFresh();
  void readOptions(std::string_view optionText);
  void settleFileKind();
  void settleRecords();
  void settleBytesAndLines();
  void settleQuotes();
  void settleFieldType();
  void settleDelimiters();
  void settleMissingValuesAndHeadings();
  void translateForeignStatement();
  void settleStatement();
  void compileStatement();
  void settleRowsAndFaults(std::string* normalized);
  void typeFields();
  // Needs compileStatement to have run, since compiler_ is null until then.
  void installProgram() { engine_.installProgram(compiler_->program); }

 private:
  // The statement of a text file read without one, from the field type and
  // the guessers.
  std::string guessedReadStatement();
  // A binary file without a format: a file found binary by its bytes hears
  // what it may be and how to open it.
  [[noreturn]] void refuseBinaryWithoutFormat() const;
  // Replaces the foreign statement under `word` by the translated one.
  void replaceStatement(std::string_view word, const std::string& statement, bool endsHeading);

  rawfile_engine& engine_;
  // The engine's own layout, not a copy: a step that throws leaves the changes made so far in
  // place.
  rawfile_layout& s_;
  const bool reading_;
  const bool defaultBinary_;
  // May be null, as when there is no file to look into; the guessing steps test it and then do
  // without the file.
  resizeable_stream* stream_;
  // Holds the given options and the choices added to them. It becomes the normalized text, so a
  // setting that should be repeated on the next opening has to be put here as well as in s_.
  option_map map_;
  std::string extension_;
  // The heading count from before this compilation, saved because settleMissingValuesAndHeadings
  // overwrites s_.header_lines.
  int32_t previousHeaderLines_ = 0;
  // True when the bytes of the file, and not ftype, made it binary. This changes which refusal the
  // user gets.
  bool binaryFound_ = false;
  bool binary_ = false;
  // True when the record type rests on no option at all, in which case a missing record length is
  // not refused.
  bool rectypeDefaulted_ = false;
  bool reclenGiven_ = false;
  bool recfieldsGiven_ = false;
  int32_t recfields_ = 0;
  // Flags gathered by several steps and merged into the flags of every field that is read.
  uint32_t extraFlags_ = 0;
  // -1 while namepos is not given, which s_.name_position cannot show because it holds 0 in that
  // case.
  int32_t namepos_ = -1;
  std::vector<std::string> names_;
  std::vector<std::string> descriptions_;
  std::string statement_;
  std::unique_ptr<format_compiler> compiler_;
};

void LayoutCompilation::startFresh() {
  // Every setting is set afresh; only the heading count (which the
  // delimiter guess still sees), the date pictures and the written
  // table's variables carry over.
  rawfile_layout fresh;
  // Picked out before s_ is replaced below; a later copy would find them already reset. A table
  // being read starts without variables, as typeFields creates them.
  fresh.header_lines = s_.header_lines;
  fresh.date_formats = s_.date_formats;
  if (!reading_) {
    fresh.variables = std::move(s_.variables);
    fresh.field_flags = s_.field_flags;
  }
  s_ = std::move(fresh);
  previousHeaderLines_ = s_.header_lines;
  extension_ = extensionOf(engine_.fileName().view());
}

void LayoutCompilation::readOptions(std::string_view optionText) {
  parse_option_settings(map_, optionText);
  check_option_words(map_);
  // Asked before synonyms are resolved, while "d" may still stand under its own word. Giving
  // custom characters also keeps the comma default away.
  const bool delimiterGiven = has(map_, "delim") || has(map_, "d") || has(map_, "custom");
  resolve_option_synonyms(map_);
  // A CSV file is written with commas; one that is read has its delimiter
  // found from the file, as spreadsheets of many countries write ";".
  if (!delimiterGiven && extension_ == "csv" && (!reading_ || stream_ == nullptr))
    put(map_, "delim", "comma");
}

// ftype
void LayoutCompilation::settleFileKind() {
  // Given words are taken at once. Without ftype a written table follows the dataset's kind, and a
  // read one is judged by its first bytes or, without a stream, taken as text. The result goes
  // back into the map.
  switch (option_keyword(map_, "ftype")) {
    case 0: s_.binary_file = 0; break;
    case 1: s_.binary_file = 1; break;
    default:
      if (!reading_) {
        s_.binary_file = defaultBinary_ ? 1 : 0;
        put(map_, "ftype", defaultBinary_ ? "binary" : "ascii");
      } else if (stream_ != nullptr && sniff_file_kind(*stream_, kSniffBytes) == 'B') {
        s_.binary_file = 1;
        binaryFound_ = true;
        put(map_, "ftype", "binary");
        // A file found binary and opened with rawfields gets what it needs to be read without a
        // format: with neither length nor field type given, reclen 16 and undivided fields make
        // settleStatement build "A16" instead of refusing.
        if (has(map_, "rawfields")) {
          if (!has(map_, "rectype") && !has(map_, "reclen")) put(map_, "reclen", "16");
          if (!has(map_, "fieldtype")) put(map_, "fieldtype", "undivided");
        }
      } else {
        s_.binary_file = 0;
        put(map_, "ftype", "ascii");
      }
      break;
  }
  binary_ = s_.binary_file != 0;
}

// rectype, reclen, reclines, recfields, skip, scan
void LayoutCompilation::settleRecords() {
  int32_t rectype = option_keyword(map_, "rectype");
  if (rectype < 0) {
    if (binary_) {
      if (has(map_, "string")) {
        // Strings that end at a terminator have no common length, so without reclen the records
        // are streamed. As an option led to this choice, rectypeDefaulted_ stays false.
        rectype = asciiLowerCopy(valueOf(map_, "string")) == "nullterm" && !has(map_, "reclen")
                      ? kRecordStreamed
                      : kRecordFixed;
      } else {
        rectype = kRecordFixed;
        rectypeDefaulted_ = true;
      }
    } else if (has(map_, "reclen")) {
      rectype = kRecordFixed;
    } else if (has(map_, "recfields")) {
      rectype = kRecordStreamed;
    } else {
      rectype = kRecordCrlf;
      rectypeDefaulted_ = true;
    }
    // The same number indexes this table and is stored as record_type, so the words must keep the
    // order of the kRecord values.
    static const char* const kRecordWords[] = {"crlf", "fixed", "streamed"};
    put(map_, "rectype", kRecordWords[rectype]);
  }
  s_.record_type = rectype;

  int32_t value = 0;
  reclenGiven_ = option_integer(map_, "reclen", value);
  s_.record_length = reclenGiven_ ? value : 0;
  const bool anyFormat =
      has(map_, "format") || has(map_, "fformat") || has(map_, "cformat") || has(map_, "rformat");
  // Fixed records need a length from somewhere. A format can supply it through its widest column,
  // and a file found binary by its bytes is let through so that settleStatement can refuse it with
  // a more helpful text.
  if (!reclenGiven_ && s_.record_type == kRecordFixed && !rectypeDefaulted_ && !binaryFound_ && !anyFormat &&
      !has(map_, "rawfields"))
    refuse_option_settings("record length must be specified for files with fixed length records");
  s_.record_lines = static_cast<int16_t>(option_integer(map_, "reclines", value) ? value : 1);
  recfieldsGiven_ = option_integer(map_, "recfields", recfields_);
  if (option_integer(map_, "skip", value)) {
    s_.skip_count = value;
    s_.skip_auto = 0;
  } else {
    s_.skip_count = 0;
    // Skipping is left to the guessers when skip is absent, the records are not streamed and the
    // engine allows it. The 0 stored above is then a placeholder that guessedReadStatement may
    // replace.
    s_.skip_auto = s_.record_type != kRecordStreamed && engine_.autoSkipAllowed() ? 1 : 0;
  }
  s_.scan_rows = option_integer(map_, "scan", value) ? value : kDefaultScan;
}

// byte order, floats, strings, lines
void LayoutCompilation::settleBytesAndLines() {
  int32_t value = 0;
  s_.little_endian = option_keyword(map_, "endian") == 0 ? 0 : 1;
  const int32_t floatKind = option_keyword(map_, "float");
  s_.float_format = floatKind < 0 ? kFloatIeee : floatKind;
  const int32_t stringKind = option_keyword(map_, "string");
  if (stringKind >= 0) {
    s_.string_mode = stringKind == 0 ? 2 : 1;
  } else {
    // Depends on the file kind and record type, so both must be settled first: binary records that
    // are not streamed use mode 1, all others mode 2.
    s_.string_mode = binary_ && s_.record_type != kRecordStreamed ? 1 : 2;
  }
  s_.drop_empty_lines = option_keyword(map_, "emptylines") == 0 ? 0 : 1;
  s_.comment_text = valueOf(map_, "comment");
  s_.tab_width = option_integer(map_, "tabwidth", value) ? value : 8;
  // Assigns the whole flag word. settleDelimiters adds the tab flag to it later, and the reverse
  // order would lose that flag.
  s_.line_flags = option_keyword(map_, "eolpad") == 0 ? kLinePadToLength : 0;
}

void LayoutCompilation::settleQuotes() {
  static const char* const kQuoteChars[] = {"'", "\"", "\"'", ""};
  const int32_t quotes = option_keyword(map_, "quotes");
  // Without the option both quote characters count. The last choice is an empty set, which turns
  // has_quotes off.
  s_.quote_chars = kQuoteChars[quotes < 0 ? 2 : quotes];
  s_.has_quotes = s_.quote_chars.empty() ? 0 : 1;
}

void LayoutCompilation::settleFieldType() {
  int32_t fieldtype = option_keyword(map_, "fieldtype");
  // A foreign format statement implies the field type. This has to be read before
  // translateForeignStatement, which drops those words from the map.
  if (fieldtype < 0) {
    if (has(map_, "fformat")) {
      fieldtype = 1;
    } else if (has(map_, "cformat")) {
      fieldtype = 2;
      extraFlags_ = kFieldFlagCFormat;
    } else if (has(map_, "rformat")) {
      fieldtype = 1;
    } else {
      fieldtype = binary_ ? 1 : 0;
    }
    static const char* const kFieldWords[] = {"delimited", "fixed", "streamed", "undivided"};
    put(map_, "fieldtype", kFieldWords[fieldtype]);
  }
  switch (fieldtype) {
    case 1:
      s_.field_type = kFieldFixed;
      s_.delimiter_chars.clear();
      s_.blank_chars = " \t";
      s_.pad_fields = 1;
      break;
    case 2:
      s_.field_type = kFieldStreamed;
      s_.blank_chars = " \t";
      s_.delimiter_chars.clear();
      break;
    case 0:
      // Reached when delimited fields were asked for outright, because the default for a binary
      // file is fixed.
      if (binary_) refuse_option_settings("delimiters not allowed with binary files");
      s_.field_type = kFieldDelimited;
      s_.blank_chars.clear();
      s_.delimiter_chars.clear();
      break;
    default:
      s_.field_type = kFieldUndivided;
      s_.blank_chars.clear();
      s_.delimiter_chars.clear();
      // Undivided records drop the default quote characters but respect given ones. has_quotes was
      // computed from the default in settleQuotes and must be worked out again.
      if (!has(map_, "quotes")) s_.quote_chars.clear();
      s_.has_quotes = s_.quote_chars.empty() ? 0 : 1;
      break;
  }
}

void LayoutCompilation::settleDelimiters() {
  bool multDefault = false;
  // Without a stream to guess from, a table being read keeps the empty delimiters set by
  // settleFieldType.
  if (!has(map_, "delim") && s_.field_type == kFieldDelimited && !binary_) {
    if (!reading_) {
      put(map_, "delim", "tab");
    } else if (stream_ != nullptr) {
      const delimiter_guess g =
          guess_delimiters(*stream_, sampleOf(s_, previousHeaderLines_), s_.quote_chars, extension_ == "csv");
      put(map_, "delim", delimiterWord(g));
    }
  }
  if (has(map_, "delim")) multDefault = setDelimiters(s_, valueOf(map_, "delim"));
  // Custom characters are added to those of delim; they do not replace them.
  if (has(map_, "custom")) s_.delimiter_chars += valueOf(map_, "custom");
  // Where a line end does not close the record, its characters must be able to stand between
  // fields. They join a set that already has members, so an empty set keeps its meaning.
  if (!binary_ && s_.record_type != kRecordCrlf) {
    if (!s_.delimiter_chars.empty()) s_.delimiter_chars += "\r\n";
    if (!s_.blank_chars.empty()) s_.blank_chars += "\r\n";
  }
  const int32_t mult = option_keyword(map_, "mult");
  // Copies the delimiters into the blanks, so the line ends must be in place by now. With commas
  // and mult on, the blanks " \t" become " \t,"; a character already there is not added twice.
  if (mult == 0 || (mult < 0 && multDefault)) {
    for (const char c : s_.delimiter_chars)
      if (s_.blank_chars.find(c) == std::string::npos) s_.blank_chars += c;
  }
  // Tested once the delimiters are complete: expanding tabs in a file delimited by tabs would
  // destroy its field borders. Streamed fields are left as they are.
  if (!binary_ && (s_.field_type == kFieldFixed || s_.field_type == kFieldUndivided ||
                   (s_.field_type == kFieldDelimited && s_.delimiter_chars.find('\t') == std::string::npos)))
    s_.line_flags |= kLineExpandTabs;
}

// missing values, names, headings, dates
void LayoutCompilation::settleMissingValuesAndHeadings() {
  if (has(map_, "na")) {
    if (binary_) refuse_binary_option("na");
    s_.na_text = valueOf(map_, "na");
    s_.na_auto = 0;
  } else if (!binary_) {
    s_.na_text = s_.field_type == kFieldFixed ? "" : "NA";
    s_.na_auto = 1;
  } else {
    s_.na_text.clear();
    s_.na_auto = 0;
  }
  if (has(map_, "names")) split_option_list(names_, valueOf(map_, "names"), -1, false);
  if (has(map_, "descriptions")) split_option_list(descriptions_, valueOf(map_, "descriptions"), -1, false);
  int32_t value = 0;
  if (option_integer(map_, "colhead", value)) {
    if (binary_) refuse_binary_option("colhead");
    s_.header_lines = value;
    s_.header_auto = 0;
  } else if (!reading_) {
    // A written file gets one heading line when it is delimited text; fixed, streamed and binary
    // files get none.
    s_.header_lines = !binary_ && s_.field_type == kFieldDelimited ? 1 : 0;
    s_.header_auto = 0;
  } else {
    s_.header_lines = 0;
    // Leaves the heading count open for text that is read, except for undivided records. An
    // explicit colhead clears this flag, which replaceStatement relies on.
    s_.header_auto = !binary_ && s_.field_type != kFieldUndivided ? 1 : 0;
  }
  namepos_ = option_keyword(map_, "namepos");
  s_.name_position = namepos_ < 0 ? 0 : namepos_;
  // Replaces the date pictures carried over by startFresh; without datefmt those stay in force.
  if (has(map_, "datefmt")) s_.date_formats = option_date_formats(valueOf(map_, "datefmt"));
}

// Afterwards the map holds a single "format", so settleStatement and the normalized text need not
// know where it came from. The heading is ended just where it was still open, so a count given
// with colhead survives.
void LayoutCompilation::replaceStatement(std::string_view word, const std::string& statement, bool endsHeading) {
  put(map_, "format", statement);
  drop(map_, word);
  if (endsHeading && s_.header_auto != 0) {
    s_.header_lines = 0;
    s_.header_auto = 0;
  }
}

void LayoutCompilation::translateForeignStatement() {
  if (has(map_, "fformat")) {
    if (has(map_, "format")) refuse_options_together("fformat");
    if (binary_) refuse_binary_option("fformat");
    replaceStatement("fformat", translate_fortran_format(valueOf(map_, "fformat"), reading_), true);
  } else if (has(map_, "cformat")) {
    if (has(map_, "format")) refuse_options_together("cformat");
    if (binary_) refuse_binary_option("cformat");
    replaceStatement("cformat", translate_c_format(valueOf(map_, "cformat"), reading_), true);
  } else if (has(map_, "rformat")) {
    if (has(map_, "format")) refuse_options_together("rformat");
    std::string list;
    int32_t count = 0;
    // The translation yields column names along with the statement. Unlike the other two, this
    // kind is allowed for binary files and leaves the heading search on.
    const std::string statement = translate_rformat(valueOf(map_, "rformat"), list, count);
    replaceStatement("rformat", statement, false);
    if (!has(map_, "names")) {
      put(map_, "names", "(" + list + ")");
      // Split here because settleMissingValuesAndHeadings, which fills names_ from the map, has
      // already run. Names given by the user win over those of the statement.
      split_option_list(names_, "(" + list + ")", -1, false);
      if (namepos_ < 0) s_.name_position = 3;
    }
  }
}

std::string LayoutCompilation::guessedReadStatement() {
  switch (s_.field_type) {
    case kFieldFixed: {
      if (stream_ == nullptr) return std::string();
      int32_t skip = 0;
      std::string statement = guess_fixed_columns(*stream_, sampleOf(s_, s_.header_lines), s_.skip_auto != 0,
                                                  s_.skip_auto != 0 ? &skip : nullptr);
      s_.line_flags |= kLineExpandTabs;
      if (s_.skip_auto != 0) {
        s_.skip_count = skip;
        put(map_, "skip", std::to_string(skip));
      }
      return statement;
    }
    case kFieldStreamed:
      if (!recfieldsGiven_) refuse_option_settings("files with streamed fields require an explicit format");
      // Streamed fields have no lines to count, so the number must come from recfields: 5 gives
      // "5W".
      return repeatedW(recfields_);
    case kFieldUndivided: {
      // One open field per line of the record: three lines give "(1W/1W/1W)".
      if (s_.record_lines <= 1) return "1W";
      std::string statement = "(1W";
      for (int32_t i = 1; i < s_.record_lines; ++i) statement += "/1W";
      return statement + ")";
    }
    default: {
      // For one-line records a stated field count wins, then the number of names, so names=(a,b,c)
      // gives "3W". The file is read when neither is there.
      if (recfieldsGiven_ && s_.record_lines == 1) return repeatedW(recfields_);
      if (!names_.empty() && s_.record_lines == 1) return repeatedW(static_cast<int32_t>(names_.size()));
      if (stream_ == nullptr) return std::string();
      // Rebuilt from the settled layout and not taken from the earlier guess, since the delimiters
      // may have been given or extended by custom.
      delimiter_guess d;
      d.delimiter_chars = s_.delimiter_chars;
      d.blank_chars = s_.blank_chars;
      d.merge_delimiters = s_.merge_delimiters != 0;
      int32_t skip = 0;
      std::string statement =
          guess_delimited_layout(*stream_, sampleOf(s_, s_.header_lines), d, s_.quote_chars, skip);
      // A line of more fields than a record holds is refused as that, not as
      // the statement it would make.
      const int64_t fields = std::atoll(statement.c_str());
      if (fields > kMostFormatFields) {
        const std::string what = "a line of more than " + std::to_string(kMostFormatFields) + " fields";
        throw db_exception::with_whole_text(kErrorNotSupported, what);
      }
      if (s_.skip_auto != 0) {
        s_.skip_count = skip;
        put(map_, "skip", std::to_string(skip));
      }
      return statement;
    }
  }
}

void LayoutCompilation::settleStatement() {
  // Presence decides, not content, so a format given as empty is kept and nothing is guessed for
  // it.
  if (!has(map_, "format")) {
    std::string statement;
    if (!reading_) {
      statement = defaultWriteFormat(s_);
    } else if (binary_) {
      // Binary bytes give no hint of their fields, so the one case read without a format is an
      // undivided record of known length, 80 bytes giving "A80".
      if (s_.field_type != kFieldUndivided || !reclenGiven_) refuseBinaryWithoutFormat();
      statement = "A" + std::to_string(s_.record_length);
    } else {
      statement = guessedReadStatement();
    }
    put(map_, "format", statement);
  }
  statement_ = valueOf(map_, "format");
}

void LayoutCompilation::refuseBinaryWithoutFormat() const {
  std::string text = "binary files require an explicit format";
  if (binaryFound_) {
    text += extension_ == "ods"
                ? " (an OpenDocument spreadsheet is not read: save it as an .xlsx or .xls workbook)"
                : " (open a file of another program with TYPE= of its format, such as TYPE=SPSS, or "
                  "give the layout of its records with format=)";
  }
  refuse_option_settings(text);
}

void LayoutCompilation::compileStatement() {
  std::string wrapped = statement_;
  // The compiler is handed a parenthesised statement, so "3W" becomes "(3W)". The error below
  // quotes the text as it was before wrapping.
  if (!wrapped.empty() && wrapped.front() != '(') wrapped = "(" + wrapped + ")";
  compiler_ = std::make_unique<format_compiler>(wrapped);
  const format_settings settings{binary_, s_.field_type, s_.record_type, s_.merge_delimiters != 0,
                                 s_.string_mode};
  if (!compiler_->compile(settings, reading_))
    throw db_exception::with_whole_text(kErrorSyntaxDetail, "bad format string '" + statement_ + "'");
  if (compiler_->last_line + 1 > s_.record_lines) s_.record_lines = static_cast<int16_t>(compiler_->last_line + 1);
  if (!reclenGiven_) {
    // Without reclen the record is as long as the statement reaches. The length is written back
    // for fixed records, where it is a real property of the file.
    s_.record_length = compiler_->widest_column;
    if (s_.record_type == kRecordFixed) put(map_, "reclen", std::to_string(s_.record_length));
  }
  s_.record_length_in_use = s_.record_length;
}

void LayoutCompilation::settleRowsAndFaults(std::string* normalized) {
  int32_t value = 0;
  // The options count rows from 1 and the layout from 0, so firstobs=1 is stored as 0. An absent
  // option leaves the layout's own default.
  if (option_integer(map_, "firstobs", value)) s_.first_row = value - 1;
  if (option_integer(map_, "lastobs", value)) s_.last_row = value - 1;
  static const int32_t kEolActions[] = {kEolError, kEolWarn, kEolPad, kEolFlow};
  const int32_t eol = option_keyword(map_, "eoltype");
  // Streamed records flow over line ends whatever eoltype says. For the others, padding is the
  // default, and the keyword indexes the table above.
  s_.eol_action = s_.record_type == kRecordStreamed ? kEolFlow : eol < 0 ? kEolPad : kEolActions[eol];
  s_.eol_lenient = 0;
  static const int32_t kBadFieldActions[] = {kBadFieldError, kBadFieldWarn, kBadFieldMissing, kBadFieldPartial};
  const int32_t bad = option_keyword(map_, "badfield");
  s_.bad_field_action = bad < 0 ? kBadFieldTallied : kBadFieldActions[bad];
  // decimal=comma reads "1.234,5" as 1234.5 in every number and open field.
  if (option_keyword(map_, "decimal") == 1) {
    if (binary_) refuse_binary_option("decimal");
    if (!reading_) refuse_option_settings("decimal=comma applies to reading only");
    // Goes into extraFlags_, so it must be set before typeFields hands these flags to the fields.
    extraFlags_ |= kFieldDecimalComma;
  }
  if (has(map_, "rawfields")) {
    s_.raw_flags |= kRawFields;
  } else {
    s_.raw_flags &= ~kRawFields;
  }
  // Taken after compileStatement, the last step that may add to the map. typeFields can still
  // throw once this text has been handed out.
  if (normalized != nullptr) *normalized = normalized_option_text(map_);
}

// Read: names, labels and types from the statement's fields. Written: the
// table's variables checked against them.
void LayoutCompilation::typeFields() {
  const int32_t fields = compiler_->fields;
  if (reading_) {
    s_.variables.createVariables(fields);
    s_.field_flags.assign(static_cast<size_t>(fields), 0);
  } else if (s_.variables.count() < fields) {
    const int32_t had = s_.variables.count();
    s_.variables.resizeVariables(fields);
    for (int32_t i = had; i < fields; ++i) {
      s_.variables.at(i).type = DsTypeNone;
      s_.variables.at(i).width = 0;
      s_.variables.at(i).setFormat("");
    }
  }
  // Keeps the flags a written table brought along and adds zeros, so there is one entry per
  // variable and the indexing below stays in range.
  s_.field_flags.resize(static_cast<size_t>(s_.variables.count()), 0);
  for (int32_t i = 0; i < fields; ++i) {
    const format_field& f = compiler_->field_table[static_cast<size_t>(i)];
    DsVariable& v = s_.variables.at(i);
    uint32_t& flags = s_.field_flags[static_cast<size_t>(i)];
    if (!reading_) {
      if (!suits(f.letter, v.type))
        throw db_exception::with_whole_text(kErrorFieldType, std::string(v.name.view()));
      // A written variable keeps its type except for text, which takes the layout's string mode.
      // Names, labels and extra flags belong to reading and are passed over.
      if (f.letter == 'A' || f.letter == 'L') v.type = s_.string_mode;
      if (f.letter == 'F') v.scale = f.decimals;
      continue;
    }
    const auto at = static_cast<size_t>(i);
    // A short list or an empty entry falls back to the default name for that position; surplus
    // names are ignored.
    const std::string* name = at < names_.size() ? &names_[at] : nullptr;
    v.name = name != nullptr && !name->empty() ? counted_string(*name) : defaultColumnName(i);
    v.label = at < descriptions_.size() ? counted_string(descriptions_[at]) : counted_string();
    if (binary_) {
      typeBinaryField(v, flags, f, s_);
    } else {
      typeTextField(v, flags, f, s_);
    }
    // Merged last, because both typing functions overwrite the flags.
    flags |= extraFlags_;
  }
}

}  // namespace

void compile_file_layout(rawfile_engine& engine, std::string_view optionText, bool reading, bool defaultBinary,
                         std::string* normalized) {
  LayoutCompilation compilation(engine, reading, defaultBinary);
  // The order carries dependencies: the quotes are needed by the delimiter guess, the field type
  // by the delimiters and headings, and the names by the guessed statement. Moving a step means
  // checking which members it reads.
  compilation.startFresh();
  compilation.readOptions(optionText);
  compilation.settleFileKind();
  compilation.settleRecords();
  compilation.settleBytesAndLines();
  compilation.settleQuotes();
  compilation.settleFieldType();
  compilation.settleDelimiters();
  compilation.settleMissingValuesAndHeadings();
  compilation.translateForeignStatement();
  compilation.settleStatement();
  compilation.compileStatement();
  compilation.settleRowsAndFaults(normalized);
  compilation.typeFields();
  compilation.installProgram();
}

}  // namespace tamrix::dataset
