/* A stand-in of the FAME client library for the tests. Databases are text
 * files: a local database is the file its open names (".db" added when the
 * name has no point); a server database is "<host>/<name>.db" under the
 * folder of FAKE_CHLI_SERVERS, whose "<host>/login" file (optional) holds
 * "user password". Each change is written back at once. Lines, fields
 * separated by "|":
 *
 *   desc TEXT            doc TEXT           (the database's description)
 *   obj NAME|CLASS|TYPE|FREQ|BASIS|OBSERVED|FIRST|COUNT|MODIFIED|FLAGS|DESC|DOC|VALUES
 *
 * FIRST is "year:period" of the frequency; FLAGS "X" marks an object whose
 * range only the extended functions describe; VALUES are numbers, NA, NC
 * or ND separated by blanks, strings separated by ";", or the text of a
 * scalar string, namelist or formula (a formula is the name of the object
 * it gives). "\n" in texts is a line feed. Writing the value 666 fails with
 * status 511. Every text argument must be NUL-terminated and every status
 * pointer present; misuse is recorded (fake_chli_misuse), the calls that
 * matter are logged (fake_chli_log).
 *
 * Frequencies: a base code alone, or for bases 224 to 228 base + 1000 x
 * units + 100000 x year; 233 + 1000 x k the k-th frequency made by
 * fame_parse_frequency ("DAILY([Mon-Fri]...)" only, times ignored).
 * Built with FAKE_CLASSIC there are no extended functions and no cfmwrmt_f;
 * with FAKE_LACKING there is no cfmopdb. */

#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Objects per database. Further "obj" lines in a file are skipped by load, while cfmalob and
   cfmcpob answer 37 once the array is full. */
#define MAX_OBJECTS 48
/* Observations per object. parseValues stops here, and store, cfmwsts and ranged refuse a range
   that would end beyond it with status 130. */
#define MAX_OBS 160
/* Room for one string of a series, so a longer string is cut to 39 characters and a NUL. */
#define WIDTH 40
#define TEXT 512
/* Keys run from 1 to 16. dbs has one slot more because key 0 is never given out: newKey returns 0
   to say that none is free. */
#define MAX_KEYS 16

typedef struct {
  char name[64];
  /* first is an index in the object's own frequency, as indexOf counts it, and stays INT32_MIN
     until place sets it. modified holds a date as decimal digits, year, month, day. extended makes
     cfmwhat end with status 130. */
  int cls, type, freq, basis, observed, first, count, modified, extended;
  char desc[TEXT], doc[TEXT], text[TEXT];
  /* Numbers of every type are kept as double. Where kind is not 0, v holds 0 and has no meaning. */
  double v[MAX_OBS];
  int kind[MAX_OBS]; /* 0 value, 1 NC, 2 ND, 3 NA */
  /* Used for series of type 4 only. The text of a scalar string is in text above. */
  char s[MAX_OBS][WIDTH];
} Object;

typedef struct {
  int used, write, work;
  char path[600];
  char desc[TEXT], doc[TEXT];
  Object o[MAX_OBJECTS];
  int n;
  /* The next position in o to look at. Each database has its own scan, and a new cfminwc starts it
     again. */
  int scan; /* cfmnxwc position */
  char pattern[256];
} Db;

static Db dbs[MAX_KEYS + 1];
static char misuse[512];
static char log_[8192];
static float version = 10.5f;
static int failInit, initialised;
static char extendedText[8][200] __attribute__((unused));
/* Entry k of these three arrays describes frequency code 233 + 1000 * k. Days count from 1 for
   Monday to 7 for Sunday, both ends inside the window. */
static int extendedFirst[8], extendedLast[8], extendedCount;

#ifndef FAKE_CLASSIC
/* Missing values are recognised by exact equality with these variables, so a caller must pass the
   very same value, not one that is recomputed or converted. */
double FPRCNA = -9.875e300;
float FNUMNA = -9.875e30f;
#else
double FPRCNA = 0;
float FNUMNA = 0;
#endif
static const double kPrecisionNc = -9.876e300, kPrecisionNd = -9.877e300;
static const float kNumericNc = -9.876e30f, kNumericNd = -9.877e30f;

/* Keeps the first misuse and drops later ones, which are often mere consequences of it.
   fake_chli_reset makes room for a new one. */
static void note(const char* what) {
  if (misuse[0] == '\0') snprintf(misuse, sizeof misuse, "%s", what);
}
/* Appends "what argument;" to the log, for instance "mode 1;". An empty argument still leaves its
   blank, as in "cfmcmmt ;". Once the log is full, entries are cut or dropped without notice. */
static void logf_(const char* what, const char* a) {
  size_t n = strlen(log_);
  snprintf(log_ + n, sizeof log_ - n, "%s %s;", what, a);
}
static int text(const char* t, const char* what) {
  /* memchr stops at the first NUL, so short texts are not read past their end; a text with no NUL
     in 4096 bytes counts as misuse. The cfm callers then return with the status untouched, so the
     misuse text is where the mistake shows. */
  if (t == NULL || memchr(t, '\0', 4096) == NULL) {
    note(what);
    return 0;
  }
  return 1;
}

const char* fake_chli_misuse(void) { return misuse; }
const char* fake_chli_log(void) { return log_; }
/* Clears the records and the two settings. Open databases, connections and parsed frequencies
   survive, so codes such as 1233 keep their meaning after a reset. */
void fake_chli_reset(void) {
  misuse[0] = log_[0] = '\0';
  failInit = 0;
  version = 10.5f;
}
void fake_chli_set_version(float v) { version = v; }
void fake_chli_fail_init(int fail) { failInit = fail; }

/* Days since 0001-01-01 (a Monday). */
static int dayOf(int y, int m, int d) {
  /* The year is taken to begin in March, which puts the leap day at its end; January and February
     therefore belong to the year before. 2001-01-01 becomes year 2000 with doy 306, era 5 and yoe
     0, hence 5 * 146097 + 306 - 306 = 730485. */
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306; /* 0001-01-01 is day 0 */
}
/* The inverse of dayOf, with the same March years. Day 730485 gives z 730791, era 5, doe 306, yoe
   0 and mp 10, which is January 1; since the month is at most 2, the year goes up from 2000 to
   2001. */
static void civil(int day, int* y, int* m, int* d) {
  int z = day + 306;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *y = yoe + era * 400 + (*m <= 2);
}
/* Division in C rounds toward zero, which would put days and indexes before the start into the
   wrong period. floorDiv(-1, 7) is -1, and ceilDiv(8, 7) is 2. The divisor must be positive. */
static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
static int ceilDiv(int a, int b) { return -floorDiv(-a, b); }

/* Strips units, year or table position from a code: 200005224 gives 224, and 1233 gives 233. Codes
   up to 1000 come back as they are. */
static int baseOf(int freq) {
  if (freq >= 233 && freq % 1000 == 233) return 233;
  if (freq > 1000) return freq % 1000;
  return freq;
}
/* Periods in a year for bases that divide it evenly. 0 sends indexOf and yearPeriod on to their
   other ways of counting. */
