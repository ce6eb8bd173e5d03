/*
 * Turns a stacked-file format id into a newly allocated driver object for that format, owned by
 * whoever holds the returned pointer.
 */
#include "dbengine/drivers/dds_object.h"
#include "dbengine/drivers/edp_object.h"
#include "dbengine/drivers/matlab4_object.h"
#include "dbengine/drivers/rats_portable.h"
#include "dbengine/drivers/stacked_file.h"
#include "dbengine/drivers/tsd_object.h"

namespace tamrix {

std::unique_ptr<stacked_file_object> make_stacked_file_object(int32_t format_id) {
  switch (format_id) {
    case stackedformat::kTsd: return std::make_unique<tsd_object>();
    case stackedformat::kRatsPortable: return std::make_unique<rats_object>();
    case stackedformat::kMatlab4: return std::make_unique<matlab4_object>();
    case stackedformat::kDds: return std::make_unique<dds_object>();
    case stackedformat::kPortable: return std::make_unique<edp_object>();
    // An id with no case above gives an empty pointer, not an exception, so the result must be
    // tested before use.
    default: return nullptr;
  }
}

}  // namespace tamrix
