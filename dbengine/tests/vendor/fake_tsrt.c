/* A stand-in of the KVBBase client library for the tests: servers, banks and
 * series in memory, loaded from a text file by fake_tsrt_load. Lines, fields
 * separated by tabs ("#" starts a comment):
 *
 *   server  NAME  TEXT1  USER  PASSWORD  [down]
 *   bank    SERVER:BANK
 *   series  SERVER:BANK  NAME  FREQ  SY SP EY EP  CONV DIST  DATE SECONDS
 *           DISPLAY  DESCRIPTION  UNITS  SOURCE  SOURCE2  REMARKS  VALUES
 *
 * A USER or PASSWORD of "*" means the library holds none; "\n" in the
 * remarks is a line feed; the values are separated by blanks, "NA" being the
 * library's missing value, and "!" makes the full read and the documentation
 * read with texts fail with result 5. Every call checks that its texts end
 * inside their fixed-width areas and that the buffers it is given are there;
 * misuse is recorded (fake_tsrt_misuse), and so is a log of the login calls
 * (fake_tsrt_log). */

#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A server or bank line beyond these limits is skipped by the load, while a series beyond its
   limit ends the load early. At run time a full bank table gives 27 and a full series store 41. */
#define MAX_SERVERS 8
#define MAX_BANKS 16
#define MAX_SERIES 64
#define MAX_VALUES 400
#define TEXT 256

typedef struct {
  /* Widths count the terminator, and the first three match the areas TSCGetLoginInfo fills.
     TSCInit checks user and password against 51, so a caller may pass at most 50 characters there. */
  char name[60], text1[52], user[52], password[52];
  int down;
} Server;

typedef struct {
  char bank[60], name[30], freq[6];
  /* Eighteen words make 72 bytes, and offset N sits at index (N - 36) / 4. The last four words,
     offsets 92 to 107, are replaced by range whenever putFixed hands the area out. */
  int32_t fixed[18]; /* the attribute area from offset 36 to 107 */
  char texts[6][TEXT];
  /* Start year and period, then end year and period. Callers' range arrays have a fifth word for
     the number of values, which is kept in count here. */
  int32_t range[4];
  /* Set by "!" in the file and cleared when TSCReplaceAll writes the series anew. */
  int failing;
  int count;
  double values[MAX_VALUES];
  /* Marks the slot as taken. Deleting only clears this flag; the old contents stay until newSeries
     zeroes the slot. */
  int used;
} Series;

static Server servers[MAX_SERVERS];
static int serverCount;
static char banks[MAX_BANKS][60];
static int bankCount;
static Series store[MAX_SERIES];
static char misuse[512];
static char log_[4096];
/* Counts the calls of TSCSetCoreWriteOverride. The load does not reset it, so compare differences
   rather than totals. */
static int overrides;
/* One listing is shared by both kinds of search, so a new search discards the previous one. The
   entries point into store, so a fetch reads the slot as it is at that moment. */
static const Series* listing[MAX_SERIES];
static int listingCount, listingAt;

static void note(const char* what) {
  /* Only the first misuse is kept until fake_tsrt_misuse reads it, so later consequences do not
     hide the cause. */
  if (misuse[0] == '\0') snprintf(misuse, sizeof misuse, "%s", what);
}

static void logCall(const char* a, const char* b) {
  size_t n = strlen(log_);
  /* Entries are appended as "TSCInit NAME;". When the buffer is full, further text is cut off and
     the string stays terminated. */
  snprintf(log_ + n, sizeof log_ - n, "%s %s;", a, b);
}

/* A text that must end inside an area of the width. */
static int inside(const char* text, size_t width, const char* what) {
  /* The terminator must lie within the width itself, so a width of 60 admits at most 59
     characters. */
  if (text == NULL || memchr(text, '\0', width) == NULL) {
    note(what);
    return 0;
  }
  return 1;
}

static int sameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (toupper((unsigned char)*a) != toupper((unsigned char)*b)) return 0;
  /* The loop stops at the end of the shorter text, so this is true only if both ended together:
     "AB" and "ABC" differ. */
  return *a == *b;
}

