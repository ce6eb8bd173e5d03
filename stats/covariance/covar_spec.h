#pragma once
// The specification of a covariance analysis, converting between the
// command text of a view (arguments and option words), the controls of its
// dialogs and the statistic and adjustment flags that the engine and the
// output read. Three records: the base (method, weights, d.f. correction,
// missing-value rule, sample, conditioning list), the one-statistic record
// of the procedures that consume a single matrix, and the record of the
// covariance-analysis view, which asks for any set of statistics.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/text/number_evaluation.h"

namespace tamrix {

class vstring;

class CovarBaseSpecTran {
 public:
  // Mode bit 2 offers the "previous" method; parseNow parses at once.
  CovarBaseSpecTran(const std::string& arguments, std::span<const vstring> options, int32_t mode, bool parseNow,
                    std::string sampleText);
  virtual ~CovarBaseSpecTran() = default;

  virtual void readOptions(const std::string& arguments, std::span<const vstring> options);
  [[nodiscard]] virtual std::string extraText() const { return {}; }
  // The argument text and the sample text of the specification.
  virtual void writeArguments(std::string& arguments, std::string& sample) const;
  // Writes option words from slot `at`; the next free slot.
  virtual int32_t writeOptions(std::vector<std::string>& slots, int32_t at) const;
  // True when usable; otherwise, in command mode, the error is pending, and
  // in dialog mode the sentence went to the status line.
  [[nodiscard]] virtual bool validate(bool commandMode);
  [[nodiscard]] virtual bool dialogChanged() const;
  [[nodiscard]] virtual uint32_t statisticFlags() = 0;
  [[nodiscard]] virtual uint32_t adjustmentFlags() const { return dfCorrect ? 4u : 0u; }
  [[nodiscard]] virtual bool dfCorrectionApplies() const { return method < 3 || method > 5; }

  void setSample(const std::string& text);
  [[nodiscard]] const std::string& methodName() const { return methodNames[static_cast<size_t>(method)]; }

  int32_t method = 0;        // 0 ordinary, 1 uncentered, 2 rank, 3 tau, 4 tau-a, 5 tau-b, 6 previous
  int32_t weightMethod = 0;  // 0 none, 1 freq, 2 var, 3 stdev, 4 svar, 5 sstdev
  bool dfCorrect = false;
  bool balanced = true;
  std::string statText, statList;
  std::string sampleText, sample;
  std::string condText, condList;
  std::string weightText;
  std::array<std::string, 7> methodNames;
  std::array<std::string, 7> methodKeywords;
  std::array<std::string, 6> weightMethodNames;
  std::array<std::string, 6> weightMethodKeywords;

 protected:
  // A failed check: the error in command mode, the sentence otherwise.
  bool refuse(bool commandMode, int32_t code, const std::string& detail, const std::string& sentence);
};

class CovarSpecTran : public CovarBaseSpecTran {
 public:
  // Mode bit 1 offers the user-specified matrix; the statistic is read and
  // written under the option word optionName.
  CovarSpecTran(const std::string& arguments, std::span<const vstring> options, int32_t mode,
                std::string optionName, bool parseNow, std::string sampleText);

  void readOptions(const std::string& arguments, std::span<const vstring> options) override;
  void writeArguments(std::string& arguments, std::string& sample) const override;
  int32_t writeOptions(std::vector<std::string>& slots, int32_t at) const override;
  [[nodiscard]] bool validate(bool commandMode) override;
  [[nodiscard]] bool dialogChanged() const override;
  [[nodiscard]] uint32_t statisticFlags() override;
  [[nodiscard]] bool dfCorrectionApplies() const override { return true; }
  [[nodiscard]] uint32_t statisticFlagsCentered() { return statisticFlags() & ~0x80000000u; }

  int32_t type = 0;  // 0 correlation, 1 covariance, 2 user matrix
  std::array<std::string, 3> typeNames;
  std::string userMatrix, userObs, userNamesText, userNames;
  // Evaluated once: the check and the estimation see one value.
  TextNumber userDfAdjust{evaluateNumberQuietly, "1"};
  std::string optionName;
};

class CovarMultiSpecTran : public CovarBaseSpecTran {
 public:
  CovarMultiSpecTran(const std::string& arguments, std::span<const vstring> options, std::string sampleText);

  void readOptions(const std::string& arguments, std::span<const vstring> options) override;
  [[nodiscard]] bool validate(bool commandMode) override;
  [[nodiscard]] uint32_t statisticFlags() override;
  [[nodiscard]] uint32_t adjustmentFlags() const override;
  [[nodiscard]] int32_t statCount() const;

  bool wantSscp = false, wantCov = false, wantCorr = false, wantStat = false, wantConcDisc = false,
       wantProb = false, wantCases = false, wantObs = false, wantWeights = false;
  bool sawOrdinary = false, sawRank = false, sawKendall = false, sawUncentered = false;
  // The words of the statistics list that name no statistic, as typed: they
  // are ignored, and the view warns of each.
  std::vector<std::string> ignoredWords;
  int32_t adjustment = 0;  // 0 none, 1 Bonferroni, 2 Dunn-Sidak
  int32_t layout = 3;      // 0 single table, 1 multiple tables, 2 list, 3 spreadsheet
  std::string outBase;
  std::array<std::string, 3> adjustmentNames{"None", "Bonferroni", "Dunn-Sidak"};
  std::array<std::string, 3> adjustmentKeywords{"none", "bonferroni", "dunn"};
  std::array<std::string, 4> layoutNames{"Single table", "Multiple tables", "List", "Spreadsheet"};
  std::array<std::string, 4> layoutKeywords{"single", "mult", "list", "sheet"};
  // Four families of six: ordinary, rank, Kendall, uncentered.
  std::array<std::array<std::string, 6>, 4> statKeywords{{
      {"cov", "cor", "sscp", "stat", "prob", "corr"},
      {"rcov", "rcor", "rsscp", "rstat", "rprob", "rcorr"},
      {"taub", "taua", "taucd", "taustat", "tauprob", ""},
      {"ucov", "ucor", "usscp", "ustat", "uprob", "ucorr"},
  }};
};

}  // namespace tamrix
