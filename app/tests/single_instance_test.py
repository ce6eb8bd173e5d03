#!/usr/bin/env python3
"""One instance when the user asks for it: a windowed program runs (offscreen)
and `tamrix FILE.wf1` is started beside it. With "Single Instance=1" the
second start hands the file to the running program, which opens it, and
ends at once; with 0 it opens the file in a program of its own. Which
program opened the workfile (of 7 observations) is asked through the
shipped client.

usage: single_instance_test.py TAMRIX CLIENT WORK_DIR
Exit status 0 when both cases hold."""

import importlib.util
import os
import shutil
import subprocess
import sys
import time

MAKE = "wfcreate u 7\nwfsave seven.wf1\n"


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def run_case(tamrix, client, home, single):
    shutil.rmtree(home, ignore_errors=True)
    for sub in ("config/tamrix", "tmp", "run"):
        os.makedirs(os.path.join(home, sub))
    os.chmod(os.path.join(home, "run"), 0o700)
    with open(os.path.join(home, "config", "tamrix", "Tamrix32.ini"), "w", encoding="latin-1") as f:
        f.write("[Options]\nComponent Check=0\nSingle Instance=%d\n" % single)
    with open(os.path.join(home, "make.prg"), "w") as f:
        f.write(MAKE)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"), XDG_DATA_HOME=os.path.join(home, "share"),
               TMPDIR=os.path.join(home, "tmp"),
               LSAN_OPTIONS="suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                                                          "lsan_display.supp"))
    subprocess.run([tamrix, "-b", "make.prg"], cwd=home, env=env, check=True, timeout=120)
    os.environ.update(env)
    first = subprocess.Popen([tamrix], cwd=home, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    second = None
    try:
        running = client.attach(first.pid, wait_seconds=60)
        if running.get("@obsrange") != 0.0:
            fail("Single Instance=%d: the first program has a workfile already" % single)
        second = subprocess.Popen([tamrix, "seven.wf1"], cwd=home, env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        if single:
            _, err = second.communicate(timeout=60)
            if second.returncode != 0:
                fail("the second start ended with %d: %s" % (second.returncode, err))
            opener = running
        else:
            opener = client.attach(second.pid, wait_seconds=60)
        deadline = time.time() + 60
        while opener.get("@obsrange") != 7.0:
            if time.time() > deadline:
                fail("Single Instance=%d: the program that should have opened the workfile has %r" %
                     (single, opener.get("@obsrange")))
            time.sleep(0.2)
        if not single and running.get("@obsrange") != 0.0:
            fail("Single Instance=0: the running program opened the workfile too")
        running.close()
        if opener is not running:
            opener.close()
    finally:
        for child in (first, second):
            if child is not None and child.poll() is None:
                child.kill()
                child.wait()


def main():
    tamrix, client_path, work = (os.path.abspath(a) for a in sys.argv[1:4])
    spec = importlib.util.spec_from_file_location("tamrix_client", client_path)
    client = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(client)
    for single in (1, 0):
        run_case(tamrix, client, os.path.join(work, "single_%d" % single), single)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
