#pragma once
// The library's one table of operators and functions. Every name an
// expression may apply is an entry here: its attribute bits steer the tree
// operations and the rewrite engine, its form, token and priority steer the
// parser and the printer, and its rules do the algebra. Operators are also
// reachable by form and token code through four slot arrays.

#include <cstdint>
#include <string_view>

#include "formulon/names/name_hash.h"
#include "formulon/names/name_table.h"
#include "formulon/support/tracked_object.h"

namespace tamrix::formulon {

class RewriteRule;

// Binding powers of the built-in operators, loosest first: the parser binds
// and the printer brackets by them.
inline constexpr int32_t kAssignPriority = 30;
inline constexpr int32_t kOrPriority = 40;
inline constexpr int32_t kAndPriority = 50;
inline constexpr int32_t kComparisonPriority = 100;
inline constexpr int32_t kSumPriority = 200;
inline constexpr int32_t kProductPriority = 500;
// The prefix signs; a negative constant prints as if it were one.
inline constexpr int32_t kUnarySignPriority = 600;
inline constexpr int32_t kPowerPriority = 700;

// Attribute bits of an entry.
inline constexpr uint32_t FnCommutative = 0x1;        // operands sorted canonically before the rules
inline constexpr uint32_t FnAssociative = 0x2;        // nested applications flattened when simplifying
inline constexpr uint32_t FnUnwrapSingle = 0x4;       // one operand stands for the application
inline constexpr uint32_t FnCompareFromLast = 0x10;   // canonical order compares the last operands first
inline constexpr uint32_t FnOrderTransparent = 0x20;  // canonical order looks through to an operand
inline constexpr uint32_t FnTrendSeasonal = 0x40;     // trend and seasonal dummies
inline constexpr uint32_t FnRandom = 0x80;            // draws random numbers
inline constexpr uint32_t FnTimeSeries = 0x100;       // lag and difference operators
inline constexpr uint32_t FnSampleStatistic = 0x200;  // statistics over the sample: never time-shifted

// Forms of an entry.
inline constexpr int32_t FormCall = 0;  // a name and an argument list
inline constexpr int32_t FormInfix = 1;
inline constexpr int32_t FormPrefix = 2;
inline constexpr int32_t FormPostfix = 3;
inline constexpr int32_t FormOutfix = 4;  // opening token, items separated by ",", closing token

// Token codes of the operator slots run from 0 to 43.
inline constexpr int32_t kTokenCount = 44;
// The priority of calls and of the outfix list.
inline constexpr int32_t kCallPriority = 999;

class FunctionEntry {
 public:
  FunctionEntry() = default;
  FunctionEntry(const FunctionEntry&) = delete;
  FunctionEntry& operator=(const FunctionEntry&) = delete;
  // Takes the other's rule list.
  FunctionEntry(FunctionEntry&& other) noexcept;
  FunctionEntry& operator=(FunctionEntry&&) = delete;
  // Frees the rule list.
  ~FunctionEntry();

  // Appends the rule to the end of the list and owns it; its link becomes none.
  RewriteRule* addRule(RewriteRule* rule);

  [[nodiscard]] std::string_view nameText() const { return storedName(name); }

  char name[kNameLength] = {};
  uint32_t hash = 0;
  // Set on an alias only: the entry the name stands for.
  FunctionEntry* aliasOf = nullptr;
  uint32_t flags = 0;
  // Mode bits added to the rewrite mode of the entry's operands.
  uint32_t childMode = 0;
  int32_t form = FormCall;
  // The operator's token code (the opening token for FormOutfix); 0 for calls.
  int32_t token = 0;
  // FormOutfix: the closing token code; else 0.
  int32_t closeToken = 0;
  int32_t priority = kCallPriority;
  // 1: an operator of equal priority binds to the right.
  int32_t rightAssoc = 0;
  // The first rule; the engine tries them in list order.
  RewriteRule* rules = nullptr;
};

class FunctionTable : public TrackedObject {
 public:
  FunctionTable();
  FunctionTable(const FunctionTable&) = delete;
  FunctionTable& operator=(const FunctionTable&) = delete;
  ~FunctionTable();

  // The entry of the name (without case, significant to 24 characters); an
  // alias answers its target. Null for an unknown name.
  [[nodiscard]] FunctionEntry* find(std::string_view name) const;
  // The entry in slot [form][token]; null when the slot is empty or the
  // form or token lies outside the slots.
  [[nodiscard]] FunctionEntry* operatorAt(int32_t form, int32_t token) const;
  // A new entry with these values and no rules; an operator (form 1 to 4)
  // also takes its slot, unless another entry holds it. When the name exists
  // its entry is answered unchanged.
  FunctionEntry* add(std::string_view name, uint32_t flags, uint32_t childMode, int32_t form, int32_t token,
                     int32_t closeToken, int32_t priority, int32_t rightAssoc);
  // A new alias of `target` (an alias of an alias stands for the final
  // target); when the name exists its entry is answered unchanged.
  FunctionEntry* addAlias(std::string_view name, FunctionEntry* target);
  // Frees every entry and its rules and empties the slots.
  void clear();

  [[nodiscard]] const NameTable<FunctionEntry>& names() const { return names_; }

 private:
  static constexpr int32_t kOperatorForms = 4;

  NameTable<FunctionEntry> names_;
  FunctionEntry* slots_[kOperatorForms][kTokenCount] = {};
};

}  // namespace tamrix::formulon
