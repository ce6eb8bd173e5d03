#include "objects/button_bar_binding.h"

#include <utility>

namespace tamrix {
namespace {

constexpr int32_t kPlainResourceNumber = 810;
constexpr int32_t kPlainSecondNumber = 106;

}  // namespace

void ButtonBarBinding::init(const KeywordRecord* viewWords, std::unique_ptr<ButtonBar> bar, int32_t resourceNumber,
                            const std::string& name, const void* data1, const void* data2, int32_t secondNumber) {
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

}  // namespace tamrix
