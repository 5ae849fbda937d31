// The programs allocate through jemalloc (cmake/Dependencies.cmake). A PDF is
// drawn on every core, and glibc's allocator keeps what each thread frees in
// that thread's arena; jemalloc hands unused pages back to the system within
// a quarter of a second of their last use, so the process stays near what it
// holds. A photo book, whose decoders free a picture's pages one after
// another, peaked 10 to 20 MB higher when they lingered a whole second; the
// large exports run as fast either way.
//
// Four arenas, not four per core: what threads free is shared among fewer
// arenas and used again sooner. Decoding photos on every core took 290 MB with
// one arena per thread and 155 MB with four, at the same speed; each thread's
// own cache still serves most allocations without a lock.
extern "C" {
// Read by jemalloc at start; the environment's MALLOC_CONF still comes after it.
extern const char* const malloc_conf;
const char* const malloc_conf = "narenas:4,dirty_decay_ms:250,muzzy_decay_ms:0";
}
