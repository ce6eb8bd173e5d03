#pragma once
// The commands of the outside data services: TSD files, the KVB Basic
// Economics databank, Haver databases and the FTP data request service.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class CommandProcessor;

// The blank-separated words of a text, as typed.
std::vector<std::string> blankSeparatedWords(std::string_view text);
// The command's option slots as words, as the conversion options are read.
std::vector<std::string> optionWordsOf(const CommandProcessor& p);

void registerTsdCommands();
void registerKvbCommands();
void registerHaverCommands();
void registerCbocCommand();

}  // namespace tamrix
