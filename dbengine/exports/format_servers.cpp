/*
 * Turns a format id and a name into an open database object that the caller owns. create_server
 * cleans the name and settles the format, then either opens the native server or wraps a driver
 * from make_foreign_client in a foreign_server, so callers work with an ObjectServer in both
 * cases. A native file that proves to be a link database is closed and opened again as a
 * KVB_cache. No state is kept here between calls, and failures leave as exceptions.
 */
#include "dbengine/exports/format_servers.h"

#include "dbengine/drivers/brlk_client.h"
#include "dbengine/drivers/economy_client.h"
#include "dbengine/drivers/givewin_client.h"
#include "dbengine/drivers/haver_client.h"
#include "dbengine/drivers/marrowby_client.h"
#include "dbengine/drivers/rats_file.h"
#include "dbengine/drivers/stacked_file.h"
#include "dbengine/drivers/tolven_client.h"
#include "dbengine/drivers/tsp_client.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/online/datastream2_client.h"
#include "dbengine/online/datastream_client.h"
#include "dbengine/online/ecowin_client.h"
#include "dbengine/online/factset_client.h"
#include "dbengine/online/fame_client.h"
#include "dbengine/online/fred_client.h"
#include "dbengine/online/kvb_cache.h"
#include "dbengine/online/kvbbase_client.h"
#include "dbengine/online/odbc_client.h"
#include "dbengine/server/callback_client.h"
#include "dbengine/server/com_client.h"
#include "dbengine/server/foreign_server.h"
#include "dbengine/server/format_table.h"
#include "dbengine/server/txwf_client.h"
#include "platform/net/win_http_helper.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

std::unique_ptr<ObjectServer> create_server(int32_t format_id, const counted_string& given_name,
                                            int32_t create, int32_t write, int32_t wait_milliseconds,
                                            const counted_string& server, const counted_string& user,
                                            const counted_string& password) {
  // The order of these steps matters. Trimming comes first so that trailing blanks do not hide the
  // extension, the guess needs the extension still on the name, and stripping needs the format
  // already settled.
  counted_string name = counted_string_trim(given_name);
  if (format_id == formatid::kGuess) format_id = format_from_file_name(name);
  name = strip_format_extension(format_id, name);
  // The length is tested first because back() must not be called on an empty view. The test
  // follows the stripping, so a name that was nothing but its extension is refused too. It also
  // applies to formats whose driver is not given the name, such as kFactsetFormatId.
  if (name.length() == 0 || name.view().back() == '\\')
    throw db_exception::with_text(kErrorIllegalFileName, name);

  if (format_id == formatid::kNative || format_id == formatid::kLink || format_id == formatid::kNative6) {
    auto native = std::make_unique<personal_server>(name, create, write, native_wait_milliseconds(), user,
                                                    password, format_id);
    // The link type is known only once the file is open, so the native server is built first. With
    // -1 the file is an ordinary database and that server is returned; 1 goes on to the cache; any
    // other value, such as 0 or 2, raises kErrorUnsupportedDatabase.
    const int32_t link = native->get_link_type();
    if (link == -1) return native;
    // Destroys the first server before the cache opens the same file; otherwise the second opening
    // could wait on the first one. The link type was copied out beforehand because native is null
    // from here on.
    native.reset();
    if (link != 1) throw db_exception(kErrorUnsupportedDatabase);
    // A KVBPro link database: the native file is the cache of a bank. A
    // file that carries a link type was there already (a new one has
    // none), so it is opened as existing, which reads its link settings.
    return std::make_unique<KVB_cache>(name, 0, write, native_wait_milliseconds(), user, password);
  }
  (void)wait_milliseconds;
  // Every other format is served through its driver.
  return std::make_unique<foreign_server>(
      make_foreign_client(format_id, name, create, write, native_wait_milliseconds(), server, user, password),
      name, write, server, user, password);
}

// The mode is create_server's create value, passed on unchanged. The name must arrive trimmed and
// without its extension, as nothing here does that. The unnamed parameter has no effect on the
// driver chosen.
std::unique_ptr<foreign_client> make_foreign_client(int32_t format_id, const counted_string& name,
                                                    int32_t mode, int32_t write, int32_t,
                                                    const counted_string& server, const counted_string& user,
                                                    const counted_string& password) {
  // Extensions take a whole range of ids, both ends included, so they are picked out before the
  // switch, which handles single ids.
  if (format_id >= formatid::kFirstExtension && format_id <= formatid::kLastExtension)
    return std::make_unique<com_client>(format_id, name, mode, write, server, user, password);
  switch (format_id) {
    case kWorkfileFormatId: return std::make_unique<txwf_client>(name, mode, write);
    case kCallbackFormatId: return std::make_unique<callback_client>(name, mode, write);
    // These five ids share one class, which is told the format_id to tell them apart; kTsp has a
    // client of its own.
    case stackedformat::kTsd:
    case stackedformat::kRatsPortable:
    case stackedformat::kMatlab4:
    case stackedformat::kDds:
    case stackedformat::kPortable: return std::make_unique<stacked_file_client>(format_id, name, mode, write);
    case stackedformat::kTsp: return std::make_unique<tsp_client>(name, mode, write);
    case kRatsFormatId: return std::make_unique<RATSFile>(name, mode, write);
    case kBrenlockFormatId: return std::make_unique<brlk_client>(name, mode, write);
    case kMarrowbyFormatId: return std::make_unique<marrowby_client>(name, mode, write);
    case kGivewinFormatId: return std::make_unique<givewin_client>(name, mode, write);
    case kTolvenFormatId: return std::make_unique<tolven_client>(name, mode, write);
    case kEconomyFormatId: return std::make_unique<economy_client>(name, mode, write);
    case kHaverFormatId: return std::make_unique<haver_client>(name, mode, write);
    case kEcowinFormatId: return std::make_unique<ecowin_client>(name, mode);
    case kFactsetFormatId: return std::make_unique<factset_client>(mode);
    case kKvbbaseFormatId: return std::make_unique<kvbbase_client>(name, mode, server, user, password);
    case kOdbcFormatId: return std::make_unique<odbc_client>(mode, server);
    case kFredFormatId:
      // Initialised before the client is built, so that a constructor which already goes online
      // finds it ready. This runs on every opening of the three formats that use it, so it must
      // bear repeated calls.
      platform::net::WinHttpHelper::initializeModule();
      return std::make_unique<fred_client>(server, mode);
    case kDatastreamXmlFormatId:
      platform::net::WinHttpHelper::initializeModule();
      return std::make_unique<datastream_client>(server, user, password, mode);
    case kDatastreamFormatId:
      platform::net::WinHttpHelper::initializeModule();
      return std::make_unique<datastream2_client>(server, user, password, mode);
    // Both ids build the same client, which is not told which of them was asked for.
    case kFameFormatId:
    case kFameServerFormatId: return std::make_unique<fame_client>(name, mode, write, server, user, password);
    // The native ids end here as well when passed directly; create_server serves them before it
    // gets this far.
    default: throw db_exception::with_number(kErrorFormatNotFound, format_id);
  }
}

}  // namespace tamrix
