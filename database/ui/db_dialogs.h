#pragma once
// The database dialogs in their windows: the login prompts, the advanced
// query and the bank browse of a server's list. The engine asks for the first
// two by template name; installDatabaseDialogs registers them.

#include <QTreeWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::dbui {

inline constexpr int32_t kBankTree = 1185;

void installDatabaseDialogs();

// Fills the tree from a server's bank list: one line per bank, tab-separated
// name, parent name, description and tip. Parents may come after their
// children. Items with children show only their description.
void buildBankTree(QTreeWidget& tree, std::string_view listText);

// The bank chosen from the list in "DB_BROWSEBANKS"; nothing on Cancel.
std::optional<std::string> browseBankList(QWidget* owner, std::string_view listText, std::string_view initialName);

}  // namespace tamrix::dbui
