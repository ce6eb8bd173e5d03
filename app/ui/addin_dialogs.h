#pragma once
// The add-in dialogs: the list of registered add-ins ("PROGLISTDLG", behind
// Add-ins > Manage Add-ins...), and the windows of the two dialogs the
// registry asks for by name, the entry editor ("PROGALIASDLG2") and the
// install location ("PROGINSTALLDIR").

#include <cstdint>
#include <memory>

namespace tamrix::gui {
class ModalWindow;
}  // namespace tamrix::gui

namespace tamrix {

class AddinRegistry;

inline constexpr const char* kAddinManagerTemplate = "PROGLISTDLG";
namespace addinlist {
inline constexpr int32_t kList = 317;
inline constexpr int32_t kUp = 309;
inline constexpr int32_t kDown = 311;
inline constexpr int32_t kAdd = 303;
inline constexpr int32_t kRemove = 304;
inline constexpr int32_t kEdit = 305;
inline constexpr int32_t kDocs = 328;
inline constexpr int32_t kFolder = 322;
inline constexpr int32_t kBrowseFolder = 324;
inline constexpr int32_t kDescription = 329;
inline constexpr int32_t kHelp = 368;
}  // namespace addinlist

// The list dialog over the registry: it changes the registry as the user
// works; its OK saves the file.
std::unique_ptr<gui::ModalWindow> makeAddinManagerDialog(AddinRegistry& registry);
// Runs it on the installed registry; any end but OK reloads the file.
void runAddinManager();

// Registers the entry and install-location dialogs with the window backend.
void installAddinDialogs();

}  // namespace tamrix
