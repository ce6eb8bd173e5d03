// The copy command of graphs: the options dialog when the settings ask for
// it (a cancel leaves the clipboard as it was), then a copy of the graph
// drawn as an enhanced metafile (or a Windows metafile for the WMF save
// type) together with a PNG rendering, both put on the clipboard at once.

#include "graph/output/graph_clipboard.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/output/graph_output.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"
#include "runtime/settings/settings_keys.h"
#include "runtime/settings/settings_store.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::atomic<int32_t> clipboardFiles{0};

// The PNG rendering goes through a file of our own beside the others of
// the run, read back and removed.
std::string pngBytes(Graph& copy, int32_t colour) {
  std::error_code ec;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path(ec) / ("tamrix-clipboard-" + std::to_string(++clipboardFiles) + "-" +
                                                   std::to_string(reinterpret_cast<uintptr_t>(&copy)) + ".png");
  if (ec) return {};
  BitmapExport request;
  request.fileName = path.string();
  request.format = GraphExportFileType::Png;
  request.colour = colour;
  request.dotsPerInch = Graph::screenPixelsPerInch();
  std::string bytes;
  if (copy.exportBitmap(request)) {
    if (std::FILE* f = std::fopen(path.string().c_str(), "rb")) {
      char buffer[65536];
      size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
  }
  std::filesystem::remove(path, ec);
  return bytes;
}

}  // namespace

CopyMetaOptions CopyMetaOptions::fromSettings() {
  const Settings& s = globalSettings();
  CopyMetaOptions o;
  o.emf = s.graphSaveType > 0 ? 1 : 0;
  o.wmf = o.emf != 0 ? 0 : 1;
  o.colour = s.graphSaveColor;
  o.displayDialog = s.graphSaveDialog;
  o.transparent = exportTransparentBackground.load();
  return o;
}

bool Graph::copyToClipboard() {
  if (threadErrorPending()) return false;
  const GrAttributes* a = attributes();
  exportTransparentBackground = a != nullptr && (a->frameFlags & 0x20) != 0 ? 1 : 0;
  CopyMetaOptions o = CopyMetaOptions::fromSettings();
  if (o.displayDialog != 0) {
    ui::DialogRequest request;
    request.templateName = copymeta::kTemplate;
    request.caption = copymeta::kCaption;
    request.values.setNumber(copymeta::kColour, o.colour);
    // The two format buttons are one group: its first holds the index.
    request.values.setNumber(copymeta::kWmf, o.emf != 0 ? 1 : 0);
    request.values.setNumber(copymeta::kDisplayDialog, o.displayDialog);
    request.values.setNumber(copymeta::kTransparent, o.transparent);
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (answer.button != ui::kAnswerOk) return false;
    o.colour = answer.values.number(copymeta::kColour, o.colour);
    o.emf = answer.values.number(copymeta::kWmf, o.emf) != 0 ? 1 : 0;
    o.wmf = o.emf != 0 ? 0 : 1;
    o.displayDialog = answer.values.number(copymeta::kDisplayDialog, o.displayDialog);
    exportTransparentBackground = answer.values.number(copymeta::kTransparent, o.transparent) != 0 ? 1 : 0;
    Settings& settings = globalSettings();
    // Only a change the user made is written back.
    if (o.displayDialog != settings.graphSaveDialog) {
      settings.graphSaveDialog = o.displayDialog;
      if (!SettingsStore(settings).writeInt(settingssection::kOptions, settingskey::kGraphSaveDialog,
                                            o.displayDialog))
        return false;
    }
  }
  const ui::BusyCursorScope busy;
  std::unique_ptr<Graph> copy = cloneForExport();
  if (threadErrorPending() || !copy) return false;
  std::vector<uint8_t> picture;
  GraphExportPicture drawn(*copy);
  if (o.emf != 0) {
    EnhancedMetafileExport request;
    request.colour = o.colour;
    picture = enhancedMetafileBytes(drawn, request);
  } else {
    MetafileExport request;
    request.colour = o.colour;
    picture = metafileBytes(drawn, request);
  }
  if (threadErrorPending()) return false;
  const std::string png = pngBytes(*copy, o.colour);
  if (threadErrorPending()) return false;
  const std::string metafile(picture.begin(), picture.end());
  std::vector<ui::ClipboardItem> items{{o.emf != 0 ? kEmfClipboardFormat : kWmfClipboardFormat, metafile}};
  if (!png.empty()) items.push_back({kPngClipboardFormat, png});
  if (!ui::clipboard().setContents(items)) {
    threadErrorSet(kErrorGraphicsFile);
    return false;
  }
  return true;
}

}  // namespace tamrix
