#include "background_thread.h"

// The host build runs only the tests of the pure parts, whose threads need no order among them.
void RunInTheBackground() {}
