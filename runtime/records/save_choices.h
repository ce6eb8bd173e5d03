#pragma once
// The choices that hold for every object of one save: the precision of
// series values (record type 10 single, 11 double) and whether values are
// compressed. The save command settles them for the length of a save; the
// record writers and the file's magic read them. Outside a save they are
// double precision without compression.

#include <cstdint>

namespace tamrix {

struct SaveChoices {
  int16_t precisionRecordType = 11;
  bool compression = false;
};

const SaveChoices& currentSaveChoices();

// Settles the choices for one save and puts the previous ones back at its
// end, successful or not.
class SaveChoicesScope {
 public:
  explicit SaveChoicesScope(const SaveChoices& choices);
  ~SaveChoicesScope();
  SaveChoicesScope(const SaveChoicesScope&) = delete;
  SaveChoicesScope& operator=(const SaveChoicesScope&) = delete;

 private:
  SaveChoices previous_;
};

}  // namespace tamrix
