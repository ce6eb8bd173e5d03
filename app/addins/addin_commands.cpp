/*
 * Connects the command language to the add-in registry. startAddins makes the single registry,
 * publishes it with installAddinRegistry and then registers the two handlers. ADDIN reaches the
 * registry through that published pointer, not through a parameter.
 */
#include "app/addins/addin_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "app/addins/addin_install.h"
#include "app/addins/addin_registry.h"
#include "lang/command/command_chains.h"
#include "lang/command/command_processor.h"
#include "lang/program/run_commands.h"
#include "platform/sys/system_paths.h"
#include "runtime/files/file_names.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

void addinCommand(CommandProcessor& p) {
  AddinRegistry* registry = installedAddinRegistry();
  // With no registry installed the command ends quietly, setting no error here.
  if (registry == nullptr) return;
  std::vector<std::string> options;
  for (const vstring& option : p.rawOptions) {
    if (!option.isEmpty()) options.emplace_back(option.view());
  }
  registry->registerFromCommand(p.rawArguments.view(), options);
}

void installPackage(std::string_view path) {
  vstring name;
  name.assignView(path);
  installAddinPackage(resolveFilePath(name, defaultDirectory()).view());
}

}  // namespace

void startAddins() {
  // Static, because installAddinRegistry receives only a raw pointer: the registry must outlive
  // this call, and a second call reuses it instead of making another.
  static std::unique_ptr<AddinRegistry> registry;
  if (registry == nullptr) {
    const Settings& s = globalSettings();
    registry = std::make_unique<AddinRegistry>(s.databaseIniFolder + "/ProgReg.ini",
                                               platform::documentsFolder() + "/Tamrix Addins");
    installAddinRegistry(registry.get());
  }
  (void)registerCommandHandler("ADDIN", addinCommand);
  (void)installAddinPackageInstaller(installPackage);
}

}  // namespace tamrix
