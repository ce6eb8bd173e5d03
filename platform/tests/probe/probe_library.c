/* A small library that the loader tests load by the program's name for it. */
__attribute__((visibility("default"))) int probe_answer(void) { return 42; }
