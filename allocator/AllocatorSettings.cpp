// The programs allocate through jemalloc (cmake/Dependencies.cmake). A PDF is
// drawn on every core, and glibc's allocator keeps what each thread frees in
// that thread's arena; jemalloc hands unused pages back to the system within
// a second of their last use, so the process stays near what it holds.
extern "C" {
// Read by jemalloc at start; the environment's MALLOC_CONF still comes after it.
extern const char* const malloc_conf;
const char* const malloc_conf = "dirty_decay_ms:1000,muzzy_decay_ms:0";
}
