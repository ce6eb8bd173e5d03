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
