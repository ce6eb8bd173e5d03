#!/usr/bin/env python3
"""Two programs of one user that register add-ins at the same time keep
every registration: each of two runs without windows registers 40 add-ins
(ADDIN, which writes "ProgReg.ini" after each one) while the other does the
same, and the registry holds all 80 afterwards. Under a file-creation mask
of 000 the settings folders the runs make are open to their owner alone
(0700) and the settings and registry files are the owner's alone (0600).

usage: shared_settings_writers_test.py TAMRIX WORK_DIR
Exit status 0 when every check holds."""

import os
import re
import shutil
import stat
import subprocess
import sys

COUNT = 40


def program(letter, folder):
    lines = []
    for i in range(1, COUNT + 1):
        name = "p%s%d" % (letter, i)
        with open(os.path.join(folder, name + ".prg"), "w") as out:
            out.write("scalar %s_ran = 1\n" % name)
        lines.append("addin(proc=%s, menu=%s) %s" % (name, name, os.path.join(folder, name)))
    path = os.path.join(folder, "register_%s.prg" % letter)
    with open(path, "w") as out:
        # A setting too, so that the settings file is made as well.
        out.write("ctheme 15\n" + "\n".join(lines) + "\n")
    return path


def main():
    tamrix, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    config = os.path.join(work, "config", "deeper")
    env = dict(os.environ, XDG_CONFIG_HOME=config, HOME=work, TMPDIR=work)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    programs = [program(letter, work) for letter in "ab"]
    failures = []
    old_mask = os.umask(0)
    try:
        runs = [subprocess.Popen([tamrix, "-b", p], env=env, cwd=work, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE) for p in programs]
        for run in runs:
            out, err = run.communicate(timeout=240)
            if run.returncode != 0:
                failures.append("a run ended with status %d: %s" % (run.returncode, err.decode(errors="replace")))
    finally:
        os.umask(old_mask)
    settings = os.path.join(config, "tamrix")
    registry = os.path.join(settings, "ProgReg.ini")
    try:
        with open(registry, encoding="cp1252") as f:
            text = f.read()
    except OSError as e:
        print("FAIL no registry: %s" % e)
        return 1
    registered = set(re.findall(r'"(P[AB]\d+)"', text))
    wanted = {"P%s%d" % (l, i) for l in "AB" for i in range(1, COUNT + 1)}
    if registered != wanted:
        failures.append("the registry lost %d of %d registrations: %s" % (
            len(wanted - registered), len(wanted), " ".join(sorted(wanted - registered)[:10])))
    for folder in (os.path.join(work, "config"), config, settings):
        mode = stat.S_IMODE(os.stat(folder).st_mode)
        if mode != 0o700:
            failures.append("the settings folder %s has mode %o" % (folder, mode))
    if not os.path.exists(os.path.join(settings, "Tamrix32.ini")):
        failures.append("the runs wrote no settings file")
    for name in os.listdir(settings):
        path = os.path.join(settings, name)
        mode = stat.S_IMODE(os.stat(path).st_mode)
        if os.path.isfile(path) and mode & 0o077:
            failures.append("the settings file %s has mode %o" % (name, mode))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
