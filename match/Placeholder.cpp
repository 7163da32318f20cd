// Defines one global int, zero-initialised at namespace scope, and nothing else.
int vex_match_placeholder;
