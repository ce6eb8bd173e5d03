/*
 * Converts table cells to and from a fixed byte layout and manages the comments and long texts
 * that cells refer to. A slot holds short text or a number in its payload, but only a handle for
 * long text and a list number for comments, with 0 meaning none. The stores resolve those numbers,
 * so copying a slot does not copy what it refers to. Comments are elements with their own key in a
 * list that owns its elements.
 */
#include "output/table/cell_slot.h"

#include <algorithm>

namespace tamrix {

namespace {

void putU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getU32(const uint8_t* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{in[i]} << (8 * i);
  return v;
}

}  // namespace

// The view points into the slot's payload and holds only while the slot lives and its payload is
// unchanged. Text of full length has no zero after it, hence the fallback to kInlineTextMax.
std::string_view CellSlot::inlineText() const {
  const auto* chars = reinterpret_cast<const char*>(payload);
  const void* end = std::memchr(chars, 0, sizeof payload);
  const size_t n =
      end == nullptr ? kInlineTextMax : static_cast<size_t>(static_cast<const char*>(end) - chars);
  return {chars, std::min<size_t>(n, kInlineTextMax)};
}

// Longer text is cut without notice. The text must not lie in this slot's own payload, which is
// cleared before the copy.
void CellSlot::setInlineText(std::string_view text) {
  clearPayload();
  std::memcpy(payload, text.data(), std::min<size_t>(text.size(), kInlineTextMax));
}

void CellSlot::toBytes(uint8_t* out) const {
  putU32(out, format);
  // List numbers belong to the stores, so only the presence of comments is written. A slot read
  // back from these bytes has 0 or 1 here, a mark and not a list number.
  putU32(out + 4, comments != 0 ? 1 : 0);
  out[8] = kind;
  out[9] = colourPair;
  out[10] = indent;
  out[11] = static_cast<uint8_t>(font);
  out[12] = static_cast<uint8_t>(display);
  out[13] = static_cast<uint8_t>(display >> 8);
  // The raw payload goes first; for numbers and long texts, bytes 16 to 23 are then overwritten.
  std::memcpy(out + 14, payload, sizeof payload);
  if (kind == cellkind::kNumber) {
    // The double is stored little-endian whatever this machine's order.
    uint64_t bits;
    const double x = number();
    std::memcpy(&bits, &x, sizeof bits);
    for (int i = 0; i < 8; ++i) out[16 + i] = static_cast<uint8_t>(bits >> (8 * i));
  } else if (kind == cellkind::kLongText) {
    // The handle means nothing outside this process.
    std::memset(out + 16, 0, 8);
  }
}

CellSlot CellSlot::fromBytes(const uint8_t* in) {
  CellSlot slot;
  slot.format = getU32(in);
  slot.comments = getU32(in + 4);
  slot.kind = in[8];
  slot.colourPair = in[9];
  slot.indent = in[10];
  slot.font = static_cast<int8_t>(in[11]);
  slot.display = static_cast<uint16_t>(in[12] | (in[13] << 8));
  std::memcpy(slot.payload, in + 14, sizeof slot.payload);
  // The copied bytes are little-endian, so setNumber must store the value again in this machine's
  // order.
  if (slot.kind == cellkind::kNumber) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t{in[16 + i]} << (8 * i);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    slot.setNumber(x);
  }
  return slot;
}

// The list's size means not found, which is also the answer for null.
size_t LinkList::indexOf(const LinkListElem* element) const {
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (elements_[i].get() == element) return i;
  }
  return elements_.size();
}

// The list takes ownership. A null or unknown neighbour puts the element at the end.
void LinkList::insertBefore(std::unique_ptr<LinkListElem> element, const LinkListElem* before) {
  const size_t at = before == nullptr ? elements_.size() : indexOf(before);
  elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), std::move(element));
}

void LinkList::insertAfter(std::unique_ptr<LinkListElem> element, const LinkListElem* after) {
  const size_t found = after == nullptr ? elements_.size() : indexOf(after);
  // An unknown neighbour already gives the end position; adding one there would step past it.
  const size_t at = found == elements_.size() ? found : found + 1;
  elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), std::move(element));
}

// Erasing destroys the element, so pointers to it or its text become invalid.
void LinkList::remove(const LinkListElem* element) {
  const size_t at = indexOf(element);
  if (at < elements_.size()) elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(at));
}

LinkListElem* LinkList::findByKey(uint8_t key) const {
  for (const auto& e : elements_) {
    if (e->key == key) return e.get();
  }
  return nullptr;
}

// Adds to the comments already here. The other list must not be this one, since push_back could
// invalidate the loop's iterators.
void LinkList::copyComments(const LinkList& other) {
  for (const auto& e : other.elements_) {
    if (e->key != kCommentKey) continue;
    auto copy = std::make_unique<LinkListElem>();
    copy->key = kCommentKey;
    copy->text = e->text;
    elements_.push_back(std::move(copy));
  }
}

// The result is the new list's number in this store, for the caller to put in a slot; 0 means
// there was no source list.
uint32_t CellStores::copyCommentsFrom(const CellStores& from, uint32_t list) {
  const LinkList* source = from.comments(list);
  if (source == nullptr) return 0;
  auto copy = std::make_unique<LinkList>();
  copy->copyComments(*source);
  return addComments(std::move(copy));
}

const vstring* CellStores::commentText(const CellSlot& slot) const {
  const LinkList* list = comments(slot.comments);
  if (list == nullptr) return nullptr;
  const LinkListElem* comment = list->findByKey(kCommentKey);
  return comment == nullptr ? nullptr : &comment->text;
}

// The old comment goes first, so the new one replaces it. Empty text just removes it; the list and
// its number stay with the slot.
void CellStores::setComment(CellSlot& slot, const vstring& text) {
  LinkList* list = comments(slot.comments);
  if (list != nullptr) {
    if (const LinkListElem* old = list->findByKey(kCommentKey); old != nullptr) list->remove(old);
  }
  if (text.isEmpty()) return;
  if (list == nullptr) {
    slot.comments = addComments(std::make_unique<LinkList>());
    list = comments(slot.comments);
  }
  auto comment = std::make_unique<LinkListElem>();
  comment->key = kCommentKey;
  comment->text = text;
  list->insertBefore(std::move(comment), nullptr);
}

// With deleteOwned false, the long text and comments stay in the stores and the slot merely
// forgets them. Releasing must come before the reset, which wipes the handle and list number.
// Apart from the double rule bit, the format word is kept.
void CellStores::releaseSlot(CellSlot& slot, bool deleteOwned) {
  if (deleteOwned) {
    if (slot.kind == cellkind::kLongText) releaseText(slot.textHandle());
    releaseComments(slot.comments);
  }
  slot.comments = 0;
  slot.format &= ~cellformat::kDoubleRule;
  slot.clearPayload();
  slot.kind = cellkind::kEmpty;
  slot.colourPair = 0;
  slot.indent = 0;
  slot.font = -1;
}

}  // namespace tamrix
