#include "objects/keywords/option_table.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "objects/keywords/keyword_record.h"
#include "objects/keywords/object_word_tables.h"
#include "runtime/number_scan.h"
#include "runtime/text/cell_range.h"
#include "runtime/text/command_options.h"

namespace tamrix {
namespace {

using enum OptionSetId;

// The forms and rules as the rows write them.
namespace optionform {
inline constexpr OptionForm flag = OptionForm::kFlag;
inline constexpr OptionForm signedflag = OptionForm::kSigned;
inline constexpr OptionForm value = OptionForm::kValue;
inline constexpr OptionForm either = OptionForm::kEither;
inline constexpr OptionForm choice = OptionForm::kChoice;
inline constexpr OptionForm prefix = OptionForm::kPrefix;
inline constexpr OptionForm letter = OptionForm::kLetter;
inline constexpr OptionForm number = OptionForm::kNumber;
inline constexpr OptionForm cell = OptionForm::kCell;
inline constexpr OptionForm name = OptionForm::kName;
inline constexpr OptionForm term = OptionForm::kTerm;
}  // namespace optionform
namespace optionrule {
inline constexpr UnknownOption warn = UnknownOption::kWarn;
inline constexpr UnknownOption refuse = UnknownOption::kRefuse;
inline constexpr UnknownOption refuse_words = UnknownOption::kRefuseWords;
inline constexpr UnknownOption refuse_named = UnknownOption::kRefuseNamed;
}  // namespace optionrule

constexpr OptionRow kRows[] = {
#define OPTION(set, word, form, values, deflt) {OptionSetId::set, word, optionform::form, values, deflt},
#include "objects/keywords/option_rows.def"
};

// The sets of each owner, one list after another: an owner's sets are a
// span of this array.
constexpr OptionSetId kOwnerSets[] = {
#define COMMAND_OPTIONS(word, rule, ...) __VA_ARGS__,
#define WORD_OPTIONS(table, word, rule, ...) __VA_ARGS__,
#include "objects/keywords/option_rows.def"
};

template <size_t N>
consteval size_t countOf(const OptionSetId (&)[N]) {
  return N;
}

struct OwnerRow {
  std::string_view table;
  std::string_view word;
  UnknownOption rule;
  size_t setCount;
};

constexpr OwnerRow kOwnerRows[] = {
#define COMMAND_OPTIONS(word, rule, ...) {"", word, optionrule::rule, countOf({__VA_ARGS__})},
#define WORD_OPTIONS(table, word, rule, ...) {table, word, optionrule::rule, countOf({__VA_ARGS__})},
#include "objects/keywords/option_rows.def"
};

constexpr size_t kOwnerCount = std::size(kOwnerRows);

constexpr std::array<OptionOwner, kOwnerCount> makeOwners() {
  std::array<OptionOwner, kOwnerCount> owners{};
  size_t at = 0;
  for (size_t i = 0; i < kOwnerCount; ++i) {
    owners[i] = {kOwnerRows[i].table, kOwnerRows[i].word, kOwnerRows[i].rule,
                 std::span<const OptionSetId>(kOwnerSets + at, kOwnerRows[i].setCount)};
    at += kOwnerRows[i].setCount;
  }
  return owners;
}

constexpr std::array<OptionOwner, kOwnerCount> kOwners = makeOwners();

constexpr size_t kSetCount = 0
#define OPTION_SET(id, name) +1
#include "objects/keywords/option_rows.def"
    ;

// The rows of a set are written together: a set's rows are one run.
consteval bool rowsOfASetAreOneRun() {
  std::array<bool, kSetCount> seen{};
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (i > 0 && kRows[i].set == kRows[i - 1].set) continue;
    const auto set = static_cast<size_t>(kRows[i].set);
    if (seen[set]) return false;
    seen[set] = true;
  }
  return true;
}
static_assert(rowsOfASetAreOneRun(), "the rows of an option set stand together");

// No owner is named twice: once sorted, no two neighbours are the same. A
// comparison of every pair takes more steps than a compiler's constant
// evaluation allows (clang's default limit).
consteval bool ownersAreUnique() {
  std::array<std::pair<std::string_view, std::string_view>, kOwnerCount> names{};
  for (size_t i = 0; i < kOwnerCount; ++i) names[i] = {kOwnerRows[i].table, kOwnerRows[i].word};
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}
static_assert(ownersAreUnique(), "a command or class word has one row of option sets");

bool isNumberText(std::string_view text) {
  if (text.empty()) return false;
  const std::string copy(text);
  const char* end = nullptr;
  (void)scanCNumber(copy.c_str(), &end);
  return end != copy.c_str() && *end == 0;
}

bool isListedValue(std::string_view values, std::string_view value) {
  // A quoted value is compared without its quotes.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  std::string_view rest = values;
  while (true) {
    const size_t bar = rest.find('|');
    if (isSameOptionName(rest.substr(0, bar), value)) return true;
    if (bar == std::string_view::npos) return false;
    rest = rest.substr(bar + 1);
  }
}

bool startsWithName(std::string_view name, std::string_view word) {
  return name.size() >= word.size() && isSameOptionName(name.substr(0, word.size()), word);
}

// Whether the row takes the option, taken apart by the one rule; a name row
// takes what no other row of the owner takes, so it is asked last.
bool rowTakes(const OptionRow& row, const OptionParts& parts) {
  switch (row.form) {
    case OptionForm::kFlag: return !parts.isSetting && isSameOptionName(parts.name, row.word);
    case OptionForm::kSigned: {
      std::string_view name = parts.name;
      if (!name.empty() && (name.front() == '+' || name.front() == '-')) name.remove_prefix(1);
      return !parts.isSetting && isSameOptionName(name, row.word);
    }
    case OptionForm::kValue:
    case OptionForm::kChoice: return parts.isSetting && isSameOptionName(parts.name, row.word);
    case OptionForm::kEither: return isSameOptionName(parts.name, row.word);
    case OptionForm::kPrefix: return parts.isSetting && startsWithName(parts.name, row.word);
    case OptionForm::kLetter: return startsWithName(parts.name, row.word);
    // A number alone; NA too where the row's values list it (a reader that
    // takes NA for a number, and refuses it itself).
    case OptionForm::kNumber:
      return !parts.isSetting && (isNumberText(parts.name) ||
                                  (isListedValue(row.values, "NA") && isSameOptionName(parts.name, "NA")));
    case OptionForm::kCell: return !parts.isSetting && isStartCellWord(parts.name);
    case OptionForm::kName: return !parts.isSetting;
    // A term such as ARCH(1, RANK1): the word, "(" and the arguments up to
    // the last character, ")".
    case OptionForm::kTerm:
      return !parts.isSetting && parts.name.size() > row.word.size() + 1 && parts.name.back() == ')' &&
             parts.name[row.word.size()] == '(' && startsWithName(parts.name, row.word);
  }
  return false;
}

// The class words' owners by table and number, resolved through the class
// tables once: the rows name the word, the route knows the number.
struct ResolvedOwner {
  const KeywordRecord* table;
  int32_t code;
  const OptionOwner* owner;
};

const std::vector<ResolvedOwner>& resolvedClassOwners() {
  static const std::vector<ResolvedOwner> resolved = [] {
    std::vector<ResolvedOwner> out;
    for (const OptionOwner& owner : kOwners) {
      if (owner.table.empty()) continue;
      for (const NamedWordTable& named : allObjectWordTables()) {
        if (!named.isCommandTable || named.name != owner.table) continue;
        int32_t code = -1;
        if (lookupKeyword(named.table, owner.word, &code) >= 0 && code >= 0)
          out.push_back({named.table, code, &owner});
      }
    }
    return out;
  }();
  return resolved;
}

}  // namespace

