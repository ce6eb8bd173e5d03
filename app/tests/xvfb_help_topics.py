#!/usr/bin/env python3
"""Help > Help Topics under a real X server opens the installed reference's
contents without a setting: the documents are installed (`cmake --install
--component docs`) under a prefix, the program is placed in the prefix's
lib/tamrix/ as the install places it (linked, not copied), and the desktop's
opener is a recorder script first on PATH. After the menu item is chosen the
recorder must have been handed <prefix>/share/doc/tamrix/Tamrix7Help/
index.html, a page that exists and is the reference's contents; What's
New in Tamrix 7, READ ME and Sample Programs & Data then hand it the
installed page of what is new, the README page and the examples' page. A picture of the screen with the Help menu open is kept.

usage: xvfb_help_topics.py BUILD_DIR WORK_DIR ARTIFACT_DIR
Exit status 77 (skipped) when Xvfb, xdotool or xwd is missing."""

import os
import shutil
import stat
import subprocess
import sys
import time

from xvfb_server import frame_and_splash, program_environment, start_xvfb, stop_program_and_server
from xvfb_server import xdotool as run_xdotool
from xwd_pictures import PictureError, read_xwd, write_png

SKIPPED = 77


def place(source, target):
    """The file at the target, a hard link where the file system allows one:
    the running program's path is then the target's."""
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def read_lines(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line for line in f.read().split("\n") if line]


def main():
    build, work, artifacts = (os.path.abspath(a) for a in sys.argv[1:4])
    if any(shutil.which(t) is None for t in ("Xvfb", "xdotool", "xwd")):
        print("Xvfb, xdotool or xwd is not installed")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    prefix = os.path.join(work, "prefix")
    for folder in ("tmp", "opener", "share"):
        os.makedirs(os.path.join(work, folder))
    os.makedirs(artifacts, exist_ok=True)
    # No component check at the first start: its dialog would hold the frame.
    os.makedirs(os.path.join(work, "config", "tamrix"))
    with open(os.path.join(work, "config", "tamrix", "Tamrix32.ini"), "w", encoding="latin-1") as f:
        f.write("[Options]\nComponent Check=0\n")
    subprocess.run(["cmake", "--install", build, "--component", "docs", "--prefix", prefix], check=True,
                   capture_output=True, timeout=300)
    program_folder = os.path.join(prefix, "lib", "tamrix")
    os.makedirs(program_folder)
    for name in ("tamrix", "libtamrix_windows.so"):
        place(os.path.join(build, "app", name), os.path.join(program_folder, name))
    # The recorder stands in for xdg-open: it writes what it is handed.
    record = os.path.join(work, "opened.txt")
    opener = os.path.join(work, "opener", "xdg-open")
    with open(opener, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{record}"\n')
    os.chmod(opener, os.stat(opener).st_mode | stat.S_IXUSR)

    server, display = start_xvfb("1024x768x24")
    child = None
    try:
        env = program_environment(display, work, PATH=os.path.dirname(opener) + os.pathsep + os.environ.get("PATH", ""), ASAN_OPTIONS="detect_leaks=0")

        def xdotool(*words):
            return run_xdotool(env, *words)

        def windows():
            return frame_and_splash(env)

        def open_help_menu(settle):
            """Alt+H, and back once the menu's window is mapped and `settle`
            seconds more have passed (for the menu to take the keyboard and
            paint); False when no window came up."""
            before = set(xdotool("search", "--onlyvisible", "--name", ""))
            xdotool("key", "alt+h")
            while not set(xdotool("search", "--onlyvisible", "--name", "")) - before:
                if time.time() > deadline:
                    return False
                time.sleep(0.02)
            time.sleep(settle)
            return True

        errors = open(os.path.join(work, "stderr.txt"), "wb")
        child = subprocess.Popen([os.path.join(program_folder, "tamrix")], cwd=work, env=env,
                                 stdout=subprocess.DEVNULL, stderr=errors)
        deadline = time.time() + 120
        # The frame up with the keyboard and its splash gone; a click in the
        # command window below the menu bar makes sure the keys reach it.
        up = {}
        while "frame" not in up or "splash" in up or xdotool("getwindowfocus") != [up["frame"]]:
            if time.time() > deadline or child.poll() is not None:
                print("the main window did not come up with the keyboard")
                return 1
            time.sleep(0.2)
            up = windows()
        xdotool("mousemove", "500", "33", "click", "1")
        time.sleep(0.5)
        if not open_help_menu(0.5):
            print("the Help menu did not open")
            return 1
        picture = os.path.join(work, "help_menu.xwd")
        subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", picture], check=True, timeout=30)
        try:
            width, height, rows = read_xwd(picture)
            write_png(os.path.join(artifacts, "help_menu.png"), width, height, rows)
        except PictureError as e:
            print("the picture could not be read:", e)
            return 1
        xdotool("key", "h")
        while not os.path.exists(record) and time.time() < deadline:
            time.sleep(0.1)
        if not os.path.exists(record):
            print("Help Topics handed nothing to the desktop's opener")
            return 1
        with open(record) as f:
            opened = f.read().split("\n")[0]
        wanted = os.path.join(prefix, "share", "doc", "tamrix", "Tamrix7Help", "index.html")
        if os.path.realpath(opened) != os.path.realpath(wanted):
            print(f"Help Topics opened {opened!r}, not the installed contents {wanted!r}")
            return 1
        with open(opened, encoding="utf-8") as f:
            page = f.read()
        if "Tamrix language reference" not in page or 'href="20000.html"' not in page:
            print(f"{opened} is not the reference's contents")
            return 1
        # What's New opens its page, not the contents; READ ME and Sample
        # Programs & Data, which the installed documents turn on, open the
        # README's page and the examples' page.
        docs = os.path.join(prefix, "share", "doc", "tamrix")
        for key, item, page in (("w", "What's New in Tamrix 7", os.path.join(docs, "Tamrix7Help", "10001.html")),
                                ("d", "READ ME", os.path.join(docs, "Tamrix7Help", "readme.html")),
                                ("s", "Sample Programs & Data", os.path.join(docs, "examples", "readme.html"))):
            count = len(read_lines(record))
            if not open_help_menu(0.1):
                print(f"the Help menu did not open for {item}")
                return 1
            xdotool("key", key)
            while len(read_lines(record)) == count and time.time() < deadline:
                time.sleep(0.1)
            lines = read_lines(record)
            if len(lines) == count:
                print(f"{item} handed nothing to the desktop's opener: is it turned off?")
                return 1
            if os.path.realpath(lines[-1]) != os.path.realpath(page) or not os.path.isfile(page):
                print(f"{item} opened {lines[-1]!r}, not the installed {page!r}")
                return 1
        print(f"ok: Help Topics opened {opened}, READ ME and the samples their pages")
        return 0
    finally:
        stop_program_and_server(child, server)


if __name__ == "__main__":
    sys.exit(main())
