#!/usr/bin/env python3
"""The windowed program under a real X server: starts Xvfb, runs the built
program without -b on windowed_screen.prg, waits for the marker the program
writes once its windows are up, takes the root window with xwd, checks that
the picture is not one colour and keeps it, then lets the program end and
checks its status and log.

usage: xvfb_screenshot.py TAMRIX PROGRAM WORK_DIR PICTURE
Exit status 77 (skipped) when Xvfb or xwd is missing."""

import os
import shutil
import subprocess
import sys
import time

from xvfb_server import program_environment, start_xvfb, stop_program_and_server
from xwd_pictures import PictureError, read_xwd

SKIPPED = 77


def distinct_pixels(path, box=(0.0, 0.0, 1.0, 1.0)):
    """The number of distinct pixel values (up to 17) of an XWD file in
    ZPixmap format with 24 or 32 bits a pixel, inside a box given as
    fractions of the picture (left, top, right, bottom)."""
    try:
        width, height, rows = read_xwd(path)
    except PictureError as error:
        raise SystemExit(str(error))
    left, top, right, bottom = (int(box[0] * width), int(box[1] * height), int(box[2] * width), int(box[3] * height))
    seen = set()
    for row in range(top, bottom, 4):
        line = rows[row]
        for x in range(left, right, 4):
            seen.add(line[3 * x:3 * x + 3])
        if len(seen) > 16:
            break
    return len(seen)


def main():
    tamrix, program, work, picture = sys.argv[1:5]
    if shutil.which("Xvfb") is None or shutil.which("xwd") is None:
        print("Xvfb or xwd is not installed")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "config"))
    os.makedirs(os.path.join(work, "tmp"))
    shutil.copy(program, work)
    server, display = start_xvfb("800x600x24")
    child = None
    try:
        # The sanitizer build reports the display libraries' caches as leaks.
        env = program_environment(display, work, LSAN_OPTIONS="suppressions=" +
                                  os.path.join(os.path.dirname(program), "lsan_display.supp"))
        child = subprocess.Popen([tamrix, os.path.basename(program), work], cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        marker = os.path.join(work, "windows_up.txt")
        deadline = time.time() + 60
        while not os.path.exists(marker):
            if child.poll() is not None or time.time() > deadline:
                out, err = child.communicate(timeout=5) if child.poll() is not None else (b"", b"")
                print("the windows did not come up", out.decode(errors="replace"), err.decode(errors="replace"))
                return 1
            time.sleep(0.2)
        time.sleep(1.0)  # let the frame paint
        os.makedirs(os.path.dirname(picture), exist_ok=True)
        subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", picture], check=True, timeout=30)
        colours = distinct_pixels(picture)
        # The windows the program showed cascade down and right from the
        # workfile's: beside that one the client area is no longer bare.
        shown = distinct_pixels(picture, (0.42, 0.1, 0.49, 0.8))
        # The workfile window, top left, lists the objects the program made
        # below the built-in C and RESID: the icons of its fourth and fifth
        # rows are drawn, not a bare list.
        listed = distinct_pixels(picture, (0.018, 0.27, 0.034, 0.315))
        with open(os.path.join(work, "stop"), "w") as f:
            f.write("stop\n")
        out, err = child.communicate(timeout=60)
        status = child.returncode
        if colours < 2:
            print(f"the picture {picture} is one colour")
            return 1
        if shown < 2:
            print(f"the program's windows do not show in {picture}: the client area beside the workfile is bare")
            return 1
        if listed < 2:
            print(f"the workfile window in {picture} lists no rows past the built-in objects")
            return 1
        if status != 0:
            print(f"the program ended with {status}:", err.decode(errors="replace")[-4000:])
            return 1
        with open(os.path.join(work, "screen_log.txt"), encoding="latin-1") as f:
            log = f.read()
        if "stopped after" not in log:
            print(f"the log holds {log!r}")
            return 1
        print(f"{colours}+ colours in {picture}")
        return 0
    finally:
        stop_program_and_server(child, server)


if __name__ == "__main__":
    sys.exit(main())
