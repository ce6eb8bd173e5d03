#include "platform/sys/engine_helpers.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/com/com_runtime.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_paths.h"
#include "platform/sys/child_process.h"
#include "platform/sys/shared_library.h"
#include "platform/sys/system_paths.h"
#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

// The single-byte text of the program.
constexpr int32_t kProgramCodePage = 1252;

std::filesystem::path settingsFilePath(const char* file) {
  std::filesystem::path path(utf8OfProgramText(file));
  if (!path.has_parent_path() && !path.is_absolute()) return settingsFolder() / path;
  return path;
}

std::optional<std::filesystem::path> environmentFolder(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path homeBelow(const char* relative) {
  return std::filesystem::path(utf8OfProgramText(homeFolder())) / relative;
}

std::optional<std::string> folderOf(int32_t code) {
  std::filesystem::path folder;
  switch (code) {
    case kFolderDesktop:
    case kFolderDesktopDirectory: {
      folder = environmentFolder("XDG_DESKTOP_DIR").value_or(homeBelow("Desktop"));
      std::error_code ec;
      if (!std::filesystem::is_directory(folder, ec)) return homeFolder();
      break;
    }
    case kFolderDocuments: return documentsFolder();
    case kFolderAppData: folder = environmentFolder("XDG_CONFIG_HOME").value_or(homeBelow(".config")); break;
    case kFolderLocalAppData:
      folder = environmentFolder("XDG_DATA_HOME").value_or(homeBelow(".local/share"));
      break;
    case kFolderCommonAppData: {
      folder = "/etc/xdg";
      const char* dirs = std::getenv("XDG_CONFIG_DIRS");
      if (dirs != nullptr && dirs[0] == '/') {
        const char* colon = std::strchr(dirs, ':');
        folder = colon == nullptr ? std::string(dirs) : std::string(dirs, colon);
      }
      break;
    }
    case kFolderSystem: return systemLibraryFolder();
    case kFolderProfile: return homeFolder();
    default: return std::nullopt;
  }
  return programTextOfUtf8(folder.string());
}

// Background windows: the list of the live ones, newest last.
struct BackgroundWindow {
  int32_t width;
  int32_t height;
  void* parent;
  std::unique_ptr<BackgroundWindow> next;
};
std::unique_ptr<BackgroundWindow> backgroundWindows;
int32_t backgroundWindowCount = 0;
bool backgroundClassRegistered = false;

// Users of the object layer, and whether this library initialised it.
int32_t comUsers = 0;
bool comInitialisedHere = false;

std::array<unsigned char, 256> makeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  auto span = [&table](int32_t first, int32_t last, char to) {
    for (int32_t i = first; i <= last; ++i) table[i] = static_cast<unsigned char>(to);
  };
  table[0x8A] = 'S';  // S caron
  table[0x8E] = 'Z';  // Z caron
  table[0x9A] = 's';
  table[0x9E] = 'z';
  table[0x9F] = 'Y';  // Y diaeresis
  span(0xC0, 0xC5, 'A');
  table[0xC7] = 'C';
  span(0xC8, 0xCB, 'E');
  span(0xCC, 0xCF, 'I');
  table[0xD1] = 'N';
  span(0xD2, 0xD6, 'O');
  table[0xD8] = 'O';
  span(0xD9, 0xDC, 'U');
  table[0xDD] = 'Y';
  table[0xDF] = 's';  // sharp s
  span(0xE0, 0xE5, 'a');
  table[0xE7] = 'c';
  span(0xE8, 0xEB, 'e');
  span(0xEC, 0xEF, 'i');
  table[0xF1] = 'n';
  span(0xF2, 0xF6, 'o');
  table[0xF8] = 'o';
  span(0xF9, 0xFC, 'u');
  table[0xFD] = 'y';
  table[0xFF] = 'y';
  return table;
}

}  // namespace

LibraryHandle load_library_by_name(const char* file) {
  return file == nullptr ? nullptr : loadSharedLibrary(file);
}

void free_library(LibraryHandle module) { freeSharedLibrary(module); }

void* get_proc_address(LibraryHandle module, const char* name) {
  return name == nullptr ? nullptr : sharedLibrarySymbol(module, name);
}

void sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int64_t current_process_id() { return static_cast<int64_t>(getpid()); }

bool run_program(const char* command_line, bool /*minimized*/, bool wait_idle, uint32_t timeout_ms) {
  if (command_line == nullptr) return false;
  std::unique_ptr<ChildProcess> child = ChildProcess::start(splitCommandLine(command_line));
  if (child == nullptr) return false;
  if (!wait_idle) return true;
  const int32_t limit = timeout_ms > INT32_MAX ? -1 : static_cast<int32_t>(timeout_ms);
  switch (child->wait(limit)) {
    case ChildProcess::Wait::kTimedOut: return true;
    case ChildProcess::Wait::kExited: return child->exitStatus() == 0;
    case ChildProcess::Wait::kFailed: return false;
  }
  return false;
}

