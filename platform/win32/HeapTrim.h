#pragma once
// The heap's policy on freed memory.

// Hands the pages of freed heap memory back to the system. The C library keeps what a
// program frees for its next allocations; after a large free (thousands of objects deleted,
// a large table closed) that memory would stay counted against the process until then.
// Memory still in use is not touched. Answers whether any was handed back.
bool TrimFreeHeap();

// Freed memory at the top of the heap, up to `bytes`, stays with the process for its next
// allocations instead of going back to the system at each free.
void KeepFreedHeapTop(int bytes);
