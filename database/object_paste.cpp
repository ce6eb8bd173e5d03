#include "database/object_paste.h"

namespace tamrix {
namespace {

ObjectPaste* installedPaste = nullptr;

}  // namespace

ObjectPaste* installObjectPaste(ObjectPaste* paste) {
  ObjectPaste* previous = installedPaste;
  installedPaste = paste;
  return previous;
}

ObjectPaste* objectPaste() { return installedPaste; }

std::string conversionLetters(int32_t code) {
  static constexpr char kHighToLow[] = "?ASFLXMV";
  static constexpr char kLowToHigh[] = "?RDQTICU";
  std::string letters;
  if (const int32_t down = code & 0x0F; down >= 1 && down <= 7) letters += kHighToLow[down];
  if (const int32_t up = (code >> 8) & 0x0F; up >= 1 && up <= 7) letters += kLowToHigh[up];
  if ((code & 0x80) != 0 && !letters.empty()) letters += 'N';
  return letters;
}

}  // namespace tamrix
