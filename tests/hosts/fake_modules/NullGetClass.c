/* A scene module that can make no scene. */
void* GetClass(void) { return 0; }
