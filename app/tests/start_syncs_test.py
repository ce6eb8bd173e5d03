#!/usr/bin/env python3
"""The files a run without windows flushes to the disk: only those it keeps.
The entries it puts in the running-object table for other programs name the
running process and go with it, so a start writes them without a sync; a
workfile it saves is synced, with its folder, as before. While it runs, the
entries hold what the table's readers look for: the display names of the
Application and of its class, the run's process id, its exporter socket and
the object's number.

Counted with strace (-f -y shows each synced descriptor's path), as a
trivial run is counted by hand.

usage: start_syncs_test.py TAMRIX WORK_DIR
Exit status 0 when every check holds, 77 (skipped) without strace or where
it may not trace."""

import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
SYNC = re.compile(r"^f(?:data)?sync\(\d+<([^>]*)>\)\s*=\s*0", re.M)


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def traced(tamrix, work, program):
    """The processes of the run (its own and those it started) and the
    paths they synced, from strace's log of each process."""
    logs = os.path.join(work, "strace")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    # The leak checker cannot run under a tracer.
    env.update(HOME=work, XDG_RUNTIME_DIR=os.path.join(work, "runtime"), TMPDIR=os.path.join(work, "tmp"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), ASAN_OPTIONS="detect_leaks=0")
    done = subprocess.run(["strace", "-ff", "-y", "-e", "trace=fsync,fdatasync", "-o", os.path.join(logs, "p"),
                           tamrix, "-b", program], cwd=work, env=env, capture_output=True, text=True, timeout=240)
    if done.returncode != 0:
        fail(f"{program} ended with {done.returncode}: {done.stderr.strip()}")
    pids, synced, text = set(), [], ""
    for name in sorted(os.listdir(logs)):
        pids.add(int(name.split(".")[1]))
        with open(os.path.join(logs, name)) as f:
            log = f.read()
        text += log
        synced += SYNC.findall(log)
    return pids, synced, text


def main():
    tamrix, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if shutil.which("strace") is None:
        print("strace is not installed")
        return SKIPPED
    shutil.rmtree(work, ignore_errors=True)
    for sub in ("runtime", "tmp", "config"):
        os.makedirs(os.path.join(work, sub), mode=0o700)
    probe = subprocess.run(["strace", "-o", os.devnull, "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        print("strace may not trace here:", probe.stderr.strip())
        return SKIPPED

    with open(os.path.join(work, "empty.prg"), "w") as f:
        f.write("\n")
    _, synced, log = traced(tamrix, work, "empty.prg")
    if synced:
        fail(f"a run that keeps nothing synced {synced}:\n{log}")

    table = os.path.join(work, "runtime", "tamrix-com")
    with open(os.path.join(work, "keeps.prg"), "w") as f:
        f.write(f'shell cat "{table}/"rot-*.entry > entries.txt\nwfcreate u 4\nwfsave kept\n')
    pids, synced, log = traced(tamrix, work, "keeps.prg")
    kept = os.path.join(work, "kept.wf1")
    if not any(path.startswith(kept + ".") for path in synced) or work not in synced:
        fail(f"the saved workfile and its folder were not synced: {synced}")
    stray = [path for path in synced if not path.startswith(kept) and path != work]
    if stray:
        fail(f"the run synced what it does not keep: {stray}")

    with open(os.path.join(work, "entries.txt")) as f:
        entries = f.read().split("name=")[1:]
    pid = int(re.search(r"^pid=(\d+)$", entries[0], re.M).group(1)) if entries else None
    if pid not in pids:
        fail(f"the entries {entries} name no process of the run {sorted(pids)}")
    socket = os.path.join(table, f"exporter-{pid}.sock")
    names = []
    for entry in entries:
        lines = entry.splitlines()
        if len(lines) != 4 or lines[1:3] != [f"pid={pid}", f"socket={socket}"] or not re.fullmatch(
                r"object=[1-9]\d*", lines[3]):
            fail(f"an entry of the run {pid} reads {entry!r}")
        names.append(lines[0])
    if sorted(names) != sorted([f"!Tamrix7.Application:{pid}", "!{D1D58162-191F-400B-8697-B7414B01FFCB}"]):
        fail(f"the run's entries are named {names}")
    if os.path.exists(table) and [n for n in os.listdir(table) if n.endswith(".entry")]:
        fail(f"entries outlived the run: {os.listdir(table)}")
    print("synced only", synced)
    return 0


if __name__ == "__main__":
    sys.exit(main())
