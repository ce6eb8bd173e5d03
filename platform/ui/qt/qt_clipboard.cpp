/*
 * Carries clipboard items between the program and Qt's clipboard. Both directions let isTextFormat
 * decide whether the bytes are converted, and both treat kPlainTextFormat apart, through Qt's own
 * text calls, so the two must stay in step for a format to come back as it was set.
 */
#include "platform/ui/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/text/code_page.h"

namespace tamrix::ui::qt {
namespace {

QString mimeName(std::string_view format) {
  return QString::fromLatin1(format.data(), static_cast<qsizetype>(format.size()));
}

}  // namespace

bool isTextFormat(std::string_view format) { return format.starts_with("text/"); }

bool QtClipboard::setContents(std::span<const ClipboardItem> items) {
  QClipboard* board = QGuiApplication::clipboard();
  if (board == nullptr) return false;
  // All items go into one object, because each setMimeData replaces what the clipboard held
  // before.
  auto mime = std::make_unique<QMimeData>();
  for (const ClipboardItem& item : items) {
    const std::string bytes =
        isTextFormat(item.format) ? platform::utf8OfProgramText(item.data) : std::string(item.data);
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (item.format == kPlainTextFormat) {
      mime->setText(QString::fromUtf8(data));
    } else {
      mime->setData(mimeName(item.format), data);
    }
  }
  // The clipboard takes ownership here, hence release().
  board->setMimeData(mime.release());
  return true;
}

// On false, `out` is left as it was.
bool QtClipboard::data(std::string_view format, std::string& out) const {
  const QClipboard* board = QGuiApplication::clipboard();
  const QMimeData* mime = board == nullptr ? nullptr : board->mimeData();
  if (mime == nullptr) return false;
  QByteArray bytes;
  if (format == kPlainTextFormat) {
    if (!mime->hasText()) return false;
    bytes = mime->text().toUtf8();
  } else {
    if (!mime->hasFormat(mimeName(format))) return false;
    bytes = mime->data(mimeName(format));
  }
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  out = isTextFormat(format) ? platform::programTextOfUtf8(view) : std::string(view);
  return true;
}

}  // namespace tamrix::ui::qt
