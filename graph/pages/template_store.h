#pragma once
// The user's graph templates in the settings folder, as the template pages
// of the graph options sheet list, save and remove them. A user template N
// is the file N + "T.in6" (older ones N + "T.ini"): a one-graph image whose
// attribute set is the template.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::grtemplates {

// The user templates, by file name without "T.in6", in the order the
// folder lists them; names of predefined templates (without case) and
// "Classic" are left out. Names of any length are listed whole.
std::vector<std::string> userTemplateNames();

enum class SaveOutcome : int32_t {
  kRefused = 0,  // a bad or reserved name, no such graph, or a failed store
  kSaved,
  kKept,  // the user chose to keep the template of that name
};

// Saves the attributes of the active page's graph (a multiple graph's
// first member) as template templateName. The name rules and the source
// graph are settled before any file is touched; an existing template is
// replaced only after "Replace?" is answered Yes, by writing beside it and
// renaming over it, so a failure leaves the old file as it was.
SaveOutcome saveTemplate(std::string_view graphName, std::string_view templateName);

// Writes the global graph defaults as the defaults file that start-up
// reads; false when the file cannot be written (its error pending).
bool storeGraphDefaults();

// Asks, then deletes the files of the template (both forms) that the folder
// listing finds under that name, compared without case; the files' own
// case is kept. True when something was deleted.
bool removeTemplate(std::string_view name);
// Every user template of both forms, asking for each one ("Yes to All"
// stops asking; No or Cancel ends the removal). The number deleted.
int32_t removeAllTemplates();

}  // namespace tamrix::grtemplates
