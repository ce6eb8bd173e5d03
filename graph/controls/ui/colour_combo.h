#pragma once
// The colour combo of the option pages and object dialogs: one entry, a
// swatch of the colour it edits painted through the graph's drawers. A
// click opens the colour dialog on that colour; after OK the colour is
// written and the page told, a cancel changes nothing.

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;

namespace tamrix {

// The colour combo of the option pages and object dialogs.
class LColorCombo final : public QObject {
 public:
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
  // Shows the edited colour as the combo's one entry.
  void load();
  // What a click does: asks the colour dialog for a new colour.
  void choose();

  // How a click asks for a colour; tests answer it. False when the user
  // cancelled.
  using Chooser = bool (*)(uint32_t& colour, QComboBox* owner);
  static Chooser installChooserForTest(Chooser chooser);
  // The colour dialog's 16 custom colours, shared by every colour combo
  // and kept while the program runs (white until the user sets them).
  static std::array<uint32_t, 16>& customColours();

 protected:
  // A press of the mouse or of the keys that would open the list opens
  // the dialog instead.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* combo_;
  uint32_t* colour_ = nullptr;
  PageKind kind_ = kFillPage;
  std::function<uint32_t*()> pageColour_;
  std::function<void()> changed_;
};

}  // namespace tamrix