static int perYear(int base) {
  if (base >= 192 && base <= 203) return 1;
  if (base >= 204 && base <= 209) return 2;
  if (base >= 160 && base <= 162) return 4;
  if (base == 129) return 12;
  if (base == 128) return 24;
  if (base == 32) return 36;
  return 0;
}
/* The first day of the periods of day-based bases, and their length. */
static int dayPeriods(int base, int* anchor) {
  /* Day 730485 is a multiple of 7 and day 0 is a Monday, so this is a Monday too. Base 16
     therefore has weeks starting on Monday, and base 22 on Sunday. */
  const int d2001 = dayOf(2001, 1, 1);
  /* The comma sets the anchor and then returns the length. When the function returns 0 the anchor
     is left untouched. */
  if (base == 8) return *anchor = 0, 1;
  if (base >= 16 && base <= 22) return *anchor = d2001 + base - 16, 7;
  /* The fourteen bases 64 to 77 cover the fourteen possible starting days: 71 to 77 start in the
     week of 2001-01-01, 64 to 70 in the week after it. */
  if (base == 64) return *anchor = d2001 + 7, 14;
  if (base >= 65 && base <= 70) return *anchor = d2001 + base - 57, 14;
  if (base >= 71 && base <= 77) return *anchor = d2001 + base - 71, 14;
  return 0;
}
/* Extended daily frequencies keep the days of their weekday window. */
static int windowOf(int freq, int* first, int* last) {
  /* The thousands give the position in the table. A 233 code that fame_parse_frequency has not
     made yet is refused, so it must be parsed before any index is computed with it. */
  const int k = freq / 1000;
  if (baseOf(freq) != 233 || k < 0 || k >= extendedCount) return 0;
  *first = extendedFirst[k];
  *last = extendedLast[k];
  return 1;
}
static int windowIndex(int day, int first, int last) {
  const int per = last - first + 1;
  const int weeks = floorDiv(day, 7);
  const int wd = day - weeks * 7 + 1;
  /* A day before the window counts as the window's first day, a day after it as the first day of
     the next week. For Monday to Friday, Saturday 2001-01-06 is day 730490: week 104355, within 5,
     index 521780, the same index as Monday 2001-01-08. */
  int within = wd < first ? 0 : (wd > last ? per : wd - first);
  return weeks * per + within; /* the index of the first window day on or after day */
}
static int businessIndex(int day) { return windowIndex(day, 1, 5); }

/* The index of (year, period); 0 and a status for a frequency it lacks. */
static int indexOf(int freq, int y, int p, int* status) {
  const int base = baseOf(freq);
  const int P = perYear(base);
  int anchor = 0, length = 0, first = 0, last = 0;
  *status = 0;
  /* With base 160, 2001:2 becomes 2001 * 4 + 1 = 8005, and yearPeriod turns 8005 back into 2001:2.
     The period is not checked against the number in a year. */
  if (P > 0) return y * P + p - 1;
  /* These bases have no calendar here: the period itself is the index and the year is ignored.
     yearPeriod answers year 1 for them. */
  if (base == 232 || base == 144 || base == 145 || base == 225 || base == 229) return p;
  /* Period 1 is the first business day on or after January 1; the line below does the same with
     the window of an extended frequency. */
  if (base == 9) return businessIndex(dayOf(y, 1, 1)) + p - 1;
  if (windowOf(freq, &first, &last)) return windowIndex(dayOf(y, 1, 1), first, last) + p - 1;
  /* Rounding up makes period 1 the first period that starts in the year. For base 16 and 2002,
     January 1 is 365 days after the anchor, so the index is 53, and that week starts on
     2002-01-07. */
  if ((length = dayPeriods(base, &anchor)) > 0) return ceilDiv(dayOf(y, 1, 1) - anchor, length) + p - 1;
  /* Periods of several years, counted from the year inside the code. With 200005224 (5 units from
     2000), 2007 gives ceilDiv(7, 5) = 2, the period that yearPeriod places at 2010. */
  if (base == 224) {
    const int units = (freq / 1000) % 100, year = freq / 100000;
    return ceilDiv(y - year, units) + p - 1;
  }
  *status = 130;
  return 0;
}
/* The first day of the period at an index, undoing indexOf for day-based and monthly frequencies.
   Others give -1, which fame_index_to_time turns into status 130. */
static int startDay(int freq, int index) {
  const int base = baseOf(freq);
  int anchor = 0, length = 0, first = 0, last = 0;
  if (base == 9 || windowOf(freq, &first, &last)) {
    if (base == 9) first = 1, last = 5;
    const int per = last - first + 1;
    const int weeks = floorDiv(index, per);
    /* The inverse of windowIndex. For Monday to Friday, index 521781 is week 104356 with 1 left
       over, hence day 730493, Tuesday 2001-01-09. */
    return weeks * 7 + first - 1 + (index - weeks * per);
  }
  if ((length = dayPeriods(base, &anchor)) > 0) return anchor + index * length;
  if (base == 129) return dayOf(floorDiv(index, 12), index - floorDiv(index, 12) * 12 + 1, 1);
  return -1;
}
/* Must stay the exact inverse of indexOf, branch by branch, since ranges come in as year and
   period, are stored as indexes and are reported as year and period again. */
static void yearPeriod(int freq, int index, int* y, int* p) {
  const int base = baseOf(freq);
  const int P = perYear(base);
  int status = 0;
  if (P > 0) {
    *y = floorDiv(index, P);
    *p = index - *y * P + 1;
    return;
  }
  if (base == 232 || base == 144 || base == 145 || base == 225 || base == 229) {
    *y = 1;
    *p = index;
    return;
  }
  if (base == 224) {
    const int units = (freq / 1000) % 100, year = freq / 100000;
    *y = year + index * units;
    *p = 1;
    return;
  }
  int m = 0, d = 0;
  /* The year is that of the period's first day, and the period is the distance from period 1 of
     that year. Index 53 of base 16 starts on 2002-01-07, and indexOf gives 53 for 2002:1, so the
     period is 1. */
  civil(startDay(freq, index), y, &m, &d);
  *p = index - indexOf(freq, *y, 1, &status) + 1;
}

/* Files. */
static void unescape(char* to, const char* from, size_t size) {
  size_t n = 0;
  for (; *from && n + 1 < size; ++from) {
    if (from[0] == '\\' && from[1] == 'n') {
      to[n++] = '\n';
      ++from;
    } else {
      to[n++] = *from;
    }
  }
  to[n] = '\0';
}
/* A line feed has to be encoded because load takes one object from one line. */
static void escape(FILE* f, const char* t) {
  for (; *t; ++t) {
    if (*t == '\n') fputs("\\n", f);
    else fputc(*t, f);
  }
}
/* Cuts the next field out of the line in place and moves the cursor behind it. After the last
   field the cursor is NULL and further calls give an empty text, so a short line loads with zeros
   and empty texts instead of failing. */
static char* part(char** cursor) {
  char* start = *cursor;
  if (start == NULL) return (char*)"";
  char* bar = strchr(start, '|');
  if (bar != NULL) *bar = '\0';
  *cursor = bar == NULL ? NULL : bar + 1;
  return start;
}

static void parseValues(Object* o, char* values) {
  /* Formulas and scalars of type 2 or 4 hold a single text. The test in save has to stay the same,
     or an object would be written in one form and read in another. */
  if (o->cls == 3 || (o->cls == 2 && (o->type == 2 || o->type == 4))) {
    unescape(o->text, values, sizeof o->text);
    return;
  }
  int i = 0;
  if (o->type == 4) {
    char* save = NULL;
    for (char* t = strtok_r(values, ";", &save); t && i < MAX_OBS; t = strtok_r(NULL, ";", &save))
      snprintf(o->s[i++], WIDTH, "%s", t);
    return;
  }
  char* save = NULL;
  for (char* t = strtok_r(values, " ", &save); t && i < MAX_OBS; t = strtok_r(NULL, " ", &save), ++i) {
    o->kind[i] = strcmp(t, "NC") == 0 ? 1 : strcmp(t, "ND") == 0 ? 2 : strcmp(t, "NA") == 0 ? 3 : 0;
    /* A missing value keeps 0 in v. The number of tokens does not set count, which has its own
       field; observations without a token stay at kind 0 and value 0 from the memset in load. */
    o->v[i] = o->kind[i] ? 0 : atof(t);
  }
}

/* Fills the database from its file and returns 0 if the file cannot be opened. Path and flags are
   left to openFile. */
