#pragma once
// The column breaks of the fixed-width page: positions in characters from
// the start of a line, each possibly ending a line of a multi-line record,
// with the baseline that "Undo" returns to and the state of one mouse
// press. Positions are character boundaries; the grid turns pixels into
// them. The breaks become the field widths of the ReadSpec when the page
// is left.

#include <cstdint>
#include <vector>

namespace tamrix {

struct ReadSpec;

struct ColumnBreak {
  int32_t position = 0;
  bool endOfLine = false;
  bool operator==(const ColumnBreak& other) const { return position == other.position; }
};

class ColumnBreakEditor {
 public:
  // The breaks of the ReadSpec's fixed widths: the running sums of the
  // widths, the last column and each column before a new record line
  // marked end of line. With baseline they also become the baseline.
  void takeFromSpec(const ReadSpec& spec, bool baseline);
  // Breaks that are only drawn (every other page).
  void setPlain(const std::vector<int32_t>& positions);
  // The current breaks become a copy of the baseline.
  void restoreBreaks() { breaks_ = baseline_; }
  // Whether the current breaks differ from the baseline in count or in a
  // position.
  bool differsFromBaseline() const { return breaks_ != baseline_; }
  // Writes the widths: the lists are resized to the number of breaks (and
  // the column types dropped) when it changed; each width is the distance
  // from the previous break, and the column after an end-of-line break
  // starts a new record line.
  void storeBreakWidths(ReadSpec& spec) const;

  // Mouse editing over boundaries b in characters and the total line width.
  enum class PressResult : uint8_t { Outside, EndOfLine, Following };
  // A press beyond the total width is ignored; one on an end-of-line break
  // follows nothing; another break under it is taken out to be dragged.
  PressResult press(int32_t b, int32_t total);
  // Creates a break where none lies (unless a double click came between),
  // which also puts a dragged break down, or drops the dragged one onto
  // the break that lies there (a merge). Returns the clamped boundary.
  int32_t release(int32_t b, int32_t total);
  // Deletes the break at b unless it ends a line; true when one went.
  bool doubleClick(int32_t b, int32_t total);
  bool isFollowing() const { return pressPosition_ >= 0; }

  const std::vector<ColumnBreak>& breaks() const { return breaks_; }
  const std::vector<ColumnBreak>& baseline() const { return baseline_; }

 private:
  // Index of the first break at the position, -1 for none.
  int32_t find(int32_t position) const;
  // Before the first break with a greater position.
  void insert(ColumnBreak b);

  std::vector<ColumnBreak> breaks_;
  std::vector<ColumnBreak> baseline_;
  int32_t pressPosition_ = -1;
  bool doubleClicked_ = false;
};

}  // namespace tamrix
