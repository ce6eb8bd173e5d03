#include "runtime/object.h"

#include "runtime/member_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {

void writeObject::write(workIOFile& /*file*/, ObjRef& /*entry*/) { threadErrorSet(590); }

void writeObject::writeWithOption(workIOFile& file, ObjRef& entry, int32_t /*option*/) { write(file, entry); }

int32_t writeObject::writeAttributeBlock(workIOFile& /*file*/) { return 0; }

int32_t object::typeCode() const { return typecode::kNoType; }

int32_t object::valueKind() const { return typecode::kNoType; }

bool object::readsAsText() const {
  const int32_t type = typeCode();
  return type == typecode::kAlpha || (type == typecode::kLink && valueKind() == typecode::kAlpha);
}

const char* object::name() const { return nameTempString().text(); }

vstring& object::nameTempString() const { return nextTempString().clear(); }

void object::describeForList(ObjectListLine& /*line*/) const {}

void object::evaluateDataMember(MemberValue& result, const vstring& /*word*/, const vstring& /*arguments*/,
                                int32_t /*code*/) {
  result.reset();
  threadErrorSet(104);
}

bool object::writeIfListed(workIOFile& file, ObjRef& entry) {
  if (!isListed()) return false;
  write(file, entry);
  return true;
}

}  // namespace tamrix
