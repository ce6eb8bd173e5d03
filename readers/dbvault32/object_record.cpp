/*
 * Writes and reads the header at the front of a record chain; reading takes the fields in the
 * order writing puts them, which leaves the reader on the body.
 */
#include "readers/dbvault32/object_record.h"

#include "readers/dbvault32/chain_reader.h"
#include "readers/dbvault32/chain_writer.h"

namespace tamrix::bank {

void writeRecordHeader(ChainWriter& writer, const uint8_t* name, int32_t kind, std::string_view description,
                       int32_t stamp) {
  writer.writeByte(static_cast<uint8_t>(kRecordFormat));
  writer.writeByte(0xFF);
  writer.writeBytes(name, kNameSize);
  writer.writeByte(static_cast<uint8_t>(kind));
  writer.writeString(description);
  writer.writeInt32(stamp);
}

int32_t readRecordHeader(ChainReader& reader, RecordHeader& header) {
  header = RecordHeader();
  const uint8_t format = reader.readByte();
  // Without the marker the format stays 0, and the two bytes just read are the start of the name.
  if (reader.readByte() == 0xFF) {
    header.format = format;
  } else {
    reader.rewind();
  }
  reader.readBytes(header.name.data(), kNameSize);
  header.kind = reader.readByte();
  header.description = reader.readStringValue();
  header.stamp = reader.readInt32();
  return reader.takeError();
}

}  // namespace tamrix::bank
