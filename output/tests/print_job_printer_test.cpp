#include "output/spool/print_job_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "objects/view_object.h"
#include "output/text/text_object.h"
#include "platform/draw/canvas.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_support.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::pdfPageCount;
using testing::runCommand;

class PictureView final : public viewObject {
 public:
  int32_t typeCode() const override { return typecode::kGraph; }
};

bool drawSquare(viewObject&, const vstring&, platform::PrintJob& job) {
  job.canvas().fillRect(draw::Box{720, 720, 720, 720}, draw::Rgb{0, 0, 255});
  return true;
}

class PrintJobPrinterTest : public testing::ThreadErrorFixture {};

TEST_F(PrintJobPrinterTest, SettingsNameThePrinter) {
  SettingsScope keep;
  const auto folder = testing::freshTestPath("ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  testing::writeFileBytes(folder / "Tamrix32.ini", "[Printers]\r\nPrint File=/x/Out.pdf\r\n");
  const platform::PrinterTarget target = configuredPrinter();
  EXPECT_TRUE(target.isSetUp());
  EXPECT_EQ(target.file, "/x/Out.pdf");
  EXPECT_EQ(target.queue, "");
  testing::writeFileBytes(folder / "Tamrix32.ini", "[Options]\r\nGraph Save Type=2\r\n");
  EXPECT_FALSE(configuredPrinter().isSetUp());
}

TEST_F(PrintJobPrinterTest, TextViewsRunOverPagesAndClassesUseTheirRoutine) {
  auto text = std::make_unique<TextObject>();
  std::string lines;
  for (int i = 1; i <= 100; ++i) lines += "line " + std::to_string(i) + "\r\n";
  text->appendBuffer(lines.c_str());
  const std::string pdf = testing::freshTestPath("Text.pdf").string();
  PrintJobPrinter printer(platform::PrinterTarget{"", pdf});
  printer.printView(*text, vstring("A title"));
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(pdfPageCount(pdf), 2);
  const std::string words = runCommand("pdftotext " + pdf + " -");
  EXPECT_NE(words.find("A title"), std::string::npos) << words.substr(0, 300);
  EXPECT_NE(words.find("line 100"), std::string::npos);

  const ViewPrintRoutine previous = registerViewPrintRoutine(typecode::kGraph, drawSquare);
  PictureView picture;
  const std::string square = testing::freshTestPath("Square.pdf").string();
  PrintJobPrinter(platform::PrinterTarget{"", square}).printView(picture, vstring());
  (void)registerViewPrintRoutine(typecode::kGraph, previous);
  const std::string prefix = testing::freshTestPath("square").string();
  ASSERT_EQ(runCommand("pdftoppm -r 72 -singlefile " + square + " " + prefix), "");
  const std::string ppm = testing::readFileBytes(prefix + ".ppm");
  const size_t at = 15 + (static_cast<size_t>(108) * 612 + 108) * 3;
  ASSERT_GT(ppm.size(), at + 2);
  EXPECT_EQ(static_cast<uint8_t>(ppm[at + 2]), 255);
  EXPECT_EQ(static_cast<uint8_t>(ppm[at]), 0);
}

TEST_F(PrintJobPrinterTest, AFileThatCannotBeMadeIsError433) {
  auto text = std::make_unique<TextObject>();
  text->appendBuffer("x\r\n");
  PrintJobPrinter printer(platform::PrinterTarget{"", (testing::freshTestPath("none") / "x.pdf").string()});
  printer.printView(*text, vstring());
  EXPECT_THAT(0, HasPendingError(errorcode::kPrinterDriver));
}

// The chosen printer's paper and orientation: the PDF printer of the
// settings, text in landscape, on letter paper turned on its side.
TEST_F(PrintJobPrinterTest, TheChosenPrinterPrintsInTheStoredOrientation) {
  SettingsScope keep;
  const auto folder = testing::freshTestPath("landscape-ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  const std::string pdf = (folder / "Out.pdf").string();
  testing::writeFileBytes(folder / "Tamrix32.ini",
                          "[Printers]\r\nPrint File=" + pdf + "\r\nText Orientation=landscape\r\n");
  auto text = std::make_unique<TextObject>();
  text->appendBuffer("across the page\r\n");
  PrintJobPrinter printer;
  printer.printView(*text, vstring("Sideways"));
  EXPECT_FALSE(threadErrorPending());
  const std::string info = runCommand("pdfinfo " + pdf);
  EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;
  EXPECT_NE(runCommand("pdftotext " + pdf + " -").find("across the page"), std::string::npos);
}

class CancelAtOnce final : public platform::PrintProgress {
 public:
  void started(std::string_view, std::string_view, std::string_view) override {}
  bool cancelled() override { return true; }
  void ended() override {}
};

TEST_F(PrintJobPrinterTest, ACancelledJobIsError423ByUser) {
  SettingsScope keep;
  const auto folder = testing::freshTestPath("cancel-ini");
  std::filesystem::create_directories(folder);
  globalSettings().iniFolder = folder.string();
  testing::writeFileBytes(folder / "Tamrix32.ini", "[Printers]\r\nPrint File=" + (folder / "C.pdf").string() + "\r\n");
  CancelAtOnce cancel;
  platform::PrintProgress* previous = platform::installPrintProgress(&cancel);
  auto text = std::make_unique<TextObject>();
  text->appendBuffer("x\r\n");
  PrintJobPrinter printer;
  printer.printView(*text, vstring());
  platform::installPrintProgress(previous);
  vstring message;
  takeThreadErrorMessage(message);
  EXPECT_EQ(message.view(), "Printing cancelled by user.");
  EXPECT_FALSE(std::filesystem::exists(folder / "C.pdf"));
}

}  // namespace
}  // namespace tamrix
