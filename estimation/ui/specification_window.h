#pragma once
// What the windows of the estimation objects that keep their
// specification as text share (Systems, likelihood objects): the width they
// open with, and the text file the user picks to insert into the
// specification.

#include <cstdint>
#include <memory>

namespace tamrix {

class TextObject;
namespace gui {
class TBaseWindow;
}

// A scroll bar and 63 character widths.
int32_t specificationWindowWidth();
// The text file chosen in the open dialog (the text-file filter), read;
// null when none was chosen or it could not be read.
[[nodiscard]] std::unique_ptr<TextObject> chooseTextFile(gui::TBaseWindow& owner);

}  // namespace tamrix
