#!/usr/bin/env python3
"""Every writer of output names a full disk and keeps the old file: a first
run writes each kind of file (PAGESAVE of text and of each foreign data
file type, graph SAVE of each type, table, text and spool SAVE, WFSAVE) on
a small file system of its own, the file system is filled, and a second
run writes each again and checks that each fails with a message naming
the full disk (data/full_disk_saves_again.prg). Then every file of the
first run must hold the bytes it held. Last, with the settings folder on a
small file system of its own, filled, ADDIN and TDXADD must name the full
disk (data/full_disk_registrations.prg).

The small file system is a tmpfs mounted in a mount namespace of the test's
own (unshare -m), so the test needs the right to make one: root, or a
system that lets users make namespaces.

usage: full_disk_writers_test.py TAMRIX DATA_DIR WORK_DIR
Exit status 0 when every check holds, 77 (skipped) where no small file
system can be made."""

import filecmp
import os
import shutil
import subprocess
import sys

SKIPPED = 77
CANNOT_MOUNT = 75

# Inside the namespace: mount, run the first program, keep a copy of what it
# wrote, fill the file system, run the second program, keep a copy again.
SCRIPT = r"""
mount -t tmpfs -o size=1536k tmpfs small 2>/dev/null || exit 75
cd small || exit 75
"$1" -b "$2" || exit 1
cp -a . ../before/ || exit 1
dd if=/dev/zero of=fill bs=4k 2>/dev/null
"$1" -b "$3"; status=$?
rm -f fill
cp -a . ../after/
[ $status -eq 0 ] || exit $status
# The registrations: the settings folder on a small file system of its own,
# filled, while the add-in program lies on the roomy one.
cd .. || exit 1
mount -t tmpfs -o size=256k tmpfs settings 2>/dev/null || exit 75
cp -a config/. settings/ || exit 1
cp "$5" registered_addin.prg || exit 1
dd if=/dev/zero of=settings/fill bs=4k 2>/dev/null
XDG_CONFIG_HOME="$PWD/settings" "$1" -b "$4" "$PWD/registered_addin.prg"
"""


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def main():
    tamrix, data, work = (os.path.abspath(a) for a in sys.argv[1:4])
    if shutil.which("unshare") is None:
        print("unshare is not installed")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    for folder in ("small", "before", "after", "home", "config", "tmp", "settings"):
        os.makedirs(os.path.join(work, folder))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               TMPDIR=os.path.join(work, "tmp"))
    done = subprocess.run(["unshare", "-m", "--propagation", "private", "sh", "-c", SCRIPT, "sh", tamrix,
                           os.path.join(data, "full_disk_first_saves.prg"),
                           os.path.join(data, "full_disk_saves_again.prg"),
                           os.path.join(data, "full_disk_registrations.prg"),
                           os.path.join(data, "full_disk_first_saves.prg")],
                          cwd=work, env=env, capture_output=True, text=True, timeout=240)
    if done.returncode == CANNOT_MOUNT or (done.returncode != 0 and "unshare failed" in done.stderr):
        print("no small file system can be made here:", done.stderr.strip())
        return SKIPPED
    if done.returncode != 0:
        fail(f"the runs ended with {done.returncode}: {done.stderr.strip()}")
    before = sorted(os.listdir(os.path.join(work, "before")))
    after = sorted(os.listdir(os.path.join(work, "after")))
    if len(before) < 17:
        fail(f"the first run wrote only {before}")
    # WFSAVE keeps the file it replaces as a backup beside it (a second
    # name of the same bytes).
    extra = [name for name in after if name not in before and not name.endswith("~f1")]
    if extra or any(name not in after for name in before):
        fail(f"the files after the full disk {after} are not those before it {before}")
    for name in before:
        if not filecmp.cmp(os.path.join(work, "before", name), os.path.join(work, "after", name), shallow=False):
            fail(f"{name} changed on the full disk")
    print(f"{len(before)} files kept whole; every writer named the full disk")
    return 0


if __name__ == "__main__":
    sys.exit(main())
