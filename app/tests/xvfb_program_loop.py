#!/usr/bin/env python3
"""A program loop run in the main window, under a real X server: RUN typed
into the window runs a loop that calls two subroutines (a LOCAL one with
object parameters and one with a ! parameter) and runs three commands (a
matrix inverse, a GENR and a DELETE) on each of its passes, and what it
makes is checked against closed forms. The seconds the loop takes in the
window are printed beside those of the same program run without windows
(tamrix -b): a figure to read, not a limit. A status line painted at every
message the loop shows, and the window's queue drained at every break
check, made the window's run hundreds of times slower than the run without
windows.

usage: xvfb_program_loop.py TAMRIX WORK_DIR
Exit status 77 (skipped) when Xvfb or xdotool is missing."""

import os
import shutil
import subprocess
import sys
import time

from xvfb_server import frame_and_splash, program_environment, start_xvfb, stop_program_and_server
from xvfb_server import xdotool as run_xdotool

SKIPPED = 77
PASSES = 20000

PROGRAM = f"""wfcreate u 2
scalar total = 0
!doubled = 0
tic
for !i = 1 to {PASSES}
  call add(!i, total)
  call double(!i)
  matrix mi = @inverse(@identity(3) * !i)
  genr z = !i
  delete(noerr) zz
next
!t = @toc
scalar last = z(1)
scalar traced = @trace(mi) * {PASSES}
shell echo !t {{total}} !doubled {{last}} {{traced}} > %out
subroutine local add(scalar k, scalar t)
  t = t + k
endsub
subroutine double(scalar !v)
  !doubled = !doubled + 2 * !v
endsub
"""


def figures_of(out):
    """The program's figures from its output file: seconds, the total, the
    doubled sum, the last GENR's value and the last inverse's trace times
    the passes; None when the file has not come within 150 s."""
    deadline = time.time() + 150
    while time.time() < deadline:
        if os.path.exists(out) and os.path.getsize(out) > 0:
            with open(out) as f:
                return f.read().split()
        time.sleep(0.2)
    return None


def main():
    tamrix, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None:
        print("Xvfb or xdotool is not installed")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "config", "tamrix"))
    os.makedirs(os.path.join(work, "tmp"))
    # A windowed start with no file would ask about the component
    # registrations in a box nobody here answers.
    with open(os.path.join(work, "config", "tamrix", "Tamrix32.ini"), "w", encoding="latin-1") as f:
        f.write("[Options]\nComponent Check=0\n")
    windowed_out = os.path.join(work, "windowed.txt")
    batch_out = os.path.join(work, "batch.txt")
    program = os.path.join(work, "calls.prg")
    with open(program, "w") as f:
        f.write(PROGRAM.replace("%out", windowed_out))
    with open(os.path.join(work, "calls_batch.prg"), "w") as f:
        f.write(PROGRAM.replace("%out", batch_out))
    want = [str(PASSES * (PASSES + 1) // 2), str(PASSES * (PASSES + 1)), str(PASSES), "3"]

    batch = subprocess.run([tamrix, "-b", os.path.join(work, "calls_batch.prg")], cwd=work, capture_output=True,
                           text=True, timeout=150)
    batch_figures = figures_of(batch_out)
    if batch.returncode != 0 or batch_figures is None or batch_figures[1:] != want:
        print(f"the run without windows failed: status {batch.returncode}, {batch_figures}\n{batch.stderr[-2000:]}")
        return 1

    server, display = start_xvfb("1024x768x24")
    child = None
    try:
        env = program_environment(display, work, ASAN_OPTIONS="detect_leaks=0")
        errors = open(os.path.join(work, "stderr.txt"), "wb")
        child = subprocess.Popen([tamrix], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        deadline = time.time() + 120
        up = {}
        while "frame" not in up or "splash" in up:
            if time.time() > deadline or child.poll() is not None:
                print("the main window did not come up")
                return 1
            up = frame_and_splash(env)
            time.sleep(0.1)
        run_xdotool(env, "windowactivate", "--sync", up["frame"])
        run_xdotool(env, "type", "--delay", "20", f"run {program}")
        run_xdotool(env, "key", "Return")
        windowed = figures_of(windowed_out)
        if windowed is None:
            # The screen and each window, boxes included, kept to look at.
            subprocess.run(["xwd", "-root", "-silent", "-out", os.path.join(work, "screen.xwd")], env=env)
            for window in run_xdotool(env, "search", "--onlyvisible", "--name", "."):
                subprocess.run(["xwd", "-id", window, "-silent", "-out", os.path.join(work, f"window{window}.xwd")],
                               env=env)
            print("the loop run in the window did not end within 150 s")
            return 1
        if windowed[1:] != want:
            print(f"what the loop run in the window made: {windowed[1:]}, not {want}")
            return 1
        seconds, batch_seconds = float(windowed[0]), float(batch_figures[0])
        print(f"{PASSES} passes of two calls and three commands in the window: {seconds:.3f} s; "
              f"without windows: {batch_seconds:.3f} s "
              f"({seconds / batch_seconds:.2f}x)")
        print("ok: the loop run in the window made what the closed forms give")
        return 0
    finally:
        stop_program_and_server(child, server)


if __name__ == "__main__":
    sys.exit(main())
