/*
 * Turns a program dialog's form and measured text widths into rectangles for its controls, its two
 * buttons, the client area and the window. Three functions lay out a form's first item alone; the
 * fourth measures a whole list of items, settles one column width, wraps what is too wide for it
 * and may split the list into two columns. They all finish the same way: controls first, then the
 * button line below them, then the sizes, which are read off the buttons. Everything is integer
 * pixel arithmetic, so the divisions round down.
 */
#include "gui/layout/user_dialog_layout.h"

#include <algorithm>
#include <string>

namespace tamrix::gui {
namespace {

using ui::UserDialogItem;
using ui::UserItemType;
namespace userdlg = ui::userdlg;

// Layout limits of the single-control dialogs, in pixels.
inline constexpr int32_t kWideContent = 450;
// Content that would be wider than kWideContent drops to this width, not to the limit itself, and
// its long texts then wrap.
inline constexpr int32_t kNarrowedContent = 400;
inline constexpr int32_t kMostEditLines = 5;
inline constexpr int32_t kMostListRows = 16;
inline constexpr int32_t kMostRadioWidth = 700;
// A long user dialog goes to two columns from these heights.
inline constexpr int32_t kTallDialog = 300;
inline constexpr int32_t kVeryTallDialog = 500;

// Blanks and control characters, line feeds included, count as breaks. The unsigned cast matters:
// where char is signed, bytes from 0x80 up would compare as negative and split words inside
// multi-byte characters.
bool isBreak(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte < '!';
}

// Gives 0 for an item without words, so callers add their own least width.
int32_t widestWord(const UserDialogItem& item, const UserDialogMetrics& m) {
  int32_t widest = 0;
  for (const std::string& w : item.words) widest = std::max(widest, m.textWidth(w));
  return widest;
}

// OK and Cancel side by side on one line, the first at x.
void placeButtons(UserDialogLayout& layout, const UserDialogMetrics& m, int32_t x, int32_t y) {
  layout.ok = {x, y, m.button.width, m.button.height};
  // The pair spans 9/4 of a button's width, the value the layouts centre as f: with 80-pixel
  // buttons Cancel starts 100 to the right and ends at 180.
  layout.cancel = {x + 5 * m.button.width / 4, y, m.button.width, m.button.height};
}

// Reads the bottom of OK, so placeButtons must have run before. The content width excludes the
// margins, which are added here on both sides.
void finishSize(UserDialogLayout& layout, const UserDialogMetrics& m, int32_t contentWidth, int32_t margin) {
  layout.client = {contentWidth + 2 * margin, layout.ok.bottom() + margin};
  layout.window = {layout.client.width + 2 * m.border, layout.client.height + m.captionHeight + 2 * m.border};
}

// Most callers leave valueId out and the control's own id is used. Edits pass it, because a
// multi-line edit is shown under another id than the one its value travels under.
void add(UserDialogLayout& layout, int32_t id, Rect place, int32_t lines = 1, int32_t valueId = -1) {
  layout.controls.push_back({id, valueId == -1 ? id : valueId, place, lines});
}

}  // namespace

// The first match wins; null when no control has the id. OK and Cancel are not in the list. The
// pointer goes into the vector, so adding controls afterwards can invalidate it.
const PlacedControl* UserDialogLayout::find(int32_t id) const {
  for (const PlacedControl& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

int32_t wrapLineCount(std::string_view text, const std::function<int32_t(std::string_view)>& textWidth,
                      int32_t width) {
  const int32_t full = textWidth(text);
  if (full < width - 1) return 1;
  const auto length = static_cast<int32_t>(text.size());
  // A first guess at the characters per line, from the average character width and cut by 10 so
  // that the scan below normally grows it. 100 characters measuring 600 pixels at width 201 give
  // 33 - 10 = 23. The product is taken in 64 bits so that long texts do not overflow.
  int32_t estimate = std::min<int32_t>(length, static_cast<int32_t>(int64_t{length} * (width - 1) / std::max(1, full))) - 10;
  estimate = std::max(1, estimate);
  int32_t lines = 0;
  std::string_view rest = text;
  for (;;) {
    ++lines;
    if (textWidth(rest) < width) break;
    auto size = static_cast<int32_t>(rest.size());
    int32_t n = std::min(estimate, size);
    while (n < size && textWidth(rest.substr(0, static_cast<size_t>(n))) < width) ++n;
    // The search back starts at the character that reached the width, so a blank exactly there
    // still ends the line.
    int32_t at = n - 1;
    while (at >= 0 && !isBreak(rest[static_cast<size_t>(at)])) --at;
    if (at < 0) break;
    // The break character is dropped with the line, so each pass shortens the rest by at least one
    // character and the loop ends.
    rest = rest.substr(static_cast<size_t>(at) + 1);
    if (rest.empty()) break;
  }
  return lines;
}

// Picks between prompt and edit side by side and prompt above edit, then limits the width. The
// form must have an item: at(0) throws on an empty one.
UserDialogLayout layoutEditDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m) {
  UserDialogLayout layout;
  const UserDialogItem& item = form.items.at(0);
  const int32_t c = m.digitWidth;
  const int32_t lh = m.lineHeight;
  const int32_t maxLength = item.maxLength;
  // Up to 16 characters get a full digit width each plus two spare; further ones count nine
  // tenths. With 8-pixel digits, 16 characters take 144 pixels and 26 take 144 + 72 = 216.
  const int32_t e = maxLength <= 16 ? c * (maxLength + 2) : 18 * c + 9 * c * (maxLength - 16) / 10;
  const int32_t pw = m.textWidth(item.prompt);
  const int32_t f = 9 * m.button.width / 4;
  // One line is used while both together stay under 5/3 of the button pair: below 300 pixels when
  // the pair takes 180.
  bool oneLine = e + pw < 5 * f / 3;
  int32_t w = oneLine ? std::max(f, e + pw + 4) : std::max({f, pw, e});
  int32_t promptLines = 1;
  int32_t editLines = 1;
  if (w <= kWideContent) {
    // When both prompt and edit are long, the prompt wraps to the edit's width instead of widening
    // the dialog.
    if (!oneLine && e > 250 && pw > 300) {
      promptLines = wrapLineCount(item.prompt, m.textWidth, e);
      w = e;
    }
  } else {
    oneLine = false;
    w = kNarrowedContent;
    // The prompt is counted at the same width it is placed with below, w + c; if the two differed,
    // its height would not match its lines.
    if (pw > kNarrowedContent) promptLines = wrapLineCount(item.prompt, m.textWidth, c + kNarrowedContent);
    // An edit that would need 900 pixels gets 900 / 400 + 1 = 3 rows; five is the most.
    if (e > kNarrowedContent) editLines = std::min(kMostEditLines, e / kNarrowedContent + 1);
  }
  const int32_t editId = editLines > 1 ? item.controlId - userdlg::kMultiLineOffset : item.controlId;
  const int32_t m5 = 5 * c / 2;
  int32_t bottom = 0;
  if (oneLine) {
    add(layout, item.promptId, {m5, m5 + 3, pw + 1, lh});
    add(layout, editId, {pw + m5 + 4, m5, e, lh + 6}, 1, item.controlId);
    bottom = m5 + lh + 6;
  } else {
    const int32_t promptHeight = lh * promptLines + 2;
    add(layout, item.promptId, {m5, m5, w + c, promptHeight}, promptLines);
    const int32_t y = m5 + promptHeight + lh / 2;
    // The edit is shown under the possibly shifted id, while its value keeps the item's own id.
    add(layout, editId, {m5, y, std::min(w, e + m5), lh * editLines + 6}, editLines, item.controlId);
    bottom = y + lh * editLines + 6;
  }
  placeButtons(layout, m, m5 + (w - f) / 2, bottom + m5);
  finishSize(layout, m, w, m5);
  layout.columnWidth = w;
  layout.firstColumnItems = 1;
  return layout;
}

// Stacks prompt, list and buttons, centring each in the wider of list and button pair. As in the
// edit dialog, an empty form throws.
UserDialogLayout layoutListDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m) {
  UserDialogLayout layout;
  const UserDialogItem& item = form.items.at(0);
  const int32_t c = m.digitWidth;
  const int32_t lh = m.lineHeight;
  const int32_t f = 9 * m.button.width / 4;
  const auto words = static_cast<int32_t>(item.words.size());
  const int32_t rows = std::min(std::max(words, 1), kMostListRows);
  int32_t widest = widestWord(item, m);
  // Only a list with more words than visible rows scrolls, so only then is room for the bar added.
  if (words > kMostListRows) widest += m.scrollBarWidth;
  int32_t listWidth = std::min(400, std::max(60, widest + 12));
  listWidth = std::max(listWidth, 4 * f / 5);
  const int32_t w = std::max(f, listWidth);
  const int32_t pw = m.textWidth(item.prompt);
  const int32_t m5 = 5 * c / 2;
  int32_t promptLines = 1;
  // A short prompt is centred, but never starts to the right of the list's left edge: with w 200,
  // prompt 100 and list 180 the indent is min(50, 10) = 10.
  int32_t indent = std::max(0, std::min((w - pw) / 2, (w - listWidth) / 2));
  int32_t promptWidth = pw + 1;
  if (w < pw) {
    promptLines = wrapLineCount(item.prompt, m.textWidth, w + c);
    indent = 0;
    promptWidth = w + c;
  }
  add(layout, item.promptId, {m5 + indent, m5, promptWidth, lh * promptLines}, promptLines);
  const int32_t y = m5 + lh * promptLines + lh / 2;
  add(layout, item.controlId, {m5 + (w - listWidth) / 2, y, listWidth, rows * lh + 4}, rows);
  placeButtons(layout, m, m5 + (w - f) / 2, y + rows * lh + 4 + m5);
  finishSize(layout, m, w, m5);
  layout.columnWidth = w;
  layout.firstColumnItems = 1;
  return layout;
}

UserDialogLayout layoutRadioDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m) {
  UserDialogLayout layout;
  const UserDialogItem& item = form.items.at(0);
  const int32_t c = m.digitWidth;
  const int32_t lh = m.lineHeight;
  const int32_t f = 9 * m.button.width / 4;
  // The words shown are capped at the number of buttons the radio template has; further words get
  // no control.
  const auto words = static_cast<int32_t>(std::min<size_t>(item.words.size(), userdlg::kRadioTemplateButtons));
  const int32_t d = std::min(kMostRadioWidth, widestWord(item, m) + lh + c + 1);
  const int32_t pw = m.textWidth(item.prompt);
  const int32_t w = std::min(std::max({d + 2 * c, f, pw + 3 * c}), 5 * c + kMostRadioWidth);
  const int32_t g = 5 * c / 2;
  const int32_t x = g + 3 * c / 2;
  // The box starts at g, so the first button leaves a line height and 2 pixels at its top for the
  // prompt.
  int32_t y = lh + g + 2;
  std::vector<PlacedControl> radios;
  for (int32_t i = 0; i < words; ++i) {
    radios.push_back({item.controlId + i, item.controlId + i, {x, y, d, lh}, 1});
    y += lh + 5;
  }
  // The box's height depends on the last button, so the buttons are gathered first and appended
  // after the box, which keeps prompts ahead of their controls. Without words the box closes half
  // a line below where the first button would be.
  const int32_t boxBottom = (words > 0 ? radios.back().place.bottom() : y) + lh / 2;
  add(layout, item.promptId, {g, g, w, boxBottom - g});
  layout.controls.insert(layout.controls.end(), radios.begin(), radios.end());
  placeButtons(layout, m, g + (w - f) / 2, boxBottom + 2 * g);
  finishSize(layout, m, w, g);
  layout.columnWidth = w;
  layout.firstColumnItems = 1;
  return layout;
}

