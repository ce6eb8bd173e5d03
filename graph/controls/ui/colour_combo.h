#pragma once
// The colour combo of the option pages and object dialogs: its first entry
// shows the colour it edits and, chosen, opens the colour dialog on it; the
// next entries are a palette, the last opens the dialog too. Every entry is painted as a swatch through the
// graph's drawers, and the closed combo shows the edited colour. Choosing
// writes the colour, tells the page and shows the first entry again.

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;

namespace tamrix {

class LColorCombo final : public QObject {
 public:
  // The palette's colours, 0x00BBGGRR.
  static constexpr int32_t kPaletteSize = 16;
  static uint32_t paletteColour(int32_t k);

  // Which page's current colour the combo edits when it has no pointer.
  enum PageKind : int32_t { kFillPage = 0, kLinesPage = 1, kBoxPlotPage = 2 };

  // `changed` runs after the user chose a colour.
  LColorCombo(QComboBox* combo, std::function<void()> changed);
  // The colour the combo edits (not owned; may change between loads).
  void bind(uint32_t* colour);
  // Without a pointer: the page's current colour of that kind (the fill or
  // line colour of the selected element, or the box plot colour of the
  // selected part), asked each time; null when there is none.
  void bindPage(PageKind kind, std::function<uint32_t*()> pageColour);
  PageKind pageKind() const { return kind_; }
  // The colour edited: through the pointer, else the page's; null when
  // neither is there.
  uint32_t* target() const;
  // Fills the entries and shows the edited colour.
  void load();
  // Entry 1 + k of the palette, or the edited colour's entry or the chooser
  // entry (both ask the dialog), as the user picks it.
  void choose(int32_t entry);

  // How the chooser entry asks for a colour; tests answer it. False when
  // the user cancelled.
  using Chooser = bool (*)(uint32_t& colour, QComboBox* owner);
  static Chooser installChooser(Chooser chooser);
  // The colour dialog's 16 custom colours, shared by every colour combo
  // and kept while the program runs (white until the user sets them).
  static std::array<uint32_t, 16>& customColours();

 private:
  QComboBox* combo_;
  uint32_t* colour_ = nullptr;
  PageKind kind_ = kFillPage;
  std::function<uint32_t*()> pageColour_;
  std::function<void()> changed_;
  bool filling_ = false;
};

}  // namespace tamrix
