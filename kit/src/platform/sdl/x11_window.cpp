/*
 * Reaches the X11 display and window behind an SDL window through Xlib functions that Attach looks
 * up at run time and stores in a Calls table. Attach must succeed before any other method is
 * called, and every method then works on display_ and window_ through calls_. WatchScreenSize
 * records the root window, and ScreenResized matches ConfigureNotify events against it. Until that
 * happens root_ stays 0 and ScreenResized returns false.
 */
#include "platform/sdl/x11_window.h"

#include <SDL_syswm.h>

namespace kit::sdl {

// Function pointers for every Xlib call the class makes. Attach fills all of them or returns null.
struct X11Window::Calls {
  Atom (*InternAtom)(Display*, const char*, Bool);
  Window (*GetSelectionOwner)(Display*, Atom);
  int (*SetSelectionOwner)(Display*, Atom, Window, Time);
  int (*GrabServer)(Display*);
  int (*UngrabServer)(Display*);
  int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  Status (*GetWindowAttributes)(Display*, Window, XWindowAttributes*);
  int (*SetInputFocus)(Display*, Window, int, Time);
  XErrorHandler (*SetErrorHandler)(XErrorHandler);
  int (*Sync)(Display*, Bool);
  Bool (*QueryExtension)(Display*, const char*, int*, int*, int*);
  int (*SelectInput)(Display*, Window, long);
};

namespace {

// The selection every running copy of the kit owns on its display.
constexpr const char* kGuardSelection = "QUORVEL_KIT_WINDOW";

// Looks up `name` in the loaded library and casts it to the pointer type of `function`. Returns
// false when the symbol is missing.
template <class F>
bool Load(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return function != nullptr;
}

// Does nothing, so a failed request is dropped instead of reaching Xlib's default handler, which
// exits the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Motif window manager hints, as window managers read them.
constexpr unsigned long kHintFunctions = 1, kHintDecorations = 2;
// No maximise function or decoration bit is defined, so no hint set here can include one.
constexpr unsigned long kFunctionResize = 2, kFunctionMove = 4, kFunctionMinimise = 8,
                        kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8,
                        kDecorMenu = 16, kDecorMinimise = 32;

// The five items of _MOTIF_WM_HINTS. Xlib takes format-32 property data as an array of long, which
// is why every field is long-sized.
struct MotifHints {
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long input_mode;
  unsigned long status;
};

}  // namespace

std::unique_ptr<X11Window> X11Window::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_VERSION must fill info.version before SDL_GetWindowWMInfo will accept the struct.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;

  std::unique_ptr<X11Window> x11(new X11Window());
  // Loaded only once the window is known to be X11; the destructor unloads it on every path from
  // here on.
  x11->library_ = SDL_LoadObject("libX11.so.6");
  if (!x11->library_) return nullptr;
  x11->calls_ = std::make_unique<Calls>();
  Calls& c = *x11->calls_;
  void* lib = x11->library_;
  const bool loaded =
      Load(lib, "XInternAtom", c.InternAtom) && Load(lib, "XGetSelectionOwner", c.GetSelectionOwner) &&
      Load(lib, "XSetSelectionOwner", c.SetSelectionOwner) && Load(lib, "XGrabServer", c.GrabServer) &&
      Load(lib, "XUngrabServer", c.UngrabServer) && Load(lib, "XChangeProperty", c.ChangeProperty) &&
      Load(lib, "XGetWindowAttributes", c.GetWindowAttributes) &&
      Load(lib, "XSetInputFocus", c.SetInputFocus) && Load(lib, "XSetErrorHandler", c.SetErrorHandler) &&
      Load(lib, "XSync", c.Sync) && Load(lib, "XQueryExtension", c.QueryExtension) &&
      Load(lib, "XSelectInput", c.SelectInput);
  // If any symbol is missing the result is null; x11 is then destroyed, which unloads the library.
  if (!loaded) return nullptr;
  x11->display_ = info.info.x11.display;
  x11->window_ = info.info.x11.window;
  return x11;
}

