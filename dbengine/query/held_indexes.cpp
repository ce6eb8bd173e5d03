/*
 * Keeps a process-wide list of holders and decides, for an index about to be opened, whether a
 * holder lends its open file or the caller gets its own. The two open functions look for the
 * holder whose journal covers the name; an existing file is then lent, and a mode that replaces
 * the file first makes the holder let go of it. Within a holder, mark() must come before the
 * operation it guards, and undoing that operation takes flush() before the journal restores the
 * bytes and undo_to_mark() after. A mutex guards the list of holders, but not the entries inside
 * one.
 */
#include "dbengine/query/held_indexes.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "dbengine/store/rollback_journal.h"
#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

std::mutex& holdersMutex() {
  static std::mutex mutex;
  return mutex;
}

// Pointers only, owned elsewhere: a holder enters itself in its constructor and leaves in its
// destructor. Read or change the list only with holdersMutex() locked.
std::vector<held_indexes*>& holders() {
  static std::vector<held_indexes*> all;
  return all;
}

// The holder of the database the file belongs to, or null.
held_indexes* holderOf(const counted_string& name) {
  const std::lock_guard<std::mutex> lock(holdersMutex());
  for (held_indexes* holder : holders()) {
    if (holder->covers(name)) return holder;
  }
  return nullptr;
}

// A content index named F is held as F; its files are F + "a" and F + "b".
bool isFileOf(const counted_string& content, const counted_string& file) {
  // With content "names", "namesa" and "namesb" pass; "names" fails on the length and "namesc" on
  // its last letter.
  const std::string_view base = content.view();
  const std::string_view name = file.view();
  return name.size() == base.size() + 1 && name.substr(0, base.size()) == base &&
         (name.back() == 'a' || name.back() == 'b');
}

}  // namespace

index_in_use<field_index_file> open_field_index(int32_t key_type, const counted_string& name, int32_t mode,
                                                bool writable) {
  if (held_indexes* holder = holderOf(name)) {
    if (mode == kOpenExisting) {
      // A null from field() falls through to the open below, so the caller then gets a file of its
      // own. A lent file is open for writing whatever `writable` says.
      if (field_index_file* held = holder->field(key_type, name)) return index_in_use<field_index_file>(*held);
    } else {
      holder->release(name);
    }
  }
  return index_in_use<field_index_file>(
      std::make_unique<field_index_file>(key_type, name, mode, writable, kIndexWaitMilliseconds));
}

index_in_use<content_index> open_content_index(const counted_string& name, int32_t mode, bool writable) {
  // The journal is asked about a real file name, and F alone is not one, so the word table's name
  // stands for the pair.
  if (held_indexes* holder = holderOf(counted_string_concat_text(name, "a"))) {
    if (mode == kOpenExisting) {
      if (content_index* held = holder->content(name)) return index_in_use<content_index>(*held);
    } else {
      holder->release(name);
    }
  }
  return index_in_use<content_index>(std::make_unique<content_index>(name, mode, writable, kIndexWaitMilliseconds));
}

void release_held_indexes() {
  std::vector<held_indexes*> all;
  {
    const std::lock_guard<std::mutex> lock(holdersMutex());
    // Copied so that the lock is not held while files are written and closed; the mutex is not
    // recursive, so a release that came back to holderOf() would otherwise block.
    all = holders();
  }
  for (held_indexes* holder : all) holder->release();
}

held_indexes::held_indexes(const rollback_journal& journal) : journal_(journal) {
  const std::lock_guard<std::mutex> lock(holdersMutex());
  holders().push_back(this);
}

held_indexes::~held_indexes() {
  {
    const std::lock_guard<std::mutex> lock(holdersMutex());
    // Leaves the list before closing, so that no new opener finds a holder whose files are going.
    std::erase(holders(), this);
  }
  try {
    release();
  } catch (...) {
    // A destructor cannot report; the files keep their last written state.
  }
}

bool held_indexes::covers(const counted_string& name) const { return journal_.covers(name); }

