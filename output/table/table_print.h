#pragma once
// Printing a table into a print job: a table wider than the page is cut
// into column chunks printed one after the other (each repeating the label
// column), each chunk paginated down the rows with the title on every page
// and the header row repeated at the top; an own job frames each printed
// part with a double box. Inside a spool job the same routine continues on
// the page where the previous member ended.

#include <cstdint>

namespace tamrix {

class Table;
class viewObject;
class vstring;

namespace platform {
class PrintJob;
}

// The cells to print; -1 for a whole dimension.
struct TablePrintRange {
  int32_t firstColumn = -1;
  int32_t firstRow = -1;
  int32_t lastColumn = -1;
  int32_t lastRow = -1;
  // A selection prints the header row only when asked.
  bool includeHeaders = false;
};

// Where a table prints inside a running spool job, and where it ended.
struct TableSpoolPlacement {
  int32_t top = 0;   // the y at which the table starts on the current page
  int32_t left = 0;  // the x of its left edge
  double scale = 1;
  bool centred = false;
  int32_t bottom = 0;  // out: the y below the table's last row
};

// Prints the table into the running job: an own job when `placement` is
// null (title on every page, the double box when the print setup asks for
// it), else as a member of a spool job. False when the user's break stopped
// it or an error is pending.
bool printTablePages(Table& table, const vstring& title, platform::PrintJob& job, const TablePrintRange& range,
                     TableSpoolPlacement* placement);

// The cells the next print of a table covers (its print asks the options
// and sets them); the whole table otherwise.
void setNextTablePrintRange(const TablePrintRange& range);

// The print routine of tables for the printer of print jobs.
bool printTableView(viewObject& view, const vstring& title, platform::PrintJob& job);
void registerTablePrinting();

}  // namespace tamrix
