#pragma once
// The window of a pool: the named-object window whose estimate action runs
// the "Pool Estimation" sheet and estimates what it leaves in the pool.

#include <cstdint>
#include <memory>

#include "gui/windows/nob_window.h"

class QWidget;

namespace tamrix {

class Pool;

// The pool's estimation dialog: 1 when the user confirmed and the settings
// went into the pool, 0 after Cancel (the pool unchanged).
int32_t runPoolEstimationDialog(Pool& pool, QWidget* owner);

// The window of a pool.
class TPoolWindow final : public gui::TNOBWindow {
 public:
  TPoolWindow(Pool& pool, workbook* book);

  // The dialog, then the estimation; a failed estimation is shown and the
  // dialog opens again, Cancel puts the earlier specification back.
  void estimate() override;
  // A pool spreadsheet brings the sheet's strip (Edit+/-, Order+/-,
  // Smpl+/-, Format, Title); the pool's other views keep the pool's.
  ButtonBar* barOfView(const viewObject& view) const override;

 private:
  Pool& pool_;
};

// Makes pools open in their own window class.
void installPoolWindow();

}  // namespace tamrix
