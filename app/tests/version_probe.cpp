// A shared library that exists only to carry a version in its file name.
extern "C" int txVersionProbe() { return 701; }
