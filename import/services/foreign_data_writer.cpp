/*
 * Keeps the installed writer in one function-local static, empty until an install; installing
 * swaps in the new writer and hands the old one's ownership to the caller.
 */
#include "import/services/foreign_data_writer.h"

#include <utility>

namespace tamrix {
namespace {

std::unique_ptr<ForeignDataWriter>& installedWriter() {
  static std::unique_ptr<ForeignDataWriter> writer;
  return writer;
}

}  // namespace

ForeignDataWriter* foreignDataWriter() { return installedWriter().get(); }

std::unique_ptr<ForeignDataWriter> installForeignDataWriter(std::unique_ptr<ForeignDataWriter> writer) {
  return std::exchange(installedWriter(), std::move(writer));
}

}  // namespace tamrix
