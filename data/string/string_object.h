#pragma once
// The string object: one text, named in a page. Expressions read and assign
// it, brace replacement writes it into command lines, and the automation
// interface sets it. The text is kept with a command reader's positions, so
// it can be walked word by word. Stored as record 114: the reference to a
// nested string record that holds the text (none for an empty text).

#include <cstdint>

#include "objects/nobject.h"
#include "objects/page_values.h"
#include "runtime/text/command.h"

namespace tamrix {

class diskBuffer;

class StringObj : public nobject, public PageValueObject {
 public:
  // An unnamed string object holding a copy of the text.
  explicit StringObj(const vstring& text);
  // Reads record 114; the object counts as named.
  explicit StringObj(diskBuffer& record);

  int32_t typeCode() const override;

  const command& text() const { return text_; }
  // Copies the text and resets both read positions; a named object is
  // touched.
  void setText(const vstring& text);
  bool isNamed() const { return isNamed_; }

  // Names the object; whether that succeeded becomes isNamed.
  bool rename(const vstring& name, bool validate, bool listed) override;
  // A new string object with the text, named into the page when a name is given.
  nobject* copy(const vstring& name) const override;
  // The view of the code (negative: the current one): 0 the whole string,
  // 1 its word list, as a text (data/views/object_tables.h); no other view.
  viewObject* runView(int32_t code, int32_t flags) override;
  // Opens the object's window through the object model's window service.
  int32_t createWindow() override;
  // Record 114.
  void write(workIOFile& file, ObjRef& ref) override;

  // PageValueObject: the text.
  vstring& textValue() const override;

 private:
  command text_;
  bool isNamed_ = false;
};

}  // namespace tamrix
