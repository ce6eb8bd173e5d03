// The graph's workfile records: whole graphs written and read back draw the
// same pixels, the byte layouts of the records' edge cases, version-gated
// fields of older files, and damaged records refused before anything is
// copied.

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/layers/bp_attributes.h"
#include "graph/layers/bp_data.h"
#include "graph/layers/by_create_opt.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/statlayers/layer_lists.h"
#include "graph/tests/rendered_graphs.h"
#include "platform/testing/test_support.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::ThreadErrorFixture;

class GraphRecords : public ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_TRUE(file_.create(testing::freshTestPath("graph_records.bin")));
  }
  std::vector<uint8_t> fixedBytes(const ObjRef& ref) {
    std::vector<uint8_t> bytes(static_cast<size_t>(ref.fixedSize()));
    EXPECT_TRUE(file_.readAt(ref.position, static_cast<int32_t>(bytes.size()), bytes.data()));
    return bytes;
  }
  std::unique_ptr<object> readBack(const ObjRef& ref) {
    return std::unique_ptr<object>(buildRecordObject(file_, ref, nullptr));
  }
  std::unique_ptr<Graph> graphBack(const ObjRef& ref) {
    std::unique_ptr<object> o = readBack(ref);
    auto* g = dynamic_cast<Graph*>(o.get());
    if (g != nullptr) (void)o.release();
    return std::unique_ptr<Graph>(g);
  }
  void setVersion(int32_t version) {
    file_.header().setVersion(static_cast<int16_t>(version / 100000), static_cast<int16_t>(version % 100000));
  }

  workIOFile file_;
};

std::vector<uint8_t> pixels(const draw::ImageSurface& s) {
  const uint8_t* p = s.data();
  return {p, p + static_cast<size_t>(s.stride()) * static_cast<size_t>(s.height())};
}

TEST_F(GraphRecords, SavedGraphsDrawTheSamePixelsWhenReadBack) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Graph>()> make;
  };
  const Case cases[] = {
      {"dated lines with a shade and a legend", [] { return testing::datedLineGraph(); }},
      {"stacked bars", [] { return testing::stackedBarGraph(); }},
      {"scatter with a fitted line and an ellipse", [] { return testing::scatterWithOverlays(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Graph> g = c.make();
    const auto before = testing::renderGraph(*g, 480, 320);
    ObjRef ref;
    g->writeRecord(file_, ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    EXPECT_EQ(ref.type, 79);
    std::unique_ptr<Graph> back = graphBack(ref);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->layerCount(), g->layerCount());
    const auto after = testing::renderGraph(*back, 480, 320);
    EXPECT_TRUE(pixels(*before) == pixels(*after));
    // The graph read writes the same record again.
    ObjRef again;
    back->writeRecord(file_, again);
    EXPECT_EQ(again.size, ref.size);
  }
}

}  // namespace
}  // namespace tamrix
