#pragma once
// The two dialogs of a named object's window: the name dialog, which asks
// for an object's name and display name, and the question asked before an
// untitled object goes with its window, whose Name and Store buttons keep
// the object instead.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/dialogs/dialog_window.h"

namespace tamrix {
class nobject;
class vstring;
}  // namespace tamrix

namespace tamrix::gui {

inline constexpr std::string_view kNameDialogTemplate = "OBJ_NAME";
inline constexpr int32_t kNameEdit = 996;
inline constexpr int32_t kDisplayNameEdit = 997;
inline constexpr int32_t kNameCapacity = 24;
inline constexpr int32_t kDisplayNameCapacity = 79;

inline constexpr std::string_view kUntitledTemplate = "OBJ_DEL_UNTITLED";
inline constexpr std::string_view kUntitledAllTemplate = "OBJ_DEL_UNTITLED_ALL";
inline constexpr int32_t kUntitledText = 102;
inline constexpr int32_t kUntitledName = 103;
inline constexpr int32_t kUntitledStore = 104;

class NameDialog final : public DialogWindow {
 public:
  // Works on the caller's two texts, which must outlive the run.
  NameDialog(QWidget* owner, vstring& name, vstring& displayName);

 protected:
  bool exchangeData(bool save) override;

 private:
  vstring& name_;
  vstring& displayName_;
  std::string nameBuffer_;
  std::string displayBuffer_;
};

class UntitledObDialog final : public DialogWindow {
 public:
  // The one-window question, or with `closingMany` the one with Yes to All
  // and Cancel.
  UntitledObDialog(QWidget* owner, nobject& object, bool closingMany);

 protected:
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  nobject& object_;
  bool closingMany_;
};

// Stores the object into the default database through the command
// processor, as the windows' Store does.
void storeObjectToDefaultDatabase(nobject& object);

}  // namespace tamrix::gui
