/* A library whose GetClass is a variable, not a function. */
int GetClass = 5;
