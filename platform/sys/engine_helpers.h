#pragma once
// The operating-system helpers through which the database engine's drivers
// load vendor libraries, start programs, read registry values by path and
// settings files, find the user's folders, count users of the object layer,
// fold accented letters and read old binary floats.
//
// The engine's libraries own no windows here: no dialog of theirs needs a
// parent, so the background windows are bookkeeping only (their list and
// answers are kept for the callers), no window is enabled and no window
// title is ever found. All helpers report failure by their result; none
// throws. The library-wide state (background windows, the object-layer
// count) is used from the thread that runs the driver.

#include <cstdint>

namespace tamrix::platform {

// A loaded library; null when none.
using LibraryHandle = void*;

LibraryHandle load_library_by_name(const char* file);
void free_library(LibraryHandle module);
void* get_proc_address(LibraryHandle module, const char* name);
void sleep_ms(uint32_t ms);
// The id of the calling process.
int64_t current_process_id();

// Starts the program of a command line (its first word, searched along
// PATH). `minimized` has no meaning here. With `wait_idle` the call waits
// until the program has ended or `timeout_ms` have passed: a program still
// running then counts as ready, as does one that ended with status 0.
// False when it did not start or, waiting, ended with another status.
bool run_program(const char* command_line, bool minimized, bool wait_idle, uint32_t timeout_ms);

// Reads the text value of a full registry key path (exact root names, at
// most 15 components of at most 127 characters); a value of another type is
// not text. `size_out` receives the bytes read, the zero included. False
// when the value does not fit `capacity` with its zero.
bool read_registry_string(const char* key_path, const char* value_name, char* buffer, uint32_t capacity,
                          uint32_t* size_out);

// Settings files: a name without a folder lies in the user's settings
// folder. read_settings copies the value (or the default when the key is
// missing) into the buffer, cut to size - 1 characters and ended by a zero,
// and returns the characters copied. write_settings with a null value
// removes the key; nonzero on success.
uint32_t read_settings(const char* file, const char* section, const char* key, const char* default_value,
                       char* buffer, uint32_t size);
int32_t write_settings(const char* file, const char* section, const char* key, const char* value);

// Folder codes of the callers.
inline constexpr int32_t kFolderDesktop = 0x0000;
inline constexpr int32_t kFolderDocuments = 0x0005;
inline constexpr int32_t kFolderDesktopDirectory = 0x0010;
inline constexpr int32_t kFolderAppData = 0x001a;
inline constexpr int32_t kFolderLocalAppData = 0x001c;
inline constexpr int32_t kFolderCommonAppData = 0x0023;
inline constexpr int32_t kFolderSystem = 0x0025;
inline constexpr int32_t kFolderProfile = 0x0028;
inline constexpr int32_t kSpecialFolderCapacity = 260;

// The folder of a code from the XDG folders of the user, written into a
// buffer of kSpecialFolderCapacity characters; true when the buffer is not
// empty. An unknown code, or a path that does not fit, leaves it empty.
bool special_folder_path(int32_t csidl, char* buffer);

// Background windows: records in a library-wide list; the window class
// counts as registered while one exists.
void* create_background_window(void* parent, int32_t width, int32_t height);
// Nothing happens for a window that is not in the list.
void destroy_background_window(void* window);
int32_t background_window_count();
bool background_window_class_registered();
// Nothing to enable: the previous state, enabled, is answered.
bool enable_window(void* window, int32_t enable);
bool window_exists(const char* title);

// Counted users of the object layer on this thread: the first initialises
// it unless it runs already (then the result is still 0); the last release
// undoes an initialisation made here. Call in pairs on one thread.
int32_t com_init_ref();
void com_release_ref();

// The unaccented ASCII letter of an accented Windows-1252 letter; any other
// character unchanged. The program's single-byte text is Windows-1252.
char ansi_fold_char(char c);
// As ansi_fold_char under the given code page: under any other than 1252
// the character is returned unchanged.
char ansi_fold_char_in_code_page(char c, int32_t code_page);

// Converts the four bytes of an old-style binary single (MBF: three bytes of
// mantissa, the sign in the top bit of the third, an exponent byte biased by
// 129 last) to the four bytes of an IEEE single, little-endian. Returns 0.
// Exponent bytes 1 and 2 lie below the IEEE normal range and give the
// nearest IEEE subnormal.
int32_t mbf_single_to_ieee(const void* in, void* out);

}  // namespace tamrix::platform