static int load(Db* db, const char* path) {
  FILE* f = fopen(path, "r");
  if (f == NULL) return 0;
  db->n = 0;
  db->desc[0] = db->doc[0] = '\0';
  static char line[16384];
  while (fgets(line, sizeof line, f) != NULL) {
    /* Drops either kind of line ending, so files edited on other platforms load the same. */
    line[strcspn(line, "\r\n")] = '\0';
    if (strncmp(line, "desc ", 5) == 0) unescape(db->desc, line + 5, sizeof db->desc);
    if (strncmp(line, "doc ", 4) == 0) unescape(db->doc, line + 4, sizeof db->doc);
    if (strncmp(line, "obj ", 4) != 0 || db->n >= MAX_OBJECTS) continue;
    Object* o = &db->o[db->n++];
    /* The slot may hold an older object, and parseValues writes no more than the values it finds. */
    memset(o, 0, sizeof *o);
    char* c = line + 4;
    /* The calls of part must follow the order of the fields in the file, because each one moves
       the cursor. */
    snprintf(o->name, sizeof o->name, "%s", part(&c));
    o->cls = atoi(part(&c));
    o->type = atoi(part(&c));
    o->freq = atoi(part(&c));
    o->basis = atoi(part(&c));
    o->observed = atoi(part(&c));
    const char* first = part(&c);
    int y = 0, p = 0, status = 0;
    /* Accepts "year:period" as well as a plain index, the form that save writes: "2001:2" with
       frequency 160 loads as 8005 and is saved as 8005. The frequency must be read before this. If
       indexOf does not know it, for instance a 233 code not yet parsed, the index becomes 0. */
    if (strchr(first, ':') != NULL && sscanf(first, "%d:%d", &y, &p) == 2) o->first = indexOf(o->freq, y, p, &status);
    else o->first = atoi(first);
    o->count = atoi(part(&c));
    o->modified = atoi(part(&c));
    o->extended = strchr(part(&c), 'X') != NULL;
    unescape(o->desc, part(&c), sizeof o->desc);
    unescape(o->doc, part(&c), sizeof o->doc);
    parseValues(o, part(&c));
  }
  fclose(f);
  return 1;
}

/* Rewrites the whole file from memory, so every function that changes an object ends with it. If
   the file cannot be opened, the change stays in memory and no status tells of it. */
static void save(const Db* db) {
  FILE* f = fopen(db->path, "w");
  if (f == NULL) return;
  fputs("desc ", f);
  escape(f, db->desc);
  fputs("\ndoc ", f);
  escape(f, db->doc);
  fputc('\n', f);
  for (int i = 0; i < db->n; ++i) {
    const Object* o = &db->o[i];
    fprintf(f, "obj %s|%d|%d|%d|%d|%d|%d|%d|%d|%s|", o->name, o->cls, o->type, o->freq, o->basis, o->observed,
            o->first, o->count, o->modified, o->extended ? "X" : "-");
    escape(f, o->desc);
    fputc('|', f);
    escape(f, o->doc);
    fputc('|', f);
    if (o->cls == 3 || (o->cls == 2 && (o->type == 2 || o->type == 4))) {
      escape(f, o->text);
    } else if (o->type == 4) {
      for (int k = 0; k < o->count; ++k) fprintf(f, "%s%s", k ? ";" : "", o->s[k]);
    } else {
      /* A scalar writes one value whatever its count says. */
      const int n = o->cls == 2 ? 1 : o->count;
      for (int k = 0; k < n; ++k) {
        static const char* kinds[] = {"", "NC", "ND", "NA"};
        /* Seventeen significant digits are enough for atof to give back the same finite double. */
        if (o->kind[k]) fprintf(f, "%s%s", k ? " " : "", kinds[o->kind[k]]);
        else fprintf(f, "%s%.17g", k ? " " : "", o->v[k]);
      }
    }
    fputc('\n', f);
  }
  fclose(f);
}

/* The one way from a key to its database: NULL for a key out of range or one that has been closed. */
static Db* dbOf(int key) {
  if (key < 1 || key > MAX_KEYS || !dbs[key].used) return NULL;
  return &dbs[key];
}
/* Names are compared without regard to case, so "gdp" and "GDP" are the same object. The pointer
   leads into the database's array and is good until an object is deleted. */
static Object* find(Db* db, const char* name) {
  for (int i = 0; i < db->n; ++i)
    if (strcasecmp(db->o[i].name, name) == 0) return &db->o[i];
  return NULL;
}
/* Gives the lowest free key, so the key of a closed database is soon used again. */
static int newKey(void) {
  for (int k = 1; k <= MAX_KEYS; ++k)
    if (!dbs[k].used) return k;
  return 0;
}
/* A name begins with a letter or "$" and goes on with letters, digits, "_", "$" or "."; an empty
   one fails the first test. Fewer than 64 characters make it fit Object.name without a cut. */
static int legalName(const char* name) {
  if (!isalpha((unsigned char)name[0]) && name[0] != '$') return 0;
  for (const char* p = name; *p; ++p)
    if (!isalnum((unsigned char)*p) && *p != '_' && *p != '$' && *p != '.') return 0;
  return strlen(name) < 64;
}

/* Returns from the calling function, so it belongs at the top of void functions, before any use of
   the pointer. The fame_ functions return their status instead and do not need it. */
#define STATUS(s) \
  if ((s) == NULL) { \
    note("no status"); \
    return; \
  }

void cfmini(int* status) {
  STATUS(status);
  *status = failInit ? 2 : 0;
  if (!failInit) initialised = 1;
}
void cfmver(int* status, float* v) {
  STATUS(status);
  if (v == NULL) note("cfmver: no version");
  *v = version;
  *status = 0;
}
void cfmfin(int* status) {
  STATUS(status);
  initialised = 0;
  *status = 0;
}

/* Modes 1 and 4 need an existing file (else 23), mode 2 needs a new one (else 24), and modes 2 and
   3 write an empty database at once. Only mode 1 is read-only. The slot counts as taken when the
   open succeeds, so a refused open leaves the key free. */
static void openFile(int* status, int* key, const char* path, int mode) {
  const int k = newKey();
  if (k == 0) {
    *status = 37;
    return;
  }
  Db* db = &dbs[k];
  /* Contents of the database that had this key before are wiped here; cfmcldb merely marks the
     slot as free. */
  memset(db, 0, sizeof *db);
  snprintf(db->path, sizeof db->path, "%s", path);
  FILE* probe = fopen(path, "r");
  const int exists = probe != NULL;
  if (probe) fclose(probe);
  if ((mode == 1 || mode == 4) && !exists) {
    *status = 23;
    return;
  }
  if (mode == 2 && exists) {
    *status = 24;
    return;
  }
  if (mode == 2 || mode == 3) {
    db->used = 1;
    save(db);
  } else if (!load(db, path)) {
    *status = 22;
    return;
  }
  db->used = 1;
  db->write = mode != 1;
  *key = k;
  *status = 0;
}

#ifndef FAKE_LACKING
void cfmopdb(int* status, int* key, const char* spec, int mode) {
  STATUS(status);
  if (!text(spec, "cfmopdb: spec")) return;
  char b[64];
  snprintf(b, sizeof b, "%d", mode);
  logf_("cfmopdb", spec);
  logf_("mode", b);
  size_t n = strlen(spec);
  /* The name must come inside double quotes. The length test comes first because the quotes are
     taken off by n - 2. */
  if (n < 2 || spec[0] != '"' || spec[n - 1] != '"') {
    *status = 22;
    return;
  }
  char path[600];
  snprintf(path, sizeof path, "%.*s", (int)(n - 2), spec + 1);
  /* The point is looked for behind the last slash, so a point in a folder name does not count:
     "a.b/data" becomes "a.b/data.db". */
  const char* slash = strrchr(path, '/');
  if (strchr(slash ? slash : path, '.') == NULL) strncat(path, ".db", sizeof path - strlen(path) - 1);
  openFile(status, key, path, mode);
}
#endif

void cfmcldb(int* status, int key) {
  STATUS(status);
  Db* db = dbOf(key);
  if (db == NULL) {
    *status = 4;
    return;
  }
  /* The work database has no file to write, and one opened for reading must leave its file alone. */
  if (!db->work && db->write) save(db);
  db->used = 0;
  *status = 0;
}

/* The host of connection c is in slot c - 100. Databases are found through it later, when cfmopdc
   builds their path. */