std::span<const OptionRow> optionRows() { return kRows; }

std::span<const OptionRow> optionRowsOf(OptionSetId set) {
  size_t first = 0;
  while (first < std::size(kRows) && kRows[first].set != set) ++first;
  size_t last = first;
  while (last < std::size(kRows) && kRows[last].set == set) ++last;
  return std::span<const OptionRow>(kRows).subspan(first, last - first);
}

std::span<const OptionOwner> optionOwners() { return kOwners; }

const OptionOwner* commandOptionOwner(std::string_view word) {
  for (const OptionOwner& owner : kOwners)
    if (owner.table.empty() && owner.word == word) return &owner;
  return nullptr;
}

const OptionOwner* classWordOptionOwner(int32_t typeCode, int32_t code) {
  const KeywordRecord* table = objectWordTables(typeCode).commands;
  if (table == nullptr || code < 0) return nullptr;
  for (const ResolvedOwner& r : resolvedClassOwners())
    if (r.code == code && r.table == table) return r.owner;
  return nullptr;
}

const OptionOwner* classWordOptionOwner(int32_t typeCode, std::string_view word) {
  const KeywordRecord* table = objectWordTables(typeCode).commands;
  int32_t code = -1;
  if (table == nullptr || lookupKeyword(table, word, &code) < 0) return nullptr;
  return classWordOptionOwner(typeCode, code);
}

bool hasClosedValues(const OptionRow& row) { return row.form == OptionForm::kChoice; }

namespace {

// Whether a name of two characters or more begins a word of the set's rows
// without being one.
bool shortensRowWord(OptionSetId set, std::string_view name) {
  if (name.size() < 2) return false;
  for (const OptionRow& row : optionRowsOf(set))
    if (row.word.size() > name.size() && isSameOptionName(row.word.substr(0, name.size()), name)) return true;
  return false;
}

}  // namespace

OptionReading readOption(const OptionOwner& owner, std::string_view option) {
  const OptionParts parts = optionParts(option);
  if (parts.isEmpty()) return OptionReading::kTaken;
  bool named = false;
  bool valueRefused = false;
  const auto read = [&](OptionSetId set) {
    for (const OptionRow& row : optionRowsOf(set)) {
      if (row.form == OptionForm::kName) {
        named = true;
        continue;
      }
      if (!rowTakes(row, parts)) continue;
      if (!parts.isSetting || !hasClosedValues(row) || isListedValue(row.values, parts.value)) return true;
      valueRefused = true;
    }
    return false;
  };
  if (read(OptionSetId::every)) return OptionReading::kTaken;
  for (const OptionSetId set : owner.sets)
    if (read(set)) return OptionReading::kTaken;
  if (valueRefused) return OptionReading::kUnknownValue;
  if (named && !parts.isSetting) return OptionReading::kTaken;
  for (const OptionSetId set : owner.sets)
    if (set == OptionSetId::weights && parts.isSetting && shortensRowWord(set, parts.name))
      return OptionReading::kShortened;
  return OptionReading::kUnknownOption;
}

bool ownerTakesOption(const OptionOwner& owner, std::string_view option) {
  return readOption(owner, option) == OptionReading::kTaken;
}

}  // namespace tamrix
