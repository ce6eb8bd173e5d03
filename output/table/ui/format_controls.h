#pragma once
// The number-format controls that the table's "Format" page, the
// spreadsheet "Display Format" dialogs and a series' display page share:
// finding and filling the controls by id (property pages and template
// dialogs alike), the tri-state boxes, and what the controls do as the user
// changes them (digits defaults on a format change, the digits label, the
// controls shown for numeric and date formats, the day-first relabelling and
// the date list), with the format record into the controls and back.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/dialogs/control_lookup.h"
#include "output/table/table_options.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::formatui {

using namespace formatctl;

template <typename Host>
QCheckBox* checkOf(const Host& page, int32_t id) {
  return qobject_cast<QCheckBox*>(page.item(id));
}

template <typename Host>
void fillCombo(const Host& page, int32_t id, const std::vector<std::string>& rows, int32_t selected) {
  QComboBox* combo = gui::comboOf(page, id);
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (const std::string& row : rows) combo->addItem(ui::qt::toQString(row));
  combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
}

template <typename Host>
int32_t comboChoice(const Host& page, int32_t id) {
  const QComboBox* combo = gui::comboOf(page, id);
  return combo == nullptr ? -1 : combo->currentIndex();
}

template <typename Host>
std::string editText(const Host& page, int32_t id) {
  if (auto* edit = qobject_cast<QLineEdit*>(page.item(id))) return ui::qt::fromQString(edit->text());
  if (const QComboBox* combo = gui::comboOf(page, id)) return ui::qt::fromQString(combo->currentText());
  return {};
}

template <typename Host>
void setEditText(const Host& page, int32_t id, const std::string& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(page.item(id))) edit->setText(ui::qt::toQString(text));
}

// A three-state box offers its third state only when it opened mixed, and
// only until the user first changes it.
template <typename Host>
void setTriState(const Host& page, int32_t id, int32_t state) {
  QCheckBox* box = checkOf(page, id);
  if (box == nullptr) return;
  const QSignalBlocker quiet(box);
  box->setTristate(state == kStateMixed);
  box->setCheckState(state == kStateMixed ? Qt::PartiallyChecked
                                          : (state == kStateOn ? Qt::Checked : Qt::Unchecked));
  QObject::connect(box, &QCheckBox::stateChanged, box, [box](int s) {
    if (s != Qt::PartiallyChecked) box->setTristate(false);
  });
}

template <typename Host>
int32_t triState(const Host& page, int32_t id) {
  const QCheckBox* box = checkOf(page, id);
  if (box == nullptr) return kStateMixed;
  switch (box->checkState()) {
    case Qt::Checked: return kStateOn;
    case Qt::Unchecked: return kStateOff;
    default: return kStateMixed;
  }
}

template <typename Host>
void showControl(const Host& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setVisible(on);
}

// What the format controls do as the user changes them: digits defaults on
// a format change, the digits label, the controls shown for numeric and
// date formats, the day-first relabelling and the date list.
template <typename Host>
class FormatBehaviour {
 public:
  explicit FormatBehaviour(Host& host) : host_(host) {}

  void connect() {
    if (QComboBox* combo = gui::comboOf(host_, kFormat)) {
      QObject::connect(combo, &QComboBox::currentIndexChanged, &host_,
                       [this](int index) { formatChanged(index); });
    }
    if (QCheckBox* box = checkOf(host_, kCommaOrDayFirst)) {
      QObject::connect(box, &QCheckBox::stateChanged, &host_, [this](int) { update(); });
    }
  }
  void opened(int32_t format) {
    shown_ = format;
    update();
  }
  void update() {
    const int32_t format = comboChoice(host_, kFormat);
    if (QWidget* label = host_.item(kDigitsLabel))
      label->setProperty("text", QString::fromLatin1(digitsLabelOf(format)));
    const bool date = format >= 6;
    showControl(host_, kDigits, !date && format >= 0);
    showControl(host_, kDigitsLabel, !date);
    for (const int32_t id : {kThousands, kParentheses, kTrailingPercent}) showControl(host_, id, !date);
    showControl(host_, kDatePicture, date);
    showControl(host_, kDateLabel, date);
    showControl(host_, kTwoDigitYear, date && format != 9);
    showControl(host_, kCommaOrDayFirst, format != 9);
    if (QCheckBox* box = checkOf(host_, kCommaOrDayFirst))
      box->setText(QString::fromLatin1(date ? "Day/month order" : "Comma as decimal"));
    // The list follows the format and the day-first tick, keeping its place.
    fillCombo(host_, kDatePicture, datePicturesOf(format, triState(host_, kCommaOrDayFirst) == kStateOn),
              comboChoice(host_, kDatePicture));
  }

 private:
  void formatChanged(int32_t index) {
    if (index != shown_ && index >= 0 && index <= 4) {
      setEditText(host_, kDigits, digitsOnFormatChange(shown_, index, editText(host_, kDigits)));
    }
    shown_ = index;
    update();
  }

  Host& host_;
  int32_t shown_ = -1;
};

// The tri-states and lists of a record into the controls and back.
template <typename Host>
void showTransfer(Host& host, const FormatTransfer& f) {
  fillCombo(host, kFormat, formatNames(), f.format);
  setEditText(host, kDigits, f.digits);
  setTriState(host, kCommaOrDayFirst, f.commaOrDayFirst);
  setTriState(host, kThousands, f.thousands);
  setTriState(host, kParentheses, f.parentheses);
  setTriState(host, kTrailingPercent, f.trailingPercent);
  setTriState(host, kTwoDigitYear, f.twoDigitYear);
  fillCombo(host, kJustification, {"Auto", "Left", "Center", "Right"}, f.justification);
  setEditText(host, kIndent, f.indent);
  setEditText(host, kWidth, f.width);
  fillCombo(host, kDatePicture, datePicturesOf(f.format, f.commaOrDayFirst == kStateOn), f.datePicture);
}

template <typename Host>
void readTransfer(const Host& host, FormatTransfer& f) {
  f.format = comboChoice(host, kFormat);
  f.digits = editText(host, kDigits);
  f.commaOrDayFirst = triState(host, kCommaOrDayFirst);
  f.thousands = triState(host, kThousands);
  f.parentheses = triState(host, kParentheses);
  f.trailingPercent = triState(host, kTrailingPercent);
  f.twoDigitYear = triState(host, kTwoDigitYear);
  f.datePicture = comboChoice(host, kDatePicture);
  f.justification = comboChoice(host, kJustification);
  f.indent = editText(host, kIndent);
  f.width = editText(host, kWidth);
}

}  // namespace tamrix::formatui
