// The print object: its options read from and written to the settings, the
// printers of the print system (a stand-in lpstat, lpoptions and lp on the
// path), the device record and the margins, and a job's hand-over, document
// name and cancellation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/draw/canvas.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

using ::testing::ElementsAre;
using tamrix::testing::freshTestPath;
using tamrix::testing::readFileBytes;
using tamrix::testing::writeFileBytes;

// Settings held in memory, open for tests to fill beforehand and inspect afterwards. A missing key
// reads as "none", the same as a key that holds that word.
class MapSettings final : public PrintOptionsStore {
 public:
  std::string read(std::string_view key) const override {
    const auto found = values.find(std::string(key));
    return found != values.end() ? found->second : "none";
  }
  void write(std::string_view key, std::string_view value) override { values[std::string(key)] = value; }
  std::map<std::string, std::string> values;
};

// The print system's commands on the path for one test: two queues, "lab"
// the default, with A4 offered first; lp records its arguments.
class FakePrintSystem {
 public:
  // Needs a running test, since the folder takes its name from the current one; outside a test
  // current_test_info() is null.
  explicit FakePrintSystem(bool withQueues = true)
      : bin_(freshTestPath((std::string("print-bin-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()).c_str())) {
    std::filesystem::create_directories(bin_);
    log_ = (bin_ / "lp.log").string();
    // The doubled backslashes leave \n in the script for printf to turn into line ends. The entry
    // with a leading dash is there to be dropped by the queue list reader.
    const std::string queues = withQueues ? "office\\nlab\\n-evil\\n" : "";
    const std::string fallback = withQueues ? "system default destination: lab" : "no system default destination";
    script("lpstat", "case \"$1\" in -e) printf '" + queues + "';; -d) echo '" + fallback + "';; esac\n");
    // The asterisk marks the default choice. The script ignores its arguments, so both queues
    // report the same paper and colour options.
    script("lpoptions", "echo 'PageSize/Media Size: Letter *A4 Legal'\necho 'ColorModel/Color: *Gray RGB'\n");
    script("lp", "for a in \"$@\"; do echo \"$a\" >> " + log_ + "; done\nexit 0\n");
    saved_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The folder goes in front, so these scripts are found before installed commands of the same
    // names while the shell's other tools stay reachable.
    setenv("PATH", (bin_.string() + ":" + saved_).c_str(), 1);
  }
  ~FakePrintSystem() { setenv("PATH", saved_.c_str(), 1); }
  std::string lpArguments() const { return readFileBytes(log_); }

 private:
  // The script must be executable, or the search along the path would pass it over.
  void script(const char* name, const std::string& body) {
    writeFileBytes(bin_ / name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(bin_ / name, std::filesystem::perms::owner_all);
  }
  std::filesystem::path bin_;
  std::string log_;
  std::string saved_;
};

TEST(Printers, TheReadersTakeTheListsApart) {
  // Names are trimmed; one that begins with a dash, which a command could take for an option, an
  // empty line and a name of 5000 characters are left out.
  EXPECT_THAT(parseQueueList("office\n  lab \n-o\n\n" + std::string(5000, 'x') + "\n"), ElementsAre("office", "lab"));
  EXPECT_EQ(parseDefaultQueue("system default destination: lab\n"), "lab");
  EXPECT_FALSE(parseDefaultQueue("no system default destination\n").has_value());
  // The default size moves to the front and the others keep their order; lines of other options
  // are skipped.
  EXPECT_THAT(parsePageSizes("ColorModel/Color: *Gray\nPageSize/Media Size: Letter *A4 Legal\n"),
              ElementsAre("A4", "Letter", "Legal"));
  EXPECT_DOUBLE_EQ(paperSizeOf("a4").widthPoints, 595.28);
}

// Empty settings make each option fall back to its default, and the printer found is stored under
// three keys, with the queue's name serving as both Printer and Port.
TEST(PrintSetupLoad, WithoutAPrintersSectionTheDefaultPrinterIsTakenAndWrittenBack) {
  FakePrintSystem system;
  MapSettings settings;
  PrintSetup setup;
  ASSERT_TRUE(setup.load(settings));
  EXPECT_EQ(setup.printerName, "lab");
  EXPECT_EQ(settings.values["Printer"], "lab");
  EXPECT_EQ(settings.values["Driver"], "lp");
  EXPECT_EQ(settings.values["Port"], "lab");
  const PrintOptions& o = setup.options;
  EXPECT_EQ(o.boxAroundTables, 1);
  EXPECT_EQ(o.spoolApplyMode, 1);
  EXPECT_EQ(o.textOrientation, 0);
  EXPECT_EQ(o.graphSize, 1);
  EXPECT_EQ(o.textSize, 0);
  EXPECT_EQ(o.spoolSize, 0);
  EXPECT_EQ(o.graphPercent, "80");
  EXPECT_EQ(o.graphPosition, 1);
  EXPECT_EQ(o.spoolJustification, 1);
  EXPECT_EQ(o.spoolPrintMode, 1);
  EXPECT_EQ(o.spoolChildSize, 0);
  EXPECT_EQ(o.printInColor, 0);
  // A printer the settings name is kept when it is installed.
  settings.values["Printer"] = settings.values["Port"] = "office";
  ASSERT_TRUE(setup.load(settings));
  EXPECT_EQ(setup.printerName, "office");
  settings.values["Printer"] = "gone";
  // A name that is not among the queues gives way to the system's default, even though Port still
  // says "office".
  ASSERT_TRUE(setup.load(settings));
  EXPECT_EQ(setup.printerName, "lab");
}

TEST(PrintSetupLoad, KeysAreReadAsTheirValuesSay) {
  FakePrintSystem system;
  struct Case {
    const char* key;
    const char* value;
    // A pointer to member lets each row name the option its key should change.
    int32_t PrintOptions::*field;
    int32_t expected;
  };
  // An absent value and an unknown one differ: "none" gives the default graph size 1, while "abc"
  // gives 4, the size that scales by graphPercent.
  const Case cases[] = {
      {"Graph Scale", "none", &PrintOptions::graphSize, 1},   {"Graph Scale", "abc", &PrintOptions::graphSize, 4},
      {"Graph Scale", "fixed-120%", &PrintOptions::graphSize, 2}, {"BorderBox", "no", &PrintOptions::boxAroundTables, 0},
      {"Text Orientation", "landscape", &PrintOptions::textOrientation, 1},
      {"Spool PrintMode", "individual", &PrintOptions::spoolPrintMode, 2},
      {"Graph Position", "bottom", &PrintOptions::graphPosition, 2},
  };
  for (const Case& c : cases) {
    MapSettings settings;
    settings.values[c.key] = c.value;
    PrintSetup setup;
    ASSERT_TRUE(setup.load(settings));
    EXPECT_EQ(setup.options.*c.field, c.expected) << c.key << "=" << c.value;
  }
  // Numbers are held between 10 and 200, so 5 becomes 10 and 250 becomes 200; text that is no
  // number gives the default of 80.
  const std::pair<const char*, const char*> percents[] = {{"5", "10"}, {"250", "200"}, {"x", "80"}, {"120", "120"}};
  for (const auto& [given, read] : percents) {
    MapSettings settings;
    settings.values["Text Scale Percent"] = given;
    PrintSetup setup;
    ASSERT_TRUE(setup.load(settings));
    EXPECT_EQ(setup.options.textPercent, read) << given;
  }
}

TEST(PrintSetupLoad, OptionsWrittenReadBackTheSame) {
  FakePrintSystem system;
  MapSettings settings;
  PrintSetup setup;
  // The size, percentage and justification differ from the defaults, so a key that was not stored
  // or not read would show.
  setup.options.graphSize = 2;
  setup.options.graphPercent = "55";
  setup.options.spoolJustification = 2;
  setup.options.graphOrientation = 1;
  setup.storeOptions(settings);
  EXPECT_EQ(settings.values["Graph Scale"], "fixed-120%");
  // A fresh object, so the values can only have come through the settings.
  PrintSetup again;
  ASSERT_TRUE(again.load(settings));
  EXPECT_EQ(again.options.graphSize, 2);
  EXPECT_EQ(again.options.graphPercent, "55");
  EXPECT_EQ(again.options.spoolJustification, 2);
  EXPECT_EQ(again.options.graphOrientation, 1);
}

TEST(PrintSetupLoad, WithoutQueuesOnlyThePdfPrinterServes) {
  FakePrintSystem system(false);
  MapSettings settings;
  PrintSetup setup;
  // With neither a queue nor a file to print to, loading fails; naming a file below is enough to
  // make it succeed.
  EXPECT_FALSE(setup.load(settings));
  settings.values["Print File"] = "/x/Out.pdf";
  ASSERT_TRUE(setup.load(settings));
  EXPECT_EQ(setup.printerName, kPdfPrinterName);
  EXPECT_EQ(setup.target().file, "/x/Out.pdf");
  EXPECT_TRUE(setup.target().queue.empty());
}

TEST(PrintJobPages, MarginsLinesAndGaps) {
  // The same rule as at 720 per inch further down: (96 + 16) / 32 is 3.5, cut to 3.
  EXPECT_EQ(doubleLineGap(96), 3);
  const std::string pdf = freshTestPath("margins.pdf").string();
  PrintJob job;
  ASSERT_TRUE(job.begin(PrinterTarget{"", pdf}));
  PrintOptions normal;
  normal.graphSize = 1;
  const PageRect full = job.pageMargins(true, normal);
  // Half an inch at the top and bottom of an 11 inch page of 7920 units, which leaves 7200 units
  // of height.
  EXPECT_EQ(full.top, 360);
  EXPECT_EQ(full.bottom, 7920 - 360);
  PrintOptions half;
  half.graphSize = 4;
  half.graphPercent = "50";
  const PageRect r = job.pageMargins(true, half);
  // At 50 percent both sides are halved, so the height goes from 7200 to 3600 units. Equal sums of
  // left and right mean the smaller area stays centred across the page.
  EXPECT_EQ(r.right - r.left, (full.right - full.left) / 2);
  EXPECT_EQ(r.bottom - r.top, (full.bottom - full.top) / 2);
  EXPECT_EQ(r.left + r.right, full.left + full.right);
  // Lines of 120 units between an inch at the top and 0.8 inch at the bottom.
  EXPECT_EQ(job.linesPerPage(0, 120), (7920 - 720 - 576 + 30) / 120);
  EXPECT_EQ(PrintJob::penWidth(), 3);  // 720 units per inch / 250 + 1
  // Double lines 23 units apart at 720 per inch, (720 + 16) / 32, scaled;
  // a rule sits at floor((line - gap) / 2) - 1 within its line.
  job.setRuling(120, 1);
  EXPECT_EQ(job.verticalGap(), 23);
  // With a line of 120 and a gap of 23, (120 - 23) / 2 is 48.5, floored to 48, less 1.
  EXPECT_EQ(job.ruleOffset(), 47);
  job.setRuling(120, 0.5);
  // The scaled gap keeps its fraction: half of 23 is not rounded.
  EXPECT_EQ(job.verticalGap(), 11.5);
  // A text measures wider in a larger font, twice as wide at twice the size.
  draw::FontSpec font;
  font.face = "Courier New";
  font.pixelHeight = 100;
  // Widths are measured in the font selected last, so a changed size counts only after the font is
  // selected again.
  job.selectFont(font);
  const double narrow = job.textWidth("0123456789");
  font.pixelHeight = 200;
  job.selectFont(font);
  EXPECT_NEAR(job.textWidth("0123456789"), 2 * narrow, narrow * 0.05);
  (void)job.finish();
  // No name and an empty name are told apart, and a long name is cut to 40 characters.
  EXPECT_EQ(PrintJob::documentName(std::nullopt), "Tamrix Doc");
  EXPECT_EQ(PrintJob::documentName(std::string_view("")), "Untitled");
  EXPECT_EQ(PrintJob::documentName(std::string_view(std::string(60, 't'))), std::string(40, 't'));
}

TEST(PrintJobPages, AQueueJobCarriesItsPaperOrientationAndColour) {
  FakePrintSystem system;
  MapSettings settings;
  PrintSetup setup;
  settings.values["Graph Orientation"] = "landscape";
  settings.values["Color Graph"] = "yes";
  PrintJob job;
  // The setup has not been loaded here, so the printer and the options set above reach the job
  // through the settings passed to begin.
  ASSERT_TRUE(job.begin(setup, settings, true, std::string_view("A graph")));
  // A4 turned on its side.
  EXPECT_EQ(job.pageWidth(), static_cast<int32_t>(std::lround(841.89 / 72 * 720)));
  // Ten units a point: 595.28 points round to 5953 units of height, and the width above is 8419.
  EXPECT_EQ(job.pageHeight(), static_cast<int32_t>(std::lround(595.28 / 72 * 720)));
  ASSERT_TRUE(job.finish());
  const std::string args = system.lpArguments();
  // Compares the start of the log only, since the spool file's path follows the "--". In the
  // Internet Printing Protocol orientation 4 is landscape.
  EXPECT_EQ(args.rfind("-s\n-d\nlab\n-o\nmedia=A4\n-o\norientation-requested=4\n-o\nprint-color-mode=color\n--\n", 0), 0U)
      << args;
  // The override turns the next job once.
  setup.orientationOverride = 1;
  PrintJob portrait;
  // The settings still say landscape, so a page taller than wide can only come from the override.
  ASSERT_TRUE(portrait.begin(setup, settings, true, std::nullopt));
  EXPECT_LT(portrait.pageWidth(), portrait.pageHeight());
  (void)portrait.finish();
  // Once used, the override is back at 0 and later jobs follow the settings again.
  EXPECT_EQ(setup.orientationOverride, 0);
}

// Records what a job reports and lets the test cancel it at a chosen moment by setting a flag.
class CancellingProgress final : public PrintProgress {
 public:
  // The views are copied into a string, so the text can be checked after the call has returned.
  void started(std::string_view document, std::string_view printer, std::string_view port) override {
    shown = std::string(document) + "|" + std::string(printer) + "|" + std::string(port);
  }
  bool cancelled() override { return cancel; }
  void ended() override { ++endings; }
  std::string shown;
  bool cancel = false;
  int endings = 0;
};

TEST(PrintJobPages, ACancelledJobIsNotHandedOn) {
  FakePrintSystem system;
  MapSettings settings;
  PrintSetup setup;
  CancellingProgress progress;
  // The installed pointer refers to a local object, so the previous one has to be put back before
  // this test ends.
  PrintProgress* previous = installPrintProgress(&progress);
  PrintJob job;
  ASSERT_TRUE(job.begin(setup, settings, false, std::string_view("My table")));
  EXPECT_EQ(progress.shown, "My table|lab|lab");
  // Set only after begin has succeeded, so the job is cancelled while it is running and not
  // refused at the start.
  progress.cancel = true;
  job.newPage();
  // A cancelled job reports failure from finish, and its status tells this apart from other
  // failures.
  EXPECT_FALSE(job.finish());
  EXPECT_EQ(job.status(), kCancelledByUser);
  EXPECT_EQ(cancelReason(job.status()), "by user.");
  // The progress display is closed exactly once, on the cancelled path too.
  EXPECT_EQ(progress.endings, 1);
  // The script writes its log only when it runs, so an empty result shows that nothing was passed
  // to lp.
  EXPECT_EQ(system.lpArguments(), "");
  installPrintProgress(previous);
}

}  // namespace
}  // namespace tamrix::platform
