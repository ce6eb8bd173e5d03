#include "app/ui/window_services.h"

#include "analysis/seasonal/ui/tramo_property_sheet.h"

namespace tamrix {

void installWindowServices() { installTramoPropertySheet(); }

}  // namespace tamrix
