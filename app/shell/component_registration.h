#pragma once
// The product's parts that other programs, or the program itself, find
// through the user's class registry: the automation server, the database
// engine's extension interface, the OLE DB provider and the shipped
// database extensions; and the Excel add-in copy, which has no Office
// folder to go to here. REGCOMPONENTS shows what is registered and
// registers what is missing; the daily check at start does the same when
// something is missing. The .NET probes answer that no .NET framework is
// present: there is none on this system.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// The controls of the REG_COMPONENTS dialog: the texts and the list the
// registration writes into it, and the box it reads back.
namespace regcomponents {
inline constexpr int32_t kIntroText = 367;
inline constexpr int32_t kQuestionText = 368;
inline constexpr int32_t kComponentList = 369;
inline constexpr int32_t kStopDailyCheck = 364;
}  // namespace regcomponents

struct ExtensionComponentState {
  bool registered = false;
  bool stored = false;
  bool dotNetPresent = false;
  std::string name;
  std::string attributes;
  std::string dotNetVersion;
};

struct ComponentStatus {
  bool comServerRegistered = false;
  bool oleDbRegistered = false;
  bool extensionInterfaceRegistered = false;
  std::vector<ExtensionComponentState> components;
  bool excelAddinShipped = false;
  bool excelAddinMissing = false;
  bool adminNeeded = false;
  bool reregisterAll = false;
  bool officeFolderFound = false;
  bool stopDailyCheck = false;

  // A shipped component is not registered and could be.
  bool needsComponentRegistration() const;
};

void checkComponents(ComponentStatus& status);
// The rows of the dialog's list: name and status, for the components this
// system can have (no .NET one without its version, no Excel add-in that was
// not shipped).
std::vector<std::pair<std::string, std::string>> componentRows(const ComponentStatus& status);
// Registers what the status shows missing (everything when forced); the
// failure lines, reported unless silent. True when nothing failed.
bool registerComponents(ComponentStatus& status, bool force, bool silent, bool fixedIds);
void registerExtensionComponents(ComponentStatus& status, std::string& failures, bool force, bool silent,
                                 bool fixedIds);
// REGCOMPONENTS (forced) and the daily check (not forced).
void registerComponentsCommand(bool forced);
// The daily check at start: once a day while the "Component Check" setting is on.
void dailyComponentCheck();
// "/regcom", "/regcomsilent", "/regcomsilent2".
int runComponentRegistrationSwitch(std::string_view shellSwitch);
void registerComponentCommands();

// The .NET probes: no framework is present here.
bool dotNetInstalled(std::string_view code);
std::string dotNetDisplayName(std::string_view code);
std::string dotNetFrameworkFolder();
std::string regAsmPath(std::string_view code);

}  // namespace tamrix
