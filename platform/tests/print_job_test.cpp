/*
 * Runs print jobs from begin through drawing and page changes to finish, and judges them by what
 * comes out. A target names either a queue or a file: a file target leaves its PDF at that path,
 * where pdfinfo and pdftoppm read it, while a queue target passes a spooled PDF to the lp command,
 * played here by a shell script. Drawing is in 720 units an inch and PDF pages are in 72 points an
 * inch, so ten units make a point.
 */
#include "platform/print/print_job.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/draw/canvas.h"
#include "platform/testing/test_support.h"

namespace tamrix::platform {
namespace {

using tamrix::testing::freshTestPath;
using tamrix::testing::pdfPageCount;
using tamrix::testing::readFileBytes;
using tamrix::testing::runCommand;
using tamrix::testing::writeFileBytes;

// Two pages with a red inch square an inch from the top left of the first.
void printTwoPages(PrintJob& job) {
  // From 720 to 1440 units each way, which is 72 to 144 points on the finished page.
  job.canvas().fillRect(draw::Box{720, 720, 720, 720}, draw::Rgb{255, 0, 0});
  job.newPage();
  job.canvas().fillRect(draw::Box{0, 0, 100, 100}, draw::Rgb{0, 0, 255});
}

TEST(PrintJob, WithoutAPrinterNothingStarts) {
  PrintJob job;
  EXPECT_FALSE(job.begin(PrinterTarget{}));
  EXPECT_FALSE(job.isRunning());
  EXPECT_FALSE(job.finish());
}

TEST(PrintJob, MarginsOfALetterPage) {
  PrintJob job;
  ASSERT_TRUE(job.begin(PrinterTarget{"", freshTestPath("m.pdf").string()}));
  const PageRect r = job.pageMargins();
  // The four numbers are edges measured from the top left corner, not margin widths. On a page of
  // 6120 by 7920 units, right 5760 leaves half an inch and bottom 7344 leaves 576 units, 0.8 inch.
  EXPECT_EQ(r.left, 360);
  EXPECT_EQ(r.top, 720);
  EXPECT_EQ(r.right, 5760);
  EXPECT_EQ(r.bottom, 7344);
  EXPECT_TRUE(job.finish());
}

TEST(PrintJob, FilePrinterKeepsThePdf) {
  const std::string path = freshTestPath("Printed.pdf").string();
  PrintJob job;
  ASSERT_TRUE(job.begin(PrinterTarget{"", path}));
  printTwoPages(job);
  ASSERT_TRUE(job.finish());
  const std::string info = runCommand("pdfinfo " + path);
  EXPECT_EQ(pdfPageCount(path), 2) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  const std::string prefix = freshTestPath("page").string();
  // At 72 dots an inch one pixel is one point, and -singlefile keeps the page number out of the
  // output name. The empty result means the command printed nothing.
  ASSERT_EQ(runCommand("pdftoppm -r 72 -f 1 -l 1 -singlefile " + path + " " + prefix), "");
  const std::string ppm = readFileBytes(prefix + ".ppm");
  // P6 612 792 255: 15 header bytes, then rows of 612 RGB pixels.
  ASSERT_EQ(ppm.rfind("P6\n612 792\n255\n", 0), 0u);
  // The casts keep bytes above 127 from turning negative where char is signed.
  auto pixel = [&](int x, int y) {
    const size_t i = 15 + (static_cast<size_t>(y) * 612 + x) * 3;
    return (static_cast<uint8_t>(ppm[i]) << 16) | (static_cast<uint8_t>(ppm[i + 1]) << 8) |
           static_cast<uint8_t>(ppm[i + 2]);
  };
  // 108 is the middle of the square's 72 to 144 points; 60 and 150 lie just outside its two
  // corners.
  EXPECT_EQ(pixel(108, 108), 0xFF0000);
  EXPECT_EQ(pixel(60, 60), 0xFFFFFF);
  EXPECT_EQ(pixel(150, 150), 0xFFFFFF);
}

TEST(PrintJob, QueueGetsTheSpoolFileThroughLp) {
  // A stand-in spooler on the path records what it was given.
  const auto bin = freshTestPath("bin");
  std::filesystem::create_directories(bin);
  const std::string log = (bin / "lp.log").string();
  // Logs each argument on a line of its own, copies the last one, the spool file, while it still
  // exists, and exits with the status the test sets in LP_EXIT.
  writeFileBytes(bin / "lp",
                 "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> " + log + "; done\n"
                 "last=\"\"; for a in \"$@\"; do last=\"$a\"; done\ncp \"$last\" " + (bin / "got.pdf").string() +
                 "\nexit $LP_EXIT\n");
  std::filesystem::permissions(bin / "lp", std::filesystem::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  setenv("LP_EXIT", "0", 1);
  PrintJob job;
  // The space and semicolon show that the name reaches lp as one argument and is not read by a
  // shell.
  ASSERT_TRUE(job.begin(PrinterTarget{"office; rm -rf x", ""}));
  printTwoPages(job);
  const bool ok = job.finish();
  // Counted before the second job, whose run of the script overwrites got.pdf.
  const int pages = pdfPageCount((bin / "got.pdf").string());
  setenv("LP_EXIT", "1", 1);
  PrintJob refused;
  ASSERT_TRUE(refused.begin(PrinterTarget{"office", ""}));
  const bool refusedOk = refused.finish();
  setenv("PATH", savedPath.c_str(), 1);
  unsetenv("LP_EXIT");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(refusedOk);
  const std::string args = readFileBytes(log);
  EXPECT_EQ(args.rfind("-s\n-d\noffice; rm -rf x\n--\n", 0), 0u) << args;
  EXPECT_EQ(pages, 2);
  // The spool file is gone once handed over.
  const std::string spooled = args.substr(args.find("--\n") + 3, args.find('\n', args.find("--\n") + 3) - args.find("--\n") - 3);
  EXPECT_FALSE(std::filesystem::exists(spooled)) << spooled;
}

}  // namespace
}  // namespace tamrix::platform
