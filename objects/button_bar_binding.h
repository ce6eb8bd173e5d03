#pragma once
// The bar and command vocabulary of a class's windows: the class's view and
// procedure words (a keyword table ended by {null, -1, -1}), the button bar
// its windows show, the resource numbers of the bar and of the class's
// window, data the window reads, and a short name. A class answers its
// binding from barDescriptor; a view carries the binding it was built with.

#include <cstdint>
#include <memory>
#include <string>

namespace tamrix {

struct KeywordRecord;

// A bar of buttons over an object window; the window system defines them.
class ButtonBar {
 public:
  virtual ~ButtonBar() = default;
};

class ButtonBarBinding {
 public:
  ButtonBarBinding() = default;
  ButtonBarBinding(const ButtonBarBinding&) = delete;
  ButtonBarBinding& operator=(const ButtonBarBinding&) = delete;

  // Fills the binding; it takes the bar over (and deletes one it held).
  void init(const KeywordRecord* viewWords, std::unique_ptr<ButtonBar> bar, int32_t resourceNumber,
            const std::string& name, const void* data1, const void* data2, int32_t secondNumber);

  const KeywordRecord* viewWords() const { return viewWords_; }
  ButtonBar* bar() const { return bar_.get(); }
  int32_t resourceNumber() const { return resourceNumber_; }
  const void* data1() const { return data1_; }
  const void* data2() const { return data2_; }
  int32_t secondNumber() const { return secondNumber_; }
  const std::string& name() const { return name_; }

 private:
  const KeywordRecord* viewWords_ = nullptr;
  std::unique_ptr<ButtonBar> bar_;
  int32_t resourceNumber_ = 0;
  const void* data1_ = nullptr;
  const void* data2_ = nullptr;
  int32_t secondNumber_ = 0;
  std::string name_;
};

// The binding of plain named objects: no words, no bar, resource number
// 810, second number 106, no name.
ButtonBarBinding& plainObjectBinding();

// The binding of the classes of an object type code, carrying the class's
// command table (objectWordTables); null for a type without words of its
// own, except the workfile, whose binding has no table but carries the
// bar its windows show. The bindings are made together on the first call, which start-up
// makes before any thread runs, and live until the program ends. The bar,
// the resource numbers and the name are the window system's to set.
ButtonBarBinding* classBarBinding(int32_t typeCode);

}  // namespace tamrix
