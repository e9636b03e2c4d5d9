#pragma once
// How the process's allocator treats memory that is given back.

namespace zar {

// From here on, memory the program frees stays with the process and serves its next
// requests instead of going back to the system. A run builds and drops tables of many
// thousand entries one after the other; every page handed back and asked for again costs
// a fault, and on virtual machines a fault costs tens of microseconds. The peak the
// process holds does not grow by it, only its size after a peak stays.
void KeepFreedMemory();

}  // namespace zar
