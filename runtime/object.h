#pragma once
// The root of every persistent thing of the program. writeObject gives the
// operations that write an object's record into a workfile file; object the
// queries every object answers (type code, value kind, name, holding). Buffer
// objects (buffer_object.h) add a storage block, and the named workfile
// objects of objects/ a header in that block.

#include <cstdint>

#include "runtime/records/obj_ref.h"

namespace tamrix {

class vstring;
class workIOFile;
struct MemberValue;

// One line of an object list as the list pane and the listing text show it:
// the name, the type code and, when a buffer is given, a description of at
// most `capacity` characters with its terminating NUL.
struct ObjectListLine {
  const char* name = nullptr;
  int32_t typeCode = 0;
  char* buffer = nullptr;
  int32_t capacity = 0;
};

// The colour the list pane writes a name in when its class asks for none
// other: the system's window-text colour (0x00BBGGRR).
inline constexpr uint32_t kWindowTextColour = 0x00000000;

// The operations that write an object's record into a workfile file.
class writeObject {
 public:
  writeObject() = default;
  writeObject(const writeObject&) = delete;
  writeObject& operator=(const writeObject&) = delete;

  // Writes the object's record into the file and fills its directory entry.
  // A class without a record writer sets error 590 (an internal error).
  virtual void write(workIOFile& file, ObjRef& entry);
  virtual void writeWithOption(workIOFile& file, ObjRef& entry, int32_t option);
  // Writes the object's graph attributes as an attribute reference behind
  // its record and returns the reference's position; 0 when it has none.
  virtual int32_t writeAttributeBlock(workIOFile& file);
  virtual ~writeObject() = default;
};

// The root of every persistent thing of the program.
class object : public writeObject {
 public:
  virtual bool isSeriesLike() const { return false; }
  virtual bool isGraph() const { return false; }
  virtual bool isGroup() const { return false; }
  virtual bool isProxy() const { return false; }
  virtual int32_t typeCode() const;
  virtual int32_t valueKind() const;
  // Whether the object's values are texts: an alpha series, or a link whose
  // source is one.
  bool readsAsText() const;
  // The name as a C string, valid while the object keeps it.
  virtual const char* name() const;
  // The name as a per-thread temporary; empty for plain objects.
  virtual vstring& nameTempString() const;
  // Fills an object-list line; plain objects leave it as it is.
  virtual void describeForList(ObjectListLine& line) const;
  virtual uint32_t textColour() const { return kWindowTextColour; }
  virtual bool isListed() const { return true; }
  virtual bool isNamedObject() const { return false; }
  virtual bool isBufferObject() const { return false; }
  // The value of the @-member `word` with member number `code` (and the text
  // of its parenthesised arguments) into `result`. A class without members
  // leaves it empty and sets error 104.
  virtual void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                                  int32_t code);
  // Adds a holder and returns the count; plain objects are not counted.
  virtual int32_t hold() { return 1; }
  // Drops a holder; true when that deleted the object.
  virtual bool release() { return false; }
  virtual bool isChangeable() const { return true; }
  // Forgets what the object computed from its data (a sample its selection).
  virtual void dropCachedState() {}

  // Hands the object to the record writer when it is listed; true when it was written.
  bool writeIfListed(workIOFile& file, ObjRef& entry);
};

// The holder of one object, which it deletes when it goes.
class ObjectOwner {
 public:
  explicit ObjectOwner(object* owned = nullptr) : owned_(owned) {}
  ~ObjectOwner() { delete owned_; }
  ObjectOwner(const ObjectOwner&) = delete;
  ObjectOwner& operator=(const ObjectOwner&) = delete;

  object* get() const { return owned_; }
  // Gives the object up without deleting it.
  object* take() {
    object* o = owned_;
    owned_ = nullptr;
    return o;
  }
  void reset(object* owned) {
    if (owned == owned_) return;
    delete owned_;
    owned_ = owned;
  }

 private:
  object* owned_;
};

}  // namespace tamrix
