#pragma once
// The text object that holds a specification of several equations and
// their compiled forms: the base of simulation models, systems, likelihood
// and state-space objects. Its text is parsed line by line into an
// equation list (a line starting with ":" links the specification of
// another object of the page into a model).

#include <cstdint>
#include <memory>

#include "lang/solve/model_solve_source.h"
#include "lang/solve/rpn_equation_list.h"
#include "output/text/text_object.h"

namespace tamrix {

class diskBuffer;
class nobject;
class vstring;

// The text object of several equations and their compiled forms: the base of
// models, systems and likelihood objects.
class RPNModel : public TextObject {
 public:
  // The object type of a simulation model, the only one that takes link
  // lines.
  static constexpr int32_t kModelType = 8;
  // Compile flags of the dependent-variable pass.
  static constexpr int32_t kEndogenousFlags = 0x9105;
  // Links within links are followed to this depth; deeper is a loop.
  static constexpr int32_t kMaxLinkDepth = 32;

  // typeWord tells what the text is for (2048 for a proxy).
  explicit RPNModel(int32_t typeWord = 0);
  ~RPNModel() override;

  // The reading constructor of record type 43; null (error pending) for a
  // damaged record.
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);

  int32_t typeWord() const { return typeWord_; }
  RPNEquationList& equations() { return equations_; }
  RPNModel* proxy() const { return proxy_.get(); }

  // A model's specification is its own text.
  nobject* specificationTextObject() const override { return const_cast<RPNModel*>(this); }

  // The text's record, with record type 43.
  void write(workIOFile& file, ObjRef& ref) override;

  // Empties the list and parses the text into it; error 84 when no
  // equation results.
  bool compileSpecification(int32_t flags);
  // Adds the equation lines of the text to the list (links followed); error
  // 84 for a text without equation lines.
  bool parseSpecification(RPNEquationList& list, int32_t flags);
  // The specification text of the object a link line names, with its
  // option ("VARIABLE=" after "+", "VARMINUS=" after "-"); null on error.
  [[nodiscard]] std::unique_ptr<TextObject> linkedSpecification(const vstring& link);
  // 1 when a line starts with PARAM or @PARAM; each such line is applied
  // as starting values.
  int32_t hasParamStatements();
  // A new group of the dependent variables (the proxy's when there is
  // one); error 416 when there are none. Null on error; the caller owns it.
  [[nodiscard]] virtual std::unique_ptr<nobject> endogenousList();
  // What the solvers read of this text: its equation list with the default
  // solve options, no exclusions and the block analysis kept here. Made on
  // first use; compiling the specification again starts it afresh.
  EquationListModel& solveSource();

  // A proxy whose text holds one line per equation: the text, then " @ "
  // and the equation's auxiliary text when it has one.
  void buildProxy();

 private:
  bool parseLines(TextObject& text, RPNEquationList& list, int32_t flags, int32_t depth);

  int32_t typeWord_ = 0;
  RPNEquationList equations_;
  std::unique_ptr<RPNModel> proxy_;
  std::unique_ptr<EquationListModel> solveSource_;
};

// Registers the reader of record type 43.
void registerModelRecordReader();

}  // namespace tamrix
