#pragma once
// The group report: the dated table of a group, one or two rows per member
// (each with its own transformation, frequency conversion, number format
// and label, and an optional header row) across the calendar periods of
// the current sample in one or two column groups, each at its own
// frequency. It is laid out from the group's report settings (attached to
// the group, so saved with it) and the data each time it is built; typing
// a number into a level cell at the data's frequency stores it in the
// member.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/table/dense_table.h"
#include "output/table/group_report.h"

namespace tamrix {

class sample;
class series_list;

namespace groupreport {
inline constexpr uint32_t kNoRow = 0x01;
inline constexpr uint32_t kTableDefaultTransform = 0x20;
inline constexpr uint32_t kTableDefaultConversion = 0x4000;
inline constexpr uint32_t kSecondRow = 0x8000;
inline constexpr uint32_t kHeaderRow = 0x10000;
inline constexpr uint32_t kTransformBits = 0xFF;
inline constexpr uint32_t kConversionBits = 0x1F00;
// Column group frequency codes besides 10 to 13.
inline constexpr int32_t kNativeFrequency = 151;
inline constexpr int32_t kNoColumns = 150;
inline constexpr int32_t kWrongFrequency = 475;
}  // namespace groupreport

// The report rows of one member: flags and formats of its two rows (0x4020
// and -99, the table's, by default), their labels and the header text.
struct MemberDisplaySpec {
  uint32_t flags[2] = {groupreport::kTableDefaultConversion | groupreport::kTableDefaultTransform,
                       groupreport::kTableDefaultConversion | groupreport::kTableDefaultTransform};
  int32_t format[2] = {groupreport::kTableDefaultFormat, groupreport::kTableDefaultFormat};
  std::optional<std::string> label[2];
  std::optional<std::string> header;
};

// The report settings of a group: the table's (the stored record) and the
// members', found by the member's text so that they follow a member that
// moves.
struct GroupReportSpec : public GroupReportSettings {
  std::map<std::string, MemberDisplaySpec> members;
  std::optional<std::string> title;
  // The settings of a new report on a page of the cycle length: levels
  // averaged, no second row, automatic formats, native and annual columns,
  // one year a row (five on annual pages), "-- " for NA.
  static std::unique_ptr<GroupReportSpec> withDefaults(int32_t cycleLength);
};

// A member's report rows as the stored row description (record 41), and
// back; labels and the header travel as one-line text objects.
GroupReportEntry storedEntryOf(const MemberDisplaySpec& spec);
MemberDisplaySpec memberSpecOf(const GroupReportEntry& entry);
// The stored row description of member i when its settings differ from the
// table's; none otherwise (and for lists without report settings).
std::optional<GroupReportEntry> storedMemberEntry(const series_list& group, int32_t i);
// Settings read back for member i, attached under its text.
void restoreMemberEntry(series_list& group, int32_t i, const GroupReportEntry& entry);

// The group's report settings, attached with the defaults when it has none
// (a table part read from a workfile is kept).
GroupReportSpec& groupReportSpecOf(series_list& group);

class GroupReport : public DenseTable {
 public:
  // The report of the group with its settings (created with the defaults
  // when it has none); error 475 unless the current sample is annual,
  // semi-annual, quarterly or monthly.
  explicit GroupReport(series_list& group);
  ~GroupReport() override;

  // Lays the report out again from the settings, the current sample and
  // the data; false with the error pending.
  bool rebuild();
  nobject* sourceObject() const override;
  // A number typed into an editable level cell goes into the member; other
  // typing is ignored.
  void setTextChars(int32_t c, int32_t r, const char* chars) override;

  // The value of member m's row (flags) for the column period starting at
  // observation o of a column group of cpy columns a year, agg sample
  // periods a column, on a page of p periods a year.
  double cellValue(int32_t m, int32_t o, int32_t cpy, int32_t agg, uint32_t flags) const;
  // The member whose row holds the cell (from 0); -1 for the headings,
  // year rows and cells outside the rows.
  int32_t memberAt(int32_t c, int32_t r) const;

 private:
  struct Descriptor {
    int32_t member;  // -9 the year heading row
    int32_t format;
    uint32_t flags;
  };
  struct ColumnGroup {
    int32_t frequency = groupreport::kNoColumns;
    int32_t perYear = 0;
    int32_t aggregation = 0;
    int32_t count = 0;
    int32_t first = 0;
    bool separators = false;
  };
  struct Located {
    int32_t group = -1;
    int32_t block = 0;
    int32_t descriptor = -1;
    int32_t observation = -1;
    int32_t period = 0;  // the period column within the year, from 1
    bool blankRow = false;
  };

  GroupReportSpec& spec() const;
  bool layout();
  Located locate(int32_t c, int32_t r) const;
  void resolveFormats();
  std::string label(const Descriptor& d) const;
  std::string heading(int32_t c, const Located& at) const;
  void fill();
  void yearPeriod(int32_t obs, int32_t& year, int32_t& period) const;

  series_list* group_;
  std::unique_ptr<sample> sample_;
  std::vector<std::vector<double>> values_;
  std::vector<Descriptor> descriptors_;
  ColumnGroup groups_[2];
  int32_t first_ = 0;
  int32_t last_ = 0;
  int32_t firstYear_ = 0;
  int32_t lastYear_ = 0;
  int32_t periods_ = 1;
  int32_t offset_ = 0;
  int32_t blockYears_ = 1;
  int32_t extraBlocks_ = 0;
  int32_t mode_ = 0;
  int32_t lastN_ = 1;
  int32_t dataChars_ = 5;
  int32_t year0_ = 0;
  int32_t period0_ = 1;
};

}  // namespace tamrix
