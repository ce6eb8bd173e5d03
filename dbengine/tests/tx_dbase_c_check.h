/* The checks of the C host programs of tx_dbase: CHECK counts a failed
 * condition and names it on stderr; the program's exit status is the count.
 * quietHandler answers the library's message handler without showing. */
#ifndef TX_DBASE_C_CHECK_H
#define TX_DBASE_C_CHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

static inline int quietHandler(const char* text) {
  (void)text;
  return 0;
}

#endif
