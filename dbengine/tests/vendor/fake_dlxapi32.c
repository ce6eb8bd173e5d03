/* A stand-in of the Haver DLX library for the tests: the five entry points
 * over a database kept as a text file "<path>.dat", one variable a line,
 * fields separated by tabs:
 *
 *   name freq first last obs aggregation update units source description values
 *
 * the values separated by blanks; "!" as the values makes DLXGetAllData and
 * DLXGetData fail with status 7. The main program's direct path also binds
 * DLXGetData and ConvertModifiedDate. Lines starting with "#" are comments. Every call checks its
 * arguments; misuse is recorded for the tests to see (fake_dlx_misuse). */

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define RECORD_SIZE 232
#define MAX_VARS 64
#define MAX_VALUES 64
#define MAX_TEXT 255

typedef struct {
  char name[12];
  int freq, first, last, obs, aggregation, update;
  char units[12], source[6], description[166];
  int fail;
  int count;
  double values[MAX_VALUES];
} Variable;

typedef struct {
  int count;
  Variable vars[MAX_VARS];
} Database;

static char misuse[512];
static int opened;
static Database current;
static int calls;

static void note(const char* text) {
  if (misuse[0] == '\0') snprintf(misuse, sizeof misuse, "%s", text);
}

static int terminated(const char* text, const char* what) {
  if (text == NULL || memchr(text, '\0', MAX_TEXT + 1) == NULL) {
    note(what);
    return 0;
  }
  return 1;
}

static void lower(const char* in, char* out, size_t size) {
  size_t i = 0;
  for (; in[i] != '\0' && i + 1 < size; ++i) out[i] = (char)(in[i] >= 'A' && in[i] <= 'Z' ? in[i] + 32 : in[i]);
  out[i] = '\0';
}

/* The next tab-separated field of a line; the line is cut there. */
static char* field(char** cursor) {
  char* start = *cursor;
  if (start == NULL) return (char*)"";
  char* tab = strchr(start, '\t');
  if (tab != NULL) {
    *tab = '\0';
    *cursor = tab + 1;
  } else {
    *cursor = NULL;
  }
  return start;
}

static void copyText(char* to, size_t size, const char* from) {
  /* Fields fill their areas: a text as long as its area keeps no NUL. */
  size_t n = strlen(from);
  if (n > size) n = size;
  memcpy(to, from, n);
  if (n < size) to[n] = '\0';
}

static int load(const char* path, Database* db) {
  char file[1024];
  snprintf(file, sizeof file, "%s.dat", path);
  FILE* f = fopen(file, "r");
  if (f == NULL) return 0;
  memset(db, 0, sizeof *db);
  char line[2048];
  while (fgets(line, sizeof line, f) != NULL && db->count < MAX_VARS) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '#' || line[0] == '\0') continue;
    Variable* v = &db->vars[db->count++];
    char* cursor = line;
    copyText(v->name, sizeof v->name - 1, field(&cursor));
    v->freq = atoi(field(&cursor));
    v->first = atoi(field(&cursor));
    v->last = atoi(field(&cursor));
    v->obs = atoi(field(&cursor));
    v->aggregation = atoi(field(&cursor));
    v->update = atoi(field(&cursor));
    copyText(v->units, sizeof v->units, field(&cursor));
    copyText(v->source, sizeof v->source, field(&cursor));
    copyText(v->description, sizeof v->description, field(&cursor));
    char* values = field(&cursor);
    if (strcmp(values, "!") == 0) {
      v->fail = 1;
      continue;
    }
    char* end = values;
    while (v->count < MAX_VALUES) {
      char* next = NULL;
      double x = strtod(end, &next);
      if (next == end) break;
      v->values[v->count++] = x;
      end = next;
    }
  }
  fclose(f);
  return 1;
}

static void put32(uint8_t* at, int value) {
  uint32_t v = (uint32_t)value;
  for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(v >> (8 * i));
}

static void fill(uint8_t* record, const Variable* v) {
  /* Bytes the driver must not read carry a pattern, not zeros. */
  memset(record, 0xAB, RECORD_SIZE);
  memset(record, 0, 12);
  memcpy(record, v->name, strlen(v->name));
  put32(record + 12, v->first);
  put32(record + 16, v->last);
  put32(record + 20, v->obs);
  put32(record + 24, v->freq);
  put32(record + 28, v->update);
  put32(record + 44, v->aggregation);
  memcpy(record + 48, v->units, sizeof v->units);
  memcpy(record + 60, v->source, sizeof v->source);
  memcpy(record + 66, v->description, sizeof v->description);
}

