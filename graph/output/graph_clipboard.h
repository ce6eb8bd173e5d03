#pragma once
// Copying a graph to the clipboard as a picture: the options of a copy
// (from the graph export settings, or from the copy dialog when it is
// shown), and the control ids of that dialog.

#include <cstdint>

namespace tamrix {

// The copy dialog "GR_CopyMeta".
namespace copymeta {
inline constexpr const char* kTemplate = "GR_CopyMeta";
inline constexpr const char* kCaption = "Graph Metafile";
inline constexpr int32_t kColour = 578;
// The format group, first button WMF (index 0), then EMF (index 1).
inline constexpr int32_t kWmf = 580;
inline constexpr int32_t kEmf = 581;
inline constexpr int32_t kDisplayDialog = 584;
inline constexpr int32_t kTransparent = 372;
}  // namespace copymeta

// Formats of the clipboard items of a copied graph: the metafile, and a
// rendering that programs without metafile support can paste.
inline constexpr const char* kEmfClipboardFormat = "image/emf";
inline constexpr const char* kWmfClipboardFormat = "image/wmf";
inline constexpr const char* kPngClipboardFormat = "image/png";

struct CopyMetaOptions {
  int32_t colour = 1;
  int32_t emf = 1;
  int32_t wmf = 0;
  int32_t displayDialog = 1;
  int32_t transparent = 0;

  // From the graph export settings and the current transparency switch:
  // only the WMF save type (0) copies a Windows metafile.
  static CopyMetaOptions fromSettings();
};

}  // namespace tamrix
