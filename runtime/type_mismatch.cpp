#include "runtime/type_mismatch.h"

#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The type name, then a blank and the name when there is one.
vstring kindText(int32_t kind, const vstring& name, bool capitals) {
  vstring text;
  text.assignView(typecode::typeNameOf(kind, false));
  if (capitals) {
    text.upperCaseAll();
  } else {
    text.lowerCaseAll();
  }
  if (!name.isEmpty()) {
    if (!text.isEmpty()) text.appendChar(' ');
    text.append(name);
  }
  return text;
}

}  // namespace

int32_t typeMismatchCode(int32_t op) {
  using namespace mismatchop;
  // The element-wise comparisons, product and quotient share the messages
  // of their plain operators, so a refused operand never goes unreported.
  if ((op >= kFirstComparisonToken && op <= kLastComparisonToken) ||
      (op >= kFirstElementComparison && op <= kLastElementComparison)) {
    return 217;
  }
  switch (op) {
    case kAdd: return 170;
    case kSubtract: return 171;
    case kMultiply:
    case kKronecker:
    case kElementProduct: return 172;
    case kDivide:
    case kElementQuotient: return 173;
    case kPower: return 115;
    case kAssign: return 174;
    case kConvert: return 151;
    case kImplode: return 247;
    case kExplode:
    case kMatrixArgument: return 601;
    default: return 0;
  }
}

void reportTypeMismatch(int32_t op, int32_t leftKind, int32_t rightKind, const vstring& leftName,
                        const vstring& rightName) {
  const int32_t code = typeMismatchCode(op);
  if (code == 0) return;
  if (op == mismatchop::kSubtract) {
    threadErrorSetWithTexts(code, kindText(rightKind, rightName, true), kindText(leftKind, leftName, false));
  } else {
    threadErrorSetWithTexts(code, kindText(leftKind, leftName, true), kindText(rightKind, rightName, false));
  }
}

}  // namespace tamrix
