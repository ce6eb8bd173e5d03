#pragma once
// Objects dropped or pasted into a page from another page or holder. The
// window library installs what carries them over (copies through COPY
// between pages, asking the paste-special dialog how a series crosses
// pages); until something is installed nothing is pasted. Moving objects
// between holders and the clipboard's paste take this interface over.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class nobject;
class workfile;

class ObjectPaste {
 public:
  virtual ~ObjectPaste() = default;
  // Places copies of the objects of `from` (null: a holder that is no
  // page) into the page `into`; the number placed. Errors of single
  // objects are shown as they come; a cancel stops the rest.
  virtual int32_t pasteObjects(std::span<nobject* const> objects, workfile* from, workfile& into) = 0;
};

// Installs the paste and returns the one installed before (null: none).
ObjectPaste* installObjectPaste(ObjectPaste* paste);
ObjectPaste* objectPaste();

// The conversion letters of COPY and SETCONVERT for a conversion code:
// the high-to-low letter, the low-to-high letter and "N" for the
// propagated NA; empty for code 0.
std::string conversionLetters(int32_t code);

}  // namespace tamrix
