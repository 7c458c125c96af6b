/*
 * Hands the allocator's free pages back to the system through glibc's malloc_trim.
 */
#include "shell/FreedMemory.h"

#include <malloc.h>

namespace pelorix::FreedMemory {

void giveBack() { ::malloc_trim(0); }

} // namespace pelorix::FreedMemory
