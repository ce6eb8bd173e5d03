#pragma once
// The database extensions the program hands to the database engine: up to
// ten registration texts (a ProgID, optionally with "(" attributes ")") in
// the settings' "Database Extensions" slots COM0 to COM9, their
// preferences, and the folder in which installers announce new ones
// ($XDG_DATA_HOME/tamrix/TDX: a file "ProgID.txt" or
// "ProgID(Display name).txt" each). A ProgID ending in ".beta" is the test
// build of the same extension.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tamrix {

inline constexpr int32_t kExtensionSlots = 10;

// The database extensions that ship with the product: ProgID, attribute
// string and library, relative to the program's folder.
struct ShippedExtension {
  std::string_view progId;
  std::string_view attributes;
  std::string_view library;
};
std::span<const ShippedExtension> shippedExtensionComponents();

// A registration text split into its ProgID (without the blanks before the
// "(") and the attributes between the first "(" and a final ")"; without
// that the whole text is the ProgID.
void splitRegistrationText(std::string_view text, std::string& progId, std::string& attributes);

// Slot 0 to 9: false for an empty one.
bool readExtensionSlot(int32_t slot, std::string& progId, std::string& attributes);
std::string stripBetaSuffix(std::string_view progId);
// The form of the ProgID that a class answers to: the plain one first, then
// the ".Beta" one.
bool resolveProgId(std::string_view progId, std::string& resolved);
bool isShippedComponent(std::string_view progId);
// The stored slot of the same extension; -1 when none.
int32_t findStoredExtension(std::string_view progId, std::string& attributes);

bool addDatabaseExtension(std::string_view text, std::string_view preferences, bool fixedId, bool silent, bool quiet,
                          bool registeredNow);
void dropDatabaseExtension(std::string_view progId, bool all, bool fromCommandLine, bool silent);
void scanForDatabaseExtensions(bool rescan, bool silent);

// The control of the NEW_TDX dialog that asks whether to register an
// announced extension: the text the scan writes into it.
namespace newtdx {
inline constexpr int32_t kQuestionText = 368;
}  // namespace newtdx

// The folder of the announcements.
std::filesystem::path extensionAnnouncementFolder();
// An announcement's ProgID and display name from its file name; false for
// a name that is no announcement (not a ProgID of letters, digits, "." and
// "_" of at most 39 characters).
bool parseAnnouncementName(std::string_view fileName, std::string& progId, std::string& displayName);

// TDXADD, TDXDROP, TDXSCAN.
void registerDatabaseExtensionCommands();
// The start-up switches /tdxadd, /tdxaddsilent, /tdxdrop, /tdxdropsilent
// with the rest of the line.
int runDatabaseExtensionSwitch(std::string_view shellSwitch, std::string_view rest);

}  // namespace tamrix