static const char* knownFrequencies[] = {"A",     "SA",    "Q",     "M",     "SM",    "T",     "W@SUN",
                                         "W@MON", "W@TUE", "W@WED", "W@THU", "W@FRI", "W@SAT", "F", "D"};

static int validFrequency(const char* f) {
  /* The comparison is exact, so "q" is not a frequency although bank and series names ignore case. */
  for (size_t i = 0; i < sizeof knownFrequencies / sizeof *knownFrequencies; ++i)
    if (strcmp(f, knownFrequencies[i]) == 0) return 1;
  return 0;
}

static int bankIndex(const char* bank) {
  for (int i = 0; i < bankCount; ++i)
    if (sameNoCase(banks[i], bank)) return i;
  return -1;
}

static Series* findSeries(const char* bank, const char* freq, const char* name) {
  for (int i = 0; i < MAX_SERIES; ++i) {
    Series* s = &store[i];
    /* Bank, frequency and name together form the key, so one name may exist in a bank at several
       frequencies. */
    if (s->used && sameNoCase(s->bank, bank) && strcmp(s->freq, freq) == 0 && sameNoCase(s->name, name)) return s;
  }
  return NULL;
}

static Series* newSeries(void) {
  for (int i = 0; i < MAX_SERIES; ++i)
    if (!store[i].used) {
      /* Zeroing first removes what a deleted series left behind. The slot counts as taken from
         here on, so the caller must fill in its key. */
      memset(&store[i], 0, sizeof store[i]);
      store[i].used = 1;
      return &store[i];
    }
  return NULL;
}

static char* field(char** cursor) {
  char* start = *cursor;
  /* After the last field the cursor is NULL and each further call yields an empty text, which lets
     trailing fields be left out. That result is a literal and must not be written to. */
  if (start == NULL) return (char*)"";
  /* Each tab ends one field, so two tabs in a row give an empty field and the later columns keep
     their places. */
  char* tab = strchr(start, '\t');
  if (tab != NULL) {
    *tab = '\0';
    *cursor = tab + 1;
  } else {
    *cursor = NULL;
  }
  return start;
}

static void copyArea(char* to, size_t width, const char* from) {
  snprintf(to, width, "%s", from);
}

int fake_tsrt_load(const char* path) {
  /* The state is cleared before the file is opened, so a failed load leaves everything empty. */
  serverCount = bankCount = 0;
  memset(store, 0, sizeof store);
  misuse[0] = log_[0] = '\0';
  FILE* f = fopen(path, "r");
  if (f == NULL) return 1;
  char line[4096];
  while (fgets(line, sizeof line, f) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '#' || line[0] == '\0') continue;
    char* cursor = line;
    const char* kind = field(&cursor);
    if (strcmp(kind, "server") == 0 && serverCount < MAX_SERVERS) {
      Server* s = &servers[serverCount++];
      copyArea(s->name, sizeof s->name, field(&cursor));
      copyArea(s->text1, sizeof s->text1, field(&cursor));
      copyArea(s->user, sizeof s->user, field(&cursor));
      copyArea(s->password, sizeof s->password, field(&cursor));
      /* A missing last field reads as an empty text, which means the server is up. */
      s->down = strcmp(field(&cursor), "down") == 0;
    } else if (strcmp(kind, "bank") == 0 && bankCount < MAX_BANKS) {
      copyArea(banks[bankCount++], 60, field(&cursor));
    } else if (strcmp(kind, "series") == 0) {
      /* A series line does not enter its bank in the bank table; calls that go through bankIndex
         need a bank line as well. */
      Series* s = newSeries();
      if (s == NULL) break;
      copyArea(s->bank, sizeof s->bank, field(&cursor));
      copyArea(s->name, sizeof s->name, field(&cursor));
      copyArea(s->freq, sizeof s->freq, field(&cursor));
      for (int i = 0; i < 4; ++i) s->range[i] = atoi(field(&cursor));
      /* CONV lands at index (76 - 36) / 4 = 10 and DIST at 11, while DATE and SECONDS take the
         first two words. The order of these calls must follow the columns, since each one consumes
         a field. */
      s->fixed[(76 - 36) / 4] = atoi(field(&cursor));
      s->fixed[(80 - 36) / 4] = atoi(field(&cursor));
      s->fixed[0] = atoi(field(&cursor));
      s->fixed[1] = atoi(field(&cursor));
      for (int t = 0; t < 6; ++t) {
        const char* text = field(&cursor);
        char* out = s->texts[t];
        size_t n = 0;
        /* Stops one short of TEXT to leave room for the terminator, so at most 255 characters are
           kept. */
        for (; *text && n + 1 < TEXT; ++text) {
          /* The escape is decoded in each of the six texts. The extra step skips the backslash and
             the loop skips the "n", so the two characters become one. */
          if (text[0] == '\\' && text[1] == 'n') {
            out[n++] = '\n';
            ++text;
          } else {
            out[n++] = *text;
          }
        }
        out[n] = '\0';
      }
      const char* values = field(&cursor);
      /* A failing series gets no values, since the loop below does not run; its count stays 0. */
      if (strcmp(values, "!") == 0) s->failing = 1;
      char* p = (char*)values;
      while (!s->failing && s->count < MAX_VALUES) {
        while (*p == ' ') ++p;
        if (*p == '\0') break;
        if (strncmp(p, "NA", 2) == 0) {
          /* A quiet NaN with a fixed bit pattern. It is copied as bytes so that exactly these bits
             are stored. */
          uint64_t bits = 0x7FF9000000000000ull;
          memcpy(&s->values[s->count++], &bits, 8);
          p += 2;
          continue;
        }
        char* end = NULL;
        s->values[s->count++] = strtod(p, &end);
        if (end == p) break;
        p = end;
      }
    }
  }
  fclose(f);
  return 0;
}

