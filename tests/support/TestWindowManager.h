#pragma once

// A window manager of the least kind, run by a test on a display of its own: it maps what
// asks to be mapped, grants every configure request, gives the focus to the mapped window,
// and records the name and size hints of the first top-level window as they were when it
// asked to be mapped and as they were last. On request it sizes that window itself a while
// after the program sized it, as a user dragging a border (or a tiling manager) would.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <time.h>

#include <functional>
#include <string>

class TestWindowManager {
public:
    // What a window says about itself.
    struct Snapshot {
        bool named = false;
        std::string encoding;   // the type of WM_NAME ("STRING", "UTF8_STRING", ...)
        std::string name;       // WM_NAME decoded to UTF-8 in the caller's locale
        bool fixedSize = false; // both minimum and maximum size hints are given
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    explicit TestWindowManager(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        if (m_display == nullptr)
            return;
        s_failed = false;
        XSetErrorHandler(&OnError);
        const Window root = DefaultRootWindow(m_display);
        // Only one client may redirect the root's children: that makes it the manager.
        XSelectInput(m_display, root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_display, False);
        m_managing = !s_failed;
    }

    ~TestWindowManager()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool IsManaging() const { return m_managing; }

    // Once the window has asked for a client size of askedWidth x askedHeight and got it,
    // the manager gives it width x height `delay` later.
    void ForceSizeAfter(int askedWidth, int askedHeight, int width, int height, int delayMilliseconds)
    {
        m_askedWidth = askedWidth;
        m_askedHeight = askedHeight;
        m_forcedWidth = width;
        m_forcedHeight = height;
        m_forceDelay = delayMilliseconds;
    }
    bool HasForcedSize() const { return m_forced; }

    // Handles events until done() answers true, then those still queued.
    void Run(const std::function<bool()>& done)
    {
        if (!m_managing)
            return;
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        while (!done()) {
            HandlePending();
            if (m_forceDue && !m_forced && NowMilliseconds() >= m_forceTime) {
                XResizeWindow(m_display, m_client, static_cast<unsigned>(m_forcedWidth),
                              static_cast<unsigned>(m_forcedHeight));
                XFlush(m_display);
                m_forced = true;
            }
            ::poll(&fd, 1, 10);
        }
        HandlePending();
    }

    int MapRequests() const { return m_mapRequests; }
    // The first top-level window when it asked to be mapped, and when last seen changing its
    // name or hints.
    const Snapshot& AtMap() const { return m_atMap; }
    const Snapshot& Last() const { return m_last; }

private:
    // <chrono> does not compile under the game's execution character set.
    static long long NowMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }

    static int OnError(Display*, XErrorEvent*)
    {
        s_failed = true;
        return 0;
    }

    void HandlePending()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            Handle(event);
        }
        XFlush(m_display);
    }

    void Handle(XEvent& event)
    {
        switch (event.type) {
        case MapRequest: {
            const Window window = event.xmaprequest.window;
            ++m_mapRequests;
            if (m_client == None) {
                m_client = window;
                // Everything the program sent before mapping has reached the server by now.
                m_atMap = Read(window);
                m_last = m_atMap;
                XSelectInput(m_display, window, PropertyChangeMask);
            }
            XMapWindow(m_display, window);
            break;
        }
        case MapNotify:
            if (event.xmap.window == m_client)
                XSetInputFocus(m_display, m_client, RevertToPointerRoot, CurrentTime);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(m_display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            const unsigned long size = CWWidth | CWHeight;
            if (request.window == m_client && !m_forceDue && m_forcedWidth > 0 &&
                (request.value_mask & size) == size && request.width == m_askedWidth &&
                request.height == m_askedHeight) {
                m_forceDue = true;
                m_forceTime = NowMilliseconds() + m_forceDelay;
            }
            break;
        }
        case PropertyNotify:
            if (event.xproperty.window == m_client &&
                (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == XA_WM_NORMAL_HINTS) &&
                event.xproperty.state == PropertyNewValue) {
                m_last = Read(m_client);
            }
            break;
        default:
            break;
        }
    }

    Snapshot Read(Window window)
    {
        Snapshot snapshot;
        XTextProperty property{};
        if (XGetWMName(m_display, window, &property) != 0) {
            snapshot.named = true;
            if (property.encoding != None) {
                char* encoding = XGetAtomName(m_display, property.encoding);
                snapshot.encoding = encoding != nullptr ? encoding : "";
                XFree(encoding);
            }
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList(m_display, &property, &list, &count) >= Success && count > 0)
                snapshot.name = list[0];
            if (list != nullptr)
                XFreeStringList(list);
            XFree(property.value);
        }
        XSizeHints hints{};
        long supplied = 0;
        if (XGetWMNormalHints(m_display, window, &hints, &supplied) != 0 &&
            (hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)) {
            snapshot.fixedSize = true;
            snapshot.minWidth = hints.min_width;
            snapshot.minHeight = hints.min_height;
            snapshot.maxWidth = hints.max_width;
            snapshot.maxHeight = hints.max_height;
        }
        return snapshot;
    }

    Display* m_display = nullptr;
    bool m_managing = false;
    Window m_client = None;
    int m_mapRequests = 0;
    Snapshot m_atMap;
    Snapshot m_last;
    int m_askedWidth = 0, m_askedHeight = 0;
    int m_forcedWidth = 0, m_forcedHeight = 0;
    long long m_forceDelay = 0;
    long long m_forceTime = 0;
    bool m_forceDue = false;
    bool m_forced = false;
    static inline bool s_failed = false;
};
