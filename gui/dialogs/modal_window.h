#pragma once
// The base of every dialog and property sheet the program runs: a QDialog
// whose result is the id of the button that closed it (1 OK, 2 Cancel,
// 6 Yes, 7 No, 160 Yes to All), that answers Cancel to Esc and to its close
// box, that runs its initialisation once before it is first shown, and that
// opens centred over its owner. Controls are found by their ids.

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>

class QAbstractButton;

namespace tamrix::gui {

class ModalWindow : public QDialog {
 public:
  // A null owner means the main frame (the command window's frame).
  explicit ModalWindow(QWidget* owner, bool centre = true);
  ~ModalWindow() override;

  // Runs onInitialise once: the data goes into the controls and the layout
  // is worked out. Showing the dialog runs it too.
  void initialise();
  bool isInitialised() const { return initialised_; }

  // The control of an id; null when the dialog has none.
  virtual QWidget* item(int32_t id) const = 0;
  // The name a script expects the dialog by: its template's name, or the
  // sheet's caption.
  virtual std::string scriptName() const = 0;
  // The title and the texts the user would read, for reports of a dialog
  // nobody expected.
  virtual std::string describe() const;

  // Presses a button as a click would: its command runs and may close the
  // dialog. False when there is no such enabled button.
  bool clickButton(int32_t id);
  // Writes a text into an edit or combo control, or sets a check box or
  // radio button ("1" checks, anything else unchecks); false for no control.
  bool fillItem(int32_t id, std::string_view text);

  void enableItem(int32_t id, bool enable);
  void showItem(int32_t id, bool show);
  void setItemText(int32_t id, std::string_view text);
  std::string itemText(int32_t id) const;

  // Whether the dialog centres itself over its owner when it shows.
  void setCentre(bool centre) { centre_ = centre; }

  // The window the dialog is centred over; null: the main frame.
  QWidget* owner() const { return owner_; }

  // Moves the data between the controls and the dialog's record now (into
  // the record when `save`); false when a value was refused.
  bool updateData(bool save) { return exchangeData(save); }

  // Ends the dialog with a button id.
  void endDialog(int32_t id) { done(id); }
  void done(int result) override;
  // Whether the dialog has ended since it was made or last reopened.
  bool hasEnded() const { return ended_; }
  void reopen() { ended_ = false; }

 protected:
  // Puts the data into the controls and lays the dialog out; called once.
  virtual void onInitialise() {}
  // Moves data between the controls and the dialog's record: into the
  // record when `save`. False keeps the dialog open (a value was refused).
  virtual bool exchangeData(bool save);
  // A button, menu or accelerator command of the dialog. The base ends the
  // dialog for OK (after the data is saved) and Cancel.
  virtual void onCommand(int32_t id);

  void showEvent(QShowEvent* event) override;
  void reject() override;

  // Buttons whose clicks come to onCommand with their id.
  void connectButton(QAbstractButton* button, int32_t id);

 private:
  void centreOverOwner();

  QWidget* owner_;
  bool centre_;
  bool initialised_ = false;
  bool ended_ = false;
};

// The main frame, over which dialogs without an owner open; set by the
// shell when it makes the frame, null without one.
// Sets the text a control shows: a label's, an edit's, a button's, a group
// box's title, else the window title.
void setControlText(QWidget* control, std::string_view text);

void setMainFrameWindow(QWidget* frame);
QWidget* mainFrameWindow();

}  // namespace tamrix::gui
