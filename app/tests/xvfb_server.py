"""The virtual X server of a window test: on a display no other server
holds (Xvfb takes the first free one itself, so tests started at the same
moment never share one) and ready for connections when this returns.

Xvfb names its display once it listens on it. Without -noreset it starts
afresh each time its last client leaves, and closes a connection taken in
that moment: a test that asks about its windows (xdotool) while the program
starts would then see the program fail to connect to a display that is up."""

import os
import subprocess


def start_xvfb(screen):
    """Starts Xvfb with a screen of the given size ("1024x768x24"); returns
    the server process and its display (":N") once it takes connections."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-noreset", "-screen", "0", screen, "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    if not number.isdigit():
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, f":{number}"


def program_environment(display, work, **more):
    """The environment of the program under a test's X server: the display,
    a home, settings, data and temporary folders of its own under work, no
    other window system, and what the caller adds."""
    env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
    env.update(DISPLAY=display, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "share"), TMPDIR=os.path.join(work, "tmp"))
    env.update(more)
    return env


def xdotool(env, *words):
    """The words xdotool prints for the given command on env's display."""
    return subprocess.run(["xdotool", *words], env=env, capture_output=True, text=True, timeout=60).stdout.split()


def frame_and_splash(env):
    """The program's visible windows titled "Tamrix", by width: the frame
    (800 pixels and wider) and the splash."""
    found = {}
    for window in xdotool(env, "search", "--onlyvisible", "--name", "^Tamrix$"):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], env=env, capture_output=True,
                                  text=True, timeout=60).stdout
        width = geometry.split("Geometry:")[-1].strip().split("x")[0]
        if width.isdigit():  # else gone since the search
            found["frame" if int(width) >= 800 else "splash"] = window
    return found


def stop_program_and_server(child, server):
    """The end of a window test: the program killed when it still runs (None
    when it never started), then the X server."""
    if child is not None and child.poll() is None:
        child.kill()
        child.wait(timeout=30)
    server.terminate()
    server.wait(timeout=10)
