/*
 * Gives each node class its value, hash, copy, text and order, all for the node alone: operands
 * are not visited, so work on whole trees is left to the callers. Kinds must match before
 * samePayload or comparePayload is called, because both cast the other node without a check.
 * Hashes carry no kind either: logical 1, integer 1 and placeholder #1 hash alike. Texts of
 * several pieces are mostly put together by TextBuilder. SymbolNode alone stores its hash, which
 * is why its indices change through setters.
 */
#include "formulon/tree/expr_node.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "formulon/functions/function_table.h"
#include "formulon/names/name_hash.h"
#include "formulon/names/symbol_table.h"
#include "formulon/text/text_helpers.h"
#include "formulon/tree/node_classes.h"
#include "formulon/tree/tree_ops.h"

namespace tamrix::formulon {
namespace {

// The default real of nodes that are no number: the NaN with bits
// FFF8000000000000, the program's missing value.
constexpr double kNotANumber = std::bit_cast<double>(0xFFF8000000000000ull);

// Compares instead of subtracting, since a difference such as -2147483648 - 1 overflows.
int32_t compareInts(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int32_t compareUnsigned(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Bytewise over the common length, then the shorter first.
int32_t compareBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // memcmp is skipped for an empty side, whose view may hold a null pointer. It compares bytes as
  // unsigned, so bytes from 0x80 up sort after ASCII. "ab" against "abc" ties over two bytes, and
  // the shorter one then gives -1.
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

uint32_t bitsOf(int32_t v) { return static_cast<uint32_t>(v); }

// A text built piece by piece in an output buffer, cut to its length at the end.
class TextBuilder {
 public:
  TextBuilder& add(std::string_view text) {
    appendChars(buffer_, length_, text.data(), static_cast<int32_t>(text.size()));
    return *this;
  }
  TextBuilder& add(const counted_string& text) { return add(text.view()); }
  TextBuilder& add(char c) {
    appendChar(buffer_, length_, c);
    return *this;
  }
  // Digits 0 and width 0 ask for no padding, so the number stands tight against its neighbours.
  TextBuilder& addInteger(int32_t v) { return add(integerText(v, 0, 0)); }
  counted_string finish() {
    // Until now the count reflects the capacity; without this cut the unused room would become
    // part of the text.
    counted_string_resize(buffer_, length_);
    return buffer_;
  }

 private:
  counted_string buffer_;
  int32_t length_ = 0;
};

counted_string textOf(std::string_view text) { return counted_string(text); }

// Infinite and undefined values print as the language writes them.
counted_string nonFiniteText(int32_t sign) {
  if (sign > 0) return textOf("@Inf");
  if (sign < 0) return textOf("-@Inf");
  return textOf("NA");
}

}  // namespace

ExprNode::~ExprNode() {
  assert(firstChild == nullptr && "a node is destroyed with its operands still attached");
  // Unlinks the node so that its parent and neighbours keep no pointer to freed memory.
  detach(this);
}

double ExprNode::asReal() const { return kNotANumber; }

// Void.

uint32_t VoidNode::hashCode() const { return mixHash(KindVoid); }
ExprNode* VoidNode::shallowCopy() const { return new VoidNode(); }
counted_string VoidNode::toText() const { return textOf("(void)"); }
// There is no payload to differ, so two void nodes count as equal.
int32_t VoidNode::samePayload(const ExprNode&) const { return 1; }
int32_t VoidNode::comparePayload(const ExprNode&) const { return 0; }

// Logical.

double LogicalNode::asReal() const { return value != 0 ? 1.0 : 0.0; }
uint32_t LogicalNode::hashCode() const { return mixHash(bitsOf(value)); }
ExprNode* LogicalNode::shallowCopy() const { return new LogicalNode(value); }
counted_string LogicalNode::toText() const { return textOf(value != 0 ? "TRUE" : "FALSE"); }
int32_t LogicalNode::samePayload(const ExprNode& other) const {
  return value == static_cast<const LogicalNode&>(other).value;
}
int32_t LogicalNode::comparePayload(const ExprNode& other) const {
  return compareInts(value, static_cast<const LogicalNode&>(other).value);
}

// Integer.

int32_t IntegerNode::isNegative() const { return value < 0; }
void IntegerNode::negate() {
  if (value != std::numeric_limits<int32_t>::min()) value = -value;
}
Rational IntegerNode::asRational() const { return Rational(value); }
double IntegerNode::asReal() const { return value; }
uint32_t IntegerNode::hashCode() const { return mixHash(bitsOf(value)); }
ExprNode* IntegerNode::shallowCopy() const { return new IntegerNode(value); }
counted_string IntegerNode::toText() const { return integerText(value, 0, 0); }
int32_t IntegerNode::samePayload(const ExprNode& other) const {
  return value == static_cast<const IntegerNode&>(other).value;
}
int32_t IntegerNode::comparePayload(const ExprNode& other) const {
  return compareInts(value, static_cast<const IntegerNode&>(other).value);
}

// Rational.

int32_t RationalNode::isNegative() const { return num < 0; }
void RationalNode::negate() {
  if (num != std::numeric_limits<int32_t>::min()) num = -num;
}
Rational RationalNode::asRational() const { return Rational(num, den); }
double RationalNode::asReal() const {
  if (den != 0) return static_cast<double>(num) / static_cast<double>(den);
  // With a zero denominator the numerator's sign decides: 1/0 is infinity, -1/0 is minus infinity
  // and 0/0 is NaN.
  if (num > 0) return std::numeric_limits<double>::infinity();
  if (num < 0) return -std::numeric_limits<double>::infinity();
  return std::numeric_limits<double>::quiet_NaN();
}
uint32_t RationalNode::hashCode() const { return combineHash(bitsOf(num), bitsOf(den)); }
ExprNode* RationalNode::shallowCopy() const {
  auto* copy = new RationalNode(num, den);
  copy->flags |= NodeDone;
  return copy;
}
counted_string RationalNode::toText() const {
  // 1/0 prints as @Inf, -1/0 as -@Inf and 0/0 as NA. A fraction with a nonzero denominator is
  // written in parentheses, as in (-3/4).
  if (den == 0) return nonFiniteText(num == 1 ? 1 : (num == -1 ? -1 : 0));
  return TextBuilder().add('(').addInteger(num).add('/').addInteger(den).add(')').finish();
}
int32_t RationalNode::samePayload(const ExprNode& other) const {
  const auto& o = static_cast<const RationalNode&>(other);
  return num == o.num && den == o.den;
}
int32_t RationalNode::comparePayload(const ExprNode& other) const {
  const auto& o = static_cast<const RationalNode&>(other);
  // Identical pairs are settled on the integers. Two 0/0 would otherwise both read as NaN, for
  // which < is false, and give 1 instead of 0.
  if (num == o.num && den == o.den) return 0;
  return asReal() < o.asReal() ? -1 : 1;
}

// Real.

int32_t RealNode::isNegative() const { return !std::isnan(value) && value < 0; }
void RealNode::negate() { value = -value; }
double RealNode::asReal() const { return value; }
uint32_t RealNode::hashCode() const {
  const auto bits = std::bit_cast<uint64_t>(value);
  return combineHash(static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits));
}
ExprNode* RealNode::shallowCopy() const { return new RealNode(value); }
counted_string RealNode::toText() const {
  if (std::isnan(value)) return nonFiniteText(0);
  if (std::isinf(value)) return nonFiniteText(value > 0 ? 1 : -1);
  // 17 significant digits are enough to read a finite double back unchanged. NaN and the
  // infinities have been answered above.
  return realText(value, 17);
}
// Goes through comparePayload because == would call a NaN unequal to itself.
int32_t RealNode::samePayload(const ExprNode& other) const { return comparePayload(other) == 0; }
int32_t RealNode::comparePayload(const ExprNode& other) const {
  const double x = value;
  const double y = static_cast<const RealNode&>(other).value;
  // NaN gets a fixed place so that sorting stays consistent: equal to another NaN and before every
  // number, even minus infinity. With < and > alone it would tie with everything.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// String.

uint32_t StringNode::hashCode() const { return counted_string_hash(text, 0); }
ExprNode* StringNode::shallowCopy() const { return new StringNode(text); }
counted_string StringNode::toText() const { return surroundMirrored(text, "\"", 1); }
int32_t StringNode::samePayload(const ExprNode& other) const {
  return text.view() == static_cast<const StringNode&>(other).text.view();
}
int32_t StringNode::comparePayload(const ExprNode& other) const {
  return compareBytes(text.view(), static_cast<const StringNode&>(other).text.view());
}

// Date.

uint32_t DateNode::hashCode() const {
  // The separator is left out although samePayload compares it, so 2001:3 and 2001.3 share a hash
  // and still differ. Equal dates hash alike, which is what a hash has to keep.
  return combineHash(combineHash(bitsOf(year), bitsOf(period)), bitsOf(sub));
}
ExprNode* DateNode::shallowCopy() const { return new DateNode(year, period, sub, separator); }
counted_string DateNode::toText() const {
  TextBuilder text;
  text.addInteger(year).add(separator).addInteger(period);
  // -1 marks a missing third part: year 2001, period 3 and the separator : give 2001:3, and sub 15
  // makes it 2001:3:15.
  if (sub != -1) text.add(separator).addInteger(sub);
  return text.finish();
}
int32_t DateNode::samePayload(const ExprNode& other) const {
  const auto& o = static_cast<const DateNode&>(other);
  return year == o.year && period == o.period && sub == o.sub && separator == o.separator;
}
int32_t DateNode::comparePayload(const ExprNode& other) const {
  const auto& o = static_cast<const DateNode&>(other);
  // The first difference decides, and the separator is only the last tie-break. Since all four
  // fields take part, 0 comes out exactly when samePayload holds.
  if (int32_t c = compareInts(year, o.year)) return c;
  if (int32_t c = compareInts(period, o.period)) return c;
  if (int32_t c = compareInts(sub, o.sub)) return c;
  // The casts give the same order whether the platform's char is signed or not.
  return compareInts(static_cast<unsigned char>(separator), static_cast<unsigned char>(o.separator));
}

// Symbol.

SymbolNode::SymbolNode(SymbolEntry* entry, int32_t index1, int32_t index2)
    : ExprNode(0), entry(entry), index1_(index1), index2_(index2) {
  // Reads entry->hash at once, so entry must not be null.
  rehash();
}

void SymbolNode::rehash() {
  // Rotating one of the index hashes keeps the two apart: a plain xor would give (1,2) and (2,1)
  // the same hash and let equal indices cancel out. Only the constructor and the index setters
  // come here, so assigning entry by itself keeps the former hash.
  hash_ = std::rotl(mixHash(bitsOf(index2_)), 16) ^ mixHash(bitsOf(index1_)) ^ entry->hash;
}

void SymbolNode::setIndex1(int32_t index1) {
  index1_ = index1;
  rehash();
}

void SymbolNode::setIndex2(int32_t index2) {
  index2_ = index2;
  rehash();
}

bool SymbolNode::hasLag() const { return (entry->classBits & (SymSeries | SymSeriesLike)) != 0; }

ExprNode* SymbolNode::shallowCopy() const { return new SymbolNode(entry, index1_, index2_); }

counted_string SymbolNode::toText() const {
  TextBuilder text;
  text.add(storedName(entry->name));
  // The second index decides the form, so a zero first index is still written before it, as in
  // x(0,2). Without a second index, -1 gives x(-1) and 0 gives plain x.
  if (index2_ != -1) {
    text.add('(').addInteger(index1_).add(',').addInteger(index2_).add(')');
  } else if (index1_ != 0) {
    text.add('(').addInteger(index1_).add(')');
  }
  return text.finish();
}

// The same symbol means the same table entry by address; names are not compared.
int32_t SymbolNode::samePayload(const ExprNode& other) const {
  const auto& o = static_cast<const SymbolNode&>(other);
  return entry == o.entry && index1_ == o.index1_ && index2_ == o.index2_;
}

// For a series the arguments are swapped to turn the order round: x against x(-1) compares -1 with
// 0 and gives -1, so x comes first. Other symbols go by ascending first index, then by the second.
int32_t SymbolNode::comparePayload(const ExprNode& other) const {
  const auto& o = static_cast<const SymbolNode&>(other);
  if (entry != o.entry) return compareNames(storedName(entry->name), storedName(o.entry->name));
  // A series' current value comes before its past values.
  if (entry->classBits & SymSeries) return compareInts(o.index1_, index1_);
  if (int32_t c = compareInts(index1_, o.index1_)) return c;
  return compareInts(index2_, o.index2_);
}

// Application.

uint32_t ApplyNode::hashCode() const { return combineHash(entry->hash, derivOrders); }

ExprNode* ApplyNode::shallowCopy() const {
  auto* copy = new ApplyNode(entry);
  // The orders belong to operand positions, so they fit the copy only if its operands are appended
  // in the same order.
  copy->derivOrders = derivOrders;
  copy->flags = flags;
  return copy;
}

counted_string ApplyNode::toText() const {
  TextBuilder text;
  text.add(entry->nameText());
  // derivOrders 0x21 on two operands adds [1,2] after the name, lowest four bits first. One order
  // is written per operand, and operands past the eighth show 0.
  if (derivOrders != 0 && childCount > 0) {
    text.add('[');
    for (int32_t i = 0; i < childCount; ++i) {
      if (i > 0) text.add(',');
      text.addInteger(static_cast<int32_t>(derivOrder(i)));
    }
    text.add(']');
  }
  return text.finish();
}

int32_t ApplyNode::samePayload(const ExprNode& other) const {
  const auto& o = static_cast<const ApplyNode&>(other);
  return entry == o.entry && derivOrders == o.derivOrders;
}

int32_t ApplyNode::comparePayload(const ExprNode& other) const {
  const auto& o = static_cast<const ApplyNode&>(other);
  if (entry != o.entry) return compareNames(entry->nameText(), o.entry->nameText());
  // Unsigned, because an order of 8 or more at position 7 sets the top bit, which a signed
  // comparison would take as negative.
  return compareUnsigned(derivOrders, o.derivOrders);
}

uint32_t ApplyNode::derivOrder(int32_t position) const {
  // Guards the shift: position 8 would shift a 32-bit value by 32, which is undefined in C++.
  if (position < 0 || position >= kDerivPositions) return 0;
  return (derivOrders >> (4 * position)) & 0xFu;
}

bool ApplyNode::setDerivOrder(int32_t position, uint32_t order) {
  // An order above 15 would spill into the bits of the next position.
  if (position < 0 || position >= kDerivPositions || order > kMaxDerivOrder) return false;
  const int32_t shift = 4 * position;
  // The old four bits are cleared first so that they do not mix with the new ones: 0x21 with
  // position 1 and order 3 becomes 0x01, then 0x31.
  derivOrders = (derivOrders & ~(0xFu << shift)) | (order << shift);
  return true;
}

// Placeholder.

uint32_t PlaceholderNode::hashCode() const { return mixHash(bitsOf(index)); }
ExprNode* PlaceholderNode::shallowCopy() const { return new PlaceholderNode(index); }
counted_string PlaceholderNode::toText() const { return TextBuilder().add('#').addInteger(index).finish(); }
int32_t PlaceholderNode::samePayload(const ExprNode& other) const {
  return index == static_cast<const PlaceholderNode&>(other).index;
}
int32_t PlaceholderNode::comparePayload(const ExprNode& other) const {
  return compareInts(index, static_cast<const PlaceholderNode&>(other).index);
}

// Error.

uint32_t ErrorNode::hashCode() const { return counted_string_hash(message, 0); }
ExprNode* ErrorNode::shallowCopy() const { return new ErrorNode(message); }
// The angle brackets set an error mark apart from a string, which has the quotes only.
counted_string ErrorNode::toText() const { return surround(message, "<\"", "\">"); }
int32_t ErrorNode::samePayload(const ExprNode& other) const {
  return message.view() == static_cast<const ErrorNode&>(other).message.view();
}
int32_t ErrorNode::comparePayload(const ExprNode& other) const {
  return compareBytes(message.view(), static_cast<const ErrorNode&>(other).message.view());
}

// Casts.

SymbolNode* asSymbol(ExprNode* node) {
  // static_cast makes no test of its own, so the kind is checked first. Null passes through as
  // null, which lets callers cast and test in one step.
  return node != nullptr && node->kind() == KindSymbol ? static_cast<SymbolNode*>(node) : nullptr;
}
const SymbolNode* asSymbol(const ExprNode* node) {
  return node != nullptr && node->kind() == KindSymbol ? static_cast<const SymbolNode*>(node) : nullptr;
}
ApplyNode* asApply(ExprNode* node) {
  return node != nullptr && node->kind() == KindApply ? static_cast<ApplyNode*>(node) : nullptr;
}
const ApplyNode* asApply(const ExprNode* node) {
  return node != nullptr && node->kind() == KindApply ? static_cast<const ApplyNode*>(node) : nullptr;
}

FunctionEntry* applyEntry(const ExprNode* node) {
  // asApply answers null for a null node and for other kinds, so neither needs its own test here.
  const ApplyNode* a = asApply(node);
  return a != nullptr ? a->entry : nullptr;
}

uint32_t applyFlags(const ExprNode* node) {
  const FunctionEntry* e = applyEntry(node);
  // These are the flags of the function entry, not the node's own flags field. The 0 makes a test
  // for any flag bit fail on nodes that are no application.
  return e != nullptr ? e->flags : 0;
}

}  // namespace tamrix::formulon
