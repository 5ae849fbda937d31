// GLib's slice allocator (the GLib of Debian 12; from 2.76 on it is malloc)
// keeps freed blocks in magazines that threads trade through one lock for the
// process, and pango takes its glyph strings, items and attributes from it:
// with a PDF drawn on every core, a twelfth of the time went there. Set to
// always use malloc, GLib hands those blocks to the programs' allocator, whose
// caches are each thread's own.
//
// GLib takes the setting at its first slice, which its own initialisation
// takes before main runs, and refuses it after. An executable's preinit
// functions run before any library's initialisation, so this one comes first;
// it touches nothing but the setting. G_SLICE in the environment can still
// add GLib's checks of the blocks, not take malloc away.

#include <glib.h>

namespace {

// Marked deprecated since GLib's slices became malloc's; here it still acts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void preferMalloc(int, char**, char**) { g_slice_set_config(G_SLICE_CONFIG_ALWAYS_MALLOC, TRUE); }
#pragma GCC diagnostic pop

}  // namespace

[[gnu::section(".preinit_array"), gnu::used]] static void (*const preferMallocFirst)(int, char**, char**) = preferMalloc;
