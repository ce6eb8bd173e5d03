/*
 * Carries frequency and sample from record to record through inForce_ and the index entries.
 * During a scan acceptScanned updates inForce_ and copies it into each series entry; prepareRead
 * later puts an entry's values back into the shared record object, and noteWritten takes them from
 * a record just written.
 */
#include "dbengine/drivers/tsp_client.h"

#include <memory>
#include <string_view>

#include "dbengine/drivers/stacked_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

std::string fileBaseName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return std::string(path);
}

}  // namespace

tsp_client::tsp_client(const counted_string& path, int32_t mode, int32_t write)
    : stacked_client_base(std::make_unique<tsp_object>()) {
  record().set_bank_name(fileBaseName(path.view()));
  inForce_.periods = 0;
  inForce_.first_year = inForce_.first_period = inForce_.last_year = inForce_.last_period = 0;
  // Opened here rather than in the base constructor, so that virtual calls already reach this
  // class's overrides.
  openFile(path, mode, write);
}

tsp_client::~tsp_client() {
  try {
    close();
  } catch (...) {
  }
}

bool tsp_client::acceptScanned(stacked_entry& entry) {
  tsp_object& r = record();
  if (asciiEqualsNoCase(r.name().view(), ".DELETED")) return false;
  // -1 means the record had no FREQ of its own; 0 is a real setting and replaces the old one.
  if (r.periods != -1) inForce_.periods = r.periods;
  if (r.first_year != -1) {
    inForce_.first_year = r.first_year;
    inForce_.first_period = r.first_period;
    inForce_.last_year = r.last_year;
    inForce_.last_period = r.last_period;
  }
  if (r.kind() == tsp_object::kSeries) {
    // The assignment overwrites the whole entry, so its position must be saved first.
    const int64_t position = entry.position;
    entry = inForce_;
    entry.position = position;
  }
  return true;
}

// readFromStream resets these fields to -1, so they must be set after it.
void tsp_client::prepareRead(const stacked_entry& entry) {
  tsp_object& r = record();
  r.periods = entry.periods;
  r.first_year = entry.first_year;
  r.first_period = entry.first_period;
  r.last_year = entry.last_year;
  r.last_period = entry.last_period;
}

void tsp_client::noteWritten(stacked_entry& entry) {
  const tsp_object& r = record();
  if (r.kind() != tsp_object::kSeries) return;
  entry.periods = r.periods;
  entry.first_year = r.first_year;
  entry.first_period = r.first_period;
  entry.last_year = r.last_year;
  entry.last_period = r.last_period;
}

counted_string tsp_client::listedName(const std::string&) { return record().name(); }

}  // namespace tamrix
