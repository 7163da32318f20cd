// Mesa's drivers keep allocations past exit and are unloaded before LeakSanitizer looks, so
// their leaks show up without names. GL test programs skip leak checking; the pure pieces
// (scene, input, script) keep it. Compiled only into sanitizer builds' GL test programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
