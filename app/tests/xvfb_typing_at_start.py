#!/usr/bin/env python3
"""Typing into the main window as soon as it is up, under a real X server:
the splash stays up a while after the main window shows, and the window
takes what is typed meanwhile. A line typed the moment the main window is
mapped (the pointer over the splash, no window manager) must run while the
splash is still up: the program makes the file it names before the splash
goes. A start that sleeps under its splash, or leaves the keyboard to the
splash, runs the line only after the splash is gone, or never.

usage: xvfb_typing_at_start.py TAMRIX WORK_DIR
Exit status 77 (skipped) when Xvfb or xdotool is missing."""

import os
import shutil
import subprocess
import sys
import time

from xvfb_server import frame_and_splash, program_environment, start_xvfb, stop_program_and_server
from xvfb_server import xdotool as run_xdotool

SKIPPED = 77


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


def main():
    tamrix, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool is not installed")
        return SKIPPED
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
        deadline = time.time() + 120
        up = {}
        while "frame" not in up:
            if time.time() > deadline or child.poll() is not None:
                print("the main window did not come up" +
                      ("" if child.poll() is None else f" (the program ended with status {child.poll()})"))
                with open(os.path.join(work, "stderr.txt"), encoding="latin-1") as f:
                    print(f.read()[-2000:])
                return 1
            up = windows()
        # A figure to read, not a limit: a loaded machine maps later.
        mapped = time.monotonic() - started
        print(f"the main window was mapped {mapped:.3f} s after the start")
        print_peer_figure(env, mapped)
        if "splash" not in up:
            print("the splash was gone by the time the main window was mapped")
            return 1
        # Keys go to the window that holds the keyboard: the frame takes it as
        # it is shown; a loaded machine may map it a moment before that.
        focus_deadline = time.time() + 10
        while xdotool("getwindowfocus") != [up["frame"]] and time.time() < focus_deadline:
            time.sleep(0.01)
        keys = [{" ": "space", ".": "period"}.get(c, c) for c in "shell touch typed.txt"]
        xdotool("key", "--delay", "0", *keys, "Return")
        typed = os.path.join(work, "typed.txt")
        while True:
            made = os.path.exists(typed)
            splash = "splash" in windows()
            if made and splash:
                print("ok: the line typed at once ran under the splash")
                return 0
            if not splash:
                time.sleep(5.0)
                print("the splash went before the typed line ran" if os.path.exists(typed) else
                      "the typed line never ran")
                return 1
            if time.time() > deadline:
                print("the splash stayed up")
                return 1
    finally:
        stop_program_and_server(child, server)


if __name__ == "__main__":
    sys.exit(main())
