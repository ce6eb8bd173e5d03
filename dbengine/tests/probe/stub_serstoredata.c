/* A copy of the series-store data library that lacks fnGetNextMeta, for
 * the test of a library missing an entry point. */
void fnGetMeta(void) {}
void fnGetData(void) {}
void fnGetDataBounded(void) {}
void fnInitMetaSearch(void) {}
void fnEndMetaSearch(void) {}
void fnGetMetaList(void) {}
void fnFreeMetaList(void) {}
void fnGetMetaCallback(void) {}
