#!/usr/bin/env python3
"""The shipped client (app/automation/tamrix_client.py) against the built
program, for every member of the type library: once against a run without
windows whose program waits in SLEEP, once against the windowed program
under Xvfb. Each time the command line makes one call of each member and
its printed lines are compared with the values this script knows (the data
it sent, sums and sample slices worked out here); then the module puts and
gets series with NA and dates, which are checked against Python's own
datetime (days since 1899-12-30). The run without windows is then killed
outright, and the client's reading of the table removes what it left.

usage: automation_client_test.py TAMRIX CLIENT WORK_DIR
Exit status 0 when every check holds; 77 (skipped) when Xvfb is missing."""

import datetime
import importlib.util
import os
import shutil
import subprocess
import sys
import time

from xvfb_server import start_xvfb

SKIPPED = 77

# The calls of one command line and the lines they must print.
CALLS = [
    ("run", "wfcreate u 5"),
    ("putseries", "x", "[1.5, null, 3, 4, 5]"),
    ("getseries", "x", "1 3", "NATypeAsString", "NA"),
    ("putgroup", "a b", "[[1, 10], [2, 20], [3, 30], [4, 40], [5, 50]]"),
    ("getgroup", "a b", "2 3"),
    ("getgroupex", "a b", "1 2", "0", "", "transpose"),
    ("put", "m", "[[1, 2], [3, 4]]"),
    ("get", "m"),
    ("get", "@sum(a) + m(2, 1)"),
    ("lookup", "a*", "series", "LookupReturnArray"),
    ("listtoarray", "p q"),
    ("arraytolist", "[\"p\", \" q \"]"),
    ("showlog",),
    ("hidelog",),
    ("run-fails", "seriez y = 1"),
    ("getseries-fails", "x", "2001"),
    ("show",),
    ("hide",),
]
EXPECTED = [
    "Run: ok",
    "PutSeries: ok",
    "GetSeries: ok [1.5, \"NA\", 3.0]",
    "PutGroup: ok",
    "GetGroup: ok [[2.0, 20.0], [3.0, 30.0]]",
    "GetGroupEx: ok [[1.0, 2.0], [10.0, 20.0]]",
    "Put: ok",
    "Get: ok [[1.0, 2.0], [3.0, 4.0]]",
    "Get: ok 18.0",
    "Lookup: ok [\"a\"]",
    "ListToArray: ok [[\"p\"], [\"q\"]]",
    "ArrayToList: ok \"P Q\"",
    "ShowLog: ok",
    "HideLog: ok",
    "Run: failed 0x80004005 {source}Run: SERIEZ is not defined or is an illegal command in \"SERIEZ Y = 1\".",
    "GetSeries: failed 0x80070057 {source}GetSeries: The sample string '2001' could not be parsed.",
    "Show: ok",
    "Hide: ok",
]


def environment(home, display=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=os.path.join(home, "run"),
               XDG_DATA_HOME=os.path.join(home, "share"), TMPDIR=os.path.join(home, "tmp"))
    if display:
        env["DISPLAY"] = display
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                                                            "lsan_display.supp")
    return env


def fresh_home(work, name):
    home = os.path.join(work, name)
    shutil.rmtree(home, ignore_errors=True)
    for sub in ("config/tamrix", "tmp", "run"):
        os.makedirs(os.path.join(home, sub))
    os.chmod(os.path.join(home, "run"), 0o700)
    # A windowed start with no file would ask about the component
    # registrations in a dialog nobody here answers.
    with open(os.path.join(home, "config", "tamrix", "Tamrix32.ini"), "w", encoding="latin-1") as f:
        f.write("[Options]\nComponent Check=0\n")
    return home


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def check_command_line(client, pid, env, label):
    words = [w for call in CALLS for w in call]
    done = subprocess.run([sys.executable, client, "--pid", str(pid), "--wait", "60"] + words, env=env,
                          capture_output=True, text=True, timeout=180)
    lines = done.stdout.splitlines()
    # Without a registered ProgID the source is the member alone.
    expected = [line.format(source="") for line in EXPECTED]
    for k, (got, want) in enumerate(zip(lines, expected)):
        if got != want:
            fail("%s, call %d: %r, not %r (stderr %s)" % (label, k + 1, got, want, done.stderr[-2000:]))
    if len(lines) != len(expected) or done.returncode != 0:
        fail("%s: %d lines, status %d: %s %s" % (label, len(lines), done.returncode, done.stdout, done.stderr))


def check_module(module, pid, label):
    app = module.attach(pid, wait_seconds=60)
    try:
        app.run("wfcreate u 6")
        mine = [1.5, None, -2.25, 1e-300]
        app.put_series("withna", mine)
        if app.get_series("withna", "1 4") != mine:
            fail("%s: NA as empty" % label)
        if app.get_series("withna", "1 4", 1, "n/a") != [1.5, "n/a", -2.25, 1e-300]:
            fail("%s: NA as a text" % label)
        if app.get_series("withna", "5 6", 2) != [module.ErrorValue(-2146826246)] * 2:
            fail("%s: NA as the spreadsheet error" % label)
        moments = [datetime.datetime(1999, 12, 31), datetime.datetime(2000, 2, 29, 18, 0),
                   datetime.datetime(2024, 7, 1, 6, 30)]
        app.put_series("when", moments)
        back = app.get_series("when", "1 3")
        if [module.ole_date(m) for m in back] != [module.ole_date(m) for m in moments]:
            fail("%s: dates came back as %r" % (label, back))
        check_date_display(app, moments, label)
        try:
            app.put("m2", [[1.0, 2.0], [3.0, 4.0]])
            app.put("m2", [[9.0]], 0, 4)
            fail("%s: WriteProtect wrote over an object" % label)
        except module.CallFailed as e:
            if e.description != "Object 'M2' already exists.  No data was altered." or not e.source.endswith("Put"):
                fail("%s: the refusal read %r from %r" % (label, e.description, e.source))
    finally:
        app.close()


