#pragma once
// Data another program drops on a window, as the import code reads it: the
// drop's formats by clipboard format, a dropped file's name as the
// program's own "FileNameW" format, and whether the dataset library knows
// one of the formats.

#include <memory>

#include "import/services/ole_data_object.h"

class QMimeData;

namespace tamrix::gui {

std::shared_ptr<DropData> dropDataFromMime(const QMimeData& data);
bool offersDatasetData(const OleDataObject& source);

}  // namespace tamrix::gui
