/* The format exports of tx_dbase as a C host sees them: the format list and
 * rows, formats from file names and type words, and a database extension
 * registered through the class registry file of a settings folder of the
 * test's own. TX_DB_PROBE_LIBRARY names the probe extension's library. */

#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/tests/tx_dbase_c_check.h"

static int listHolds(const int* list, int id) {
  int i = 0;
  for (i = 0; list != NULL && list[i] != 0; ++i) {
    if (list[i] == id) return 1;
  }
  return 0;
}

static void checkBuiltInFormats(void) {
  const int* list = get_format_list();
  const tx_format_entry* row = NULL;
  char buffer[8];
  int length = -1;
  int id = -1;
  CHECK(list != NULL);
  CHECK(list != NULL && list[0] == 1);
  CHECK(listHolds(list, 2) && !listHolds(list, 50));
  row = get_format_attributes(1);
  CHECK(row != NULL && row->id == 1 && strcmp(row->ext, "tdb") == 0);
  CHECK(get_format_attributes(13) == NULL);
  CHECK(get_format_attributes(28) == NULL);
  /* Too small a buffer: cut without a NUL, the full length reported. */
  memset(buffer, 'X', sizeof buffer);
  CHECK(get_format_attribute_string(1, 0, buffer, 4, &length) == 0);
  CHECK(length > 4 && memcmp(buffer, "name", 4) == 0 && buffer[4] == 'X');

  CHECK(filename_to_format("/data/prices.tdb") == 1);
  CHECK(filename_to_format("prices") == 1);
  CHECK(filename_to_format("prices.db") == 2);
  CHECK(type_to_format("Fame", 0) == 2);
  CHECK(type_to_format("fame", 1) == 11);
  CHECK(type_to_format("Fame", 256) == 2); /* only the low byte counts */
  CHECK(type_to_format("no such type", 1) == 0);
  CHECK(lookup_format_by_reg_name("Tamrix", &id) == 0 && id == 1);
  CHECK(lookup_format_by_reg_name("nothing", &id) == 0 && id == 0);
  /* Built-in formats have no preferences to keep or configure. */
  CHECK(set_database_format_preferences(1, "anything") == 0);
  CHECK(configure_database_format_preferences(1, "", "", "", buffer, (int)sizeof buffer, &length) == 1);
  CHECK(get_errno() == 1529);
  clear_error();
}

static void checkExtensionRegistration(const char* folder) {
  char path[256];
  char buffer[256];
  int length = -1;
  int id = 0;
  FILE* registry = NULL;
  snprintf(path, sizeof path, "%s/tamrix", folder);
  CHECK(mkdir(path, 0755) == 0);
  snprintf(path, sizeof path, "%s/tamrix/com_classes.ini", folder);
  registry = fopen(path, "w");
  CHECK(registry != NULL);
  if (registry == NULL) return;
  fprintf(registry,
          "[CLSID {6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}]\n"
          "Library=%s\n"
          "ProgID=Tamrix.ProbeExtension\n"
          "[ProgID Tamrix.ProbeExtension]\n"
          "CLSID={6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}\n",
          TX_DB_PROBE_LIBRARY);
  fclose(registry);
  chmod(path, 0644);
  setenv("XDG_CONFIG_HOME", folder, 1);

  /* Only database managers are extensions: nothing stored through the id. */
  id = 77;
  CHECK(register_database_extension(1, "Tamrix.ProbeExtension", &id) == 1);
  CHECK(get_errno() == 1601);
  CHECK(id == 77);
  clear_error();

  id = 0;
  CHECK(register_database_extension(0, "Tamrix.ProbeExtension", &id) == 0);
  CHECK(id == 50);
  CHECK(listHolds(get_format_list(), 50));
  CHECK(get_format_attributes(50) != NULL && strcmp(get_format_attributes(50)->ext, "prb") == 0);
  CHECK(filename_to_format("stocks.prb") == 50);
  CHECK(get_format_attribute_string(50, 0, buffer, (int)sizeof buffer, &length) == 0);
  CHECK(strstr(buffer, "name=Probe") == buffer);
  /* Registered again with any id: the same format, nothing new. */
  id = 0;
  CHECK(register_database_extension(0, "Tamrix.ProbeExtension", NULL) == 0);
  CHECK(register_database_extension(0, "TAMRIX.probeextension", &id) == 0 && id == 50);
  CHECK(get_format_attributes(51) == NULL);
  CHECK(tx_dbase_cleanup() == 0);
  remove(path);
  snprintf(path, sizeof path, "%s/tamrix", folder);
  remove(path);
}

int main(void) {
  char folder[] = "/tmp/tx_dbase_formats_XXXXXX";
  if (mkdtemp(folder) == NULL) return 2;
  CHECK(tx_dbase_initialise_ex2(NULL, NULL) == 0);
  checkBuiltInFormats();
  checkExtensionRegistration(folder);
  remove(folder);
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("all checks passed\n");
  return 0;
}
