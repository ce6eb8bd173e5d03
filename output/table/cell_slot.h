#pragma once
// The stored form of one table cell, the 24-byte slot, and what a table keeps
// for its slots outside them: the strings of long-text cells and the comment
// lists. A slot names those by 32-bit handles into the table's CellStores, so
// the slot keeps its six 32-bit words in memory as in a file.
//
// Slot layout (little-endian in a file):
//   0  4  format word (cellformat:: bits)
//   4  4  comment list handle; in a file only "nonzero" counts
//   8  1  kind (cellkind::)
//   9  1  colour pair: index + 1 into the table's pair table, 0 none
//  10  1  indent, 0 to 30
//  11  1  font index, signed; -1 the table's own font
//  12  2  display word
//  14 10  kind 5: the text, NUL-terminated, at most 9 characters;
//         kind 4: the ten chart bytes
//  16  8  kind 3: the value as an IEEE double; kind 1: the string's handle

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

namespace cellformat {
inline constexpr uint32_t kJustifyMask = 0x7;
inline constexpr uint32_t kLeft = 0;
inline constexpr uint32_t kAuto = 1;
inline constexpr uint32_t kRight = 2;
inline constexpr uint32_t kCentre = 4;
inline constexpr uint32_t kDoubleRule = 0x8;
inline constexpr uint32_t kSingleRule = 0x10;
inline constexpr uint32_t kUnderline = 0x20;
inline constexpr uint32_t kParentheses = 0x40;
inline constexpr uint32_t kRightBorder = 0x80;
inline constexpr uint32_t kMergeAnchor = 0x100;
inline constexpr uint32_t kMergedAnchorLeft = 0x200;
inline constexpr uint32_t kMergedAnchorRight = 0x400;
inline constexpr uint32_t kLeftBorder = 0x1000;
inline constexpr uint32_t kTopBorder = 0x2000;
inline constexpr uint32_t kBottomBorder = 0x4000;
inline constexpr uint32_t kVerticalTop = 0x8000;
inline constexpr uint32_t kVerticalMiddle = 0x10000;
inline constexpr uint32_t kReadOnly = 0x20000;
inline constexpr uint32_t kRangeMark = 0x40000;
inline constexpr uint32_t kBorders = 0x7080;
// The borders with the three range selectors of the range operations.
inline constexpr uint32_t kBorderArgumentMask = 0x708d;
// The bits a table applies to new content: justification and underline.
inline constexpr uint32_t kContentAttributes = 0x27;
}  // namespace cellformat

namespace cellkind {
inline constexpr uint8_t kEmpty = 0;
inline constexpr uint8_t kLongText = 1;
inline constexpr uint8_t kNumber = 3;
inline constexpr uint8_t kChart = 4;
inline constexpr uint8_t kShortText = 5;
// Only the text prototype through which computed views answer; never stored.
inline constexpr uint8_t kTextRef = 6;
}  // namespace cellkind

// Texts of up to this many characters live in the slot itself.
inline constexpr int32_t kInlineTextMax = 9;
// A chart position that is absent.
inline constexpr uint8_t kChartAbsent = 255;

struct CellSlot {
  static constexpr int32_t kBytes = 24;

  uint32_t format = cellformat::kCentre;
  uint32_t comments = 0;
  uint8_t kind = cellkind::kEmpty;
  uint8_t colourPair = 0;
  uint8_t indent = 1;
  int8_t font = -1;
  uint16_t display = 0x19;
  uint8_t payload[10] = {};

  double number() const {
    double x;
    std::memcpy(&x, payload + 2, sizeof x);
    return x;
  }
  void setNumber(double x) { std::memcpy(payload + 2, &x, sizeof x); }
  uint32_t textHandle() const {
    uint32_t h;
    std::memcpy(&h, payload + 2, sizeof h);
    return h;
  }
  void setTextHandle(uint32_t h) { std::memcpy(payload + 2, &h, sizeof h); }
  // The inline text of kind 5 (always NUL-terminated within the payload).
  std::string_view inlineText() const;
  // Stores up to kInlineTextMax characters and the terminator.
  void setInlineText(std::string_view text);
  void clearPayload() { std::memset(payload, 0, sizeof payload); }