const char* fake_tsrt_misuse(void) {
  static char seen[512];
  /* Reading also clears the record, so each test can start fresh. The copy is static and the next
     call overwrites it. */
  memcpy(seen, misuse, sizeof seen);
  misuse[0] = '\0';
  return seen;
}

/* This is the live buffer, not a copy: later login calls extend it, and only a load empties it. */
const char* fake_tsrt_log(void) { return log_; }
int fake_tsrt_overrides(void) { return overrides; }

/* The values of a stored series, for the tests to see what was written. */
int fake_tsrt_values(const char* bank, const char* freq, const char* name, double* out, int capacity) {
  const Series* s = findSeries(bank, freq, name);
  if (s == NULL) return -1;
  for (int i = 0; i < s->count && i < capacity; ++i) out[i] = s->values[i];
  /* The full count is returned even if capacity was smaller, so a result above capacity tells the
     caller that values were left out. */
  return s->count;
}

int TSCGetLoginInfo(const char* server, char* text1, char* user, char* password) {
  if (!inside(server, 60, "TSCGetLoginInfo: server") || !text1 || !user || !password) return 99;
  for (int i = 0; i < serverCount; ++i) {
    if (!sameNoCase(servers[i].name, server)) continue;
    /* Whole 52-byte areas are copied, so each buffer needs that much room. A "*" is passed on as
       it stands. */
    memcpy(text1, servers[i].text1, 52);
    memcpy(user, servers[i].user, 52);
    memcpy(password, servers[i].password, 52);
    return 0;
  }
  return 3;
}

int TSCInit(const char* server, const char* text1, const char* user, const char* password, const char* app) {
  if (!inside(server, 60, "TSCInit: server") || !inside(text1, 52, "TSCInit: text 1") ||
      !inside(user, 51, "TSCInit: user") || !inside(password, 51, "TSCInit: password") ||
      !inside(app, 52, "TSCInit: application"))
    return 99;
  /* A wrong application name is recorded but does not make the login fail. */
  if (strcmp(app, "Tamrix") != 0) note("TSCInit: application name");
  /* Logged before the server is looked up, so refused logins show in the log too. */
  logCall("TSCInit", server);
  for (int i = 0; i < serverCount; ++i) {
    const Server* s = &servers[i];
    if (!sameNoCase(s->name, server)) continue;
    /* Tested before the credentials: a server that is down gives 12 even when user or password is
       wrong. */
    if (s->down) return 12;
    /* Where the library holds no user or password, the caller must supply the fixed text given
       here; otherwise the stored one must match exactly, case included. */
    const int userOk = strcmp(s->user, "*") == 0 ? strcmp(user, "guest") == 0 : strcmp(s->user, user) == 0;
    const int passOk = strcmp(s->password, "*") == 0 ? strcmp(password, "secret") == 0
                                                       : strcmp(s->password, password) == 0;
    return userOk && passOk ? 0 : 13;
  }
  return 3;
}

