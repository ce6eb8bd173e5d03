#pragma once
// The commands of the outside data services: TSD files, the KVB Basic
// Economics databank, Haver databases and the FTP data request service.

#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

class CommandProcessor;
struct TransferState;

// The blank-separated words of a text, as typed.
std::vector<std::string> blankSeparatedWords(std::string_view text);
// The command's option slots as words, as the conversion options are read.
std::vector<std::string> optionWordsOf(const CommandProcessor& p);

// The transfer of a fetch from an outside source: started with the command's
// conversion code (null with error 806 pending for a bad one), going on
// until an error or a cancel, and finished with the collected failures as
// the pending error and the page marked for redrawing.
TransferState* startOutsideTransfer(const CommandProcessor& p);
bool outsideTransferGoesOn(const TransferState& state);
void finishOutsideTransfer(TransferState& state);

void registerTsdCommands();
void registerKvbCommands();
void registerHaverCommands();
void registerCbocCommand();

}  // namespace tamrix
