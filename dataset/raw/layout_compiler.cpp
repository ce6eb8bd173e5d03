#include "dataset/raw/layout_compiler.h"

#include <algorithm>
#include <cctype>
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

constexpr int32_t kErrorNotSupported = 1920;
constexpr int32_t kErrorSyntax = 1921;
constexpr int32_t kErrorFieldType = 1926;
constexpr int32_t kSniffBytes = 1000;
constexpr int32_t kSniffChunk = 200;
constexpr int32_t kDefaultScan = 300;

bool has(const option_map& map, std::string_view word) { return option_value(map, word) != nullptr; }

std::string valueOf(const option_map& map, std::string_view word) {
  const counted_string* v = option_value(map, word);
  return v == nullptr ? std::string() : std::string(v->view());
}

void put(option_map& map, std::string_view word, std::string_view value) {
  bool inserted = false;
  *map.findOrInsertValue(counted_string(word), 0, inserted) = counted_string(value);
}

void drop(option_map& map, std::string_view word) { (void)map.remove(counted_string(word)); }

// The text after the last "." of the name when the dot lies within its
// last four characters.
std::string extensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.size() - dot > 4) return std::string();
  return asciiLowerCopy(name.substr(dot + 1));
}

const char* delimiterWord(const delimiter_guess& g) {
  if (g.delimiter_chars == ",") return "comma";
  if (g.delimiter_chars == "\t") return "tab";
  if (g.delimiter_chars == " ") return g.merge_delimiters ? "dblspace" : "space";
  return g.merge_delimiters ? "dblwhite" : "white";
}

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
  s.blank_chars = tab && blanks ? "" : tab ? " " : blanks ? "\t" : " \t";
  s.merge_delimiters = 0;
  return false;
}

sample_settings sampleOf(const rawfile_layout& s, int32_t headerLines) {
  sample_settings sample;
  sample.scan_rows = s.scan_rows;
  sample.skip_count = s.skip_count;
  sample.header_lines = headerLines;
  sample.record_length = s.record_type == kRecordFixed ? s.record_length : 0;
  sample.record_lines = s.record_lines;
  sample.expand_tabs = (s.line_flags & kLineExpandTabs) != 0;
  sample.tab_width = s.tab_width;
  return sample;
}

std::string repeatedW(int32_t n) { return std::to_string(n) + "W"; }

bool isTextType(int32_t t) { return t >= DsTypeChar && t <= DsTypeLongChar; }
bool isDateType(int32_t t) { return t >= DsTypeDateChar && t <= DsTypeTimestampStruct; }