int TSCTerm(const char* server) {
  if (!inside(server, 60, "TSCTerm: server")) return 99;
  /* The server is neither looked up nor required to be logged in; the log is what shows whether
     logouts pair with logins. */
  logCall("TSCTerm", server);
  return 0;
}

int TSCSetCoreWriteOverride(void) {
  ++overrides;
  return 0;
}
int TSCResetCoreWriteOverride(void) { return 0; }

int TSCQueryBankExists(const char* bank) {
  if (!inside(bank, 60, "TSCQueryBankExists: bank")) return 99;
  return bankIndex(bank) >= 0 ? 0 : 11;
}

/* Looks only at the form of the name, so a bank that does not exist also gives 0. */
int TSCQueryWriteable(const char* bank) { return inside(bank, 60, "TSCQueryWriteable: bank") ? 0 : 99; }

int TSCMakeBank(const char* bank) {
  if (!inside(bank, 60, "TSCMakeBank: bank")) return 99;
  /* An existing name is reported before a full table, and names differing only in case count as
     the same. */
  if (bankIndex(bank) >= 0) return 26;
  if (bankCount == MAX_BANKS) return 27;
  copyArea(banks[bankCount++], 60, bank);
  return 0;
}

int TSCDeleteBank(const char* bank) {
  if (!inside(bank, 60, "TSCDeleteBank: bank")) return 99;
  const int i = bankIndex(bank);
  if (i < 0) return 11;
  /* The series go with their bank; otherwise a new bank of the same name would show them again. */
  for (int k = 0; k < MAX_SERIES; ++k)
    if (store[k].used && sameNoCase(store[k].bank, bank)) store[k].used = 0;
  /* Closes the gap so that rows 0 to bankCount - 1 stay filled. With four banks and i = 1, two
     rows move down. */
  memmove(banks[i], banks[i + 1], (size_t)(bankCount - i - 1) * 60);
  --bankCount;
  return 0;
}

int TSCRenameBank(const char* bank, const char* newName) {
  if (!inside(bank, 60, "TSCRenameBank: bank") || !inside(newName, 60, "TSCRenameBank: new name")) return 99;
  const int i = bankIndex(bank);
  if (i < 0) return 11;
  char target[60];
  const char* colon = strchr(bank, ':');
  /* The old name carries the server, the new one only the bank part: "S1:OLD" and "NEW" give
     "S1:NEW". */
  snprintf(target, sizeof target, "%.*s:%s", (int)(colon - bank), bank, newName);
  /* The comparison ignores case, so changing only the case of a bank's name is refused with 26 as
     well. */
  if (bankIndex(target) >= 0) return 26;
  /* Each series holds its own copy of the bank name and would be lost to findSeries if it were not
     updated. */
  for (int k = 0; k < MAX_SERIES; ++k)
    if (store[k].used && sameNoCase(store[k].bank, bank)) copyArea(store[k].bank, 60, target);
  copyArea(banks[i], 60, target);
  return 0;
}

