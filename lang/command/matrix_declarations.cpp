#include "lang/command/matrix_declarations.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "objects/made_objects.h"
#include "objects/nobject.h"
#include "objects/object_names.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/type_mismatch.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {
constexpr int32_t kMtosNeedsMatrix = 240;
constexpr int32_t kStomNeedsSeries = 241;
constexpr int32_t kMatrixGroupRoom = 30;

// The controls of "OBJ_NEWMATRIX": the kind's radio buttons in kind order,
// and the size fields.
constexpr int32_t kKindButtons[] = {770, 772, 771, 773};
constexpr int32_t kRowsField = 775;
constexpr int32_t kColumnsField = 774;

bool isMatrixType(int32_t t) {
  return t == typecode::kMatrix || t == typecode::kSymmetricMatrix || t == typecode::kVector ||
         t == typecode::kCoefficientVector;
}
bool isSeriesType(int32_t t) { return t == typecode::kSeries || t == typecode::kGroup; }

// Splits "NAME(3)" into the name and the position inside the parentheses.
std::pair<vstring, int32_t> nameAndPosition(const vstring& text) {
  vstring name(text);
  vstring slots[1];
  (void)name.splitArguments(slots, 1);
  return {name, slots[0].isEmpty() ? 0 : slots[0].toInt()};
}

// The page positions of the included observations of the sample.
std::vector<int32_t> includedObservations(SampleObservations& smpl) {
  std::vector<int32_t> positions;
  const int32_t n = smpl.includedCount();
  if (smpl.hasObservationIndex()) {
    const int32_t* index = smpl.observationIndex();
    if (index != nullptr) positions.assign(index, index + n);
    return positions;
  }
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t) positions.push_back(t);
  return positions;
}

std::vector<series*> seriesOf(nobject& o) {
  std::vector<series*> out;
  if (auto* s = dynamic_cast<series*>(&o); s != nullptr && o.typeCode() == typecode::kSeries) {
    out.push_back(s);
  } else if (auto* group = dynamic_cast<var_list*>(&o)) {
    for (int32_t i = 0; i < group->count(); ++i) {
      auto* member = dynamic_cast<series*>(group->memberAt(i));
      // Texts of alpha members are no numbers to transfer.
      if (member == nullptr || member->valueKind() != typecode::kSeries) {
        threadErrorSetWithTexts(errorcode::kNotASeries, group->memberText(i), vstring());
        return {};
      }
      out.push_back(member);
    }
  }
  return out;
}

// Matrix columns into series over the observations from `first` on.
void copyMatrixToSeries(const BaseMatrix& m, const std::vector<series*>& to, const std::vector<int32_t>& obs,
                        size_t first) {
  const bool oneDimension = m.typeCode() == typecode::kVector || m.typeCode() == typecode::kCoefficientVector;
  const int32_t columns = oneDimension ? 1 : m.columnCount();
  const int32_t rows = oneDimension ? m.elementCount() : m.rowCount();
  if (static_cast<int32_t>(to.size()) != columns) {
    threadErrorSet(errorcode::kMatrixSizeMismatch);
    return;
  }
  // More elements than the sample has observations are refused, not
  // dropped; from a later position the copy stops at the sample's end.
  if (static_cast<size_t>(rows) > obs.size()) {
    const char* name = m.name();
    threadErrorSetWithTexts(kNotSameLengthAsSample, vstring(name != nullptr ? name : ""), vstring());
    return;
  }
  for (int32_t j = 0; j < columns; ++j) {
    double* values = to[static_cast<size_t>(j)]->elements();
    for (int32_t i = 0; i < rows && first + static_cast<size_t>(i) < obs.size(); ++i) {
      const double x = oneDimension ? m.elements()[i] : *m.elementAddress(j, i);
      values[obs[first + static_cast<size_t>(i)]] = x;
    }
    to[static_cast<size_t>(j)]->touch();
  }
}

