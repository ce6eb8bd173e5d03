/*
 * Copies Qt mime data into a map from format name to bytes for the import code, and tests a data
 * source against the dataset library's format table.
 */
#include "gui/windows/drop_data.h"

#include <QMimeData>
#include <QUrl>
#include <optional>
#include <string>

#include "import/services/dataset_formats.h"
#include "runtime/files/file_format_lookups.h"

namespace tamrix::gui {

std::shared_ptr<DropData> dropDataFromMime(const QMimeData& data) {
  auto drop = std::make_shared<DropData>();
  for (const QString& format : data.formats()) {
    const QByteArray bytes = data.data(format);
    drop->items.emplace(format.toStdString(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
  // Only the first URL is looked at: if it is not a local file, no file name is added, even when a
  // later one is local.
  if (data.hasUrls() && !data.urls().isEmpty() && data.urls().front().isLocalFile())
    drop->items.emplace(clipboardFormatFromName(kWideFileNameFormatName),
                        data.urls().front().toLocalFile().toStdString());
  return drop;
}

bool offersDatasetData(const OleDataObject& source) {
  const DatasetFormatTable& formats = datasetLibraryFormats();
  for (int32_t i = 0; i < formats.formatCount(); ++i) {
    const std::optional<DatasetFormatRow> row = formats.formatAt(i);
    if (row && source.hasDatasetFormat(formats, row->id)) return true;
  }
  return false;
}

}  // namespace tamrix::gui
