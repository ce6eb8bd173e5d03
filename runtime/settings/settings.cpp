#include "runtime/settings/settings.h"

namespace tamrix {

Settings& globalSettings() {
  static Settings settings;
  return settings;
}

}  // namespace tamrix
