// Preloaded into a Qt program under X11, ends it with exit code 42 at the first image it
// sends to the server: the moment its first frame reaches the display. Qt's backing
// store sends it through MIT-SHM when the server offers it, else through xcb-image.
#include <unistd.h>

namespace {
[[noreturn]] void FirstFrame() { _exit(42); }
}  // namespace

extern "C" {
// The arguments are never read: the call is where the process ends.
struct FirstFrameCookie {
  unsigned int sequence;
};
FirstFrameCookie xcb_shm_put_image() { FirstFrame(); }
FirstFrameCookie xcb_shm_put_image_checked() { FirstFrame(); }
FirstFrameCookie xcb_put_image() { FirstFrame(); }
FirstFrameCookie xcb_put_image_checked() { FirstFrame(); }
FirstFrameCookie xcb_image_put() { FirstFrame(); }
FirstFrameCookie xcb_present_pixmap() { FirstFrame(); }
FirstFrameCookie xcb_present_pixmap_checked() { FirstFrame(); }
}