namespace {

// One item of a user dialog as measured.
struct Measured {
  int32_t promptWidth = 0;
  int32_t promptHeight = 0;
  int32_t promptLines = 1;
  int32_t controlWidth = 0;
  int32_t controlHeight = 0;
  // The id shown: for an edit turned multi-line it is the shifted one.
  int32_t controlId = -1;
  int32_t lines = 1;
  // Leaves out the gap between rows, so the column decisions weigh the contents alone.
  int32_t height() const { return promptHeight + controlHeight; }
};

// How many items the first column holds; the count of all for one column.
int32_t splitColumns(const std::vector<Measured>& items, int32_t total, int32_t columnBreak, bool twoColumns) {
  const auto count = static_cast<int32_t>(items.size());
  // A break given by the form overrides the balancing, but cannot exceed the number of items.
  if (columnBreak >= 0) return std::min(columnBreak, count);
  if (!twoColumns) return count;
  int32_t running = 0;
  int32_t first = count;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t before = running;
    running += items[static_cast<size_t>(i)].height();
    if (2 * running < total) continue;
    first = i + 1;
    // The item that passes the half may make the first column too heavy. With heights 130, 170 and
    // 100, the second brings it to 300 of 400, at least 70 percent; the 130 before it is over 30
    // percent, so it moves to the second column. With 100, 250 and 50 the 100 is too little, and
    // one column is kept.
    if (10 * running >= 7 * total) {
      if (10 * before > 3 * total) {
        first = i;
        running = before;
      } else {
        return count;
      }
    }
    break;
  }
  // The last item of the first column moves over when the second column is
  // lower than the first without it.
  if (first > 1 && first < count) {
    const int32_t last = items[static_cast<size_t>(first - 1)].height();
    // Heights 190, 70 and 140 first split as 260 against 140; since 140 is below 190, the 70 moves
    // over and the split is 190 against 210.
    if (total - running < running - last) --first;
  }
  return first;
}

}  // namespace

