#include "formulon/print/printer.h"

#include <string_view>

#include "formulon/functions/function_table.h"
#include "formulon/parse/token.h"
#include "formulon/text/text_helpers.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_queries.h"

namespace tamrix::formulon {
namespace {

// Characters reserved per node before printing starts.
constexpr int32_t kCharactersPerNode = 5;

bool startsWithLetter(std::string_view text) {
  return !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
}

// The form an application prints in. An operator application whose operand
// count its operator cannot show (an infix one with fewer than two, or with
// more than two that is no chain, a prefix or postfix one without exactly
// one) prints as a call, which reads back as the same tree.
int32_t printedForm(const ApplyNode* a) {
  if (a->derivOrders != 0) return FormCall;
  const int32_t form = a->entry->form;
  if (form == FormInfix && (a->childCount < 2 || (a->childCount > 2 && !printsAsChain(a)))) return FormCall;
  if ((form == FormPrefix || form == FormPostfix) && a->childCount != 1) return FormCall;
  return form;
}

class Printer {
 public:
  Printer(bool spaced, int32_t nodes) : spaced_(spaced) {
    out_ = counted_string_of_length(nodes * kCharactersPerNode);
  }

  void printNode(const ExprNode* n, int32_t outer, int32_t chain);

  counted_string finish() {
    counted_string_resize(out_, length_);
    return out_;
  }

 private:
  void add(std::string_view text) {
    appendChars(out_, length_, text.data(), static_cast<int32_t>(text.size()));
  }
  void add(char c) { appendChar(out_, length_, c); }
  void printLeaf(const ExprNode* n, int32_t outer);
  void printCall(const ApplyNode* a);
  void printInfix(const ApplyNode* a, int32_t outer, int32_t chain);
  void printSign(const ApplyNode* a, int32_t outer, int32_t chain, bool prefix);
  void printOutfix(const ApplyNode* a);
  // The operands separated by commas, each printed at the top level.
  void printArguments(const ExprNode* first);

  bool spaced_;
  counted_string out_;
  int32_t length_ = 0;
};

void Printer::printNode(const ExprNode* n, int32_t outer, int32_t chain) {
  const ApplyNode* a = asApply(n);
  if (a == nullptr) {
    printLeaf(n, outer);
    return;
  }
  switch (printedForm(a)) {
    case FormInfix: printInfix(a, outer, chain); return;
    case FormPrefix: printSign(a, outer, chain, true); return;
    case FormPostfix: printSign(a, outer, chain, false); return;
    case FormOutfix: printOutfix(a); return;
    default: printCall(a); return;
  }
}

void Printer::printLeaf(const ExprNode* n, int32_t outer) {
  const counted_string text = n->toText();
  // A negative constant reads back as a sign applied to its magnitude, so
  // it is bracketed where a sign would be: (-2)^x, not -2^x.
  const bool bracketed = text.length() > 0 && text.text()[0] == '-' && kUnarySignPriority < outer;
  if (bracketed) add('(');
  add(text.view());
  if (bracketed) add(')');
}

void Printer::printArguments(const ExprNode* first) {
  for (const ExprNode* c = first; c != nullptr; c = c->next) {
    if (c != first) add(spaced_ ? ", " : ",");
    printNode(c, 0, 0);
  }
}

void Printer::printCall(const ApplyNode* a) {
  add(a->toText().view());
  add('(');
  printArguments(a->firstChild);
  add(')');
}

void Printer::printOutfix(const ApplyNode* a) {
  add(tokenText(a->entry->token));
  printArguments(a->firstChild);
  add(tokenText(a->entry->closeToken));
}

void Printer::printInfix(const ApplyNode* a, int32_t outer, int32_t chain) {
  const FunctionEntry* e = a->entry;
  const int32_t priority = e->priority;
  bool bracketed = priority < outer;
  if (priority == outer && a->parent != nullptr) {
    // Between operators of one priority the parser reads a first operand as
    // the parent's right-associative chain, and any later one (the middle
    // operands of a chain of three or more too) as the node's own
    // left-associative chain: those are the ones to bracket.
    const FunctionEntry* parent = applyEntry(a->parent);
    const bool parentBindsRight = parent != nullptr && parent->rightAssoc == 1;
    if ((a->prev == nullptr && parentBindsRight) || (a->prev != nullptr && e->rightAssoc == 0))
      bracketed = true;
  }
  if (bracketed) {
    chain = 0;
  } else if (chain == 1 && priority == outer) {
    chain = 0;
  }
  const std::string_view op = tokenText(e->token);
  const bool blanks = (spaced_ && chain == 0) || startsWithLetter(op);
  if (bracketed) add('(');
  for (const ExprNode* c = a->firstChild; c != nullptr; c = c->next) {
    ++chain;
    if (c != a->firstChild) {
      if (blanks) add(' ');
      add(op);
      if (blanks) add(' ');
    }
    printNode(c, priority, chain);
  }
  if (bracketed) add(')');
}

void Printer::printSign(const ApplyNode* a, int32_t outer, int32_t chain, bool prefix) {
  const int32_t priority = a->entry->priority;
  const bool bracketed = priority < outer;
  if (bracketed) add('(');
  if (prefix) add(tokenText(a->entry->token));
  printNode(a->firstChild, priority, chain + 1);
  if (!prefix) add(tokenText(a->entry->token));
  if (bracketed) add(')');
}

}  // namespace

bool printsAsChain(const ApplyNode* application) {
  const FunctionEntry* e = application->entry;
  return e->form == FormInfix &&
         ((e->flags & FnAssociative) != 0 || e->token == tok::Minus || e->token == tok::Slash);
}

counted_string printTree(const ExprNode* node, bool spaced) {
  NodeAttributes attributes;
  collectAttributes(node, attributes, true);
  Printer printer(spaced, attributes.nodes);
  printer.printNode(node, 0, 0);
  return printer.finish();
}

}  // namespace tamrix::formulon
