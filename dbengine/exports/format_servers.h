#pragma once
// The one place that knows the class of every format: the server of an open
// database made by its format, and the driver of a foreign format. It stands
// above the native server, every driver and every data service, which all
// read the format table and the driver contract below them.

#include <cstdint>
#include <memory>

#include "dbengine/server/foreign_client.h"
#include "dbengine/server/object_server.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

// The server of a database. The native formats (1, 15, 24) are served by
// the native server, waiting 3000 ms for a file another opener holds; a
// native file that turns out to be a link database is refused (200 for a
// link type other than 1). A format whose driver this library does not
// carry raises 1609 with the id. 117 for a name that is empty, or ends in
// a backslash, once its extension is stripped.
std::unique_ptr<ObjectServer> create_server(int32_t format_id, const counted_string& name, int32_t create,
                                            int32_t write, int32_t wait_milliseconds,
                                            const counted_string& server, const counted_string& user,
                                            const counted_string& password);

// The driver of a format id; 1609 with the id for one this library does not
// carry. The driver's constructor raises its own opening errors.
std::unique_ptr<foreign_client> make_foreign_client(int32_t format_id, const counted_string& name,
                                                    int32_t mode, int32_t write, int32_t extra,
                                                    const counted_string& server, const counted_string& user,
                                                    const counted_string& password);

}  // namespace tamrix
