#include "platform/memory_reuse.h"

namespace zar {

// The process heap keeps freed blocks for reuse by itself.
void KeepFreedMemory() {}

}  // namespace zar
