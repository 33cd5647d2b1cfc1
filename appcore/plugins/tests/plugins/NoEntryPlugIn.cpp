// A library with the plug-in extension but without the entry point.
extern "C" __attribute__((visibility("default"))) int NotAnEntryPoint() { return 0; }