// Series values over the observations from `first` on into the matrix,
// resized to fit; with dropMissing an observation where any series is NA
// is left out.
void copySeriesToMatrix(const std::vector<series*>& from, BaseMatrix& m, const std::vector<int32_t>& obs,
                        size_t first, bool dropMissing) {
  std::vector<int32_t> rows;
  for (size_t k = first; k < obs.size(); ++k) {
    const bool missing =
        std::any_of(from.begin(), from.end(), [&](series* s) { return isNA(s->elements()[obs[k]]); });
    if (!(dropMissing && missing)) rows.push_back(obs[k]);
  }
  const auto n = static_cast<int32_t>(rows.size());
  const auto columns = static_cast<int32_t>(from.size());
  if (m.typeCode() == typecode::kVector || m.typeCode() == typecode::kCoefficientVector) {
    if (columns != 1) {
      threadErrorSet(errorcode::kMatrixSizeMismatch);
      return;
    }
    auto& v = static_cast<Vector&>(m);
    if (v.resizeFill(v.isColumn() ? 1 : n, v.isColumn() ? n : 1, 0, false) == 0 && threadErrorPending())
      return;
    for (int32_t i = 0; i < n; ++i) v.elements()[i] = from[0]->elements()[rows[static_cast<size_t>(i)]];
  } else {
    if (m.resizeFill(columns, n, 0, false) == 0 && threadErrorPending()) return;
    for (int32_t j = 0; j < columns; ++j) {
      for (int32_t i = 0; i < n; ++i) {
        *m.elementAddress(j, i) = from[static_cast<size_t>(j)]->elements()[rows[static_cast<size_t>(i)]];
      }
    }
  }
  m.touch();
}

}  // namespace

int32_t matrixKindOf(const vstring& typeWord) {
  const std::string word(typeWord.view());
  if (word.starts_with("SYM")) return matrixkind::kSymmetric;
  if (word == "VECTOR" || word == "ROWVECTOR") return matrixkind::kVector;
  if (word.starts_with("COEF")) return matrixkind::kCoefficients;
  return matrixkind::kMatrix;
}

void declareMatrix(CommandProcessor& p, const vstring& typeWord, const vstring& givenName) {
  if (threadErrorPending() || currentPage() == nullptr) return;
  int32_t kind = matrixKindOf(typeWord);
  int32_t rows = p.options[0].toInt();
  int32_t columns = p.options[1].toInt();
  vstring name(givenName);
  if (rows == 0 && columns == 0) {
    // "MATRIX M(3,4)": the size follows the name.
    vstring token(name.isEmpty() ? vstring(p.arguments.nextToken()) : name);
    vstring size[2];
    (void)token.splitArguments(size, 2);
    if (threadErrorPending()) return;
    rows = size[0].toInt();
    columns = size[1].toInt();
    if (name.isEmpty() || name.findChar('(') > 0) name.assign(token);
  }
  const bool ask = rows <= 0 || (kind == matrixkind::kMatrix && columns <= 0);
  if (!ask && typeWord.equalsChars("ROWVECTOR")) {
    columns = rows;
    rows = 1;
  }
  if (ask) {
    if ((p.inProgram() && !p.hasOption("PROMPT"_option)) || !ui::canAskUser()) {
      threadErrorSet(errorcode::kIncompleteInBatch);
      return;
    }
    ui::DialogRequest request;
    request.templateName = "OBJ_NEWMATRIX";
    for (int32_t k = 0; k < 4; ++k) request.values.setNumber(kKindButtons[k], k == kind ? 1 : 0);
    request.values.setText(kRowsField, "1");
    request.values.setText(kColumnsField, "1");
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) {
      threadErrorSet(errorcode::kSilentStop);
      return;
    }
    for (int32_t k = 0; k < 4; ++k) {
      if (answer.values.number(kKindButtons[k]) != 0) kind = k;
    }
    rows = std::max(vstring(answer.values.text(kRowsField).substr(0, 5).c_str()).toInt(), 1);
    columns = std::max(vstring(answer.values.text(kColumnsField).substr(0, 5).c_str()).toInt(), 1);
  }
  const int32_t n = std::max(rows, columns);
  nobject* made = nullptr;
  switch (kind) {
    case matrixkind::kSymmetric: made = new TriangularMatrix(n); break;
    case matrixkind::kVector: made = new Vector(n, columns <= rows, true); break;
    case matrixkind::kCoefficients: made = new coefficient(n); break;
    default: made = new Matrix(columns, rows, true); break;
  }
  (void)placeDeclaredObject(made, name);
}