// Works in passes whose order matters: measure every item unwrapped, fix the column width from
// those measures, wrap what is too wide for it, then split by the final heights and place.
UserDialogLayout layoutUserDialog(const ui::UserDialogForm& form, const UserDialogMetrics& m) {
  UserDialogLayout layout;
  const int32_t c = m.digitWidth;
  const int32_t lh = m.lineHeight;
  const int32_t rowGap = lh / 4 + 8;
  const int32_t margin = 5 * c / 2;
  std::vector<Measured> measured(form.items.size());
  int32_t base = 0;
  for (size_t i = 0; i < form.items.size(); ++i) {
    const UserDialogItem& item = form.items[i];
    Measured& mi = measured[i];
    mi.controlId = item.controlId;
    // A radio group's prompt is the title of its box, so it gets no prompt control or height of
    // its own.
    const bool hasPrompt = item.promptId >= 0 && item.type != UserItemType::Radio && !item.prompt.empty();
    if (hasPrompt) {
      mi.promptWidth = m.textWidth(item.prompt);
      mi.promptHeight = lh + 2;
    }
    switch (item.type) {
      case UserItemType::Edit:
        mi.controlWidth = item.maxLength * c;
        mi.controlHeight = lh + 6;
        break;
      case UserItemType::Radio:
        mi.promptWidth = m.textWidth(item.prompt) + 3 * c;
        mi.controlWidth = widestWord(item, m) + 2 * lh + c;
        // One line for the title and lh + 5 for each button; the placing loop below steps by the
        // same amounts, so both must change together.
        mi.controlHeight = lh + (lh + 5) * static_cast<int32_t>(item.words.size());
        base = std::max(base, mi.controlWidth);
        break;
      case UserItemType::Check:
        mi.controlWidth = m.textWidth(item.prompt) + 2 * lh + c;
        mi.controlHeight = lh + 4;
        break;
      case UserItemType::ListText:
      case UserItemType::ListNumber:
        mi.controlWidth = widestWord(item, m) + 2 * lh + c;
        mi.controlHeight = 3 * lh / 2;
        base = std::max(base, mi.controlWidth);
        break;
      default:
        break;
    }
  }
  // Only radio groups and lists set the base width, since their words are not wrapped; a form
  // without them takes 45 digit widths.
  if (base == 0) base = 45 * c;
  // Up to a quarter over the base is tolerated and widens the column instead of wrapping: with a
  // base of 360, 450 still passes and 451 does not.
  const auto tooWide = [&](int32_t width) { return 4 * width > 5 * base; };
  int32_t column = std::max(base, 28 * c);
  for (size_t i = 0; i < form.items.size(); ++i) {
    const UserItemType type = form.items[i].type;
    if ((type == UserItemType::Edit || type == UserItemType::Check) && tooWide(measured[i].controlWidth)) {
      column = std::max(column, 32 * c);
    }
  }
  for (size_t i = 0; i < form.items.size(); ++i) {
    const UserItemType type = form.items[i].type;
    const Measured& mi = measured[i];
    if (mi.promptHeight > 0 && !tooWide(mi.promptWidth)) column = std::max(column, mi.promptWidth);
    if ((type == UserItemType::Edit || type == UserItemType::Check) && !tooWide(mi.controlWidth)) {
      column = std::max(column, mi.controlWidth);
    }
  }
  for (size_t i = 0; i < form.items.size(); ++i) {
    const UserDialogItem& item = form.items[i];
    Measured& mi = measured[i];
    if (item.type == UserItemType::Edit && tooWide(mi.controlWidth)) {
      // A small form always gives a too wide edit four rows. With four or more items it gets what
      // it needs up to three: 600 pixels in a column of 360 give 590 / 360 + 1 = 2.
      const int32_t lines = form.items.size() < 4 ? 4 : std::min((mi.controlWidth - 10) / column + 1, 3);
      mi.controlId = item.controlId - userdlg::kMultiLineOffset;
      mi.lines = lines;
      mi.controlWidth = column;
      mi.controlHeight = lines * lh + 6;
    } else if (item.type == UserItemType::Check && tooWide(mi.controlWidth)) {
      // The text wraps in less than the column, leaving a line height and a digit width beside it.
      mi.lines = wrapLineCount(item.prompt, m.textWidth, column - c - lh);
      mi.controlWidth = column;
      mi.controlHeight = mi.lines * lh + 4;
    }
    if (mi.promptHeight > 0 && tooWide(mi.promptWidth)) {
      mi.promptLines = wrapLineCount(item.prompt, m.textWidth, column);
      mi.promptHeight = mi.promptLines * lh + 1;
    }
  }
  // Done after the wrapping, which is harmless to it: the column can only grow here, so text
  // wrapped for the narrower one still fits.
  column = std::max(column, 9 * m.button.width / 4);

  int32_t total = 0;
  for (const Measured& mi : measured) total += mi.height();
  // Two columns are tried when the form sets a break, or when the contents are tall for their
  // width: at column 400 a total of 601 is enough, since 1202 exceeds 1200. splitColumns may still
  // answer with one.
  const bool twoColumns = form.firstColumnItems >= 0 || (total > kTallDialog && 2 * total > 3 * column) ||
                          (total > kVeryTallDialog && 3 * total > 2 * column);
  const int32_t first = splitColumns(measured, total, form.firstColumnItems, twoColumns);
  const auto count = static_cast<int32_t>(measured.size());
  layout.columns = first < count ? 2 : 1;
  layout.firstColumnItems = first;
  layout.columnWidth = column;

  const int32_t top = 3 * margin / 4;
  int32_t y = top;
  int32_t x = margin;
  // Follows the deeper of the two columns, row gap included, so the buttons clear both.
  int32_t lowest = top;
  for (int32_t i = 0; i < count; ++i) {
    // In a one-column layout first equals count, so this is never reached.
    if (i == first) {
      x = margin + column + 5 * margin / 4;
      y = top;
    }
    const UserDialogItem& item = form.items[static_cast<size_t>(i)];
    const Measured& mi = measured[static_cast<size_t>(i)];
    if (mi.promptHeight > 0) {
      add(layout, item.promptId, {x, y, column + 1, mi.promptHeight}, mi.promptLines);
      y += mi.promptHeight;
    }
    switch (item.type) {
      case UserItemType::Edit:
        add(layout, mi.controlId, {x, y, column, mi.controlHeight}, mi.lines, item.controlId);
        break;
      case UserItemType::Check:
        add(layout, item.controlId, {x, y, column, mi.controlHeight}, mi.lines);
        break;
      case UserItemType::ListText:
      case UserItemType::ListNumber: {
        // For a list the lines field holds one row more than its words, at most 12; its placed
        // height is that of the closed control.
        const int32_t open = std::min(static_cast<int32_t>(item.words.size()) + 1, 12);
        add(layout, item.controlId, {x, y, std::min(mi.controlWidth, column), mi.controlHeight}, open);
        break;
      }
      case UserItemType::Radio: {
        add(layout, item.promptId, {x, y, column, mi.controlHeight});
        int32_t ry = y + lh;
        for (size_t j = 0; j < item.words.size(); ++j) {
          // Button j has the id controlId + j, so a group occupies a run of consecutive ids.
          add(layout, item.controlId + static_cast<int32_t>(j), {x + 3 * c / 2, ry, column - 3 * c / 2 - c, lh});
          ry += lh + 5;
        }
        break;
      }
      default:
        break;
    }
    y += mi.controlHeight + rowGap;
    lowest = std::max(lowest, y);
  }
  // The gap of 5/4 margin must equal the one used for the second column's x above, or the buttons
  // are off centre.
  const int32_t columnsWidth = layout.columns == 2 ? 2 * column + 5 * margin / 4 : column;
  const int32_t buttonsWidth = 5 * m.button.width / 4 + m.button.width;
  placeButtons(layout, m, margin + (columnsWidth - buttonsWidth) / 2, lowest);
  finishSize(layout, m, columnsWidth, margin);
  return layout;
}

}  // namespace tamrix::gui
