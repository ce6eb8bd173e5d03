#pragma once
// What saving and fetching ask of the databank subsystem: writing a page to a
// databank file (".rat", ".trl", ".tsd", ".tsp", ".in7"/".bn7"), reading the
// header of the earlier product's single-series text files, and proposing a
// legal record name for a name a database cannot store. Start-up installs
// the database subsystem's writer (database/database_files.h); without it the
// default writes no databank file (it refuses with an error naming the file
// and leaves the disk alone), reads the text header itself and proposes
// names by the record-name rule below.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;

// The header of a single-series text file of the earlier product: remark
// lines (starting with ';', '"' or '*'), an optional "NAME:" line, a "Last
// updated" remark with the change time, a frequency number and one or two
// date lines.
struct DatabankHeader {
  std::vector<std::string> remarks;  // without their mark
  std::string name;                  // the "NAME:" line's text, empty without one
  int64_t changeTime = 0;            // seconds since 1970; 0 when none was given
  int32_t frequencyNumber = 0;
  std::string firstLine;   // the start date, or the first observation (undated)
  std::string secondLine;  // the end date, or the last observation (undated)
};

class DatabankFiles {
 public:
  virtual ~DatabankFiles() = default;
  // Writes the page to the databank file of the type (9 to 13). False with
  // an error pending when it could not.
  virtual bool writeDatabank(const vstring& path, int32_t type, workfile& page,
                             const vstring& sourceText) = 0;
  // Reads the header from the open text file, which is left on the first
  // value line. False, with error 43 or 47 pending, on a header that does
  // not read.
  virtual bool readHeader(std::FILE* file, DatabankHeader& header) = 0;
  // A legal record name for the name in the database (0: no database); the
  // date text is the frequency word of the active page. The name comes back
  // unchanged when the database can store it.
  virtual std::string proposeName(int32_t databaseHandle, const std::string& name,
                                  const std::string& dateText) = 0;
};

// The installed service; without one, the default described above.
DatabankFiles& databankFiles();
// The default itself, whose header reading and name proposals an installed
// service may keep.
DatabankFiles& defaultDatabankFiles();
// Installs a service and returns the one it replaces; null installs the
// default again.
std::unique_ptr<DatabankFiles> installDatabankFiles(std::unique_ptr<DatabankFiles> files);

// The default's record-name rule: letters, digits and '_' kept, every other
// character becomes '_', a leading digit gets a leading '_', at most 24
// characters; an empty name becomes "SERIES".
std::string proposeRecordName(const std::string& name);

}  // namespace tamrix