X11Window::~X11Window() {
  if (library_) SDL_UnloadObject(library_);
}

bool X11Window::ClaimSingleCopyGuard() {
  Display* display = static_cast<Display*>(display_);
  const Calls& c = *calls_;
  const Atom selection = c.InternAtom(display, kGuardSelection, False);
  // The server grab makes the test and the claim one step, so two copies
  // starting together cannot both see the selection free.
  c.GrabServer(display);
  const bool free = c.GetSelectionOwner(display, selection) == None;
  // Ownership is claimed only while the grab still holds and only when no owner was seen, so a
  // running copy is never displaced.
  if (free) c.SetSelectionOwner(display, selection, window_, CurrentTime);
  c.UngrabServer(display);
  // Sync flushes the queued requests and waits for the server, so the owner read back next
  // reflects the claim.
  c.Sync(display, False);
  // Reading the owner back confirms that the server recorded this window, because
  // SetSelectionOwner reports no refusal.
  return free && c.GetSelectionOwner(display, selection) == window_;
}

void X11Window::RemoveMaximiseBox(bool resizable) {
  Display* display = static_cast<Display*>(display_);
  const Calls& c = *calls_;
  const Atom hints_atom = c.InternAtom(display, "_MOTIF_WM_HINTS", False);
  MotifHints hints{};
  hints.flags = kHintFunctions | kHintDecorations;
  hints.functions = kFunctionMove | kFunctionMinimise | kFunctionClose;
  hints.decorations = kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimise;
  if (resizable) {
    hints.functions |= kFunctionResize;
    hints.decorations |= kDecorResizeHandle;
  }
  // Format 32 with 5 items writes the whole MotifHints and replaces any value set before.
  c.ChangeProperty(display, window_, hints_atom, hints_atom, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(&hints), 5);
}

void X11Window::TakeInputFocus() {
  Display* display = static_cast<Display*>(display_);
  const Calls& c = *calls_;
  XWindowAttributes attributes{};
  // A window that is not viewable cannot take focus, so no request is made.
  if (!c.GetWindowAttributes(display, window_, &attributes) || attributes.map_state != IsViewable) {
    return;
  }
  // A window manager may unmap the window between the test and the call;
  // the error that would then end the process is dropped instead.
  c.Sync(display, False);
  // The Sync before this delivers pending errors under the old handler. The Sync after
  // SetInputFocus makes its error arrive while IgnoreXError is installed, and only then is the old
  // handler put back.
  const XErrorHandler previous = c.SetErrorHandler(IgnoreXError);
  c.SetInputFocus(display, window_, RevertToParent, CurrentTime);
  c.Sync(display, False);
  c.SetErrorHandler(previous);
}

bool X11Window::ServerRendersDirectly() {
  Display* display = static_cast<Display*>(display_);
  int opcode = 0, event = 0, error = 0;
  // The search stops at the first extension the server reports. The opcode and codes it returns
  // are not used.
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (calls_->QueryExtension(display, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

void X11Window::WatchScreenSize() {
  Display* display = static_cast<Display*>(display_);
  const Calls& c = *calls_;
  XWindowAttributes own{}, root{};
  if (!c.GetWindowAttributes(display, window_, &own)) return;
  // The root's your_event_mask is this connection's current selection on it. XSelectInput replaces
  // that mask rather than adding to it.
  if (!c.GetWindowAttributes(display, own.root, &root)) return;
  // Added to what this connection (SDL) already selects on the root window.
  c.SelectInput(display, own.root, root.your_event_mask | StructureNotifyMask);
  root_ = own.root;
}

bool X11Window::ScreenResized(const void* x_event, int& width, int& height) const {
  const XEvent& event = *static_cast<const XEvent*>(x_event);
  // Only ConfigureNotify events for the watched root count. A root_ of 0 means WatchScreenSize
  // never ran or failed.
  if (root_ == 0 || event.type != ConfigureNotify || event.xconfigure.window != root_) return false;
  width = event.xconfigure.width;
  height = event.xconfigure.height;
  return true;
}

}  // namespace kit::sdl
