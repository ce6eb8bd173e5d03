// Word lists and wildcard name patterns: replacing and renaming words by
// patterns, filtering names, expanding group names, and listing the files
// of a folder.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/file_access.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text/wildcard_rename.h"
#include "runtime/text/word_reader.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {

using textchars::asciiLower, textchars::isBlank;
using wordlist::Word;
using wordlist::WordReader;
using wordlist::WordWriter;

namespace {

bool hasBlankChar(std::string_view text) { return std::any_of(text.begin(), text.end(), isBlank); }

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Folder paths of the program may use either separator; the system's is "/".
std::string systemSeparators(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// Letters are compared without case first, then the shorter name wins, and the bytes decide last.
// So "a" comes before "B", "ab" before "abc", and "A" just before "a", which gives names that
// differ only in case a fixed order.
bool lessByNameCaseFirst(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char x = asciiLower(a[i]);
    const char y = asciiLower(b[i]);
    // The casts put bytes above 127 after the ASCII ones whether or not char is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

bool vstring::hasWildcards() const { return hasWildcard(view()); }

// Words that do not match the source pattern pass through as they were read, and matching ones are
// rebuilt from the destination. On a failure the answer is a copy of the whole unchanged list,
// never a partly renamed one.
vstring& vstring::replaceWordsByPattern(const vstring& source, const vstring& destination) const {
  if (!wildcardPatternsCorrespond(source.view(), destination.view())) {
    threadErrorSet(errorcode::kWildcardPattern);
    return nextTempString().assign(*this);
  }
  const bool sourceHasBlank = hasBlankChar(source.view());
  const bool destinationHasBlank = hasBlankChar(destination.view());
  WordWriter out;
  WordReader reader(*this, true);
  Word word;
  std::string renamed;
  while (reader.next(word)) {
    if (!wildcardMatch(word.text, source.view(), false)) {
      out.addRead(word);
      continue;
    }
    if (!applyWildcardPatterns(renamed, word.text, source.view(), destination.view(), false)) {
      return nextTempString().assign(*this);
    }
    // Quotes are decided anew only where the patterns can have changed the need for them. A quoted
    // word may lose its blank if the source pattern holds one, and an unquoted word can gain a
    // blank only from the destination. Renaming ab by a* to "x y*" gives "x yb", which now needs
    // quotes; a quoted word under a source without blanks stays quoted.
    const bool requote = word.quoted ? sourceHasBlank : destinationHasBlank;
    const bool quoted = requote ? hasBlankChar(renamed) : word.quoted;
    if (!quoted) {
      out.add(renamed);
    } else if (word.quoted) {
      // Its inner quotes are still doubled, as they were read.
      out.addRead(Word{renamed, true});
    } else {
      vstring q;
      q.assignView(renamed);
      out.add(q.quoteDoubled().view());
    }
  }
  return out.result();
}

// A destination without wildcards replaces the whole list once, however many names it holds: "a b"
// with "total" gives "TOTAL". Otherwise each name is renamed on its own, with "*" as the source
// pattern. The result is upper-cased in both cases.
vstring& vstring::applyNamePattern(const vstring& destination) const {
  if (threadErrorPending() || isEmpty()) return nextTempString().clear();
  vstring result;
  if (!destination.hasWildcards()) {
    result.assign(destination);
  } else {
    const vstring everything("*");
    WordWriter out;
    command names(*this);
    vstring renamed;
    for (;;) {
      const vstring name(names.nextToken());
      if (name.isEmpty()) break;
      // One name that cannot be renamed empties the whole answer, so no shortened list is taken
      // for a complete one.
      if (!renameByWildcards(name, renamed, everything, destination, true)) return nextTempString().clear();
      out.add(renamed.view());
    }
    result.assign(out.result());
  }
  return nextTempString().assign(result).upperCaseAll();
}

// Tries the blank-separated patterns in turn and stops at the first that matches. An empty list
// matches nothing.
bool vstring::matchesAnyPattern(const vstring& patternList) const {
  const std::string_view patterns = patternList.view();
  size_t p = 0;
  while (p < patterns.size()) {
    while (p < patterns.size() && isBlank(patterns[p])) ++p;
    const size_t start = p;
    while (p < patterns.size() && !isBlank(patterns[p])) ++p;
    if (p > start && compareFirstWords(view(), patterns.substr(start, p - start), true)) return true;
  }
  return false;
}

// Mode 0 decides afresh and ignores current, mode 1 can only turn a false into true, and mode 2
// can only turn a true into false. Since an empty list matches nothing, mode 0 with an empty
// include list answers false, and mode 2 with an empty exclude list leaves current as it is.
bool vstring::applyNameFilter(bool current, const vstring& include, const vstring& exclude,
                              int32_t mode) const {
  if (threadErrorPending()) return current;
  switch (mode) {
    case 0: return matchesAnyPattern(include) && !matchesAnyPattern(exclude);
    case 1: return current || matchesAnyPattern(include);
    case 2: return current && !matchesAnyPattern(exclude);
    default: return current;
  }
}

// Each group name gives way to its member text, and other words are copied in their own case,
// because only the copy used for the lookup is upper-cased. Words with a "?" are not looked up. A
// blank follows every piece, so a list that is not empty ends in one.
vstring& vstring::expandGroupNames() const {
  if (threadErrorPending()) return nextTempString().clear();
  TextBuffer out;
  WordReader reader(*this, false);
  Word word;
  while (reader.next(word)) {
    vstring name;
    name.assignView(word.text);
    if (word.text.find('?') == std::string_view::npos) {
      name.upperCaseAll();
      if (findObjectType(name, typecode::kGroup, false) != 0) {
        out.appendString(activePageLookup()->groupMemberText(name));
        out.appendChar(' ');
        continue;
      }
    }
    out.appendBytes(word.text.data(), static_cast<int32_t>(word.text.size()));
    out.appendChar(' ');
  }
  return nextTempString().assignFromBuffer(out);
}

vstring& vstring::listFiles() const {
  const std::string path(view());
  const size_t separator = path.find_last_of("/\\");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  std::string folder;
  std::string pattern;
  // Wildcards in the last part mark it as a pattern, so the system is not asked whether it is a
  // folder.
  if (!path.empty() && !hasWildcard(std::string_view(path).substr(nameStart)) &&
      platform::isDirectory(systemSeparators(path))) {
    folder = path + "/";
  } else {
    folder = path.substr(0, nameStart);
    pattern = path.substr(nameStart);
  }
  // A bare name or pattern is looked for in the default data folder. If that setting is empty too,
  // the folder stays empty and goes to listDirectory like that.
  if (folder.empty()) {
    folder = globalSettings().defaultDataFolder;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  }
  if (pattern.empty()) pattern.assign(1, '*');

  std::vector<platform::DirectoryEntry> entries;
  if (!platform::listDirectory(systemSeparators(folder), entries)) {
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(), *this);
    return nextTempString().clear();
  }
  // Candidates are the entries that start as the pattern does up to its
  // first wildcard; no candidate at all means the path names nothing. Of
  // the candidates, files that are not hidden and match the whole pattern
  // are listed.
  const size_t firstWildcard = pattern.find_first_of("*?");
  // For "ab*.txt" the candidates are "ab*". A folder that holds only "abc.dat" then gives an empty
  // list without an error, while one with no name in "ab" raises the path error. Without a
  // wildcard the whole pattern must match.
  const std::string candidates =
      firstWildcard == std::string::npos ? pattern : pattern.substr(0, firstWildcard) + "*";
  bool anyCandidate = false;
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& entry : entries) {
    if (!wildcardMatch(entry.name, candidates, true)) continue;
    // Set before the next test, so that a folder or a hidden file also counts as proof that the
    // path names something.
    anyCandidate = true;
    if (entry.isDirectory || entry.isHidden || !wildcardMatch(entry.name, pattern, true)) continue;
    names.push_back(entry.name);
  }
  if (!anyCandidate) {
    threadErrorSetWithTexts(errorcode::kPathNotFound, vstring(), *this);
    return nextTempString().clear();
  }
  // The system lists a folder in no particular order; sorting makes the answer repeatable.
  std::sort(names.begin(), names.end(), lessByNameCaseFirst);
  WordWriter out;
  for (const std::string& name : names) {
    // A name goes into command text; quotes keep it one word whatever it holds.
    vstring word;
    word.assignView(name);
    out.add(word.quoteForCommand().view());
  }
  return out.result();
}

}  // namespace tamrix
