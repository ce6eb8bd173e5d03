#pragma once
// Pools as the page commands meet them: PAGESTACK takes a pool's
// identifiers, PAGEUNSTACK makes a pool of the values it unstacks by. The
// pool object lives above the workfile, which reaches it through these
// services, installed at start-up.

#include <string>
#include <vector>

namespace tamrix {

class nobject;

struct PagePoolServices {
  // The identifiers of `object` in their order when it is a pool; false for
  // any other object.
  bool (*identifiersOf)(const nobject& object, std::vector<std::string>& ids) = nullptr;
  // Makes a pool named `name` in the active page with these identifiers;
  // false with the error pending.
  bool (*makePool)(const std::string& name, const std::vector<std::string>& ids) = nullptr;
};

void installPagePoolServices(const PagePoolServices& services);
// The installed services; a missing one is an internal error, raised here
// (false), never a silent skip.
bool pagePoolIdentifiers(const nobject& object, std::vector<std::string>& ids);
bool makePagePool(const std::string& name, const std::vector<std::string>& ids);

}  // namespace tamrix
