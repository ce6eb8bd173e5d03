#include "runtime/text/ptr_list_holder.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/text/code_page.h"
#include "runtime/text/ptr_list.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kDefaultCapacity = 10;

bool isBlank(unsigned char c) { return c >= 1 && c <= 32; }

std::string_view withoutBlanks(std::string_view s) {
  while (!s.empty() && isBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && isBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Lines of a text file: LF or CR LF ends a line, and the byte 255 ends the input.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}

  // False at the end of the input with nothing read.
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    while (!ended_) {
      const int c = std::getc(file_);
      if (c == EOF || c == 255) {
        ended_ = true;
        break;
      }
      any = true;
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line.push_back(static_cast<char>(c));
    }
    return any;
  }

 private:
  std::FILE* file_;
  bool ended_ = false;
};

}  // namespace

PtrListHolder::PtrListHolder() {
  if (!threadErrorPending()) list_ = new ptrArray(kDefaultCapacity);
}

PtrListHolder PtrListHolder::withEmptyStrings(int32_t n) {
  if (threadErrorPending()) return PtrListHolder(nullptr);
  PtrListHolder holder(new ptrArray(n));
  for (int32_t i = 0; i < n; ++i) {
    auto* s = new vstring;
    if (holder.list_->append(s) != i + 1) {
      delete s;
      break;
    }
  }
  return holder;
}

PtrListHolder::~PtrListHolder() {
  if (list_ == nullptr) return;
  list_->destroyAllObjects<vstring>();
  delete list_;
}

void PtrListHolder::deleteElements() {
  if (list_ != nullptr) list_->destroyAllObjects<vstring>();
}

int32_t PtrListHolder::ptrListCount() const { return list_ == nullptr ? 0 : list_->count(); }

vstring* PtrListHolder::ptrListAt(int32_t i) const {
  if (list_ == nullptr || i < 0 || i >= list_->count()) return nullptr;
  return static_cast<vstring*>(list_->at(i));
}

void PtrListHolder::deleteAt(int32_t i) {
  if (threadErrorPending() || list_ == nullptr || i < 0 || i >= list_->count()) return;
  delete static_cast<vstring*>(list_->at(i));
  list_->removeAt(i);
}

void PtrListHolder::truncate(int32_t n) {
  if (threadErrorPending() || list_ == nullptr || n < 0) return;
  const int32_t count = list_->count();
  if (count >= n) {
    for (int32_t i = n; i < count; ++i) delete static_cast<vstring*>(list_->at(i));
    list_->truncate(n);
    return;
  }
  while (list_->count() < n) {
    auto* s = new vstring;
    const int32_t before = list_->count();
    if (list_->append(s) == before) {
      delete s;
      return;
    }
  }
}

int32_t PtrListHolder::adoptString(const vstring& s) {
  if (threadErrorPending() || list_ == nullptr) return -1;
  auto* copy = new vstring(s);
  const int32_t before = list_->count();
  if (list_->append(copy) == before) {
    delete copy;
    return -1;
  }
  return before;
}

int32_t PtrListHolder::readLinesFromFile(const vstring& path, bool reportOpenError) {
  if (threadErrorPending()) return currentThreadErrorCode();
  if (list_ == nullptr) list_ = new ptrArray(kDefaultCapacity);

  const std::string systemPath = platform::cp1252ToUtf8(path.view());
  std::FILE* file = std::fopen(systemPath.c_str(), "rb");
  if (file == nullptr) {
    if (reportOpenError) {
      if (errno == ENOENT) threadErrorSetWithTexts(9, path, vstring());
      else threadErrorSetWithTexts(46, vstring(), path);
    }
    return currentThreadErrorCode();
  }

  const int32_t first = list_->count();
  LineReader reader(file);
  std::string line;
  while (reader.next(line)) {
    const std::string_view text = withoutBlanks(line);
    if (text.empty()) continue;
    vstring s;
    s.assignView(text);
    if (threadErrorPending() || adoptString(s) < 0) break;
  }
  if (std::ferror(file) != 0 && !threadErrorPending()) threadErrorSetWithTexts(47, vstring(), path);
  std::fclose(file);

  if (threadErrorPending()) {
    // A partial list is not a result: the lines of this call go again.
    const int32_t code = currentThreadErrorCode();
    for (int32_t i = list_->count() - 1; i >= first; --i) delete static_cast<vstring*>(list_->at(i));
    list_->truncate(first);
    return code;
  }
  return 0;
}

}  // namespace tamrix
