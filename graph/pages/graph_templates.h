#pragma once
// Where graph templates and the user's graph defaults are kept: template
// files beside the global settings file, and the start-up step that takes
// the graph defaults file into the default template.

#include <filesystem>
#include <memory>

namespace tamrix {

class GrAttributes;
class vstring;

// The names of the program-wide defaults and of the built-in styles, in
// the order of the template page ("Global Defaults" first).
inline constexpr const char* kTemplateStyleNames[] = {"Global Defaults", "Tamrix7", "Tamrix6", "Tamrix5", "Modern",
                                                      "Reverse",         "Midnight", "Spartan", "Monochrome"};

// The attribute set of the template file of that name (NAME + "T.in6",
// else NAME + "T.ini", in the settings folder); null when the name is no
// object name (so it cannot leave the folder) or neither file reads. Errors
// of reading are cleared.
std::unique_ptr<GrAttributes> readTemplateFile(const vstring& name);

// The graph defaults file of the settings folder, read at start-up.
std::filesystem::path graphDefaultsPath();
// Replaces the default template with the defaults file's attribute set and
// normalises its frame size; a missing or damaged file leaves the built-in
// defaults. True when the file was taken.
bool loadGraphDefaults();

}  // namespace tamrix