int TSCFreqCounts(const char* bank, int size, int* count, char* text) {
  if (!inside(bank, 60, "TSCFreqCounts: bank") || count == NULL || text == NULL) return 99;
  /* An unexpected size is recorded, but the call goes on and uses it as the limit of the text. */
  if (size != 210) note("TSCFreqCounts: size");
  if (bankIndex(bank) < 0) return 11;
  /* The bank's frequencies in the order first stored, not sorted. */
  char seen[MAX_SERIES][6];
  int n = 0;
  text[0] = '\0';
  for (int k = 0; k < MAX_SERIES; ++k) {
    const Series* s = &store[k];
    if (!s->used || !sameNoCase(s->bank, bank)) continue;
    int known = 0;
    /* Each frequency is reported once, at its first slot; the loop further down then counts all
       its series. Slots holding Q, M, Q give "2 Q series,1 M series" and a count of 2. */
    for (int j = 0; j < n; ++j) known |= strcmp(seen[j], s->freq) == 0;
    if (known) continue;
    memcpy(seen[n++], s->freq, 6);
    int series = 0;
    for (int j = 0; j < MAX_SERIES; ++j)
      series += store[j].used && sameNoCase(store[j].bank, bank) && strcmp(store[j].freq, s->freq) == 0;
    size_t used = strlen(text);
    /* The length so far serves both as the write position and as the test for a comma, which the
       first entry must not have. */
    snprintf(text + used, (size_t)size - used, "%s%d %s series", used ? "," : "", series, s->freq);
  }
  *count = n;
  return 0;
}

/* Does nothing and reports success, like TSCGetSeries, TSCSaveAll and the two TSCIndexID calls;
   the definition gives the name something to resolve to. */
int TSCListBanks(void) { return 0; }

int TSCRenameSeries(const char* bank, const char* freq, const char* oldName, const char* newName) {
  if (!inside(bank, 60, "TSCRenameSeries: bank") || !inside(freq, 6, "TSCRenameSeries: frequency") ||
      !inside(oldName, 30, "TSCRenameSeries: old name") || !inside(newName, 30, "TSCRenameSeries: new name"))
    return 99;
  Series* s = findSeries(bank, freq, oldName);
  if (s == NULL) return 8;
  /* Names ignore case, so a series renamed to itself or to another casing finds itself here and
     gives 30. */
  if (findSeries(bank, freq, newName) != NULL) return 30;
  copyArea(s->name, 30, newName);
  return 0;
}

int TSCDeleteSeries(const char* bank, const char* freq, const char* name) {
  if (!inside(bank, 60, "TSCDeleteSeries: bank") || !inside(freq, 6, "TSCDeleteSeries: frequency") ||
      !inside(name, 30, "TSCDeleteSeries: name"))
    return 99;
  Series* s = findSeries(bank, freq, name);
  if (s == NULL) return 8;
  s->used = 0;
  return 0;
}

static int lookup(const char* call, const char* bank, const char* freq, const char* name, Series** out) {
  char what[64];
  /* The label is rebuilt before each check so that the record names the calling function and the
     argument. A local buffer is enough because note copies the text. */
  snprintf(what, sizeof what, "%s: bank", call);
  if (!inside(bank, 60, what)) return 99;
  snprintf(what, sizeof what, "%s: frequency", call);
  if (!inside(freq, 6, what)) return 99;
  snprintf(what, sizeof what, "%s: name", call);
  if (!inside(name, 30, what)) return 99;
  /* Results are 99 for misuse, 2 for an unknown frequency and 8 for no such series. The bank table
     is not consulted, so an unknown bank also gives 8. */
  if (!validFrequency(freq)) return 2;
  *out = findSeries(bank, freq, name);
  return *out == NULL ? 8 : 0;
}

static void putFixed(uint8_t* attributes, const Series* s) {
  for (int i = 0; i < 18; ++i) memcpy(attributes + 4 * i, &s->fixed[i], 4);
  /* Byte 56 of the area is offset 92 of the record. This must follow the loop, because it
     overwrites words 14 to 17 with the range held separately. */
  memcpy(attributes + 92 - 36, s->range, 16);
}

static int putTexts(char** texts, const Series* s) {
  for (int t = 0; t < 6; ++t) {
    if (texts[t] == NULL) {
      note("text descriptor: missing area");
      return 0;
    }
    /* The whole area is copied, not just the text, so each pointer needs 256 bytes of room. */
    memcpy(texts[t], s->texts[t], TEXT);
  }
  /* The descriptor is six areas followed by a NULL. A missing end is recorded, but the texts still
     count as delivered. */
  if (texts[6] != NULL) note("text descriptor: no end");
  return 1;
}

