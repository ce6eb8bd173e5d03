#include "objects/button_bar_binding.h"

#include <array>
#include <utility>

#include "objects/keywords/object_word_tables.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kPlainResourceNumber = 810;
constexpr int32_t kPlainSecondNumber = 106;

}  // namespace

void ButtonBarBinding::init(const KeywordRecord* viewWords, std::unique_ptr<ButtonBar> bar,
                            int32_t resourceNumber, const std::string& name, const void* data1,
                            const void* data2, int32_t secondNumber) {
  viewWords_ = viewWords;
  bar_ = std::move(bar);
  resourceNumber_ = resourceNumber;
  name_ = name;
  data1_ = data1;
  data2_ = data2;
  secondNumber_ = secondNumber;
}

ButtonBarBinding& plainObjectBinding() {
  static ButtonBarBinding* binding = [] {
    auto* b = new ButtonBarBinding;
    b->init(nullptr, nullptr, kPlainResourceNumber, std::string(), nullptr, nullptr, kPlainSecondNumber);
    return b;
  }();
  return *binding;
}

ButtonBarBinding* classBarBinding(int32_t typeCode) {
  // Type codes of objects lie below kNoType; the model variable classes above
  // it have no windows of their own.
  using Bindings = std::array<ButtonBarBinding*, typecode::kNoType>;
  static const Bindings* bindings = [] {
    auto* made = new Bindings{};
    for (int32_t code = 0; code < typecode::kNoType; ++code) {
      const KeywordRecord* words = objectWordTables(code).commands;
      if (words == nullptr && code != typecode::kWorkfile) continue;
      auto* b = new ButtonBarBinding;
      b->init(words, nullptr, 0, std::string(), nullptr, nullptr, 0);
      (*made)[static_cast<size_t>(code)] = b;
    }
    return made;
  }();
  if (typeCode < 0 || typeCode >= typecode::kNoType) return nullptr;
  return (*bindings)[static_cast<size_t>(typeCode)];
}

}  // namespace tamrix