static char hosts[16][64];
void cfmopcn(int* status, int* conn, const char* service, const char* host, const char* user, const char* pwd) {
  STATUS(status);
  if (!text(service, "cfmopcn: service") || !text(host, "cfmopcn: host") || !text(user, "cfmopcn: user") ||
      !text(pwd, "cfmopcn: password"))
    return;
  logf_("cfmopcn", service);
  logf_("host", host);
  const char* root = getenv("FAKE_CHLI_SERVERS");
  char path[600];
  snprintf(path, sizeof path, "%s/%s/login", root ? root : ".", host);
  FILE* f = fopen(path, "r");
  if (f != NULL) {
    char u[64] = {}, p[64] = {};
    /* The widths leave room for the NUL in u and p. A login file with fewer than two words refuses
       everybody with 65, and the comparison minds the case. */
    const int read = fscanf(f, "%63s %63s", u, p);
    fclose(f);
    if (read != 2 || strcmp(u, user) != 0 || strcmp(p, pwd) != 0) {
      *status = 65;
      return;
    }
  } else {
    snprintf(path, sizeof path, "%s/%s", root ? root : ".", host);
    /* Without a login file any user may connect, provided the host's folder exists. On Linux,
       fopen for reading succeeds on a folder, which is all this asks. */
    FILE* d = fopen(path, "r");
    if (d == NULL) {
      *status = 59;
      return;
    }
    fclose(d);
  }
  static int next = 0;
  /* Sixteen slots are used in turn, giving the numbers 100 to 115. A seventeenth connection gets
     100 again and replaces the first host. */
  snprintf(hosts[next % 16], sizeof hosts[0], "%s", host);
  *conn = 100 + next++ % 16;
  *status = 0;
}
void cfmopdc(int* status, int* key, const char* name, int mode, int conn) {
  STATUS(status);
  if (!text(name, "cfmopdc: name")) return;
  char b[32];
  snprintf(b, sizeof b, "%d", mode);
  logf_("cfmopdc", name);
  logf_("mode", b);
  /* Servers take modes 1 and 6 only. Mode 6 is passed on as openFile's mode 4: the file must exist
     and may be changed. */
  if (mode != 1 && mode != 6) {
    *status = 5;
    return;
  }
  if (conn < 100 || conn >= 116) {
    *status = 59;
    return;
  }
  const char* root = getenv("FAKE_CHLI_SERVERS");
  char path[600];
  snprintf(path, sizeof path, "%s/%s/%s.db", root ? root : ".", hosts[conn - 100], name);
  openFile(status, key, path, mode == 1 ? 1 : 4);
}
/* Nothing is left to commit, since changes are saved as they are made. The log entry lets a test
   see that the commit was asked for. */
void cfmcmmt(int* status, int conn) {
  STATUS(status);
  (void)conn;
  logf_("cfmcmmt", "");
  *status = 0;
}
void cfmclcn(int* status, int conn) {
  STATUS(status);
  (void)conn;
  *status = 0;
}

/* "?" stands for any run of characters, even none, and "^" for exactly one; case is ignored.
   "GDP?" matches "GDP" and "gdp.us", while "A^C" matches "abc" but not "ac". */
static int match(const char* p, const char* s) {
  if (*p == '\0') return *s == '\0';
  if (*p == '?') {
    /* Tries the rest of the pattern at each tail of the name, the empty one included. This has to
       come before the test for the end of the name, or a closing "?" could not match nothing. */
    for (;; ++s) {
      if (match(p + 1, s)) return 1;
      if (*s == '\0') return 0;
    }
  }
  if (*s == '\0') return 0;
  if (*p == '^' || toupper((unsigned char)*p) == toupper((unsigned char)*s)) return match(p + 1, s + 1);
  return 0;
}

void cfminwc(int* status, int key, const char* pattern) {
  STATUS(status);
  if (!text(pattern, "cfminwc: pattern")) return;
  Db* db = dbOf(key);
  if (db == NULL) {
    *status = 4;
    return;
  }
  logf_("cfminwc", pattern);
  snprintf(db->pattern, sizeof db->pattern, "%s", pattern);
  db->scan = 0;
  *status = 0;
}
void cfmnxwc(int* status, int key, char* name, int* cls, int* type, int* freq) {
  STATUS(status);
  Db* db = dbOf(key);
  if (db == NULL || name == NULL || cls == NULL || type == NULL || freq == NULL) {
    note("cfmnxwc: arguments");
    return;
  }
  while (db->scan < db->n && !match(db->pattern, db->o[db->scan].name)) ++db->scan;
  /* Status 13 is the normal end of a scan, and the same number that find's callers give for an
     unknown name. */
  if (db->scan >= db->n) {
    *status = 13;
    return;
  }
  const Object* o = &db->o[db->scan++];
  /* The caller's buffer must have room for 256 characters, whatever the length of the name. */
  snprintf(name, 256, "%s", o->name);
  *cls = o->cls;
  *type = o->type;
  *freq = o->freq;
  *status = 0;
}

void cfmalob(int* status, int key, const char* name, int cls, int freq, int type, int basis, int observed, int numobs,
             int chars, int growth) {
  STATUS(status);
  if (!text(name, "cfmalob: name")) return;
  (void)chars, (void)growth;
  Db* db = dbOf(key);
  if (db == NULL || !db->write) {
    *status = 5;
    return;
  }
  logf_("cfmalob", name);
  if (!legalName(name)) {
    *status = 25;
    return;
  }
  /* An existing name gives 29 here but 15 in cfmcpob and cfmrnob. */
  if (find(db, name) != NULL) {
    *status = 29;
    return;
  }
  if (db->n >= MAX_OBJECTS || numobs > MAX_OBS) {
    *status = 37;
    return;
  }
  Object* o = &db->o[db->n++];
  memset(o, 0, sizeof *o);
  snprintf(o->name, sizeof o->name, "%s", name);
  o->cls = cls, o->freq = freq, o->type = type, o->basis = basis, o->observed = observed;
  o->count = cls == 1 ? numobs : 1;
  o->first = INT32_MIN; /* placed by the first write of values */
  /* A fixed date, which no later change updates. cfmwhat splits it by its digits: 20240131 / 10000
     is 2024, / 100 % 100 is 1, and % 100 is 31. */
  o->modified = 20240131;
  /* Observations not written yet must read as NA, not as the 0 that memset left. */
  for (int i = 0; i < MAX_OBS; ++i) o->kind[i] = 3;
  save(db);
  *status = 0;
}

/* Common entry of the changing functions. Success leaves the status for the caller to set; NULL
   comes with 5 for a closed or read-only database, 13 for an unknown name, or a recorded misuse
   and no status. */
static Object* writable(int* status, int key, const char* name, const char* what) {
  if (!text(name, what)) return NULL;
  Db* db = dbOf(key);
  if (db == NULL || !db->write) {
    *status = 5;
    return NULL;
  }
  Object* o = find(db, name);
  if (o == NULL) *status = 13;
  return o;
}