field_index_file* held_indexes::field(int32_t key_type, const counted_string& name) {
  for (held& entry : held_) {
    // A name held under another key type gives null instead of a second open of the same file.
    if (entry.field != nullptr && entry.name.view() == name.view())
      return entry.field->key_type() == key_type ? entry.field.get() : nullptr;
    // The word table of a held content index.
    if (entry.content != nullptr && isFileOf(entry.name, name)) {
      // With F held as a content index, F + "a" is lent as its word table if the key type matches;
      // F + "b" holds lists, so it gives null.
      field_index_file& words = entry.content->word_table();
      return name.view().back() == 'a' && words.key_type() == key_type ? &words : nullptr;
    }
  }
  auto file = std::make_unique<field_index_file>(key_type, name, kOpenExisting, true, kIndexWaitMilliseconds);
  // Until it is let go only its holder writes it, flushing it at each
  // savepoint and dropping its buffer when an operation is undone.
  file->hold_own_bytes(true);
  held_.push_back(held{name, std::move(file), nullptr, std::nullopt, std::nullopt});
  // The pointer outlasts growth of held_, since the entry owns the file through a unique_ptr; it
  // ends when the entry is released, dropped or undone without a mark.
  return held_.back().field.get();
}

content_index* held_indexes::content(const counted_string& name) {
  for (held& entry : held_) {
    if (entry.content != nullptr && entry.name.view() == name.view()) return entry.content.get();
    // One of its files is held as a field index: it goes first.
    if (entry.field != nullptr && isFileOf(name, entry.name)) {
      release(entry.name);
      // release() erased from held_, so the loop's iterators and `entry` are no longer valid.
      break;
    }
  }
  auto index = std::make_unique<content_index>(name, kOpenExisting, true, kIndexWaitMilliseconds);
  index->word_table().hold_own_bytes(true);
  index->lists().hold_own_bytes(true);
  held_.push_back(held{name, nullptr, std::move(index), std::nullopt, std::nullopt});
  return held_.back().content.get();
}

void held_indexes::mark() {
  for (held& entry : held_) {
    if (entry.field != nullptr) {
      entry.fieldMark = entry.field->memory();
    } else {
      entry.contentMark = entry.content->memory();
    }
  }
}

void held_indexes::flush() {
  for (held& entry : held_) {
    if (entry.field != nullptr) {
      entry.field->flush();
    } else {
      entry.content->flush();
    }
  }
}

void held_indexes::undo_to_mark() noexcept {
  std::vector<held> kept;
  for (held& entry : held_) {
    if (entry.field != nullptr && entry.fieldMark.has_value()) {
      entry.field->discard_buffer();
      entry.field->restore(*entry.fieldMark);
      // The mark stays with the entry, so a further undo returns to the same savepoint until
      // mark() replaces it.
      kept.push_back(std::move(entry));
    } else if (entry.content != nullptr && entry.contentMark.has_value()) {
      entry.content->restore(*entry.contentMark);
      kept.push_back(std::move(entry));
    } else if (entry.field != nullptr) {
      entry.field->discard_buffer();
      entry.field->discard();
    } else {
      entry.content->discard();
    }
  }
  held_ = std::move(kept);
}

void held_indexes::write_back() {
  for (held& entry : held_) {
    if (entry.field != nullptr) {
      entry.field->write_back();
    } else {
      entry.content->write_back();
    }
  }
}

void held_indexes::drop() noexcept {
  for (held& entry : held_) {
    if (entry.field != nullptr) {
      entry.field->discard_buffer();
      entry.field->discard();
    } else {
      entry.content->discard();
    }
  }
  held_.clear();
}

void held_indexes::release() {
  // What cannot be written back is dropped all the same: the change it
  // belongs to fails with the error.
  std::vector<held> all = std::move(held_);
  held_.clear();
  // held_ is already empty here, so an error from close() ends the loop and a later release() does
  // not try these files again.
  for (held& entry : all) {
    if (entry.field != nullptr) {
      entry.field->close();
    } else {
      entry.content->close();
    }
  }
}

void held_indexes::release(const counted_string& name) {
  // A content index held as F is found by F, F + "a" or F + "b", and both its files close
  // together.
  const auto found = std::find_if(held_.begin(), held_.end(), [&](const held& entry) {
    return entry.name.view() == name.view() || (entry.content != nullptr && isFileOf(entry.name, name));
  });
  if (found == held_.end()) return;
  // `name` may refer to the entry's own name, as in the call from content(), so it is not read
  // after this move.
  held entry = std::move(*found);
  held_.erase(found);
  if (entry.field != nullptr) {
    entry.field->close();
  } else {
    entry.content->close();
  }
}

}  // namespace tamrix
