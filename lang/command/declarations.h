#pragma once
// Declarations: a type word (SERIES, TABLE, SAMPLE, ...) or NEW with a type
// word creates a named object of that type in the active page, or finds the
// existing one, and may fill it at once (SERIES X = 5, GROUP G X Y,
// TABLE(5,3) T). NEW without a type asks for type and name in the
// new-object dialog ("OBJ_NEW").
//
// Types whose objects belong to subsystems built elsewhere (equations,
// graphs, models, systems, pools, ...) are created through a creator that the
// owning subsystem installs; without one the declaration is error 400 ("Not
// yet implemented in this version") with the type word.

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/text/vstring.h"

namespace tamrix {

class CommandProcessor;
class nobject;

inline constexpr int32_t kDeclarationTypeCount = 24;
// The type words in the order of their indices, which are also the
// positions in the dialog's list.
extern const std::array<const char*, kDeclarationTypeCount> declarationTypeWords;

namespace decltype_ {
inline constexpr int32_t kEquation = 0, kFactor = 1, kGraph = 2, kGroup = 3, kLogL = 4, kMatrix = 5,
                         kModel = 6, kPool = 7, kSample = 8, kScalar = 9, kSeries = 10, kLink = 11,
                         kAlpha = 12, kSpool = 13, kStateSpace = 14, kString = 15, kStringVector = 16,
                         kSystem = 17, kTable = 18, kText = 19, kValMap = 20, kVar = 21, kWorkfile = 22,
                         kProgram = 23;
}  // namespace decltype_

// The declaration type of a word: the first entry a leading part of which
// the word is (S: Sample, SER: Series), then ALPHA, the matrix words,
// STATESPACE and LINK; -1 for an empty or unknown word.
int32_t declarationTypeOf(std::string_view word);

// The list index last chosen in the new-object dialog.
extern int32_t newObjectTypeIndex;

// What a creator of an owning subsystem is given. The processor's argument
// text holds the rest of the declaration (after the name).
struct DeclarationRequest {
  int32_t type = -1;
  vstring typeWord;  // as written, upper case
  vstring name;      // empty when none was given
  bool show = false;
  // The program file of PROGRAM: the name as typed with ".prg" when it has
  // no extension; empty without a name.
  vstring path;
};
using DeclarationCreator = void (*)(CommandProcessor& p, const DeclarationRequest& request);
// Installs the creator of a declaration type and returns the one it replaces.
DeclarationCreator installDeclarationCreator(int32_t type, DeclarationCreator creator);
// Whether the subsystem that owns a type installed its creator; false for
// the types that declareObject makes itself.
bool hasDeclarationCreator(int32_t type);

// The object a declaration found or created and left for the rest of the
// command (the series of SERIES X, the text of TEXT T); null when none.
nobject*& declarationSourceObject();

// The handler of NEW and of the type words.
void declareObject(CommandProcessor& p);
// GROUP: an existing group takes the argument text as its new members, a
// new one is built from it.
void declareGroup(CommandProcessor& p, const vstring& name, bool show);

// Puts declareObject beside NEW and the type words.
void registerDeclarationCommands();

}  // namespace tamrix