int TSCLoadAttr(const char* bank, const char* freq, const char* name, uint8_t* attributes) {
  Series* s = NULL;
  /* The failing mark is not tested here, so the attributes of a damaged series remain readable. */
  const int result = lookup("TSCLoadAttr", bank, freq, name, &s);
  if (result != 0) return result;
  if (attributes == NULL) return 99;
  putFixed(attributes, s);
  return 0;
}

int TSCLoadDoc(const char* bank, const char* freq, const char* name, char** texts, int32_t* range) {
  Series* s = NULL;
  const int result = lookup("TSCLoadDoc", bank, freq, name, &s);
  if (result != 0) return result;
  if (range == NULL) return 99;
  memcpy(range, s->range, 16);
  /* The caller's range must hold five words, the last being the number of values. */
  range[4] = s->count;
  /* Without texts this is a plain read of the range, which succeeds for a failing series too; the
     range is already filled when 5 is returned below. */
  if (texts == NULL) return 0;
  if (s->failing) return 5;
  return putTexts(texts, s) ? 0 : 99;
}

int TSCGetSeries(void) { return 0; }
int TSCSaveAll(void) { return 0; }

int TSCLoadAll(const char* bank, const char* freq, const char* name, int32_t* range, uint8_t* attributes,
               char** texts, double* values) {
  Series* s = NULL;
  const int result = lookup("TSCLoadAll", bank, freq, name, &s);
  if (result != 0) return result;
  if (range == NULL || attributes == NULL || texts == NULL || values == NULL) return 99;
  /* Tested before anything is written, so the caller's buffers are untouched on result 5. */
  if (s->failing) return 5;
  putFixed(attributes, s);
  if (!putTexts(texts, s)) return 99;
  /* As many values as the caller's range has room for. */
  for (int i = 0; i < s->count && i < range[4]; ++i) values[i] = s->values[i];
  return 0;
}

int TSCReplaceAll(const char* bank, const char* freq, const char* name, const int32_t* range,
                  const uint8_t* attributes, char** texts, const double* values) {
  if (!inside(bank, 60, "TSCReplaceAll: bank") || !inside(freq, 6, "TSCReplaceAll: frequency") ||
      !inside(name, 30, "TSCReplaceAll: name") || range == NULL || attributes == NULL || texts == NULL)
    return 99;
  if (!validFrequency(freq)) return 2;
  if (bankIndex(bank) < 0) return 11;
  /* A series without values is allowed, and only then may the values pointer be NULL. */
  if (range[4] < 0 || range[4] > MAX_VALUES || (range[4] > 0 && values == NULL)) return 40;
  for (int t = 0; t < 6; ++t)
    if (!inside(texts[t], TEXT, "TSCReplaceAll: text")) return 99;
  if (texts[6] != NULL) note("TSCReplaceAll: text descriptor without end");
  Series* s = findSeries(bank, freq, name);
  /* All checks come before this point, so a refused call neither changes a stored series nor takes
     up a slot. */
  if (s == NULL) s = newSeries();
  if (s == NULL) return 41;
  copyArea(s->bank, 60, bank);
  copyArea(s->name, 30, name);
  copyArea(s->freq, 6, freq);
  /* Copied bytewise because the area is a byte pointer with no promised alignment for int32_t. */
  for (int i = 0; i < 18; ++i) memcpy(&s->fixed[i], attributes + 4 * i, 4);
  memcpy(s->range, range, 16);
  for (int t = 0; t < 6; ++t) copyArea(s->texts[t], TEXT, texts[t]);
  s->count = range[4];
  for (int i = 0; i < s->count; ++i) s->values[i] = values[i];
  s->failing = 0;
  return 0;
}

/* The library's patterns: "%" any run, "_" one character, without case. */
static int matches(const char* text, const char* pattern) {
  if (*pattern == '\0') return *text == '\0';
  /* "%" either stands for nothing, or takes one character and stays in place. With "G%P" and "GDP"
     it takes the D, then gives way to the P. */
  if (*pattern == '%') return matches(text, pattern + 1) || (*text && matches(text + 1, pattern));
  /* Some pattern is left that needs a character, so "_" does not match at the end of the text. */
  if (*text == '\0') return 0;
  if (*pattern == '_' || toupper((unsigned char)*pattern) == toupper((unsigned char)*text))
    return matches(text + 1, pattern + 1);
  return 0;
}

