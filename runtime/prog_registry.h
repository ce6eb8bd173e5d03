#pragma once
// The add-in registry as the command language sees it: a list of entries,
// each a program that the user installed as an add-in, with a flag byte, the
// object type it serves (0: global), its menu text, its procedure name and
// the path of its program file. The command processor asks it for global
// add-in commands, object commands for the add-in commands of their type.
// The shell installs the registry it loads from its file; until then an
// in-memory registry serves, empty until add-ins are registered.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// Bits of an entry's flag byte.
inline constexpr uint8_t kAddinMenuEntry = 1;  // listed in a menu
inline constexpr uint8_t kAddinCommand = 2;    // runs as a command (global, or of its object type)

struct AddinEntry {
  uint8_t flags = 0;
  int32_t objectType = 0;  // an object type code; 0 for a global entry
  std::string menuText;
  std::string procName;     // the command word, upper case
  std::string programPath;  // the program file that runs
  std::string docFile{};    // its documentation: a file or an address; may be empty
  std::string description{};  // a short description for the list of add-ins
};

class ProgRegistry {
 public:
  virtual ~ProgRegistry() = default;

  virtual int32_t entryCount() const = 0;
  // Entry i (0-based); null outside the list.
  virtual const AddinEntry* entry(int32_t index) const = 0;

  // The global command named so: a command entry of object type 0 whose
  // procedure name equals the name exactly, case included. Null when none.
  const AddinEntry* findGlobalCommand(std::string_view name) const;
  // The index of the first command entry whose object type accepts an object
  // of `typeCode` (typeCodeMatches; type 0 accepts every object) and whose
  // procedure name equals the name exactly. -1 when none.
  int32_t findObjectCommand(std::string_view name, int32_t typeCode) const;
};

// A registry held in memory: the one that serves until the shell installs
// another, and the one tests fill.
class MemoryProgRegistry final : public ProgRegistry {
 public:
  int32_t entryCount() const override { return static_cast<int32_t>(entries_.size()); }
  const AddinEntry* entry(int32_t index) const override;

  // Appends an entry; its procedure name is kept in upper case, the case in
  // which the command processor passes words.
  void add(AddinEntry entry);
  void clear() { entries_.clear(); }

 private:
  std::vector<AddinEntry> entries_;
};

// The installed registry.
ProgRegistry& progRegistry();
// Installs `registry` (null: the in-memory one) and returns the one it replaces.
ProgRegistry* installProgRegistry(ProgRegistry* registry);
// The in-memory registry that serves while no other is installed.
MemoryProgRegistry& memoryProgRegistry();

}  // namespace tamrix
