"""A round trip through the X server to a program's window, for window
tests that must know the program has taken what they sent.

The window manager's ping (_NET_WM_PING, a WM_PROTOCOLS client message) is
sent to a top-level window of the program, whose toolkit answers it to the
root window as it reads the events of its connection. The X server hands a
client its events in the order they happened, so the answer comes only once
the program has read every key press, click and pointer move made before
the ping (the toolkit may hand them to its widgets a turn of its event loop
later: a second trip is past that turn), and it comes after every request
the program made meanwhile (a window mapped or unmapped, pixels drawn),
which the server has carried out by then. No program of the test needs to
be a window manager.

The same connection hears the server tell of top-level windows mapped,
unmapped and destroyed, so that a test waits for a dialog to come or go on
those events rather than looking again and again.

Only libX11, through ctypes: no module outside Python's own."""

import ctypes
import ctypes.util
import itertools
import select
import time

_CLIENT_MESSAGE = 33
_DESTROY_NOTIFY, _UNMAP_NOTIFY, _MAP_NOTIFY = 17, 18, 19
_STRUCTURE_NOTIFY_MASK = 1 << 17
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("message", _ClientMessage), ("pad", ctypes.c_long * 24)]


class RoundTripError(Exception):
    pass


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
# Libx11's own handler ends the process on any error; a window that went
# away meanwhile (BadWindow) is this one's to report.
_errors = []


@_ERROR_HANDLER
def _note_error(display, error):
    _errors.append(ctypes.cast(error, ctypes.POINTER(ctypes.c_ubyte))[32])
    return 0


class XRoundTrip:
    def __init__(self, display):
        name = ctypes.util.find_library("X11")
        if name is None:
            raise RoundTripError("libX11 is not installed")
        x = ctypes.CDLL(name)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_Event)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler(_note_error)
        self.x = x
        self.display = x.XOpenDisplay(display.encode())
        if not self.display:
            raise RoundTripError(f"cannot open the display {display}")
        self.root = x.XDefaultRootWindow(self.display)
        self.protocols = x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping = x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        # The answer is sent to the root with the structure mask; the
        # substructure mask tells of the root's children (top-level windows).
        x.XSelectInput(self.display, self.root, _STRUCTURE_NOTIFY_MASK | _SUBSTRUCTURE_NOTIFY_MASK)
        self.numbers = itertools.count(1)
        self.answered = 0
        # Top-level windows mapped, unmapped or destroyed so far.
        self.changes = 0

    def close(self):
        if self.display:
            self.x.XCloseDisplay(self.display)
            self.display = None

    def trip(self, window, timeout=60):
        """Pings the window and waits for its answer; fails after timeout
        seconds (the program stopped reading its events)."""
        number = next(self.numbers)
        event = _Event()
        event.message.type = _CLIENT_MESSAGE
        event.message.window = window
        event.message.message_type = self.protocols
        event.message.format = 32
        event.message.data[0] = self.ping
        event.message.data[1] = number
        event.message.data[2] = window
        # No mask: the event goes to the client that made the window.
        del _errors[:]
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XSync(self.display, 0)
        if _errors:
            raise RoundTripError(f"window {window:#x} cannot be pinged (X error {_errors[0]})")
        if not self._wait(lambda: self.answered >= number, timeout):
            raise RoundTripError(f"window {window:#x} did not answer a ping in {timeout} s")

    def wait_change(self, since, timeout):
        """Waits until a top-level window was mapped, unmapped or destroyed
        after `since` changes had been heard; false after timeout seconds."""
        return self._wait(lambda: self.changes > since, timeout)

    def _wait(self, done, timeout):
        deadline = time.monotonic() + timeout
        seen = _Event()
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, ctypes.byref(seen))
                m = seen.message
                if seen.type == _CLIENT_MESSAGE and m.message_type == self.protocols and m.data[0] == self.ping:
                    self.answered = max(self.answered, m.data[1])
                elif seen.type in (_MAP_NOTIFY, _UNMAP_NOTIFY, _DESTROY_NOTIFY):
                    self.changes += 1
            if done():
                return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([self.x.XConnectionNumber(self.display)], [], [], min(left, 1.0))

