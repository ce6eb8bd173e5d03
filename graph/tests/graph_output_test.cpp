// The services the graph subsystem installs for the floors below: graphs
// embedded as enhanced metafiles and graph views sent to a printer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/output/graph_output.h"
#include "graph/tests/graph_fixtures.h"
#include "graph/tests/image_probes.h"
#include "output/spool/graph_picture.h"
#include "output/spool/print_job_printer.h"
#include "platform/print/print_job.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::runCommand;

// A line graph of one red series, 3 points wide.
struct RedLineGraph {
  // The layer is added first, then the elements are counted and the styles attached; only after
  // that is the style of element 0 fetched and changed, so the change lands on the style that the
  // finished graph draws with.
  RedLineGraph() : graph(grtype::kLine, 0, nullptr, nullptr) {
    GraphLayer* layer = testing::addDataLayer(graph, grtype::kLine, {{1, 4, 2, 8, 5, 7}});
    graph.countLayerElements();
    graph.attachStyles();
    GrLineStyle* st = layer->elementLineStyle(0);
    // Red sits in the low byte of a colour word. The same red is looked for later as #FF0000 in
    // the SVG and as 0xFF0000 in the rendered page.
    st->lineColour = 0x0000FF;
    st->symbol = 0x80;
    st->setLineWidth(widthCodeOfPoints(3));
  }
  Graph graph;
};

// The picture source and the print routine for graph views are global, so the fixture remembers
// what was registered before each test and puts it back afterwards.
class GraphOutputTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    previousSource_ = graphPictureSource();
    // Registering returns the routine that was there before, so registering null both clears the
    // entry and yields the value that TearDown restores.
    previousRoutine_ = registerViewPrintRoutine(typecode::kGraph, nullptr);
    installGraphOutputServices();
  }
  void TearDown() override {
    (void)installGraphPictureSource(previousSource_);
    (void)registerViewPrintRoutine(typecode::kGraph, previousRoutine_);
  }

 private:
  GraphPictureSource* previousSource_ = nullptr;
  ViewPrintRoutine previousRoutine_ = nullptr;
};

TEST_F(GraphOutputTest, EmbeddedPictureIsAnEnhancedMetafileOfTheGraph) {
  RedLineGraph g;
  GraphPictureSource* source = graphPictureSource();
  ASSERT_NE(source, nullptr);
  double w = 0;
  double h = 0;
  ASSERT_TRUE(source->sizeInInches(g.graph, w, h));
  EXPECT_GT(w, 5);
  EXPECT_LE(w, 7.5);
  // With a tolerance of 0.35 the ratio may lie between about 1.32 and 2.02: a picture 6 inches
  // wide must be about 3.0 to 4.6 inches high.
  EXPECT_NEAR(w / h, 5.0 / 3.0, 0.35);
  const std::string emf = testing::freshTestPath("Embedded.emf").string();
  ASSERT_TRUE(source->exportEnhancedMetafile(g.graph, emf));
  const std::string bytes = testing::readFileBytes(emf);
  // The shortest enhanced metafile header is 88 bytes long and holds its signature at byte 40.
  // Stopping here on a short file also keeps substr from throwing.
  ASSERT_GT(bytes.size(), 88u);
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
  const std::string svg = testing::freshTestPath("Embedded.svg").string();
  // An outside converter has to understand the metafile, so the colour found in the SVG shows that
  // the series was drawn and not merely that a header was written.
  runCommand("emf2svg-conv -i " + emf + " -o " + svg);
  const std::string drawing = testing::readFileBytes(svg);
  EXPECT_NE(drawing.find("#FF0000"), std::string::npos) << drawing.substr(0, 400);
}

TEST_F(GraphOutputTest, GraphViewOnAPrinterIsDrawnNotWrittenAsText) {
  RedLineGraph g;
  const std::string pdf = testing::freshTestPath("GraphView.pdf").string();
  PrintJobPrinter(platform::PrinterTarget{"", pdf}).printView(g.graph, vstring("A graph"));
  ASSERT_FALSE(threadErrorPending());
  const std::string prefix = testing::freshTestPath("graphview").string();
  // With -singlefile the tool adds just .ppm to the prefix, without a page number. At 36 dots an
  // inch the 3 point line is 1.5 pixels wide.
  ASSERT_EQ(runCommand("pdftoppm -r 36 -singlefile " + pdf + " " + prefix), "");
  const RgbImage image = readPpm(testing::readFileBytes(prefix + ".ppm"));
  int32_t red = 0;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) red += nearColour(image.at(x, y), 0xFF0000, 60) ? 1 : 0;
  EXPECT_GT(red, 50);
}

TEST_F(GraphOutputTest, ComplexGraphsPrintThroughABitmapWhenAsked) {
  struct Case {
    int32_t observations;  // of each of two series
    int32_t bitmapPrinting;
    bool image;
  };
  // Two series make 120000 points in the first and last case and 80000 in the middle one. The
  // limit is therefore only known to lie between these totals, and the large graph stays free of
  // images when the option is 0.
  for (const Case c : {Case{60000, 1, true}, Case{40000, 1, false}, Case{60000, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.observations) + " " + std::to_string(c.bitmapPrinting));
    std::vector<double> wave;
    for (int32_t i = 0; i < c.observations; ++i) wave.push_back(std::sin(i * 0.001));
    Graph graph(grtype::kLine, 0, nullptr, nullptr);
    testing::addDataLayer(graph, grtype::kLine, {wave, wave});
    const std::string pdf = testing::freshTestPath("Complex.pdf").string();
    platform::PrintJob job;
    ASSERT_TRUE(job.begin(platform::PrinterTarget{"", pdf}));
    job.bitmapPrinting = c.bitmapPrinting;
    ASSERT_TRUE(printGraphOnJob(graph, job));
    ASSERT_TRUE(job.finish());
    // The listing has two header lines, then one line an image.
    const std::string list = runCommand("pdfimages -list " + pdf);
    const auto lines = std::count(list.begin(), list.end(), '\n');
    EXPECT_EQ(lines > 2, c.image) << list;
  }
}

}  // namespace
}  // namespace tamrix
