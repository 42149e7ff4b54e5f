#include "pal/types.h"

namespace {
// Initial-exec: the library is loaded with the program, and every call that sets the code
// reaches it without a call into the dynamic linker.
__attribute__((tls_model("initial-exec"))) thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD code) { t_lastError = code; }
