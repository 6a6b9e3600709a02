/*
 * Both functions drop the system's result, so a failed close goes unreported.
 */
#include <windows.h>

#include "unique_handle.h"

void CloseKernelHandle(void* handle) { CloseHandle(handle); }
void CloseFileSearch(void* handle) { FindClose(handle); }
