#pragma once
// The options of the commands and of the object classes' views and
// procedures, made from the rows of option_rows.def: the vocabularies
// (option sets) and which commands and class words take which of them. The
// command processor and the object route read it to tell an option that no
// row takes from one that a row takes, before the command runs; the
// reference generator and the program suite read the same rows as data.

#include <cstdint>
#include <span>
#include <string_view>

namespace tamrix {

enum class OptionSetId : uint16_t {
#define OPTION_SET(id, name) id,
#include "objects/keywords/option_rows.def"
};

// How a row reads an option (the one rule of command_options.h: blanks
// around the option, its name and its value do not count, nor the case of
// ASCII letters).
enum class OptionForm : uint8_t {
  kFlag,    // the word alone
  kSigned,  // the word alone, or after "+" or "-"
  kValue,   // the word, "=" and a value
  kEither,  // the word alone or with "=" and a value
  kChoice,  // the word, "=" and one of the row's values (a value outside them is no row's)
  kPrefix,  // a setting whose name begins with the word
  kLetter,  // any option whose name begins with the word, alone or with a value
  kNumber,  // a number alone (the row's word names it on the pages)
  kCell,    // a spreadsheet's start cell alone, B2 (runtime/text/cell_range, isStartCellWord)
  kName,    // any word alone that no other row takes: the name of what is made
  kTerm,    // the word with its arguments in parentheses, WORD(...), alone
};

// What a command does with an option no row takes.
enum class UnknownOption : uint8_t {
  kWarn,        // the command runs; a warning names the option and the command
  kRefuse,      // error 1014 ("is an unrecognized option for"): the command does not run
  kRefuseWords, // a word alone is refused, a setting is warned of
  kRefuseNamed, // as kRefuse, the error naming the row's word whichever synonym was written
};

struct OptionRow {
  OptionSetId set;
  std::string_view word;  // upper case
  OptionForm form;
  std::string_view values;        // what follows "=" on the pages
  std::string_view defaultValue;  // empty when the row has none to show
};

// A command word, or a view or procedure word of a class's command table,
// with the sets of options it takes.
struct OptionOwner {
  std::string_view table;  // the class's command table ("group"); empty for a command word
  std::string_view word;   // upper case
  UnknownOption rule;
  std::span<const OptionSetId> sets;
};

std::span<const OptionRow> optionRows();
std::span<const OptionRow> optionRowsOf(OptionSetId set);
std::span<const OptionOwner> optionOwners();

// The owner of a command word (upper case); null when no row names it.
const OptionOwner* commandOptionOwner(std::string_view word);
// The owner of a view or procedure of the class with the object type code,
// given by the word's number in the class's command table (any synonym);
// null when no row names it.
const OptionOwner* classWordOptionOwner(int32_t typeCode, int32_t code);
// The same by the word itself (upper case).
const OptionOwner* classWordOptionOwner(int32_t typeCode, std::string_view word);

// How the rows of an owner's sets, and of the set every owner takes, read
// an option: taken, no row's, or a choice row's whose values lack the value
// given (values compare without ASCII case).
// kShortened: a setting whose name shortens a word of a set whose reader refuses
// shortened names (the observation weights': weights asked for by half a
// name are refused, never dropped), left to that reader.
enum class OptionReading : uint8_t { kTaken, kUnknownOption, kUnknownValue, kShortened };
OptionReading readOption(const OptionOwner& owner, std::string_view option);
bool ownerTakesOption(const OptionOwner& owner, std::string_view option);

// Whether a row's values are a closed list of words (a choice row).
bool hasClosedValues(const OptionRow& row);

}  // namespace tamrix