void transferMatrixSeries(const vstring& sourceName, const vstring& destinationName,
                          const vstring& sampleName, int32_t sourcePosition, int32_t destinationPosition,
                          int32_t direction, bool dropMissing) {
  if (threadErrorPending()) return;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return;
  }
  nobject* source = page->findObject(sourceName, 0, false);
  if (source == nullptr) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, sourceName, vstring());
    return;
  }
  const int32_t wrong = direction == kSeriesToMatrix ? kStomNeedsSeries : kMtosNeedsMatrix;
  nobject* destination = page->findObject(destinationName, 0, false);
  threadErrorClear();
  // The kind the destination has, or the one the transfer makes.
  const int32_t destinationKind = destination != nullptr         ? destination->typeCode()
                                  : direction == kSeriesToMatrix ? typecode::kMatrix
                                                                 : typecode::kSeries;
  auto typeFits = [&](int32_t t, bool asSource) {
    const bool wantSeries = (direction == kSeriesToMatrix) == asSource;
    if (wantSeries ? isSeriesType(t) : isMatrixType(t)) return true;
    if (wantSeries ? isMatrixType(t) : isSeriesType(t)) {
      threadErrorSetWithTexts(wrong, asSource ? sourceName : destinationName, vstring());
    } else {
      // Another kind of object: the assignment's mismatch, source to destination.
      reportTypeMismatch(mismatchop::kAssign, source->typeCode(), destinationKind, sourceName,
                         destinationName);
    }
    return false;
  };
  if (!typeFits(source->typeCode(), true)) return;
  if (destination != nullptr && !typeFits(destination->typeCode(), false)) return;

  SampleObservations* smpl = page->currentSampleObservations();
  if (!sampleName.isEmpty()) {
    smpl = dynamic_cast<SampleObservations*>(page->findObject(sampleName, typecode::kSample, true));
    if (smpl == nullptr) return;
  }
  // A page without a current sample object: all of its observations.
  std::unique_ptr<sample> wholePage;
  if (smpl == nullptr) {
    wholePage = std::make_unique<sample>(page, -1, nullptr);
    smpl = wholePage.get();
  }
  const std::vector<int32_t> obs = includedObservations(*smpl);

  // A missing destination takes its shape from the source.
  std::unique_ptr<nobject> made;
  if (destination == nullptr) {
    const int32_t t = source->typeCode();
    if (t == typecode::kGroup) {
      made = std::make_unique<Matrix>(1, 1, true);
    } else if (t == typecode::kSeries) {
      made = std::make_unique<Vector>(1, true, true);
    } else if (t == typecode::kVector || t == typecode::kCoefficientVector) {
      // A series is made under its name: it takes the page's length there.
      made.reset(series::constructNamed(destinationName, true, true, 0));
      if (made == nullptr) return;
    } else {
      auto group = std::make_unique<series_list>(kMatrixGroupRoom);
      const int32_t columns = static_cast<BaseMatrix*>(source)->columnCount();
      int32_t counter = 1;  // the free-name rule counts from 01
      for (int32_t j = 0; j < columns && !threadErrorPending(); ++j) {
        const vstring free(page->uniqueObjectName(vstring("SER"), &counter));
        series* member = series::constructNamed(free, true, true, 0);
        if (member != nullptr) (void)group->addMember(member, 0, false, -1, false, nullptr);
      }
      made = std::move(group);
    }
    if (threadErrorPending()) return;
    if (!made->hasName() && (!made->rename(destinationName, true, true) || threadErrorPending())) return;
    destination = made.get();
  }

  if (direction == kMatrixToSeries) {
    const size_t first = destinationPosition > 1 ? static_cast<size_t>(destinationPosition - 1) : 0;
    copyMatrixToSeries(*static_cast<BaseMatrix*>(source), seriesOf(*destination), obs, first);
  } else {
    const size_t first = sourcePosition > 1 ? static_cast<size_t>(sourcePosition - 1) : 0;
    const std::vector<series*> from = seriesOf(*source);
    if (!threadErrorPending())
      copySeriesToMatrix(from, *static_cast<BaseMatrix*>(destination), obs, first, dropMissing);
  }
  // A destination made here is the page's once named; a failed copy keeps it
  // (its values are partly written) only when it was there before.
  if (threadErrorPending() && made != nullptr) {
    (void)made->removeFromActivePage();
    return;
  }
  (void)made.release();
}

void matrixToSeriesCommand(CommandProcessor& p) {
  if (threadErrorPending()) return;
  const auto [destination, position] = nameAndPosition(p.options[1]);
  transferMatrixSeries(p.options[0], destination, p.options[2], 0, position, kMatrixToSeries, true);
}

void seriesToMatrixCommand(CommandProcessor& p, bool dropMissing) {
  if (threadErrorPending()) return;
  const auto [source, position] = nameAndPosition(p.options[0]);
  transferMatrixSeries(source, p.options[1], p.options[2], position, 0, kSeriesToMatrix, dropMissing);
}

void registerMatrixDeclarationCommands() {
  (void)registerCommandHandler("MTOS", [](CommandProcessor& p) {
    // The series made before a column that fails go with it.
    const MadeObjectsScope outputs;
    matrixToSeriesCommand(p);
  });
  (void)registerCommandHandler("STOM", [](CommandProcessor& p) { seriesToMatrixCommand(p, true); });
  (void)registerCommandHandler("STOMNA", [](CommandProcessor& p) { seriesToMatrixCommand(p, false); });
}

}  // namespace tamrix
