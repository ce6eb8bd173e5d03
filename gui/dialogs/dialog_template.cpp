#include "gui/dialogs/dialog_template.h"

#include <map>
#include <string>

namespace tamrix::gui {
namespace {

std::map<std::string, DialogTemplate, std::less<>>& templates() {
  static std::map<std::string, DialogTemplate, std::less<>> registered;
  return registered;
}

}  // namespace

void registerDialogTemplate(const DialogTemplate& dialogTemplate) {
  templates().insert_or_assign(std::string(dialogTemplate.name), dialogTemplate);
}

std::vector<const DialogTemplate*> registeredDialogTemplates() {
  std::vector<const DialogTemplate*> all;
  all.reserve(templates().size());
  for (const auto& [name, registered] : templates()) all.push_back(&registered);
  return all;
}

const DialogTemplate* findDialogTemplate(std::string_view name) {
  const auto found = templates().find(name);
  return found == templates().end() ? nullptr : &found->second;
}

}  // namespace tamrix::gui
