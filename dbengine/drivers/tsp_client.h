#pragma once
// The driver of TSP portable databanks (format 8): the stacked-file driver
// with TSP's state across records. A FREQ or SMPL statement stays in force
// for the records after it, so every index entry keeps the frequency and
// sample in force where its record starts, and a record read by position
// takes them before its header is built. Records named ".DELETED" are
// passed over; a selection lists the names as the file writes them.

#include <cstdint>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/drivers/tsp_object.h"

namespace tamrix {

// The driver of TSP portable databanks.
class tsp_client : public stacked_client_base {
 public:
  // `path` without ".tsp"; a new file's bank name is the file name.
  tsp_client(const counted_string& path, int32_t mode, int32_t write);
  // A close the engine did not ask for, while the hooks are still this
  // driver's; its errors have no one to go to.
  ~tsp_client() override;

 protected:
  bool acceptScanned(stacked_entry& entry) override;
  void prepareRead(const stacked_entry& entry) override;
  void noteWritten(stacked_entry& entry) override;
  counted_string listedName(const std::string& key) override;

 private:
  tsp_object& record() { return static_cast<tsp_object&>(object()); }

  // What the scan has in force.
  stacked_entry inForce_;
};

}  // namespace tamrix
