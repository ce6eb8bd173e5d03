/*
 * Checks how functions are found by name and by operator token, what happens when a name is added
 * twice, and how long attached rules live. Each test fills a table of its own, so entries do not
 * carry over between tests. The rule test also reads a global list, which NamedRule's destructor
 * appends to, to see when and in what order rules are freed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formulon/functions/function_table.h"
#include "formulon/functions/rewrite_rule.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {
namespace {

// A rule that records its destruction under its name.
std::vector<std::string> destroyed;

class NamedRule : public RewriteRule {
 public:
  NamedRule(const char* name, uint32_t mask) : RewriteRule(mask), name_(name) {}
  ~NamedRule() override { destroyed.emplace_back(name_); }
  int32_t apply(RewriteContext&) override { return 0; }

 private:
  // Only the pointer is kept and the destructor reads it, so the text must outlive the rule; the
  // tests pass string literals.
  const char* name_;
};

// addAlias returns an entry of its own that points to the target through aliasOf, while find skips
// that entry and returns the target itself.
TEST(FunctionTable, FindsNamesWithoutCaseAndAliasesAsTheirTarget) {
  FunctionTable table;
  FunctionEntry* sine = table.add("@sin", 0, 0, FormCall, 0, 0, kCallPriority, 0);
  FunctionEntry* alias = table.addAlias("@sine", sine);
  EXPECT_NE(alias, sine);
  EXPECT_EQ(alias->aliasOf, sine);
  EXPECT_EQ(alias->priority, kCallPriority);
  EXPECT_EQ(table.find("@SIN"), sine);
  EXPECT_EQ(table.find("@Sine"), sine);
  // An alias of an alias stands for the final target.
  table.addAlias("@sinus", alias);
  EXPECT_EQ(table.find("@sinus"), sine);
  EXPECT_EQ(table.find("@cos"), nullptr);
  // Names are significant to 24 characters.
  FunctionEntry* longName = table.add("@averylongfunctionnameabc", 0, 0, FormCall, 0, 0, kCallPriority, 0);
  // The added name has 25 characters counting the @. The lookup drops the final c and still
  // matches.
  EXPECT_EQ(table.find("@AVERYLONGFUNCTIONNAMEAB"), longName);
}

TEST(FunctionTable, AddingAnExistingNameKeepsTheOldEntryUnchanged) {
  FunctionTable table;
  FunctionEntry* sum = table.add("@plus", FnCommutative | FnAssociative, 0, FormInfix, 1, 0, 10, 0);
  // Differs from the first call in every argument but the name's letters, so a field that got
  // overwritten would show below.
  FunctionEntry* again = table.add("@PLUS", FnRandom, ModeExpand, FormPrefix, 2, 0, 50, 1);
  EXPECT_EQ(again, sum);
  EXPECT_EQ(sum->flags, FnCommutative | FnAssociative);
  EXPECT_EQ(sum->form, FormInfix);
  EXPECT_EQ(sum->priority, 10);
  // The refused add must not claim an operator slot either: prefix token 2 stays empty.
  EXPECT_EQ(table.operatorAt(FormPrefix, 2), nullptr);
  FunctionEntry* other = table.add("@minus", 0, 0, FormInfix, 2, 0, 10, 0);
  // A taken name is not turned into an alias; the call hands back the existing entry and ignores
  // other.
  EXPECT_EQ(table.addAlias("@plus", other), sum);
  EXPECT_EQ(table.find("@plus"), sum);
}

TEST(FunctionTable, OperatorsAreFoundByFormAndToken) {
  FunctionTable table;
  FunctionEntry* sum = table.add("@plus", 0, 0, FormInfix, 1, 0, 10, 0);
  FunctionEntry* negation = table.add("@UnaryMinus", 0, 0, FormPrefix, 2, 0, 40, 0);
  FunctionEntry* list = table.add("@list", 0, 0, FormOutfix, 20, 21, kCallPriority, 0);
  FunctionEntry* call = table.add("@exp", 0, 0, FormCall, 0, 0, kCallPriority, 0);
  EXPECT_EQ(table.operatorAt(FormInfix, 1), sum);
  EXPECT_EQ(table.operatorAt(FormPrefix, 2), negation);
  EXPECT_EQ(table.operatorAt(FormOutfix, 20), list);
  EXPECT_EQ(list->closeToken, 21);
  EXPECT_EQ(call->token, 0);
  // Infix 2 and postfix 1 reuse tokens entered above under another form. A call entry has token 0
  // and is not reachable as an operator, and the odd pairs, such as form 5 or token -1, must give
  // null too.
  const std::pair<int32_t, int32_t> empty[] = {{FormInfix, 2}, {FormPostfix, 1}, {FormCall, 0},
                                               {5, 1},         {FormInfix, 44},  {FormInfix, -1}};
  for (const auto& [form, token] : empty) EXPECT_EQ(table.operatorAt(form, token), nullptr) << form << token;
}

TEST(FunctionTable, RulesRunInOrderOfAttachmentAndAreFreedWithTheTable) {
  // The list is global and may hold names from an earlier run of this test.
  destroyed.clear();
  const int64_t blocks = tracked_allocated_blocks();
  {
    FunctionTable table;
    FunctionEntry* sum = table.add("@plus", 0, 0, FormInfix, 1, 0, 10, 0);
    auto* first = new NamedRule("first", ModeSimplify);
    // A rule linked to itself would keep a walk along next from ever ending.
    first->next = first;  // a stale link is reset on attachment
    sum->addRule(first);
    sum->addRule(new NamedRule("second", ModeDisplay));
    sum->addRule(new NamedRule("third", ModeExpand));
    std::vector<uint32_t> masks;
    for (RewriteRule* r = sum->rules; r != nullptr; r = r->next) masks.push_back(r->mask);
    EXPECT_EQ(masks, (std::vector<uint32_t>{ModeSimplify, ModeDisplay, ModeExpand}));
    // Entries keep their place while the table grows past its first buckets.
    for (int32_t i = 0; i < 20; ++i)
      table.add("f" + std::to_string(i), 0, 0, FormCall, 0, 0, kCallPriority, 0);
    EXPECT_EQ(table.find("@plus"), sum);
    EXPECT_EQ(sum->rules, first);
    // Destroys the attached rules in order, so first must not be used from here on.
    table.clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(table.find("@plus"), nullptr);
    EXPECT_EQ(table.operatorAt(FormInfix, 1), nullptr);
    // A cleared table can be filled again. This rule is left for the table's destructor, which
    // runs at the closing brace.
    table.add("@times", 0, 0, FormInfix, 3, 0, 20, 0)->addRule(new NamedRule("fourth", ModeSimplify));
  }
  EXPECT_EQ(destroyed.back(), "fourth");
  EXPECT_EQ(tracked_allocated_blocks(), blocks);
}

}  // namespace
}  // namespace tamrix::formulon