void cfmsdes(int* status, int key, const char* name, const char* desc) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmsdes: name");
  if (o == NULL || !text(desc, "cfmsdes: text")) return;
  snprintf(o->desc, sizeof o->desc, "%s", desc);
  save(dbOf(key));
  *status = 0;
}
void cfmsdoc(int* status, int key, const char* name, const char* doc) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmsdoc: name");
  if (o == NULL || !text(doc, "cfmsdoc: text")) return;
  snprintf(o->doc, sizeof o->doc, "%s", doc);
  save(dbOf(key));
  *status = 0;
}
void cfmdlob(int* status, int key, const char* name) {
  STATUS(status);
  if (!text(name, "cfmdlob: name")) return;
  Db* db = dbOf(key);
  if (db == NULL || !db->write) {
    *status = 5;
    return;
  }
  logf_("cfmdlob", name);
  Object* o = find(db, name);
  if (o == NULL) {
    *status = 13;
    return;
  }
  const long i = o - db->o;
  /* Source and target overlap, hence memmove. The order of the remaining objects is kept, and
     pointers to later objects now show their neighbours. */
  memmove(&db->o[i], &db->o[i + 1], sizeof(Object) * (size_t)(db->n - i - 1));
  --db->n;
  save(db);
  *status = 0;
}
void cfmrnob(int* status, int key, const char* from, const char* to) {
  STATUS(status);
  if (!text(to, "cfmrnob: new name")) return;
  Object* o = writable(status, key, from, "cfmrnob: old name");
  if (o == NULL) return;
  logf_("cfmrnob", to);
  if (!legalName(to)) {
    *status = 25;
    return;
  }
  Object* there = find(dbOf(key), to);
  /* Finding the object itself is allowed, since find ignores case: renaming "gdp" to "GDP" must
     work. */
  if (there != NULL && there != o) {
    *status = 15;
    return;
  }
  snprintf(o->name, sizeof o->name, "%s", to);
  save(dbOf(key));
  *status = 0;
}
void cfmcpob(int* status, int from, int to, const char* src, const char* dst) {
  STATUS(status);
  if (!text(src, "cfmcpob: source") || !text(dst, "cfmcpob: destination")) return;
  Db* a = dbOf(from);
  Db* b = dbOf(to);
  if (a == NULL || b == NULL || !b->write) {
    *status = 5;
    return;
  }
  Object* o = find(a, src);
  if (o == NULL) {
    *status = 13;
    return;
  }
  if (!legalName(dst)) {
    *status = 25;
    return;
  }
  if (find(b, dst) != NULL) {
    *status = 15;
    return;
  }
  if (b->n >= MAX_OBJECTS) {
    *status = 37;
    return;
  }
  /* The copy is a full value, with texts, values and frequency. Changing its name leaves the
     source alone, even when both keys are the same database. */
  Object copy = *o;
  snprintf(copy.name, sizeof copy.name, "%s", dst);
  b->o[b->n++] = copy;
  save(b);
  *status = 0;
}

/* The counterpart of writable for reading. It does not ask for write access, and a closed key
   gives 4 instead of 5. */
static Object* readable(int* status, int key, const char* name, const char* what) {
  if (!text(name, what)) return NULL;
  Db* db = dbOf(key);
  if (db == NULL) {
    *status = 4;
    return NULL;
  }
  Object* o = find(db, name);
  if (o == NULL) *status = 13;
  return o;
}

void cfmosiz(int* status, int key, const char* name, int* cls, int* type, int* freq, int* fy, int* fp, int* ly,
             int* lp) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmosiz: name");
  if (o == NULL) return;
  *cls = o->cls, *type = o->type, *freq = o->freq;
  yearPeriod(o->freq, o->first, fy, fp);
  /* The last observation follows from the count: first 8005 with 4 observations ends at 8008,
     which is 2002:1 for base 160. */
  yearPeriod(o->freq, o->first + o->count - 1, ly, lp);
  *status = 0;
}
/* Lengths without a terminator. A caller sizes its buffers for cfmwhat by them. */
void cfmdlen(int* status, int key, const char* name, int* desc, int* doc) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmdlen: name");
  if (o == NULL) return;
  *desc = (int)strlen(o->desc);
  *doc = (int)strlen(o->doc);
  *status = 0;
}
/* Texts go into the caller's buffers blank-padded to their own length, as
 * cfmdlen gave it, with no terminator. */
void cfmwhat(int* status, int key, const char* name, int* cls, int* type, int* freq, int* basis, int* observed,
             int* fy, int* fp, int* ly, int* lp, int* cy, int* cm, int* cd, int* my, int* mm, int* md, char* desc,
             char* doc) {
  /* An object flagged as extended ends with status 130, but only after all outputs are filled, so
     the caller can still use them before turning to the extended functions. */
  STATUS(status);
  Object* o = readable(status, key, name, "cfmwhat: name");
  if (o == NULL) return;
  if (desc == NULL || doc == NULL) {
    note("cfmwhat: buffers");
    return;
  }
  *cls = o->cls, *type = o->type, *freq = o->freq, *basis = o->basis, *observed = o->observed;
  *fy = *fp = *ly = *lp = -1;
  /* Scalars and empty series have no range and keep the -1 set above. */
  if (o->cls == 1 && o->count > 0) {
    yearPeriod(o->freq, o->first, fy, fp);
    yearPeriod(o->freq, o->first + o->count - 1, ly, lp);
  }
  *cy = *my = o->modified / 10000;
  *cm = *mm = o->modified / 100 % 100;
  *cd = *md = o->modified % 100;
  memcpy(desc, o->desc, strlen(o->desc));
  memcpy(doc, o->doc, strlen(o->doc));
  *status = o->extended ? 130 : 0;
}

/* Takes a code apart: 200005224 gives base 224, 5 units and year 2000. Plain codes and 233 codes
   give 1 unit and year 0. */
void cfmufrq(int* status, int freq, int* base, int* units, int* year, int* month) {
  STATUS(status);
  *base = baseOf(freq);
  *units = freq > 1000 && *base != 233 ? (freq / 1000) % 100 : 1;
  *year = freq > 1000 && *base != 233 ? freq / 100000 : 0;
  *month = 0;
  *status = 0;
}
/* The inverse of cfmufrq for bases 224 to 228: 224, 5 and 2000 give 224 + 5000 + 200000000 =
   200005224. For other bases units and year are dropped, though the log still shows them as
   "base/units/year". */
void cfmpfrq(int* status, int* freq, int base, int units, int year, int month) {
  STATUS(status);
  (void)month;
  char b[64];
  snprintf(b, sizeof b, "%d/%d/%d", base, units, year);
  logf_("cfmpfrq", b);
  *freq = base >= 224 && base <= 228 ? base + 1000 * units + 100000 * year : base;
  *status = 0;
}
/* Turns two dates into the three integers that the range functions read: frequency, first index,
   last index. With base 160, 2001:1 to 2001:4 gives 8004, 8007 and a count of 4. */
void cfmsrng(int* status, int freq, int* fy, int* fp, int* ly, int* lp, int* range, int* numobs) {
  STATUS(status);
  if (range == NULL || numobs == NULL) {
    note("cfmsrng: arguments");
    return;
  }
  /* The caller has to preset the count to -1. Another value is recorded as misuse, but the range
     is still computed. */
  if (*numobs != -1) note("cfmsrng: count not preset");
  const int first = indexOf(freq, *fy, *fp, status);
  if (*status != 0) return;
  const int last = indexOf(freq, *ly, *lp, status);
  range[0] = freq, range[1] = first, range[2] = last;
  *numobs = last - first + 1;
}

/* The first write decides where a series begins. Offsets are counted from there ever after, so a
   later write before that point gets a negative offset and is refused. */
static void place(Object* o, int first) {
  if (o->first == INT32_MIN) o->first = first;
}
/* Says where a range lies inside the stored values and how many it asks for. A series beginning at
   8004 asked for 8006 to 8007 gives offset 2 and n 2. Anything but a series has one value at
   offset 0, and the range is not looked at. */
static int offsetIn(const Object* o, const int* range, int* n) {
  if (o->cls != 1) return *n = 1, 0;
  *n = range[2] - range[1] + 1;
  return range[1] - o->first;
}

void cfmrrng_f(int* status, int key, const char* name, int* range, void* values, int tmiss, void* table) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmrrng_f: name");
  if (o == NULL) return;
  if (range == NULL || values == NULL || table == NULL || tmiss != 1) {
    note("cfmrrng_f: arguments");
    return;
  }
  int n = 0;
  const int at = offsetIn(o, range, &n);
  for (int i = 0; i < n; ++i) {
    const int j = at + i;
    /* Observations outside the stored ones are no error: they read as kind 3, NA. */
    const int kind = j < 0 || j >= o->count ? 3 : o->kind[j];
    const double v = j < 0 || j >= o->count ? 0 : o->v[j];
    /* The object's own type decides the element type of both arrays: double for 5, float for 1,
       int for the rest. The table holds NC, ND, NA in this order, hence kind - 1. */
    if (o->type == 5) ((double*)values)[i] = kind ? ((double*)table)[kind - 1] : v;
    else if (o->type == 1) ((float*)values)[i] = kind ? ((float*)table)[kind - 1] : (float)v;
    else ((int*)values)[i] = kind ? ((int*)table)[kind - 1] : (int)v;
  }
  *status = 0;
}

