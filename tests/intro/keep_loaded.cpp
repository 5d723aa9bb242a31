// Preloaded into the window program in the sanitizer build: a dlclose that keeps every library
// mapped until the process ends. Mesa's GL libraries, which SDL loads and unloads, then still
// hold their memory at the leak check at exit, which can see it and name their frames.
extern "C" int dlclose(void *) {
    return 0;
}
