#include "import/services/foreign_data_writer.h"

#include <utility>

namespace tamrix {
namespace {

std::unique_ptr<ForeignDataWriter>& installed() {
  static std::unique_ptr<ForeignDataWriter> writer;
  return writer;
}

}  // namespace

ForeignDataWriter* foreignDataWriter() { return installed().get(); }

std::unique_ptr<ForeignDataWriter> installForeignDataWriter(std::unique_ptr<ForeignDataWriter> writer) {
  return std::exchange(installed(), std::move(writer));
}

}  // namespace tamrix
