#!/usr/bin/env python3
"""Typing into the main window as soon as it is up, under a real X server:
the splash stays up a while after the main window shows, and the window
takes what is typed meanwhile. A line typed the moment the main window is
mapped (the pointer over the splash, no window manager) must run, and no
question of the start (the daily check of the components) may take its
keys. On a machine that is not loaded it must run while the splash is
still up: the program makes the file it names before the splash goes. A
start that sleeps under its splash, or leaves the keyboard to the splash,
runs the line only after the splash is gone, or never. A loaded machine may
take the keys in only after the splash's time is over; there the line need
only run.

With --under-load N the test makes the load itself, a busy process for
each processor it may run on and a writer that syncs a file in a loop, and starts the
program N times under it, each start's typed line having to run; every
other start types as soon as the splash is mapped, the pointer over it,
before the frame is there to take the keys.

usage: xvfb_typing_at_start.py TAMRIX WORK_DIR [--under-load N]
Exit status 77 (skipped) when Xvfb or xdotool is missing."""

import os
import shutil
import subprocess
import sys
import time

from xvfb_server import frame_and_splash, program_environment, start_xvfb, stop_program_and_server
from xvfb_server import xdotool as run_xdotool

SKIPPED = 77
# Seconds a typed line may take to run on a loaded machine.
LINE_DEADLINE = 120


def print_peer_figure(env, mapped):
    """The same figure for the peer a user would start instead, where it is
    installed: the seconds until gretl's main window is mapped."""
    if shutil.which("gretl") is None:
        print("gretl is not installed: no peer figure")
        return
    started = time.monotonic()
    peer = subprocess.Popen(["gretl"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while time.monotonic() - started < 60 and peer.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "gretl"], env=env,
                                   capture_output=True, text=True, timeout=60).stdout.split()
            if found:
                seconds = time.monotonic() - started
                print(f"gretl's main window was mapped {seconds:.3f} s after its start: {mapped / seconds:.2f}x")
                return
            time.sleep(0.005)
        print("gretl's main window did not come up")
    finally:
        peer.kill()
        peer.wait(timeout=30)


def is_loaded():
    """Whether more work waits than there are processors for it."""
    return os.getloadavg()[0] >= (os.cpu_count() or 1)


def one_start(tamrix, work, peer_figure, at_splash=False):
    """Starts the program, types the line as soon as its frame is mapped (or,
    `at_splash`, its splash) and judges the run; None when it holds, else
    what went wrong."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "config"))
    os.makedirs(os.path.join(work, "tmp"))
    server, display = start_xvfb("1024x768x24")
    child = None
    try:
        env = program_environment(display, work, ASAN_OPTIONS="detect_leaks=0")

        def xdotool(*words):
            return run_xdotool(env, *words)

        def windows():
            return frame_and_splash(env)

        errors = open(os.path.join(work, "stderr.txt"), "wb")
        started = time.monotonic()
        child = subprocess.Popen([tamrix], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        deadline = time.time() + LINE_DEADLINE
        up = {}
        keys = [{" ": "space", ".": "period"}.get(c, c) for c in "shell touch typed.txt"]
        typed = os.path.join(work, "typed.txt")
        while at_splash and not up:
            if time.time() > deadline or child.poll() is not None:
                return "the splash did not come up"
            up = windows()
        if at_splash:
            xdotool("mousemove", "--window", up.get("splash", up.get("frame")), "20", "20")
            xdotool("key", "--delay", "0", *keys, "Return")
            print("typed when the splash was mapped" + (" with the frame" if "frame" in up else ""))
            while not os.path.exists(typed):
                if time.time() > deadline or child.poll() is not None:
                    return "the line typed at the splash never ran"
                time.sleep(0.05)
            print("ok: the line typed at the splash ran")
            return None
        while "frame" not in up:
            if time.time() > deadline or child.poll() is not None:
                with open(os.path.join(work, "stderr.txt"), encoding="latin-1") as f:
                    said = f.read()[-2000:]
                return "the main window did not come up" + (
                    "" if child.poll() is None else f" (the program ended with status {child.poll()})") + "\n" + said
            up = windows()
        # A figure to read, not a limit: a loaded machine maps later.
        mapped = time.monotonic() - started
        print(f"the main window was mapped {mapped:.3f} s after the start")
        if peer_figure:
            print_peer_figure(env, mapped)
        loaded = is_loaded()
        if "splash" not in up and not loaded:
            return "the splash was gone by the time the main window was mapped"
        # Keys go to the window that holds the keyboard: the frame takes it as
        # it is shown; a loaded machine may map it a moment before that.
        focus_deadline = time.time() + 10
        while xdotool("getwindowfocus") != [up["frame"]] and time.time() < focus_deadline:
            time.sleep(0.01)
        xdotool("key", "--delay", "0", *keys, "Return")
        while not os.path.exists(typed):
            if time.time() > deadline or child.poll() is not None:
                return "the typed line never ran"
            splash = "splash" in windows()
            if not splash and not loaded and not is_loaded():
                time.sleep(5.0)
                return ("the splash went before the typed line ran" if os.path.exists(typed) else
                        "the typed line never ran")
            time.sleep(0.05)
        if "splash" in windows():
            print("ok: the line typed at once ran under the splash")
        else:
            print("ok: the line typed at once ran, after the splash on a loaded machine")
        return None
    finally:
        stop_program_and_server(child, server)


def under_load(tamrix, work, starts):
    """The starts under a load of the test's own: a busy process for each
    processor and a writer syncing a file."""
    # Each says when it is at work: the busy ones as they begin to spin, the
    # writer after its first sync; the starts begin once all are.
    busy = [subprocess.Popen([sys.executable, "-c", "print('busy', flush=True)\nwhile True: pass"],
                             stdout=subprocess.PIPE) for _ in range(len(os.sched_getaffinity(0)))]
    sink = os.path.join(work + "-writer", "written")
    os.makedirs(os.path.dirname(sink), exist_ok=True)
    writer = subprocess.Popen([sys.executable, "-c", (
        "import os, sys\n"
        "block = b'x' * (1 << 20)\n"
        "synced = False\n"
        "while True:\n"
        "    with open(sys.argv[1], 'wb') as f:\n"
        "        for _ in range(8):\n"
        "            f.write(block)\n"
        "        f.flush()\n"
        "        os.fsync(f.fileno())\n"
        "    if not synced:\n"
        "        print('synced', flush=True)\n"
        "        synced = True\n"), sink], stdout=subprocess.PIPE)
    failed = 0
    try:
        for p in busy + [writer]:
            if not p.stdout.readline():
                print("a process of the load ended before it was at work")
                return 1
        for n in range(starts):
            what = one_start(tamrix, work, False, at_splash=n % 2 == 1)
            print(f"start {n + 1} of {starts} at load {os.getloadavg()[0]:.1f}: {what or 'the typed line ran'}")
            failed += what is not None
    finally:
        for p in busy + [writer]:
            p.kill()
            p.wait(timeout=30)
        shutil.rmtree(os.path.dirname(sink), ignore_errors=True)
    print(f"{starts - failed} of {starts} starts under load ran the typed line")
    return 1 if failed else 0


def main():
    tamrix, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool is not installed")
        return SKIPPED
    if len(sys.argv) > 4 and sys.argv[3] == "--under-load":
        return under_load(tamrix, work, int(sys.argv[4]))
    what = one_start(tamrix, work, True)
    if what is not None:
        print(what)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
