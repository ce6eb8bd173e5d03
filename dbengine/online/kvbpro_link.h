#pragma once
// The one connection of the process to the KVBPro data service: a
// conversation over the DDE link with the service's server program
// (service "KVBPROSV", topic "TAMRIX"), which holds the connection to the
// service itself. Commands go as pokes and executes; everything the server
// program sends arrives through an advise loop on item "GET" in the
// conversation's reply buffer, which is complete when it ends with the
// terminator set for the command. On it run series downloads and paged
// directory listings.
//
// The link is used from the engine caller's thread only and has no lock;
// one KVBPro cache database at a time keeps it unshared. A failure of the
// conversation disconnects the link ("Unrecoverable error.
// Disconnecting...", "Disconnected") before the error goes on; the next
// download or listing connects anew.

#include <cstdint>
#include <memory>
#include <string>

#include "dbengine/online/kvbpro_protocol.h"
#include "runtime/common/text_writer.h"

namespace tamrix {

struct dde_conversation;

inline constexpr int32_t kErrorKvbRunning = 1100;       // "KVB server software already running"
inline constexpr int32_t kErrorKvbMissing = 1101;       // "KVBPro software not installed"
inline constexpr int32_t kErrorKvbInUse = 1102;         // "KVBPro connection already in use"
inline constexpr int32_t kErrorKvbLost = 1103;          // "lost connection to KVBPro"
inline constexpr int32_t kErrorKvbSilent = 1104;        // "KVBPro connection not responding"
inline constexpr int32_t kErrorKvbService = 1105;       // "KVBPro error: %"
inline constexpr int32_t kErrorKvbSeriesData = 1107;    // "can't decode series data"
inline constexpr int32_t kErrorKvbQueryData = 1108;     // "can't decode query data: '%'"
inline constexpr int32_t kErrorKvbUpToDate = 1110;      // "series '%' is up to date"
inline constexpr int32_t kErrorKvbBank = 1111;          // "'%' is not a valid KVBPro bankname"
inline constexpr int32_t kErrorKvbAccess = 1112;        // "access denied to KVBPro bank '%'"
inline constexpr int32_t kErrorKvbFrequency = 1113;     // "'%' is not a valid KVBPro frequency"
inline constexpr int32_t kErrorKvbNoSeries = 1114;      // "couldn't find series '%'"
inline constexpr int32_t kErrorKvbVersion = 1115;       // "KVBPro version not supported"

inline constexpr const char* kKvbproService = "KVBPROSV";
inline constexpr const char* kKvbproTopic = "TAMRIX";
inline constexpr const char* kKvbproRegistryKey = "HKEY_CLASSES_ROOT\\KVBpro";

// The process's one connection to the KVBPro data service.
class kvbpro_link {
 public:
  static kvbpro_link& instance();

  kvbpro_link();
  ~kvbpro_link();
  kvbpro_link(const kvbpro_link&) = delete;
  kvbpro_link& operator=(const kvbpro_link&) = delete;

  // Finds the installed client software, opens the conversation (starting
  // the server program of its folder when none answers), logs in and sends
  // the download layout.
  void connect(const std::string& server, const std::string& user, const std::string& password,
               int32_t connect_timeout_ms, int32_t response_timeout_ms);
  // Closes the conversation; the listing kept from it goes too, since the
  // next conversation may reach another service.
  void disconnect();
  [[nodiscard]] bool is_connected() const { return conversation_ != nullptr; }
  [[nodiscard]] bool is_lost() const;
  void reconnect();
  // 0 download mode, 1 query mode; a version 5 server takes both at once.
  void set_mode(int32_t mode);
  [[nodiscard]] int32_t mode() const { return mode_; }
  // True once the reply buffer ends with its terminator; false when no
  // data arrived for the time-out.
  [[nodiscard]] bool wait_for_reply(int32_t timeout_ms);
  [[nodiscard]] int32_t major_version() const { return major_; }

  // Downloads a series; `after_time` -1 for all of it, else 1110 when it
  // has not changed since.
  void fetch_series(kvbpro_series& series, const std::string& bank, const std::string& engine_name,
                    int32_t frequency, int32_t weekday, int64_t after_time);
  void start_query(const std::string& path, const std::string& search_text);
  // 1 with the next listed series, 0 at the end of the listing.
  [[nodiscard]] int32_t next_result(kvbpro_series& series);
  void reread_result(kvbpro_series& series);
  [[nodiscard]] bool find_cached_result(const std::string& service_name, kvbpro_series& series);
  // The listing entry of one series of the bank; 501 when none.
  void select_by_name(kvbpro_series& series, const std::string& bank, const std::string& engine_name);
  void abort_query();

 private:
  void openConversation();
  void startServerProgram(std::string& program, bool& started);
  void initialise();
  void setTerminator(const char* terminator, int32_t length);
  void checkLost() const;
  void poke(const std::string& text);
  void requestPending();
  void waitForLine();
  void takeLine();
  void ensureConnected();
  [[noreturn]] void failConversation();
  text_writer& buffer();

  int32_t major_ = 0;
  int32_t minor_ = 0;
  int32_t build_ = 0;
  std::string server_;
  std::string user_;
  std::string password_;
  int32_t connect_timeout_ = 0;
  int32_t response_timeout_ = 0;
  std::unique_ptr<dde_conversation> conversation_;
  int32_t mode_ = 0;
  std::string current_line_;
  // The listing.
  std::string last_path_;
  std::string last_text_;
  text_writer results_{};
  bool cached_ = false;
  bool replay_ = false;
  bool done_ = false;
  bool q_sent_ = false;
  int32_t result_count_ = 0;
};

// The link's clean-up at library clean-up: disconnects without status texts.
void kvbpro_link_cleanup();

}  // namespace tamrix
