// Opens one database of a library-backed format and prints the error that
// the opening raised ("code message"), or "opened": the tests run it in a
// process of its own, with a loader path that lacks the vendor library or
// offers a copy of it that misses an entry point.
//
//   library_probe tolven|economy <database path without extension>
//   library_probe <format id> <database> <open mode> <write flag> [server]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dbengine/drivers/economy_client.h"
#include "dbengine/drivers/tolven_client.h"
#include "dbengine/exports/format_servers.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"

int main(int argc, char** argv) {
  using namespace tamrix;
  if (argc < 3) return 2;
  try {
    const counted_string name(argv[2]);
    std::unique_ptr<foreign_client> client;
    if (std::strcmp(argv[1], "tolven") == 0) {
      client = std::make_unique<tolven_client>(name, 2, 1);
    } else if (std::strcmp(argv[1], "economy") == 0) {
      client = std::make_unique<economy_client>(name, 0, 0);
    } else {
      if (argc < 5) return 2;
      const counted_string server(argc > 5 ? argv[5] : "");
      client = make_foreign_client(std::atoi(argv[1]), name, std::atoi(argv[3]), std::atoi(argv[4]), 0, server,
                                   counted_string(), counted_string());
    }
    std::printf("opened\n");
  } catch (const db_exception& e) {
    std::printf("%d %s\n", e.code, std::string(db_exception_message(e).view()).c_str());
  }
  return 0;
}
