#pragma once
// The dependency records that recompute their owner from a compiled
// expression over other objects of its page (RpnDepSpec): the record
// compiles the text, registers the objects the code reads as its sources (a
// placeholder for a name that does not exist yet), recompiles when a group
// whose members it took by position changes, and tells its kind of owner
// (the formula of a series, the live condition of a sample) which
// observations a change reaches.

#include <cstdint>
#include <memory>
#include <vector>

#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class CompiledExpression;

// The kinds of expression records.
namespace depkind {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kDatabaseLink = 1;
inline constexpr int32_t kCompiling = 2;
inline constexpr int32_t kFormula = 3;
// A formula taken up again (from storage, a refresh or a sample condition):
// names that do not exist yet are accepted and wait in placeholders.
inline constexpr int32_t kDeferredFormula = 4;
}  // namespace depkind

class RpnDepSpec : public dependencySpec {
 public:
  RpnDepSpec(nobject* owner, const vstring& text, int32_t kind, Page* page);
  ~RpnDepSpec() override;

  int32_t rebuildSources() override;
  int32_t sourceDeleted(nobject* source) override;
  int32_t resolvePlaceholder(phantomDep* placeholder, nobject* object) override;
  void reset() override;
  bool isIdle() const override;
  int32_t refreshSources() override;
  // Compiles the text as the owner's formula; 1 on success, 0 with the
  // error pending (the kind stays 2 then). Kind 0 or an empty text drops
  // the formula and every source.
  int32_t setSpecification(const vstring& text, int32_t kind, bool recompile) override;

  // Recomputes now: update with a new stamp and reason 1.
  void updateNow();
  // Whether a source depends on the object (at any depth).
  bool sourcesDependOn(const nobject* object) const;

  int32_t kind() const { return kind_; }
  int32_t firstObservation() const { return first_; }
  int32_t lastObservation() const { return last_; }
  CompiledExpression* expression() const { return expression_.get(); }

 protected:
  // Makes `page` the active page for the scope and puts the old one back;
  // a null page or the active one changes nothing.
  class PageScope {
   public:
    explicit PageScope(Page* page) : previous_(currentPage()) {
      if (page != nullptr && page != previous_) setCurrentPage(page);
    }
    ~PageScope() {
      if (currentPage() != previous_) setCurrentPage(previous_);
    }
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;

   private:
    Page* previous_;
  };

  // The owner's result must be text.
  virtual bool wantsTextResult() const { return false; }
  void dropExpression();
  // A record whose owner takes its values from elsewhere (a database link):
  // the kind without a compiled text.
  void setUncompiledKind(int32_t kind) { kind_ = kind; }
  void setRange(int32_t first, int32_t last) {
    first_ = first;
    last_ = last;
  }
  // The owner's observations a change of `source` at `observation` reaches,
  // one for each place the formula reads the source (moved back by its lag);
  // none when the record is idle or circular or the change is older than the
  // owner. The expression is bound and evaluating afterwards.
  std::vector<int32_t> observationsReachedBy(nobject* source, int32_t observation);
  // The stamp given is older than the owner's.
  bool isStale(int32_t stampSeconds, uint32_t stampSequence) const;
  // Whether the source is one of the samples and groups the expression
  // names (the extra list); a change there recomputes the whole owner.
  bool extraListHolds(const nobject* source) const;
  // When a group whose members the expression took by position has other
  // members now, the text is compiled again (kind 4); false when that fails,
  // with the error pending.
  bool recompileForChangedLists();

 private:
  // A sample or group the expression names, with the member text a group
  // had when its members were taken by position.
  struct ExtraSource {
    nobject* object = nullptr;
    vstring name;
    vstring memberText;
    bool membersTaken = false;
  };
  void buildExtraList();

  std::unique_ptr<CompiledExpression> expression_;
  std::vector<ExtraSource> extra_;
  int32_t first_ = -1;
  int32_t last_ = -1;
  int32_t kind_ = depkind::kNone;
};

}  // namespace tamrix
