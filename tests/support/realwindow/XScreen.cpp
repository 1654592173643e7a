/*
 * Reads and drives an X display through Xlib and the XTest extension. Each function opens its own
 * connection by display name, and that connection closes when its DisplayPtr goes out of scope.
 * Opening the first connection installs, once per process, an error handler that ignores every X
 * error. The screen and window queries return rectangles in root-window coordinates. The input
 * functions send fake pointer and key events and then call XSync, so the server has handled the
 * events before the connection closes.
 */
#include "tests/support/realwindow/XScreen.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A window may close between being listed and being asked about; the default handler would
// end the test's process over that.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

DisplayPtr Open(const std::string& name) {
    // The function-local static runs XSetErrorHandler only on the first call. The handler is
    // process-wide, so later connections share it.
    static const bool kHandlerSet = (XSetErrorHandler(&IgnoreXError), true);
    (void)kHandlerSet;
    return DisplayPtr(XOpenDisplay(name.c_str()));
}

// Prefers the UTF-8 _NET_WM_NAME property, read up to 1024 32-bit units, and falls back to the
// older name through XFetchName. A window with neither gets an empty title.
std::string WindowTitle(Display* display, Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

void PressKeysym(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // A keysym that no key of the current map produces has keycode 0, and it is skipped without
    // sending any event.
    if (code == 0) return;
    // Keys whose unshifted symbol differs (capitals, most punctuation) need Shift.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
    // Shift goes down before the key and up after it. For example, 'A' sits on the key whose
    // level-0 symbol is 'a', so it is typed with Shift held.
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
}

}  // namespace

QImage GrabScreen(const std::string& display_name, const QRect& area) {
    DisplayPtr display = Open(display_name);
    if (!display) return {};
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), root, &attributes);
    const QRect screen(0, 0, attributes.width, attributes.height);
    // A null area takes the whole root window, and any other area is clipped to it. An area lying
    // wholly off screen therefore returns a null image.
    const QRect wanted = area.isNull() ? screen : area.intersected(screen);
    if (wanted.isEmpty()) return {};
    // XGetImage returns a client-side copy of the pixels, which XDestroyImage frees once the rows
    // are converted.
    XImage* image = XGetImage(display.get(), root, wanted.x(), wanted.y(), wanted.width(),
                              wanted.height(), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    QImage result(wanted.size(), QImage::Format_RGB32);
    // The usual 24-bit screen comes as 32-bit words of the same layout: rows are taken whole,
    // which is what lets a benchmark poll the screen without being timed itself.
    const bool same_layout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                             image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                             image->blue_mask == 0xFF;
    for (int y = 0; y < wanted.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        if (same_layout) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(
                image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
            for (int x = 0; x < wanted.width(); ++x)
                row[x] = pixels[x] | 0xFF000000u;
            continue;
        }
        // Any other layout goes pixel by pixel through XGetPixel, which copes with depth and byte
        // order, and takes the channels with the image's own masks.
        for (int x = 0; x < wanted.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16),
                          static_cast<int>((pixel & image->green_mask) >> 8),
                          static_cast<int>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return result;
}

// XQueryTree lists children bottom of the stack first, so the first match is the lowest matching
// window.
std::optional<QRect> FindWindow(const std::string& display_name, const std::string& title) {
    const std::vector<QRect> found = FindWindows(display_name, title);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<QRect> FindWindows(const std::string& display_name, const std::string& title) {
    DisplayPtr display = Open(display_name);
    if (!display) return {};
    const Window root = DefaultRootWindow(display.get());
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display.get(), root, &root_return, &parent, &children, &count)) {
        return {};
    }
    std::vector<QRect> found;
    // Only direct children of the root are compared, so a match needs the title and the viewable
    // state on that child itself.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display.get(), children[i], &attributes) ||
            attributes.map_state != IsViewable ||
            WindowTitle(display.get(), children[i]) != title) {
            continue;
        }
        int x = 0;
        int y = 0;
        Window child = 0;
        // The window's origin is translated into root coordinates; a window whose translation
        // fails is left out of the result.
        if (XTranslateCoordinates(display.get(), children[i], root, 0, 0, &x, &y, &child)) {
            found.emplace_back(x, y, attributes.width, attributes.height);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

std::optional<QRect> FocusWindow(const std::string& display_name) {
    DisplayPtr display = Open(display_name);
    if (!display) return std::nullopt;
    const Window root = DefaultRootWindow(display.get());
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display.get(), &focus, &revert);
    // None and PointerRoot mean that no single window holds the focus, so there is no rectangle to
    // report.
    if (focus == None || focus == PointerRoot) return std::nullopt;
    // Up to the child of the root: the top-level window the focus lies in.
    for (;;) {
        Window root_return = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display.get(), focus, &root_return, &parent, &children, &count)) {
            return std::nullopt;
        }
        if (children != nullptr) XFree(children);
        // Walking stops at the root's child; a parent of 0 also ends the walk, and the last window
        // reached is used.
        if (parent == root || parent == 0) break;
        focus = parent;
    }
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(display.get(), focus, &attributes) ||
        !XTranslateCoordinates(display.get(), focus, root, 0, 0, &x, &y, &child)) {
        return std::nullopt;
    }
    return QRect(x, y, attributes.width, attributes.height);
}

