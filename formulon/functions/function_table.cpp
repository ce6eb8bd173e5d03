/*
 * Keeps each operator and function entry reachable by name and, for operators, by form and token.
 * The name table owns the entries, while the slots and alias links only borrow pointers, which
 * stay valid because the table never moves an entry until it is cleared. Entries are built as
 * locals and moved in, so a name already present keeps its old entry and the local is dropped.
 */
#include "formulon/functions/function_table.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "formulon/functions/rewrite_rule.h"

namespace tamrix::formulon {
namespace {

bool isOperatorForm(int32_t form) { return form >= FormInfix && form <= FormOutfix; }

}  // namespace

// The source is left with no rules, so its destructor cannot free the list the new entry now owns.
FunctionEntry::FunctionEntry(FunctionEntry&& other) noexcept
    : hash(other.hash),
      aliasOf(other.aliasOf),
      flags(other.flags),
      childMode(other.childMode),
      form(other.form),
      token(other.token),
      closeToken(other.closeToken),
      priority(other.priority),
      rightAssoc(other.rightAssoc),
      rules(std::exchange(other.rules, nullptr)) {
  std::copy(other.name, other.name + kNameLength, name);
}

FunctionEntry::~FunctionEntry() {
  while (rules != nullptr) delete std::exchange(rules, rules->next);
}

RewriteRule* FunctionEntry::addRule(RewriteRule* rule) {
  rule->next = nullptr;
  // Walking the links rather than the rules lets an empty list and a filled one share the same
  // append.
  RewriteRule** link = &rules;
  while (*link != nullptr) link = &(*link)->next;
  *link = rule;
  return rule;
}

FunctionTable::FunctionTable() = default;

FunctionTable::~FunctionTable() = default;

FunctionEntry* FunctionTable::find(std::string_view name) const {
  FunctionEntry* entry = names_.find(name);
  // One step is enough, since addAlias stores a final target and never another alias.
  if (entry != nullptr && entry->aliasOf != nullptr) return entry->aliasOf;
  return entry;
}

FunctionEntry* FunctionTable::operatorAt(int32_t form, int32_t token) const {
  if (!isOperatorForm(form) || token < 0 || token >= kTokenCount) return nullptr;
  return slots_[form - 1][token];
}

FunctionEntry* FunctionTable::add(std::string_view name, uint32_t flags, uint32_t childMode, int32_t form,
                                  int32_t token, int32_t closeToken, int32_t priority, int32_t rightAssoc) {
  FunctionEntry fresh;
  storeName(fresh.name, name);
  fresh.flags = flags;
  fresh.childMode = childMode;
  fresh.form = form;
  fresh.token = token;
  fresh.closeToken = closeToken;
  fresh.priority = priority;
  fresh.rightAssoc = rightAssoc;
  const auto [entry, isNew] = names_.insert(std::move(fresh), nameKeyHash(name));
  if (isNew && isOperatorForm(form)) {
    assert(token >= 0 && token < kTokenCount && "operator token outside the slots");
    // The range is tested again because the assert disappears when NDEBUG is defined. The first
    // entry to take a slot keeps it.
    if (token >= 0 && token < kTokenCount && slots_[form - 1][token] == nullptr)
      slots_[form - 1][token] = entry;
  }
  return entry;
}

FunctionEntry* FunctionTable::addAlias(std::string_view name, FunctionEntry* target) {
  FunctionEntry fresh;
  storeName(fresh.name, name);
  fresh.aliasOf = target->aliasOf != nullptr ? target->aliasOf : target;
  return names_.insert(std::move(fresh), nameKeyHash(name)).entry;
}

void FunctionTable::clear() {
  names_.clear();
  for (auto& form : slots_) {
    for (FunctionEntry*& slot : form) slot = nullptr;
  }
}

}  // namespace tamrix::formulon