static const Variable* find(const Database* db, const char* name) {
  char wanted[MAX_TEXT + 1];
  char have[16];
  lower(name, wanted, sizeof wanted);
  for (int i = 0; i < db->count; ++i) {
    lower(db->vars[i].name, have, sizeof have);
    if (strcmp(have, wanted) == 0) return &db->vars[i];
  }
  return NULL;
}

int DLXOpenDatabase(const char* path) {
  ++calls;
  if (!terminated(path, "DLXOpenDatabase: path")) return 99;
  opened = load(path, &current);
  return opened ? 0 : 1;
}

int DLXCloseDatabase(void) {
  ++calls;
  return 0;
}

/* After DLXOpenDatabase the first text is empty; the main program's direct
 * path names its database here instead, and a null position there asks for
 * the first variable. */
int DLXGetNextVar(const char* path, const char* position, uint8_t* record) {
  ++calls;
  if (!terminated(path, "DLXGetNextVar: first text")) return 99;
  if (path[0] != '\0') {
    opened = load(path, &current);
    if (position == NULL) position = "";
  }
  if (!terminated(position, "DLXGetNextVar: position") || record == NULL) return 99;
  if (!opened) return 1;
  char after[MAX_TEXT + 1];
  char have[16];
  lower(position, after, sizeof after);
  const Variable* best = NULL;
  char bestName[16] = "";
  for (int i = 0; i < current.count; ++i) {
    lower(current.vars[i].name, have, sizeof have);
    if (strcmp(have, after) <= 0) continue;
    if (best == NULL || strcmp(have, bestName) < 0) {
      best = &current.vars[i];
      memcpy(bestName, have, sizeof have);
    }
  }
  if (best == NULL) return 2;
  fill(record, best);
  return 0;
}

#ifndef FAKE_LACKING
/* The lacking build misses the entry point that the driver binds first. */
int DLXGetInfo(const char* path, const char* name, uint8_t* record) {
  ++calls;
  if (!terminated(path, "DLXGetInfo: path") || !terminated(name, "DLXGetInfo: name") || record == NULL)
    return 99;
  static Database db;
  if (!load(path, &db)) return 1;
  const Variable* v = find(&db, name);
  if (v == NULL) return 2;
  fill(record, v);
  return 0;
}
#endif

int DLXGetAllData(const char* path, const char* name, int* first, int* last, double* values) {
  ++calls;
  if (!terminated(path, "DLXGetAllData: path") || !terminated(name, "DLXGetAllData: name")) return 99;
  if (first == NULL || last == NULL || values == NULL) {
    note("DLXGetAllData: null output");
    return 99;
  }
  static Database db;
  if (!load(path, &db)) return 1;
  const Variable* v = find(&db, name);
  if (v == NULL) return 2;
  if (v->fail) return 7;
  *first = v->first;
  *last = v->last;
  /* One double per observation of the record, whatever the values hold. */
  for (int i = 0; i < v->obs; ++i) values[i] = i < v->count ? v->values[i] : 0.0;
  return 0;
}

/* The main program's read of a whole variable: the periods it asks for must
 * be the variable's own, in the variable's frequency. */
int DLXGetData(const char* path, const char* name, int first, int last, int freq, double* values) {
  ++calls;
  if (!terminated(path, "DLXGetData: path") || !terminated(name, "DLXGetData: name") || values == NULL) return 99;
  static Database db;
  if (!load(path, &db)) return 1;
  const Variable* v = find(&db, name);
  if (v == NULL) return 2;
  if (v->fail) return 7;
  if (first != v->first || last != v->last || freq != v->freq) {
    char text[128];
    snprintf(text, sizeof text, "DLXGetData: periods %d-%d freq %d", first, last, freq);
    note(text);
    return 3;
  }
  for (int i = 0; i < v->obs; ++i) values[i] = i < v->count ? v->values[i] : 0.0;
  return 0;
}

/* Bound by the main program, never called. */
int ConvertModifiedDate(void) {
  note("ConvertModifiedDate called");
  return 0;
}

/* For the tests: the first misuse seen (empty when none), then forgotten;
 * and the number of calls so far. */
const char* fake_dlx_misuse(void) {
  static char seen[512];
  memcpy(seen, misuse, sizeof seen);
  misuse[0] = '\0';
  return seen;
}

int fake_dlx_calls(void) { return calls; }