static void store(int* status, Object* o, int type, int* range, const void* values, const void* table) {
  int n = 0;
  /* Must come before offsetIn, which subtracts first from the range. */
  if (o->cls == 1) place(o, range[1]);
  const int at = offsetIn(o, range, &n);
  if (o->cls == 1 && (at < 0 || at + n > MAX_OBS)) {
    *status = 130;
    return;
  }
  for (int i = 0; i < n; ++i) {
    double v = type == 5 ? ((const double*)values)[i] : ((const float*)values)[i];
    int kind = 0;
    /* A value equal to an entry of the caller's table becomes that missing kind, entry 0 being
       kind 1 (NC). The comparison is done in the values' own type, since a float widened to double
       may differ from a double marker. */
    for (int k = 0; k < 3; ++k) {
      if (type == 5 ? ((const double*)values)[i] == ((const double*)table)[k]
                    : ((const float*)values)[i] == ((const float*)table)[k])
        kind = k + 1;
    }
    /* Values before this one stay stored, and the callers save them, so a failed write can leave a
       range half changed. */
    if (v == 666.0) {
      *status = 511;
      return;
    }
    o->kind[at + i] = kind;
    o->v[at + i] = kind ? 0 : v;
  }
  *status = 0;
}

void cfmwrng_f(int* status, int key, const char* name, int* range, void* values, int tmiss, void* table) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmwrng_f: name");
  if (o == NULL) return;
  if (range == NULL || values == NULL || table == NULL || tmiss != 1) {
    note("cfmwrng_f: arguments");
    return;
  }
  logf_("cfmwrng_f", name);
  store(status, o, o->type, range, values, table);
  save(dbOf(key));
}
#ifndef FAKE_CLASSIC
void cfmwrmt_f(int* status, int key, const char* name, int type, int* range, void* values, int tmiss, void* table) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmwrmt_f: name");
  if (o == NULL) return;
  /* The type given must be the object's own type, because store reads the caller's array by it. */
  if (range == NULL || values == NULL || table == NULL || tmiss != 1 || type != o->type) {
    note("cfmwrmt_f: arguments");
    return;
  }
  logf_("cfmwrmt_f", name);
  store(status, o, type, range, values, table);
  save(dbOf(key));
}
#endif

/* This table and the three built below share one order, NC, ND, NA, matching kinds 1 to 3.
   cfmrrng_f and store depend on it. */
void cfmsnm(int* status, float nc, float nd, float na, float* table) {
  STATUS(status);
  table[0] = nc, table[1] = nd, table[2] = na;
  *status = 0;
}
void cfmspm(int* status, double nc, double nd, double na, double* table) {
  STATUS(status);
  table[0] = nc, table[1] = nd, table[2] = na;
  *status = 0;
}
void cfmsbm(int* status, int nc, int nd, int na, int* table) {
  STATUS(status);
  table[0] = nc, table[1] = nd, table[2] = na;
  *status = 0;
}
void cfmsdm(int* status, int nc, int nd, int na, int* table) {
  STATUS(status);
  table[0] = nc, table[1] = nd, table[2] = na;
  *status = 0;
}
void cfmglen(int* status, int key, int* desc, int* doc) {
  STATUS(status);
  Db* db = dbOf(key);
  if (db == NULL) {
    *status = 4;
    return;
  }
  *desc = (int)strlen(db->desc);
  *doc = (int)strlen(db->doc);
  *status = 0;
}
/* The dates are fixed at 2024-01-31. The texts are copied without a terminator, with the lengths
   that cfmglen gives. A closed key is recorded as misuse here. */
void cfmgdba(int* status, int key, int* cy, int* cm, int* cd, int* my, int* mm, int* md, char* desc, char* doc) {
  STATUS(status);
  Db* db = dbOf(key);
  if (db == NULL || desc == NULL || doc == NULL) {
    note("cfmgdba: arguments");
    return;
  }
  *cy = *my = 2024, *cm = *mm = 1, *cd = *md = 31;
  memcpy(desc, db->desc, strlen(db->desc));
  memcpy(doc, db->doc, strlen(db->doc));
  *status = 0;
}

void cfmwtnl(int* status, int key, const char* name, int index, const char* t) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmwtnl: name");
  if (o == NULL || !text(t, "cfmwtnl: text")) return;
  /* The list is always written as a whole, which -1 asks for. Another index is recorded, and the
     text is stored all the same. */
  if (index != -1) note("cfmwtnl: index");
  snprintf(o->text, sizeof o->text, "%s", t);
  save(dbOf(key));
  *status = 0;
}
void cfmnlen(int* status, int key, const char* name, int index, int* length) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmnlen: name");
  if (o == NULL) return;
  (void)index;
  *length = (int)strlen(o->text);
  *status = 0;
}
void cfmgtnl(int* status, int key, const char* name, int index, char* buffer, int inlen, int* outlen) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmgtnl: name");
  if (o == NULL) return;
  (void)index;
  /* The buffer needs room for the text alone; no terminator is added, so the caller must go by the
     length. */
  if (buffer == NULL || inlen < (int)strlen(o->text)) {
    note("cfmgtnl: buffer");
    return;
  }
  memcpy(buffer, o->text, strlen(o->text));
  if (outlen) *outlen = (int)strlen(o->text);
  *status = 0;
}
void cfmlsts(int* status, int key, const char* name, int* range, int* lengths) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmlsts: name");
  if (o == NULL) return;
  if (o->cls == 2) {
    /* A scalar string has a single length, and the range is not used for it. */
    lengths[0] = (int)strlen(o->text);
  } else {
    int n = 0;
    const int at = offsetIn(o, range, &n);
    for (int i = 0; i < n; ++i) lengths[i] = at + i < o->count ? (int)strlen(o->s[at + i]) : 0;
  }
  *status = 0;
}
void cfmgtsts(int* status, int key, const char* name, int* range, char** strs, int* missing, int* lengths, int flag) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmgtsts: name");
  if (o == NULL) return;
  (void)flag;
  int n = 0;
  const int at = offsetIn(o, range, &n);
  for (int i = 0; i < n; ++i) {
    const char* s = at + i < o->count ? o->s[at + i] : "";
    /* lengths[i] is the room for characters alone. The copy below brings the NUL too, so a slot
       needs lengths[i] + 1 bytes. On a bad slot the earlier ones are already filled and the status
       is left untouched. */
    if (strs[i] == NULL || lengths[i] < (int)strlen(s)) {
      note("cfmgtsts: slot");
      return;
    }
    memcpy(strs[i], s, strlen(s) + 1);
    missing[i] = 0;
  }
  *status = 0;
}
void cfmwsts(int* status, int key, const char* name, int* range, char** strs, int* missing, int* lengths) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmwsts: name");
  if (o == NULL) return;
  int n = 0;
  if (o->cls == 1) place(o, range[1]);
  const int at = offsetIn(o, range, &n);
  if (at < 0 || at + n > MAX_OBS) {
    *status = 130;
    return;
  }
  for (int i = 0; i < n && at + i < MAX_OBS; ++i) {
    /* The NUL must stand within lengths[i] + 1 bytes, so the stated length cannot be shorter than
       the text. Missing strings are not supported and count as misuse. */
    if (strs[i] == NULL || memchr(strs[i], '\0', (size_t)lengths[i] + 1) == NULL || missing[i] != 0) {
      note("cfmwsts: slot");
      return;
    }
    snprintf(o->s[at + i], WIDTH, "%s", strs[i]);
  }
  save(dbOf(key));
  *status = 0;
}
void cfmwstr(int* status, int key, const char* name, int* range, const char* t, int ismiss, int length) {
  STATUS(status);
  Object* o = writable(status, key, name, "cfmwstr: name");
  if (o == NULL || !text(t, "cfmwstr: text")) return;
  (void)range, (void)ismiss;
  /* The length must be that of the text without its NUL. A wrong one is recorded, but the text is
     still stored. */
  if (length != (int)strlen(t)) note("cfmwstr: length");
  snprintf(o->text, sizeof o->text, "%s", t);
  save(dbOf(key));
  *status = 0;
}
void cfmgtstr(int* status, int key, const char* name, int* range, char* buffer, int* ismiss, int inlen, int* outlen) {
  STATUS(status);
  Object* o = readable(status, key, name, "cfmgtstr: name");
  if (o == NULL) return;
  (void)range;
  const int n = (int)strlen(o->text);
  /* As in cfmgtnl, the text is copied without a terminator and its length comes back apart. */
  if (buffer == NULL || inlen < n) {
    note("cfmgtstr: buffer");
    return;
  }
  memcpy(buffer, o->text, (size_t)n);
  *ismiss = 0;
  *outlen = n;
  *status = 0;
}
/* These three exist to be noticed: a call at all is misuse, so they take no arguments and do
   nothing else. */