bool read_registry_string(const char* key_path, const char* value_name, char* buffer, uint32_t capacity,
                          uint32_t* size_out) {
  if (size_out != nullptr) *size_out = 0;
  if (key_path == nullptr || value_name == nullptr || buffer == nullptr) return false;
  std::string text;
  uint32_t size = 0;
  if (!regReadText(key_path, value_name, text, capacity, size)) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  if (size_out != nullptr) *size_out = size;
  return true;
}

uint32_t read_settings(const char* file, const char* section, const char* key, const char* default_value,
                       char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  std::string value = default_value != nullptr ? default_value : "";
  if (file != nullptr && section != nullptr && key != nullptr) {
    IniFile ini(settingsFilePath(file));
    if (ini.load()) {
      if (auto stored = ini.value(section, key)) value = std::move(*stored);
    }
  }
  const size_t copied = std::min<size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), copied);
  buffer[copied] = '\0';
  return static_cast<uint32_t>(copied);
}

int32_t write_settings(const char* file, const char* section, const char* key, const char* value) {
  if (file == nullptr || section == nullptr || key == nullptr) return 0;
  IniFile ini(settingsFilePath(file));
  if (!ini.load()) return 0;
  if (value == nullptr) {
    ini.removeValue(section, key);
  } else if (!ini.setValue(section, key, value)) {
    return 0;
  }
  return ini.save() ? 1 : 0;
}

bool special_folder_path(int32_t csidl, char* buffer) {
  if (buffer == nullptr) return false;
  buffer[0] = '\0';
  const std::optional<std::string> folder = folderOf(csidl & 0xFF);
  if (!folder || folder->empty() || folder->size() >= static_cast<size_t>(kSpecialFolderCapacity))
    return false;
  std::memcpy(buffer, folder->c_str(), folder->size() + 1);
  return true;
}

void* create_background_window(void* parent, int32_t width, int32_t height) {
  backgroundClassRegistered = true;
  auto record = std::make_unique<BackgroundWindow>(BackgroundWindow{width, height, parent, nullptr});
  void* handle = record.get();
  std::unique_ptr<BackgroundWindow>* slot = &backgroundWindows;
  while (*slot) slot = &(*slot)->next;
  *slot = std::move(record);
  ++backgroundWindowCount;
  return handle;
}

void destroy_background_window(void* window) {
  if (window == nullptr) return;
  for (std::unique_ptr<BackgroundWindow>* slot = &backgroundWindows; *slot; slot = &(*slot)->next) {
    if (slot->get() != window) continue;
    std::unique_ptr<BackgroundWindow> next = std::move((*slot)->next);
    *slot = std::move(next);
    if (--backgroundWindowCount == 0) backgroundClassRegistered = false;
    return;
  }
}

int32_t background_window_count() { return backgroundWindowCount; }
bool background_window_class_registered() { return backgroundClassRegistered; }

bool enable_window(void* /*window*/, int32_t /*enable*/) { return false; }
bool window_exists(const char* /*title*/) { return false; }

int32_t com_init_ref() {
  ComResult result = kComOk;
  if (comUsers == 0) {
    result = comInitialise();
    if (result == kComOk) {
      comInitialisedHere = true;
    } else if (result == kComAlready) {
      comUninitialise();
      result = kComOk;
    }
  }
  ++comUsers;
  return result;
}

void com_release_ref() {
  if (comUsers <= 0) return;
  if (--comUsers == 0 && comInitialisedHere) {
    comInitialisedHere = false;
    comUninitialise();
  }
}

char ansi_fold_char_in_code_page(char c, int32_t code_page) {
  static const std::array<unsigned char, 256> table = makeFoldTable();
  const auto byte = static_cast<unsigned char>(c);
  if (code_page != kProgramCodePage || byte < 0x80) return c;
  return static_cast<char>(table[byte]);
}

char ansi_fold_char(char c) { return ansi_fold_char_in_code_page(c, kProgramCodePage); }

int32_t mbf_single_to_ieee(const void* in, void* out) {
  unsigned char b[4];
  std::memcpy(b, in, 4);
  unsigned char result[4] = {0, 0, 0, 0};
  if (b[3] == 0) {
    std::memcpy(out, result, 4);
    return 0;
  }
  if (b[3] > 2) {
    const int32_t e = b[3] - 2;
    result[0] = b[0];
    result[1] = b[1];
    result[2] = static_cast<unsigned char>(((e & 1) << 7) | (b[2] & 0x7F));
    result[3] = static_cast<unsigned char>((b[2] & 0x80) | (e >> 1));
    std::memcpy(out, result, 4);
    return 0;
  }
  // Below the normal range of an IEEE single: rounded to the nearest subnormal.
  const uint32_t mantissa =
      (static_cast<uint32_t>(b[2] & 0x7F) << 16) | (static_cast<uint32_t>(b[1]) << 8) | b[0];
  double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -23), b[3] - 129);
  if ((b[2] & 0x80) != 0) value = -value;
  const auto single = static_cast<float>(value);
  uint32_t bits = 0;
  std::memcpy(&bits, &single, 4);
  for (int32_t i = 0; i < 4; ++i) result[i] = static_cast<unsigned char>(bits >> (8 * i));
  std::memcpy(out, result, 4);
  return 0;
}

}  // namespace tamrix::platform
