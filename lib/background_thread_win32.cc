/*
 * Sets the calling thread two steps below its process's normal priority.
 */
#include "background_thread.h"

#include <windows.h>

void RunInTheBackground() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST); }
