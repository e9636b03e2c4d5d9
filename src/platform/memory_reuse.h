#pragma once
// How the process's allocator treats memory that is given back.

namespace zar {

// From here on, memory the program frees stays with the process and serves its next
// requests instead of going back to the system, and the heap is laid out for large pages
// where the system offers them. A run builds and drops tables of many thousand entries
// one after the other; every page handed back and asked for again costs a fault, and on
// virtual machines a fault costs tens of microseconds: one fault for a large page instead
// of 512 small ones makes the tables of 20,000 entries cost 840 faults instead of 8,400.
// The peak the process holds grows by at most the large page the heap's top lies in;
// only its size after a peak stays. Called first thing in main, before any thread starts.
void KeepFreedMemory();

}  // namespace zar
