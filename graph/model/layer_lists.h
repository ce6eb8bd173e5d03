#pragma once
// The statistical layer lists of distribution, scatter and quantile-quantile
// graphs: ordered lists that own their option records, with the rules that
// keep some kinds exclusive and histograms on one scale, and the
// translation of a graph's legend request and layout into layer flags.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graph/model/gr_create_opt.h"
#include "graph/model/sub_kind_bits.h"
#include "graph/smoothing/layer_options.h"

namespace tamrix {

class StatGraphLayerList : public GrCreateOpt {
 public:
  StatGraphLayerList() = default;
  StatGraphLayerList(const StatGraphLayerList&) = delete;
  StatGraphLayerList& operator=(const StatGraphLayerList&) = delete;

  int32_t count() const { return static_cast<int32_t>(records_.size()); }
  StatGraphLayerOptions* at(int32_t i) const { return records_[static_cast<size_t>(i)].get(); }
  void append(std::unique_ptr<StatGraphLayerOptions> record) { records_.push_back(std::move(record)); }
  void removeAt(int32_t i);
  void removeAll() { records_.clear(); }

  // Adds every record's layers to the graph, with the flags of the legend
  // request (0 counts as 4) and layout (0 counts as 4); the last layer.
  GraphLayer* addToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, object* source,
                         vsample* sample, int32_t a, int32_t axisArgument, int32_t legendRequest,
                         int32_t layout, const LayerStyle* callerStyle, uint32_t flags);
  GraphLayer* addLayersToGraph(Graph& graph, int32_t& lineCounter, int32_t& fillCounter, object* source,
                               vsample* sample, int32_t a, int32_t axisArgument, uint32_t flags,
                               const LayerStyle* callerStyle);
  // 1 when every record validates; the index of the first that does not.
  [[nodiscard]] int32_t validateAll(int32_t commandMode, int32_t* failedIndex);
  // Clones of the other's records (a clone that fails is left out) and its
  // first two mode words; the caller's pending error is kept.
  void assign(const StatGraphLayerList& other);
  // -1 empty, the kind of a single record; for several 5 when the kinds
  // differ, else 4 (a nonzero common kind) or 3 (kind 0).
  int32_t commonLayerMode() const;
  bool hasExclusiveLayer() const;
  bool isSingleKindQuantileList() const;
  int32_t countLegendLayers(bool noneFlag) const;
  virtual bool mixesFilledAndLines() const { return false; }
  // Records 86, 92 and 97: the members' option records in list order
  // (graph/records/layer_records.cpp).
  virtual int16_t recordType() const = 0;
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);

  // Creates a record of the kind from the options and appends it; 1 or 0.
  virtual int32_t addLayerOfKind(int32_t kind, OptionList list, bool force) = 0;
  int32_t addLayerOfKind(int32_t kind, const std::string& text, bool force);
  // Adds a record of the kind (forced) and removes record i; the new one ends last.
  int32_t replaceLayer(int32_t i, int32_t kind);
  // Clears the list and its mode words and adds one record of the kind.
  int32_t resetToKind(int32_t kind, bool applyDefaults);

  int32_t modeWords[3] = {0, 0, 0};

 protected:
  // A new, empty list of the same class.
  virtual std::unique_ptr<StatGraphLayerList> makeEmpty() const = 0;
  void copyInto(StatGraphLayerList& target) const;

  std::vector<std::unique_ptr<StatGraphLayerOptions>> records_;
};

class DistribLayerList : public StatGraphLayerList {
 public:
  static constexpr int16_t kRecordType = 92;
  int16_t recordType() const override { return kRecordType; }
  GrCreateOpt* clone() const override;
  int64_t kind() const override { return static_cast<int64_t>(grsubkind::kDistributionLayers) << 32; }
  bool mixesFilledAndLines() const override;
  using StatGraphLayerList::addLayerOfKind;
  // Kinds 0 to 3 histograms, 4 kernel density, 5 theoretical density, 6 to
  // 9 empirical; a single empirical record takes nothing more unless forced.
  int32_t addLayerOfKind(int32_t kind, OptionList list, bool force) override;

 protected:
  std::unique_ptr<StatGraphLayerList> makeEmpty() const override {
    return std::make_unique<DistribLayerList>();
  }
};

class ScatplotLayerList : public StatGraphLayerList {
 public:
  static constexpr int16_t kRecordType = 86;
  int16_t recordType() const override { return kRecordType; }
  GrCreateOpt* clone() const override;
  int64_t kind() const override { return static_cast<int64_t>(grsubkind::kFitLayers) << 32; }
  using StatGraphLayerList::addLayerOfKind;
  // Kinds 0 regression line, 1 kernel fit, 2 nearest neighbour, 3
  // orthogonal regression, 4 ellipse.
  int32_t addLayerOfKind(int32_t kind, OptionList list, bool force) override;

 protected:
  std::unique_ptr<StatGraphLayerList> makeEmpty() const override {
    return std::make_unique<ScatplotLayerList>();
  }
};

class QuantileLayerList : public StatGraphLayerList {
 public:
  static constexpr int16_t kRecordType = 97;
  int16_t recordType() const override { return kRecordType; }
  QuantileLayerList() = default;
  QuantileLayerList(int32_t kind, bool applyDefaults) { (void)resetToKind(kind, applyDefaults); }
  GrCreateOpt* clone() const override;
  int64_t kind() const override { return static_cast<int64_t>(grsubkind::kQuantileLayers) << 32; }
  using StatGraphLayerList::addLayerOfKind;
  // Kinds 0 theoretical, 1 symmetry, 2 empirical; a single symmetry or
  // empirical record takes nothing more unless forced.
  int32_t addLayerOfKind(int32_t kind, OptionList list, bool force) override;

 protected:
  std::unique_ptr<StatGraphLayerList> makeEmpty() const override {
    return std::make_unique<QuantileLayerList>();
  }
};

// The process-wide current lists that the view commands and the graph type
// pages fill and graph building reads.
ScatplotLayerList& currentFitLayers();
DistribLayerList& currentDistributionLayers();
QuantileLayerList& currentQuantileLayers();

}  // namespace tamrix