void cfmssln(void) { note("cfmssln called"); }
void cfmnwob(void) { note("cfmnwob called"); }
void cfmissm(void) { note("cfmissm called"); }

void cfmferr(int* status, char* buffer) {
  /* The caller must hand over 512 bytes filled with 511 "x" and a NUL, which shows that the buffer
     has the full size. Here status is an input, the code to be explained. */
  if (status == NULL || buffer == NULL || strspn(buffer, "x") != 511 || buffer[511] != '\0') {
    note("cfmferr: buffer");
    return;
  }
  snprintf(buffer, 512, "library says %d", *status);
}
void cfmispm(int* status, double value, int* missing) {
  STATUS(status);
  *missing = value == FPRCNA || value == kPrecisionNc || value == kPrecisionNd;
  *status = 0;
}
void cfmisnm(int* status, float value, int* missing) {
  STATUS(status);
  *missing = value == FNUMNA || value == kNumericNc || value == kNumericNd;
  *status = 0;
}
/* INT32_MIN is the one missing value for booleans, the same that fame_get_booleans gives for NC,
   ND and NA. */
void cfmisbm(int* status, int value, int* missing) {
  STATUS(status);
  *missing = value == INT32_MIN;
  *status = 0;
}

/* Formulas: "work'$$$$ = <alias>'NAME" copies the object that NAME's text
 * names into the work database. */
static int aliasKey;
/* Knows three commands: open, the formula assignment and close. Any other text is logged and
   answered with status 0. */
void cfmfame(int* status, const char* command) {
  STATUS(status);
  if (!text(command, "cfmfame: command")) return;
  logf_("cfmfame", command);
  *status = 0;
  if (strncmp(command, "open \"\"\"", 8) == 0) {
    char spec[600];
    /* Starting at the third quote and cutting at the two quotes before " as" turns three quotes on
       each side into one: open """/a/b""" leaves "/a/b" in single quotes' place, the form that
       cfmopdb expects. */
    snprintf(spec, sizeof spec, "%s", command + 7);
    char* end = strstr(spec, "\"\" as TAMRIX$$");
    if (end == NULL) {
      *status = 22;
      return;
    }
    end[0] = '\0';
#ifndef FAKE_LACKING
    cfmopdb(status, &aliasKey, spec, 1);
#endif
    return;
  }
  const char* eq = strstr(command, "work'$$$$ = ");
  if (eq != NULL) {
    /* The text searched for is 12 characters long. What follows is the alias, a quote and the
       object's name, which runs to the end of the command. */
    const char* q = strchr(eq + 12, '\'');
    Db* alias = dbOf(aliasKey);
    Db* work = NULL;
    for (int k = 1; k <= MAX_KEYS; ++k)
      if (dbs[k].used && dbs[k].work) work = &dbs[k];
    if (q == NULL || alias == NULL || work == NULL) {
      *status = 13;
      return;
    }
    Object* formula = find(alias, q + 1);
    /* One step only: the formula's text is taken as the name of an object in the same database,
       not evaluated. */
    Object* result = formula ? find(alias, formula->text) : NULL;
    if (result == NULL) {
      *status = 13;
      return;
    }
    Object copy = *result;
    snprintf(copy.name, sizeof copy.name, "$$$$");
    /* A result left by an earlier formula is replaced, so the work database holds a single "$$$$"
       however many formulas are run. */
    Object* there = find(work, "$$$$");
    if (there) *there = copy;
    else if (work->n < MAX_OBJECTS) work->o[work->n++] = copy;
    return;
  }
  if (strcmp(command, "close tamrix$$") == 0 && aliasKey != 0) {
    dbs[aliasKey].used = 0;
    aliasKey = 0;
  }
}
void cfmopwk(int* status, int* key) {
  STATUS(status);
  /* There can be one work database at a time, which is why cfmfame may find it by its flag alone. */
  for (int k = 1; k <= MAX_KEYS; ++k)
    if (dbs[k].used && dbs[k].work) {
      *status = 77;
      return;
    }
  const int k = newKey();
  memset(&dbs[k], 0, sizeof dbs[k]);
  dbs[k].used = dbs[k].work = dbs[k].write = 1;
  *key = k;
  *status = 0;
}

#ifndef FAKE_CLASSIC
int fame_get_base_frequency(int* base, int freq) {
  int first = 0, last = 0;
  /* Each parsed frequency is a daily one with days left out, so its base is 8. */
  if (!windowOf(freq, &first, &last)) return 130;
  *base = 8;
  return 0;
}
int fame_quick_info(int key, const char* name, int* cls, int* type, int* freq, int64_t* first, int64_t* last) {
  int status = 0;
  Object* o = readable(&status, key, name, "fame_quick_info: name");
  if (o == NULL) return status;
  *cls = o->cls, *type = o->type, *freq = o->freq;
  *first = o->first;
  *last = o->first + o->count - 1;
  return 0;
}
int fame_type_to_string(int freq, char* buffer, int size, int* length) {
  int first = 0, last = 0;
  if (buffer == NULL || length == NULL || !windowOf(freq, &first, &last)) return 130;
  const char* t = extendedText[freq / 1000];
  *length = (int)strlen(t);
  /* The length is set before this test, so a caller whose buffer is too small learns the size it
     needs. One byte more is required for the NUL. */
  if (*length >= size) return 18;
  memcpy(buffer, t, (size_t)*length + 1);
  return 0;
}
int fame_parse_frequency(int* freq, const char* t) {
  if (!text(t, "fame_parse_frequency: text")) return 511;
  logf_("fame_parse_frequency", t);
  static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  char a[8] = {}, b[8] = {};
  if (strncmp(t, "DAILY([", 7) != 0 || sscanf(t + 7, "%3[A-Za-z]-%3[A-Za-z]", a, b) != 2 || extendedCount >= 8)
    return 130;
  int first = 0, last = 0;
  for (int i = 0; i < 7; ++i) {
    if (strcasecmp(a, days[i]) == 0) first = i + 1;
    if (strcasecmp(b, days[i]) == 0) last = i + 1;
  }
  /* A window must run forward within one week: "Mon-Fri" gives 1 and 5, while "Sat-Tue" is refused
     because 2 is less than 6. */
  if (first == 0 || last < first) return 130;
  /* The same text gives the same code again. The first new text gets 233, the second 1233. */
  for (int k = 0; k < extendedCount; ++k)
    if (strcmp(extendedText[k], t) == 0) return *freq = 233 + 1000 * k, 0;
  snprintf(extendedText[extendedCount], sizeof extendedText[0], "%s", t);
  extendedFirst[extendedCount] = first;
  extendedLast[extendedCount] = last;
  *freq = 233 + 1000 * extendedCount++;
  return 0;
}
void fame_year_period_to_index(void) { note("fame_year_period_to_index called"); }
int fame_time_to_index(int freq, int64_t* index, int y, int m, int d, int h, int mi, int s, int ms, int relation) {
  int first = 0, last = 0;
  (void)h, (void)mi, (void)s, (void)ms;
  /* Relation 3 is the only one accepted. It fits windowIndex, which moves a day outside the window
     to the next day inside it. */
  if (index == NULL || relation != 3 || !windowOf(freq, &first, &last)) return 130;
  *index = windowIndex(dayOf(y, m, d), first, last);
  return 0;
}
/* The layout in which the extended functions read the caller's range, so the caller must fill
   memory of just this shape. Both ends belong to the range; freq is not compared with the
   object's. */