def shown_dates(app, names, label):
    """The values of the series as the page's display shows them, read from
    a PRINT sent to a text file."""
    listing = os.path.join(os.environ["HOME"], "shown.txt")
    app.run("output(t) " + listing)
    app.run("print " + " ".join(names))
    app.run("output off")
    with open(listing, encoding="latin-1") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    os.remove(listing)
    if [w.lower() for w in rows[0][1:]] != names:
        fail("%s: the listing's heading %r" % (label, rows[0]))
    return [[row[1 + k] for row in rows[1:]] for k in range(len(names))]


def check_date_display(app, moments, label):
    """Dates written by a client show as the values need: dates alone
    without a time, times to the second or millisecond only where a value
    has them; a picture the user chose stays when the values fit it."""
    days = [datetime.datetime(m.year, m.month, m.day) for m in moments]
    seconds = moments[:2] + [datetime.datetime(2024, 7, 1, 6, 30, 15)]
    millis = moments[:2] + [datetime.datetime(2024, 7, 1, 6, 30, 15, 250000)]
    app.put_series("days", days)
    app.put_series("secs", seconds)
    app.put_series("millis", millis)
    app.run("series back = 1")
    app.put_series("back", days, "", 0, 1)
    shown = shown_dates(app, ["when", "days", "secs", "millis", "back"], label)

    def us(m, time=""):
        # Dates alone as m/d/yyyy; with a time the day has two digits.
        if not time:
            return "%d/%d/%d" % (m.month, m.day, m.year)
        return "%d/%02d/%d %s" % (m.month, m.day, m.year, m.strftime(time))

    wanted = [[us(m, "%H:%M") for m in moments], [us(m) for m in days],
              [us(m, "%H:%M:%S") for m in seconds],
              [us(m, "%H:%M:%S.") + "%03d" % (m.microsecond // 1000) for m in millis], [us(m) for m in days]]
    for got, want, name in zip(shown, wanted, ["when", "days", "secs", "millis", "back"]):
        if got[:3] != want or set(got[3:]) != {"NA"}:
            fail("%s: %s shows %r, not %r" % (label, name, got, want))
    app.run("days.setformat YYYY-MM-DD")
    app.put_series("days", days[:1], "1 1", 0, 2)
    if shown_dates(app, ["days"], label)[0][:3] != [m.strftime("%Y-%m-%d") for m in days]:
        fail("%s: a merge into dates lost the chosen picture" % label)


def wait_for_exit(child, label):
    try:
        child.wait(timeout=60)
    except subprocess.TimeoutExpired:
        child.kill()
        fail("%s: the program did not end" % label)


def main():
    tamrix, client, work = (os.path.abspath(a) for a in sys.argv[1:4])
    spec = importlib.util.spec_from_file_location("tamrix_client", client)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)

    helped = subprocess.run([sys.executable, client, "--help"], capture_output=True, text=True, timeout=30)
    if helped.returncode != 0 or not all(m.lower() in helped.stdout.lower() for m in module.MEMBERS):
        fail("--help does not name every member: %s" % helped.stdout)

    # A run without windows that waits: it answers every member.
    home = fresh_home(work, "batch")
    with open(os.path.join(home, "wait.prg"), "w") as f:
        f.write("sleep 120000\n")
    env = environment(home)
    child = subprocess.Popen([tamrix, "-b", "wait.prg"], cwd=home, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    try:
        os.environ.update(env)
        check_module(module, child.pid, "the waiting run")
        check_command_line(client, child.pid, env, "the waiting run")
        if child.poll() is not None:
            fail("the waiting run ended: %s" % child.stderr.read().decode(errors="replace"))
    finally:
        if child.poll() is None:
            child.kill()
        child.wait()
    # Killed outright, the run left its entries and socket behind; the
    # client, reading the table, removes them and offers none of them.
    left = [n for n in os.listdir(module.com_folder()) if module.owner_in_name(n) == child.pid]
    if len(left) < 3:
        fail("the killed run left only %s" % left)
    if any(owner == child.pid for _, owner, _, _ in module.entries()):
        fail("the client offered an entry of the killed run")
    left = [n for n in os.listdir(module.com_folder()) if module.owner_in_name(n) == child.pid]
    if left:
        fail("the client left %s of the killed run" % left)

    # The windowed program under a real X server.
    if shutil.which("Xvfb") is None:
        print("Xvfb is not installed")
        return SKIPPED
    home = fresh_home(work, "windowed")
    server, display = start_xvfb("800x600x24")
    child = None
    try:
        env = environment(home, display)
        child = subprocess.Popen([tamrix], cwd=home, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.environ.update(env)
        check_module(module, child.pid, "the windowed program")
        check_command_line(client, child.pid, env, "the windowed program")
        # Hidden by its client and let go, the program ends by itself.
        wait_for_exit(child, "the windowed program hidden by its client")
    finally:
        if child is not None and child.poll() is None:
            child.kill()
        server.terminate()
        server.wait(timeout=10)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
