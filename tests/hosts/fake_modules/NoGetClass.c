/* A loadable library that is not a scene module. */
int NotAScene(void) { return 0; }
