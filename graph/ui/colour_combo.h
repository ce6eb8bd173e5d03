#pragma once
// A combo box bound to a colour of the attribute set: its first entry
// shows the bound colour, the next entries a palette, the last opens the
// colour chooser. Choosing writes the colour, tells the page and shows the
// first entry again, which now draws the new colour.

#include <QObject>
#include <cstdint>
#include <functional>

class QComboBox;

namespace tamrix {

class GrColourCombo final : public QObject {
 public:
  // The palette's colours, 0x00BBGGRR.
  static constexpr int32_t kPaletteSize = 16;
  static uint32_t paletteColour(int32_t k);

  // `changed` runs after the user chose a colour.
  GrColourCombo(QComboBox* combo, std::function<void()> changed);
  // The colour the combo edits (not owned; may change between loads).
  void bind(uint32_t* colour);
  // Fills the entries and shows the bound colour.
  void load();
  // Entry 1 + k of the palette, or the chooser entry, as the user picks it.
  void choose(int32_t entry);

  // How the chooser entry asks for a colour; tests answer it. False when
  // the user cancelled.
  using Chooser = bool (*)(uint32_t& colour, QComboBox* owner);
  static Chooser installChooser(Chooser chooser);

 private:
  QComboBox* combo_;
  uint32_t* colour_ = nullptr;
  std::function<void()> changed_;
  bool filling_ = false;
};

}  // namespace tamrix