// The default statement of a table written without one.
std::string defaultWriteFormat(rawfile_layout& s) {
  const int32_t n = s.variables.count();
  if (s.binary_file == 0 && s.field_type != kFieldFixed) return n > 0 ? repeatedW(n) : std::string();
  std::string format;
  const char* joint = s.binary_file == 0 ? ",X1," : ",";
  for (int32_t i = 0; i < n; ++i) {
    DsVariable& v = s.variables.at(i);
    std::string item;
    const int32_t t = v.type;
    if (t < 1 || t > 32 || t == DsTypeReserved) continue;
    if (isTextType(t)) {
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

void typeTextField(DsVariable& v, uint32_t& flags, const format_field& f, const rawfile_layout& s) {
  v.width = 0;
  v.scale = 0;
  switch (f.letter) {
    case 'A':
    case 'L':
      v.type = s.string_mode;
      v.width = f.width;
      flags = kFieldFlagText;
      break;
    case 'D':
      v.type = DsTypeDateDays;
      v.scale = f.decimals;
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

void typeBinaryField(DsVariable& v, uint32_t& flags, const format_field& f, const rawfile_layout& s) {
  v.width = f.width;
  v.scale = 0;
  switch (f.letter) {
    case 'A':
    case 'W':
      v.type = s.field_type == kFieldUndivided ? DsTypeBinary : s.string_mode;
      flags = f.letter == 'A' ? kFieldFlagText : kFieldFlagTypeOpen;
      break;
    case 'F': {
      flags = kFieldFlagNumber;
      const char* kind = s.float_format == kFloatMsb ? "msb" : s.float_format == kFloatIbm ? "ibm" : "ieee";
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

char sniff_file_kind(seekable_stream& stream, int32_t count) {
  stream.seek(0);
  char chunk[kSniffChunk];
  int32_t seen = 0;
  while (seen < count) {
    const int32_t want = std::min(kSniffChunk, count - seen);
    const int32_t got = stream.read_chars(chunk, want);
    if (got <= 0) break;
    for (int32_t i = 0; i < got; ++i) {
      const auto c = static_cast<unsigned char>(chunk[i]);
      if (c >= 0x20 || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A) continue;
      // A control byte that ends the file is forgiven.
      if (i == got - 1 && !stream.has_more()) continue;
      return 'B';
    }
    seen += got;
    if (got < want) break;
  }
  return 'A';
}

void compile_file_layout(rawfile_engine& engine, std::string_view optionText, bool reading, bool defaultBinary,
                         std::string* normalized) {
  rawfile_layout& s = engine.layout();
  // Every setting is set afresh; only the heading count (which the
  // delimiter guess still sees), the date pictures and the written
  // table's variables carry over.
  {
    rawfile_layout fresh;
    fresh.header_lines = s.header_lines;
    fresh.date_formats = s.date_formats;
    if (!reading) {
      fresh.variables = std::move(s.variables);
      fresh.field_flags = s.field_flags;
    }
    s = std::move(fresh);
  }
  const int32_t previousHeaderLines = s.header_lines;
  resizeable_stream* stream = engine.rawStream();
  const std::string extension = extensionOf(engine.fileName().view());

  option_map map;
  parse_option_settings(map, optionText);
  check_option_words(map);
  const bool delimiterGiven = has(map, "delim") || has(map, "d") || has(map, "custom");
  resolve_option_synonyms(map);
  if (!delimiterGiven && extension == "csv") put(map, "delim", "comma");

  // ftype
  bool binaryFound = false;
  switch (option_keyword(map, "ftype")) {
    case 0: s.binary_file = 0; break;
    case 1: s.binary_file = 1; break;
    default:
      if (!reading) {
        s.binary_file = defaultBinary ? 1 : 0;
        put(map, "ftype", defaultBinary ? "binary" : "ascii");
      } else if (stream != nullptr && sniff_file_kind(*stream, kSniffBytes) == 'B') {
        s.binary_file = 1;
        binaryFound = true;
        put(map, "ftype", "binary");
        if (has(map, "rawfields")) {
          if (!has(map, "rectype") && !has(map, "reclen")) put(map, "reclen", "16");
          if (!has(map, "fieldtype")) put(map, "fieldtype", "undivided");
        }
      } else {
        s.binary_file = 0;
        put(map, "ftype", "ascii");
      }
      break;
  }
  const bool binary = s.binary_file != 0;

  // rectype
  bool rectypeDefaulted = false;
  int32_t rectype = option_keyword(map, "rectype");
  if (rectype < 0) {
    if (binary) {
      if (has(map, "string")) {
        rectype = asciiLowerCopy(valueOf(map, "string")) == "nullterm" && !has(map, "reclen")
                      ? kRecordStreamed
                      : kRecordFixed;
      } else {
        rectype = kRecordFixed;
        rectypeDefaulted = true;
      }
    } else if (has(map, "reclen")) {
      rectype = kRecordFixed;
    } else if (has(map, "recfields")) {
      rectype = kRecordStreamed;
    } else {
      rectype = kRecordCrlf;
      rectypeDefaulted = true;
    }
    static const char* const kRecordWords[] = {"crlf", "fixed", "streamed"};
    put(map, "rectype", kRecordWords[rectype]);
  }
  s.record_type = rectype;

  // reclen, reclines, recfields, skip, scan
  int32_t value = 0;
  const bool reclenGiven = option_integer(map, "reclen", value);
  s.record_length = reclenGiven ? value : 0;
  const bool anyFormat = has(map, "format") || has(map, "fformat") || has(map, "cformat") || has(map, "rformat");
  if (!reclenGiven && s.record_type == kRecordFixed && !rectypeDefaulted && !binaryFound && !anyFormat &&
      !has(map, "rawfields"))
    refuse_option_settings("record length must be specified for files with fixed length records");
  s.record_lines = static_cast<int16_t>(option_integer(map, "reclines", value) ? value : 1);
  int32_t recfields = 0;
  const bool recfieldsGiven = option_integer(map, "recfields", recfields);
  if (option_integer(map, "skip", value)) {
    s.skip_count = value;
    s.skip_auto = 0;
  } else {
    s.skip_count = 0;
    s.skip_auto = s.record_type != kRecordStreamed && engine.autoSkipAllowed() ? 1 : 0;
  }
  s.scan_rows = option_integer(map, "scan", value) ? value : kDefaultScan;

  // byte order, floats, strings, lines
  s.little_endian = option_keyword(map, "endian") == 0 ? 0 : 1;
  const int32_t floatKind = option_keyword(map, "float");
  s.float_format = floatKind < 0 ? kFloatIeee : floatKind;
  const int32_t stringKind = option_keyword(map, "string");
  if (stringKind >= 0) {
    s.string_mode = stringKind == 0 ? 2 : 1;
  } else {
    s.string_mode = binary && s.record_type != kRecordStreamed ? 1 : 2;
  }
  s.drop_empty_lines = option_keyword(map, "emptylines") == 0 ? 0 : 1;
  s.comment_text = valueOf(map, "comment");
  s.tab_width = option_integer(map, "tabwidth", value) ? value : 8;
  s.line_flags = option_keyword(map, "eolpad") == 0 ? kLinePadToLength : 0;

  // quotes
  static const char* const kQuoteChars[] = {"'", "\"", "\"'", ""};
  const int32_t quotes = option_keyword(map, "quotes");
  s.quote_chars = kQuoteChars[quotes < 0 ? 2 : quotes];
  s.has_quotes = s.quote_chars.empty() ? 0 : 1;

  // fieldtype
  uint32_t extraFlags = 0;
  int32_t fieldtype = option_keyword(map, "fieldtype");
  if (fieldtype < 0) {
    if (has(map, "fformat")) {
      fieldtype = 1;
    } else if (has(map, "cformat")) {
      fieldtype = 2;
      extraFlags = kFieldFlagCFormat;
    } else if (has(map, "rformat")) {
      fieldtype = 1;
    } else {
      fieldtype = binary ? 1 : 0;
    }
    static const char* const kFieldWords[] = {"delimited", "fixed", "streamed", "undivided"};
    put(map, "fieldtype", kFieldWords[fieldtype]);
  }
  switch (fieldtype) {
    case 1:
      s.field_type = kFieldFixed;
      s.delimiter_chars.clear();
      s.blank_chars = " \t";
      s.pad_fields = 1;
      break;
    case 2:
      s.field_type = kFieldStreamed;
      s.blank_chars = " \t";
      s.delimiter_chars.clear();
      break;
    case 0:
      if (binary) refuse_option_settings("delimiters not allowed with binary files");
      s.field_type = kFieldDelimited;
      s.blank_chars.clear();
      s.delimiter_chars.clear();
      break;
    default:
      s.field_type = kFieldUndivided;
      s.blank_chars.clear();
      s.delimiter_chars.clear();
      if (!has(map, "quotes")) s.quote_chars.clear();
      s.has_quotes = s.quote_chars.empty() ? 0 : 1;
      break;
  }

  // delimiters
  bool multDefault = false;
  if (!has(map, "delim") && s.field_type == kFieldDelimited && !binary) {
    if (!reading) {
      put(map, "delim", "tab");
    } else if (stream != nullptr) {
      const delimiter_guess g = guess_delimiters(*stream, sampleOf(s, previousHeaderLines), s.quote_chars);
      put(map, "delim", delimiterWord(g));
    }
  }
  if (has(map, "delim")) multDefault = setDelimiters(s, valueOf(map, "delim"));
  if (has(map, "custom")) s.delimiter_chars += valueOf(map, "custom");
  if (!binary && s.record_type != kRecordCrlf) {
    if (!s.delimiter_chars.empty()) s.delimiter_chars += "\r\n";
    if (!s.blank_chars.empty()) s.blank_chars += "\r\n";
  }
  const int32_t mult = option_keyword(map, "mult");
  if (mult == 0 || (mult < 0 && multDefault)) {
    for (const char c : s.delimiter_chars)
      if (s.blank_chars.find(c) == std::string::npos) s.blank_chars += c;
  }
  if (!binary && (s.field_type == kFieldFixed || s.field_type == kFieldUndivided ||
                  (s.field_type == kFieldDelimited && s.delimiter_chars.find('\t') == std::string::npos)))
    s.line_flags |= kLineExpandTabs;

  // missing values, names, headings, dates
  if (has(map, "na")) {
    if (binary) refuse_binary_option("na");
    s.na_text = valueOf(map, "na");
    s.na_auto = 0;
  } else if (!binary) {
    s.na_text = s.field_type == kFieldFixed ? "" : "NA";
    s.na_auto = 1;
  } else {
    s.na_text.clear();
    s.na_auto = 0;
  }
  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  if (has(map, "names")) split_option_list(names, valueOf(map, "names"), -1, false);
  if (has(map, "descriptions")) split_option_list(descriptions, valueOf(map, "descriptions"), -1, false);
  if (option_integer(map, "colhead", value)) {
    if (binary) refuse_binary_option("colhead");
    s.header_lines = value;
    s.header_auto = 0;
  } else if (!reading) {
    s.header_lines = !binary && s.field_type == kFieldDelimited ? 1 : 0;
    s.header_auto = 0;
  } else {
    s.header_lines = 0;
    s.header_auto = !binary && s.field_type != kFieldUndivided ? 1 : 0;
  }
  const int32_t namepos = option_keyword(map, "namepos");
  s.name_position = namepos < 0 ? 0 : namepos;
  if (has(map, "datefmt")) s.date_formats = option_date_formats(valueOf(map, "datefmt"));

  // foreign statements
  const auto replaceBy = [&](std::string_view word, const std::string& statement, bool endsHeading) {
    put(map, "format", statement);
    drop(map, word);
    if (endsHeading && s.header_auto != 0) {
      s.header_lines = 0;
      s.header_auto = 0;
    }
  };
  if (has(map, "fformat")) {
    if (has(map, "format")) refuse_options_together("fformat");
    if (binary) refuse_binary_option("fformat");
    replaceBy("fformat", translate_fortran_format(valueOf(map, "fformat"), reading), true);
  } else if (has(map, "cformat")) {
    if (has(map, "format")) refuse_options_together("cformat");
    if (binary) refuse_binary_option("cformat");
    replaceBy("cformat", translate_c_format(valueOf(map, "cformat"), reading), true);
  } else if (has(map, "rformat")) {
    if (has(map, "format")) refuse_options_together("rformat");
    std::string list;
    int32_t count = 0;
    const std::string statement = translate_rformat(valueOf(map, "rformat"), list, count);
    replaceBy("rformat", statement, false);
    if (!has(map, "names")) {
      put(map, "names", "(" + list + ")");
      split_option_list(names, "(" + list + ")", -1, false);
      if (namepos < 0) s.name_position = 3;
    }
  }

  // the statement
  if (!has(map, "format")) {
    std::string statement;
    if (!reading) {
      statement = defaultWriteFormat(s);
    } else if (binary) {
      if (s.field_type != kFieldUndivided || !reclenGiven)
        refuse_option_settings("binary files require an explicit format");
      statement = "A" + std::to_string(s.record_length);
    } else {
      switch (s.field_type) {
        case kFieldFixed: {
          if (stream == nullptr) break;
          int32_t skip = 0;
          statement = guess_fixed_columns(*stream, sampleOf(s, s.header_lines), s.skip_auto != 0,
                                          s.skip_auto != 0 ? &skip : nullptr);
          s.line_flags |= kLineExpandTabs;
          if (s.skip_auto != 0) {
            s.skip_count = skip;
            put(map, "skip", std::to_string(skip));
          }
          break;
        }
        case kFieldStreamed:
          if (!recfieldsGiven) refuse_option_settings("files with streamed fields require an explicit format");
          statement = repeatedW(recfields);
          break;
        case kFieldUndivided:
          statement = "1W";
          if (s.record_lines > 1) {
            statement = "(1W";
            for (int32_t i = 1; i < s.record_lines; ++i) statement += "/1W";
            statement += ")";
          }
          break;
        default:
          if (recfieldsGiven && s.record_lines == 1) {
            statement = repeatedW(recfields);
          } else if (!names.empty() && s.record_lines == 1) {
            statement = repeatedW(static_cast<int32_t>(names.size()));
          } else if (stream != nullptr) {
            delimiter_guess d;
            d.delimiter_chars = s.delimiter_chars;
            d.blank_chars = s.blank_chars;
            d.merge_delimiters = s.merge_delimiters != 0;
            int32_t skip = 0;
            statement = guess_delimited_layout(*stream, sampleOf(s, s.header_lines), d, s.quote_chars, skip);
            if (s.skip_auto != 0) {
              s.skip_count = skip;
              put(map, "skip", std::to_string(skip));
            }
          }
          break;
      }
    }
    put(map, "format", statement);
  }
  const std::string statement = valueOf(map, "format");
  std::string wrapped = statement;
  if (!wrapped.empty() && wrapped.front() != '(') wrapped = "(" + wrapped + ")";
  format_compiler compiler(wrapped);
  format_settings settings{binary, s.field_type, s.record_type, s.merge_delimiters != 0, s.string_mode};
  if (!compiler.compile(settings, reading))
    throw db_exception::with_whole_text(kErrorSyntax, "bad format string '" + statement + "'");
  if (compiler.last_line + 1 > s.record_lines) s.record_lines = static_cast<int16_t>(compiler.last_line + 1);
  if (!reclenGiven) {
    s.record_length = compiler.widest_column;
    if (s.record_type == kRecordFixed) put(map, "reclen", std::to_string(s.record_length));
  }
  s.record_length_in_use = s.record_length;

  // rows and faults
  if (option_integer(map, "firstobs", value)) s.first_row = value - 1;
  if (option_integer(map, "lastobs", value)) s.last_row = value - 1;
  static const int32_t kEolActions[] = {kEolError, kEolWarn, kEolPad, kEolFlow};
  const int32_t eol = option_keyword(map, "eoltype");
  s.eol_action = s.record_type == kRecordStreamed ? kEolFlow : eol < 0 ? kEolPad : kEolActions[eol];
  s.eol_lenient = 0;
  static const int32_t kBadFieldActions[] = {kBadFieldError, kBadFieldWarn, kBadFieldMissing, kBadFieldPartial};
  const int32_t bad = option_keyword(map, "badfield");
  s.bad_field_action = bad < 0 ? kBadFieldMissing : kBadFieldActions[bad];
  if (has(map, "rawfields")) {
    s.raw_flags |= kRawFields;
  } else {
    s.raw_flags &= ~kRawFields;
  }
  if (normalized != nullptr) *normalized = normalized_option_text(map);

  // the fields
  const int32_t fields = compiler.fields;
  if (reading) {
    s.variables.createVariables(fields);
    s.field_flags.assign(static_cast<size_t>(fields), 0);
  } else if (s.variables.count() < fields) {
    const int32_t had = s.variables.count();
    s.variables.resizeVariables(fields);
    for (int32_t i = had; i < fields; ++i) {
      s.variables.at(i).type = DsTypeNone;
      s.variables.at(i).width = 0;
      s.variables.at(i).setFormat("");
    }
  }
  s.field_flags.resize(static_cast<size_t>(s.variables.count()), 0);
  for (int32_t i = 0; i < fields; ++i) {
    const format_field& f = compiler.field_table[static_cast<size_t>(i)];
    DsVariable& v = s.variables.at(i);
    uint32_t& flags = s.field_flags[static_cast<size_t>(i)];
    if (!reading) {
      if (!suits(f.letter, v.type))
        throw db_exception::with_whole_text(kErrorFieldType, std::string(v.name.view()));
      if (f.letter == 'A' || f.letter == 'L') v.type = s.string_mode;
      if (f.letter == 'F') v.scale = f.decimals;
      continue;
    }
    const std::string* name = static_cast<size_t>(i) < names.size() ? &names[static_cast<size_t>(i)] : nullptr;
    v.name = name != nullptr && !name->empty() ? counted_string(*name) : defaultColumnName(i);
    v.label = static_cast<size_t>(i) < descriptions.size() ? counted_string(descriptions[static_cast<size_t>(i)])
                                                            : counted_string();
    if (binary) {
      typeBinaryField(v, flags, f, s);
    } else {
      typeTextField(v, flags, f, s);
    }
    flags |= extraFlags;
  }
  engine.installProgram(compiler.program);
}

}  // namespace tamrix::dataset
