/* A module whose GetClass makes no scene, as one that is out of memory. */
__declspec(dllexport) void* GetClass(void) { return 0; }