void Click(const std::string& display_name, QPoint screen_pos, int button) {
    DisplayPtr display = Open(display_name);
    if (!display) return;
    // Screen -1 tells XTest to move the pointer on the current screen; the button then goes down
    // and up at that spot.
    XTestFakeMotionEvent(display.get(), -1, screen_pos.x(), screen_pos.y(), CurrentTime);
    XTestFakeButtonEvent(display.get(), static_cast<unsigned int>(button), True, CurrentTime);
    XTestFakeButtonEvent(display.get(), static_cast<unsigned int>(button), False, CurrentTime);
    XSync(display.get(), False);
}

void PressKey(const std::string& display_name, const char* keysym_name) {
    DisplayPtr display = Open(display_name);
    if (!display) return;
    PressKeysym(display.get(), XStringToKeysym(keysym_name));
    XSync(display.get(), False);
}

void TypeText(const std::string& display_name, const std::string& text) {
    DisplayPtr display = Open(display_name);
    if (!display) return;
    // Latin-1 keysyms are the characters' own codes.
    for (const char c : text)
        PressKeysym(display.get(), static_cast<KeySym>(static_cast<unsigned char>(c)));
    XSync(display.get(), False);
}

void TypeUnicodeText(const std::string& display_name, const std::string& utf8) {
    DisplayPtr display = Open(display_name);
    if (!display) return;
    int min_code = 0;
    int max_code = 0;
    // Looks for free keycodes: the mapping is read for the whole keycode range, per_code symbols
    // for each code, and a code whose every slot is NoSymbol counts as free.
    XDisplayKeycodes(display.get(), &min_code, &max_code);
    int per_code = 0;
    KeySym* map = XGetKeyboardMapping(display.get(), static_cast<KeyCode>(min_code),
                                      max_code - min_code + 1, &per_code);
    if (map == nullptr) return;
    std::vector<KeyCode> free_codes;
    for (int code = min_code; code <= max_code; ++code) {
        const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - min_code) * per_code;
        if (std::all_of(syms, syms + per_code, [](KeySym s) { return s == NoSymbol; }))
            free_codes.push_back(static_cast<KeyCode>(code));
    }
    XFree(map);
    // Every character on its key before the first press: the map's change reaches the
    // program ahead of the presses.
    std::map<char32_t, KeyCode> keys;
    const QList<uint> characters = QString::fromUtf8(utf8.data(), utf8.size()).toUcs4();
    for (const uint c : characters) {
        // Each distinct character takes the next free keycode, and a repeated character reuses its
        // key. Once the free codes run out, characters not yet assigned are never typed.
        if (keys.count(c) != 0 || keys.size() == free_codes.size()) continue;
        const KeyCode code = free_codes[keys.size()];
        KeySym syms[2];
        // Latin-1 characters use their own code as keysym, and others use the Unicode keysym form,
        // e.g. U+20AC becomes 0x010020AC. Both of the first two slots hold it, so Shift does not
        // change the character.
        syms[0] = syms[1] = c < 0x100 ? static_cast<KeySym>(c) : 0x01000000 | c;
        XChangeKeyboardMapping(display.get(), code, 2, syms, 1);
        keys[c] = code;
    }
    XSync(display.get(), False);
    // Presses follow the text's order, a down and an up on each character's assigned key.
    for (const uint c : characters) {
        const auto key = keys.find(c);
        if (key == keys.end()) continue;
        XTestFakeKeyEvent(display.get(), key->second, True, CurrentTime);
        XTestFakeKeyEvent(display.get(), key->second, False, CurrentTime);
    }
    XSync(display.get(), False);
}