static int startListing(const char* bank, const char* freq, const char* pattern) {
  listingCount = listingAt = 0;
  for (int k = 0; k < MAX_SERIES; ++k) {
    const Series* s = &store[k];
    if (s->used && sameNoCase(s->bank, bank) && strcmp(s->freq, freq) == 0 && matches(s->name, pattern))
      listing[listingCount++] = s;
  }
  /* An empty result is reported by the search itself as 46; 82 from a fetch means the listing has
     run out. */
  return listingCount == 0 ? 46 : 0;
}

int TSCXNDSearch(const char* bank, const char* freq, const char* pattern, const char* extra, int maximum) {
  if (!inside(bank, 60, "TSCXNDSearch: bank") || !inside(freq, 6, "TSCXNDSearch: frequency") ||
      !inside(pattern, 30, "TSCXNDSearch: pattern") || !inside(extra, 2, "TSCXNDSearch: extra"))
    return 99;
  /* The largest int32_t is expected. Another value is recorded but does not limit the listing. */
  if (maximum != 2147483647) note("TSCXNDSearch: maximum");
  return startListing(bank, freq, pattern);
}

int TSCXNDFetch(const char* bank, uint8_t* series, int32_t* range, void* out1, void* out2) {
  if (!inside(bank, 60, "TSCXNDFetch: bank") || series == NULL || range == NULL || !out1 || !out2) return 99;
  if (listingAt >= listingCount) return 82;
  const Series* s = listing[listingAt++];
  /* The name area runs to offset 35; clearing all of it supplies the terminator and the padding. */
  memset(series, 0, 36);
  memcpy(series, s->name, strlen(s->name));
  putFixed(series + 36, s);
  /* The texts start at offset 108, the second at 364, and end at 1644, which is the room the
     series buffer needs. */
  for (int t = 0; t < 6; ++t) memcpy(series + 108 + 256 * t, s->texts[t], TEXT);
  memcpy(range, s->range, 16);
  range[4] = s->count;
  return 0;
}

int TSCIndexSearch(const char* bank, const char* freq, const char* extra) {
  if (!inside(bank, 60, "TSCIndexSearch: bank") || !inside(freq, 6, "TSCIndexSearch: frequency") ||
      !inside(extra, 2, "TSCIndexSearch: extra"))
    return 99;
  /* "%" matches every name, so this lists the whole bank at one frequency. */
  return startListing(bank, freq, "%");
}

int TSCIndexFetch(const char* bank, char* name) {
  if (!inside(bank, 60, "TSCIndexFetch: bank") || name == NULL) return 99;
  if (listingAt >= listingCount) return 82;
  const Series* s = listing[listingAt++];
  /* Clears the full 30 bytes, which the caller must provide, and so terminates the name copied
     next. */
  memset(name, 0, 30);
  memcpy(name, s->name, strlen(s->name));
  return 0;
}

int TSCIndexIDSearch(void) { return 0; }
int TSCIndexIDFetch(void) { return 0; }

int TSCIndexStop(const char* bank) {
  if (!inside(bank, 60, "TSCIndexStop: bank")) return 99;
  /* A fetch after this gives 82 until a new search is started. */
  listingCount = listingAt = 0;
  return 0;
}

#ifndef FAKE_LACKING
/* The lacking build misses one entry point in the middle of the list. */
int TSCErrorString(char* text, int code) {
  if (text == NULL) return 99;
  /* Each message is limited to 80 bytes, which the caller's buffer must hold. Codes without a text
     of their own appear as a number, for example "error 46". */
  switch (code) {
    case 12: snprintf(text, 80, "server is down or unavailable"); break;
    case 13: snprintf(text, 80, "user not authorised"); break;
    case 5: snprintf(text, 80, "series damaged; cannot read"); break;
    default: snprintf(text, 80, "error %d", code); break;
  }
  return 0;
}
#endif
