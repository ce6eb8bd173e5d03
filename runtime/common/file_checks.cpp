#include "runtime/common/file_checks.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/settings/proxy_settings.h"
#include "platform/sys/file_access.h"
#include "platform/text/code_page.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
std::string system_file_name(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void raise_write_failure(int error, const counted_string& name) {
  if (platform::isDiskFull(error)) throw db_exception(kErrorDiskFull, name);
  throw file_io_failed(name);
}

void delete_file(const counted_string& name, bool report) {
  if (platform::unlinkFile(system_file_name(name.view())) || !report) return;
  switch (errno) {
    case ENOENT: throw db_exception(kErrorFileMissing, name);
    case EACCES:
    case EROFS: throw db_exception(kErrorAccessDenied, name);
    default:
      // The file stayed: never report it as deleted.
      throw db_exception(kErrorMysteryFile, name);
  }
}

bool is_directory(const counted_string& path) { return platform::isDirectory(system_file_name(path.view())); }

bool is_regular_file(const counted_string& path) {
  struct stat info {};
  const std::string name = platform::utf8OfProgramText(system_file_name(path.view()));
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

counted_string library_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&library_folder), &info) == 0 || info.dli_fname == nullptr) {
    return counted_string();
  }
  std::string file = platform::programTextOfUtf8(info.dli_fname);
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return counted_string();
  file.resize(std::max<size_t>(slash, 1));
  return counted_string(file);
}

void read_proxy_settings(counted_string& server, counted_string& user, counted_string& password) {
  try {
    const platform::ProxySettings proxy =
        platform::readProxySettings(platform::userSettingsFolder(), library_folder().view());
    server = counted_string(proxy.server);
    user = counted_string(proxy.user);
    password = counted_string(proxy.password);
  } catch (...) {
    // Unreadable settings are no settings.
    server = counted_string();
    user = counted_string();
    password = counted_string();
  }
}

counted_string decode_proxy_password(const counted_string& stored) {
  return counted_string(platform::openProxyPassword(stored.view()));
}

}  // namespace tamrix