  // The slot's 24 bytes as a file holds them.
  void toBytes(uint8_t* out) const;
  static CellSlot fromBytes(const uint8_t* in);
};
static_assert(sizeof(CellSlot) == CellSlot::kBytes, "a slot is six 32-bit words");

// The key of a comment element in a cell's list; other keys are skipped by
// every comment operation and not copied.
inline constexpr uint8_t kCommentKey = 1;

struct LinkListElem {
  uint8_t key = 0;
  vstring text;
};

// The list of notes attached to one cell, in order. A cell has at most one
// comment (an element with kCommentKey).
class LinkList {
 public:
  int32_t count() const { return static_cast<int32_t>(elements_.size()); }
  const LinkListElem& at(int32_t i) const { return *elements_[static_cast<size_t>(i)]; }
  void deleteAll() { elements_.clear(); }
  // Inserts before `before`, or appends when it is null or not in the list.
  void insertBefore(std::unique_ptr<LinkListElem> element, const LinkListElem* before);
  // Inserts after `after`, or appends when it is null or not in the list.
  void insertAfter(std::unique_ptr<LinkListElem> element, const LinkListElem* after);
  // Unlinks and deletes the element.
  void remove(const LinkListElem* element);
  LinkListElem* findByKey(uint8_t key) const;
  // Appends copies of the other list's comment elements.
  void copyComments(const LinkList& other);

 private:
  size_t indexOf(const LinkListElem* element) const;
  std::vector<std::unique_ptr<LinkListElem>> elements_;
};

// Owned things addressed by 32-bit handles (1 and up); freed places are reused.
template <class T>
class HandleStore {
 public:
  uint32_t add(std::unique_ptr<T> item) {
    if (!free_.empty()) {
      const uint32_t h = free_.back();
      free_.pop_back();
      items_[h - 1] = std::move(item);
      return h;
    }
    items_.push_back(std::move(item));
    return static_cast<uint32_t>(items_.size());
  }
  T* get(uint32_t h) const { return h == 0 || h > items_.size() ? nullptr : items_[h - 1].get(); }
  void release(uint32_t h) {
    if (get(h) == nullptr) return;
    items_[h - 1].reset();
    free_.push_back(h);
  }
  int32_t liveCount() const { return static_cast<int32_t>(items_.size() - free_.size()); }
  void clear() {
    items_.clear();
    free_.clear();
  }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<uint32_t> free_;
};

// The long texts and comment lists of one table's slots.
class CellStores {
 public:
  uint32_t addText(const vstring& text) { return texts_.add(std::make_unique<vstring>(text)); }
  vstring* text(uint32_t h) const { return texts_.get(h); }
  void releaseText(uint32_t h) { texts_.release(h); }
  int32_t textCount() const { return texts_.liveCount(); }

  uint32_t addComments(std::unique_ptr<LinkList> list) { return lists_.add(std::move(list)); }
  LinkList* comments(uint32_t h) const { return lists_.get(h); }
  void releaseComments(uint32_t h) { lists_.release(h); }
  int32_t commentListCount() const { return lists_.liveCount(); }

  // A new handle to a copy of the comments of `list` in `from`; 0 for none.
  uint32_t copyCommentsFrom(const CellStores& from, uint32_t list);

  // The comment text of a slot; null when it has none.
  const vstring* commentText(const CellSlot& slot) const;
  // Replaces the slot's comment; an empty text removes it (the list stays).
  void setComment(CellSlot& slot, const vstring& text);
  // Forgets what the slot owns (deleting it with deleteOwned) and clears it
  // to an empty cell that keeps its display word and other format bits.
  void releaseSlot(CellSlot& slot, bool deleteOwned);

 private:
  HandleStore<vstring> texts_;
  HandleStore<LinkList> lists_;
};

}  // namespace tamrix
