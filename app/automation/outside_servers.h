#pragma once
// What the links to outside programs share about their servers: reaching
// the server of a ProgID (the running object first, else a new instance),
// and the class factory under which the program serves a ProgID itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/com_runtime.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace tamrix {

enum class ServerReach {
  kReached,
  kNotRegistered,  // the ProgID names no class
  kNotCreated,     // neither a running object nor a new instance; `reason` may say why
  kNoInterface,    // the object lacks the interface
};

// The server's interface `iid` into *object, one reference held.
ServerReach reachServer(std::string_view progId, const platform::Guid& iid, void** object, std::string& reason);

// A factory that lives as long as the program and makes each object
// through `make`, which answers an object with one reference held, or null
// with the error information set.
class ProgramClassFactory final : public platform::ClassFactory {
 public:
  using Make = platform::Unknown* (*)();
  explicit ProgramClassFactory(Make make) : make_(make) {}

  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override;
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  platform::ComResult createInstance(platform::Unknown* outer, const platform::Guid& iid, void** object) override;
  platform::ComResult lockServer(bool) override { return platform::kComOk; }

 private:
  Make make_;
};

// Registers the factory for the class in this process under the ProgID;
// once (a second call does nothing).
void registerProgramClass(const platform::Guid& clsid, std::string_view progId, ProgramClassFactory& factory,
                          uint32_t& cookie);

}  // namespace tamrix