typedef struct {
  int32_t freq, reserved;
  int64_t first, last;
} XRange;
int fame_get_range_numobs(void* range, int64_t* count) {
  const XRange* r = range;
  if (r == NULL || count == NULL) return 511;
  *count = r->last - r->first + 1;
  return 0;
}
int fame_date_missing_type(int64_t index, int* flag) {
  *flag = index == INT32_MIN ? 0 : 1;
  return 0;
}
/* Gives the first day of the period, with all time parts 0. The index is cut to int, so it must
   fit one. */
int fame_index_to_time(int freq, int64_t index, int* y, int* m, int* d, int* h, int* mi, int* s, int* ms) {
  const int day = startDay(freq, (int)index);
  if (day < 0) return 130;
  civil(day, y, m, d);
  *h = *mi = *s = *ms = 0;
  return 0;
}
/* Common entry of the extended readers and writers: finds the object, turns the range into an
   offset and a count, and returns NULL if there is nothing to do, so that their loops are skipped. */
static Object* ranged(int* status, int key, const char* name, void* range, int* at, int* n, int write) {
  Object* o = write ? writable(status, key, name, "extended: name") : readable(status, key, name, "extended: name");
  const XRange* r = range;
  if (o == NULL) return NULL;
  if (r == NULL) {
    note("extended: range");
    return NULL;
  }
  *n = (int)(r->last - r->first + 1);
  /* A new series is placed by its first write, before the offset below is taken from its first
     index. */
  if (write) place(o, (int)r->first);
  *at = (int)(r->first - o->first);
  /* Unlike cfmrrng_f, which fills with NA, a range outside the arrays is refused with 130 for
     reading too. */
  if (*at < 0 || *at + *n > MAX_OBS) {
    *status = 130;
    return NULL;
  }
  *status = 0;
  return o;
}
int fame_get_precisions(int key, const char* name, void* range, double* out) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 0);
  /* Indexed by kind. FPRCNA is a variable, not a constant, so it cannot stand in this static
     table; kind 3 is therefore tested first and its slot here is not used. */
  static const double marks[] = {0, kPrecisionNc, kPrecisionNd, 0};
  for (int i = 0; o != NULL && i < n; ++i)
    out[i] = o->kind[at + i] == 3 ? FPRCNA : o->kind[at + i] ? marks[o->kind[at + i]] : o->v[at + i];
  return status;
}
int fame_get_numerics(int key, const char* name, void* range, float* out) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 0);
  static const float marks[] = {0, kNumericNc, kNumericNd, 0};
  for (int i = 0; o != NULL && i < n; ++i)
    out[i] = o->kind[at + i] == 3 ? FNUMNA : o->kind[at + i] ? marks[o->kind[at + i]] : (float)o->v[at + i];
  return status;
}
int fame_get_booleans(int key, const char* name, void* range, int* out) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 0);
  /* All three missing kinds become INT32_MIN, so the difference between NC, ND and NA is lost for
     booleans. */
  for (int i = 0; o != NULL && i < n; ++i) out[i] = o->kind[at + i] ? INT32_MIN : (int)o->v[at + i];
  return status;
}
int fame_len_strings(int key, const char* name, void* range, int* lengths) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 0);
  for (int i = 0; o != NULL && i < n; ++i) lengths[i] = (int)strlen(o->s[at + i]);
  return status;
}
int fame_get_strings(int key, const char* name, void* range, char** strs, int* lenspec, int flag) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 0);
  (void)flag;
  for (int i = 0; o != NULL && i < n; ++i) {
    /* The width comes as a negative number that holds for all strings: -40 allows 40 characters.
       The copy includes the NUL, so slots need one byte more than that. */
    if (lenspec == NULL || (int)strlen(o->s[at + i]) > -*lenspec) {
      note("fame_get_strings: width");
      return 511;
    }
    memcpy(strs[i], o->s[at + i], strlen(o->s[at + i]) + 1);
  }
  return status;
}
int fame_write_precisions(int key, const char* name, void* range, double* in) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 1);
  for (int i = 0; o != NULL && i < n; ++i) {
    /* FPRCNA is the one marker looked for here; no table is passed as in cfmwrng_f. */
    o->kind[at + i] = in[i] == FPRCNA ? 3 : 0;
    o->v[at + i] = o->kind[at + i] ? 0 : in[i];
    /* The return comes before save: the values up to this one are changed in memory, but the file
       is not written by this call. */
    if (in[i] == 666.0) return 511;
  }
  if (o) save(dbOf(key));
  return status;
}
int fame_write_numerics(int key, const char* name, void* range, float* in) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 1);
  for (int i = 0; o != NULL && i < n; ++i) {
    o->kind[at + i] = in[i] == FNUMNA ? 3 : 0;
    o->v[at + i] = o->kind[at + i] ? 0 : in[i];
  }
  if (o) save(dbOf(key));
  return status;
}
int fame_write_strings(int key, const char* name, void* range, char** strs) {
  int status = 0, at = 0, n = 0;
  Object* o = ranged(&status, key, name, range, &at, &n, 1);
  /* Strings longer than 39 characters are cut without a status. */
  for (int i = 0; o != NULL && i < n; ++i) snprintf(o->s[at + i], WIDTH, "%s", strs[i]);
  if (o) save(dbOf(key));
  return status;
}
void fame_write_booleans(void) { note("fame_write_booleans called"); }

/* One scan for the whole library, apart from the scan that each Db keeps for cfmnxwc. A new
   fame_init_wildcard ends the one before it. */
static int wildcardKey, wildcardAt;
static char wildcardPattern[256];
int fame_init_wildcard(int key, int* wc, const char* pattern, int a, int b) {
  /* The last two arguments must be 0. The handle given back is always 7, and the two functions
     below check for it. */
  if (!text(pattern, "fame_init_wildcard: pattern") || wc == NULL || a != 0 || b != 0) return 511;
  if (dbOf(key) == NULL) return 4;
  logf_("fame_init_wildcard", pattern);
  snprintf(wildcardPattern, sizeof wildcardPattern, "%s", pattern);
  wildcardKey = key;
  wildcardAt = 0;
  *wc = 7;
  return 0;
}
int fame_get_next_wildcard(int wc, char* name, int* cls, int* type, int* freq, int64_t* a, int64_t* b, int size,
                           int* length) {
  Db* db = dbOf(wildcardKey);
  if (wc != 7 || db == NULL || name == NULL || size != 255 || length == NULL || a == NULL || b == NULL) {
    note("fame_get_next_wildcard: arguments");
    return 511;
  }
  while (wildcardAt < db->n && !match(wildcardPattern, db->o[wildcardAt].name)) ++wildcardAt;
  if (wildcardAt >= db->n) return 13;
  const Object* o = &db->o[wildcardAt++];
  /* Not terminated: the length says where the name ends. */
  *length = (int)strlen(o->name);
  memcpy(name, o->name, (size_t)*length);
  /* A caller that takes the name for a terminated text runs into this "#". The buffer must have
     room for it behind the name. */
  name[*length] = '#';
  *cls = o->cls, *type = o->type, *freq = o->freq;
  *a = *b = 0;
  return 0;
}
int fame_free_wildcard(int wc) {
  /* There is nothing to release; a wrong handle is recorded, and the log shows that the scan was
     closed. */
  if (wc != 7) note("fame_free_wildcard: key");
  logf_("fame_free_wildcard", "");
  return 0;
}
#endif
