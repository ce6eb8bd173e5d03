#pragma once
// The connection values a data source proves at initialisation and hands a
// copy of to every session it creates: which database to read, how to reach
// it and how much a command may return. The password lives here only, in
// memory: it is never logged, put in an error text or saved.

#include <cstdint>
#include <string>

namespace tamrix::oledb {

struct ConnectionSettings {
  std::string path;
  uint32_t timeout = 10000;
  uint32_t maxRows = 1000000;
  int16_t includeIdSeries = -1;
  uint32_t maxObjects = 4000;
  // "all", "series" or "vector".
  std::string objectTypes = "all";
  // The engine's format id; 0 lets the engine choose from the path.
  int32_t formatId = 0;
  std::string server;
  std::string userName;
  std::string password;
};

}  // namespace tamrix::oledb
