#!/usr/bin/env python3
"""What the built program loads: a run without windows loads neither the window
module nor the window toolkit nor the network library nor those it loads at
their first call (the numeric, drawing, picture, database, archive, signature,
compression and Unicode libraries and the side libraries), and a text beyond
ASCII loads the Unicode library and changes case; its first transfer loads the
network library, and the transfer works; where the network library cannot be
loaded, the transfer fails with a message that says why and the run ends with
status 1; its first least squares loads the numeric library, which starts no
thread of its own, and the estimate is exact on exact data; where the numeric
library cannot be loaded, a run that needs none ends with status 0, and one
that needs it ends with status 1 and a message that says why; a start with
windows (offscreen) loads the module from the program's folder, and a program
file without the module beside it says so and ends with status 1. The run path
of the program and of the tree's libraries it loads holds no empty entry
(which the loader reads as the folder a run starts in), and a run started in a
folder that holds a file named as each library the program needs runs as
before. A STORE into a new database, fetched back, loads the database library
and none of the libraries it loads at its own first call into them (Unicode,
signature, XML, ODBC); an ODBC read loads the ODBC libraries, and where they
cannot be loaded it ends with status 1 and a message that names the library
while the STORE runs as before.

usage: batch_start_libraries_test.py TAMRIX WORK_DIR
Exit status 0 when every check holds."""

import http.server
import os
import re
import shutil
import subprocess
import sys
import threading

WINDOWS = re.compile(r"libtamrix_windows\.so|libQt6")
NETWORK = re.compile(r"libcurl\.so")
NUMERIC = re.compile(r"libopenblas")
# The libraries a run loads at their first call, and what they load with them.
DEFERRED = re.compile(r"lib(openblas|cairo|fontconfig|jpeg|gif|crypto|odbc|odbcinst|minizip|icui18n|icuuc|icudata|"
                      r"z|readstat|tx_dbase|Formulon|tx_dset)\.so")
UNICODE = re.compile(r"libicuuc\.so")
# A text beyond ASCII (e acute in the code page) changes case through ICU.
UPPER = b"""wfcreate u 1
%s = @upper("caf\xe9")
text t
t.append {%s}
t.save upper.txt
"""
# The number of the run's threads, written while the run waits for its
# shell, once it has stopped growing: the pool's workers come up while a
# short run has already begun.
THREAD_COUNT = ("shell n=0; for i in $(seq 100); do sleep 0.05; m=$(ls /proc/$PPID/task | wc -l); "
                "[ $m = $n ] && break; n=$m; done; echo $m > threads_%s.txt\n")
# y = 1 + 2x exactly.
LEAST_SQUARES = """wfcreate u 20
series x = @trend
series y = 1 + 2 * x
equation e.ls y c x
if @abs(e.@coefs(1) - 1) > 1e-9 or @abs(e.@coefs(2) - 2) > 1e-9 then
  seterr "the estimate is not 1 and 2"
endif
""" + THREAD_COUNT % "ls"
COUNT_THREADS = "wfcreate u 20\n" + THREAD_COUNT % "empty"
# A series stored into a new database and fetched back.
STORE = """wfcreate u 10
series x = @trend
dbcreate bank
store(d=bank) x
delete x
fetch(d=bank) x
if @sum(x) <> 45 then
  seterr "the series fetched back is not the one stored"
endif
"""
ODBC = """wfopen(type=odbc) "DRIVER=libsqlite3odbc.so;Database=days.db" days
!n = @obs(id)
text t
t.append rows={!n}
t.save odbc.txt
"""
# What the database library loads at its own first call into each (ODBC's
# installer library is loaded with it, to stay loaded).
DATABASE_DEFERRED = re.compile(r"lib(icuuc|icui18n|icudata|crypto|xml2|odbc)\.so")
ODBC_LIBRARY = re.compile(r"libodbc\.so")
FETCH = """wfopen http://127.0.0.1:{port}/d.csv
!s = @sum(b)
text t
t.append sum={{!s}}
t.save fetched.txt
"""


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def loaded(tamrix, work, program, extra=None, windowed=False, cwd=None):
    """The objects the loader initialised for a run, its status and output."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"), TMPDIR=os.path.join(work, "tmp"),
               LD_DEBUG="files", ASAN_OPTIONS="detect_leaks=0")
    if windowed:
        env["QT_QPA_PLATFORM"] = "offscreen"
    env.update(extra or {})
    words = [tamrix, program] if windowed else [tamrix, "-b", program]
    done = subprocess.run(words, cwd=cwd or work, env=env, capture_output=True, text=True, timeout=240)
    objects = re.findall(r"calling init: (\S+)", done.stderr)
    return objects, done.returncode, re.sub(r"^\s*\d+:.*\n?", "", done.stderr, flags=re.M)


def main():
    tamrix, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    for sub in ("config", "tmp", "site", "badlib"):
        os.makedirs(os.path.join(work, sub))
    with open(os.path.join(work, "empty.prg"), "w") as f:
        f.write("\n")

    objects, status, _ = loaded(tamrix, work, "empty.prg")
    at_start = {os.path.basename(o) for o in objects}
    if status != 0 or not objects:
        fail("the empty run ended with %d after loading %d objects" % (status, len(objects)))
    # What another library loaded at the start needs (libxml2 needs ICU and
    # zlib, where a build links it) is that library's, not the program's.
    needed_by_others = set()
    for o in objects:
        if os.path.realpath(o) == os.path.realpath(tamrix):
            continue
        dynamic = subprocess.run(["readelf", "-d", o], capture_output=True, text=True).stdout
        needed_by_others.update(re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic))
    unwanted = [o for o in objects if WINDOWS.search(o) or NETWORK.search(o) or
                (DEFERRED.search(o) and os.path.basename(o) not in needed_by_others)]
    if unwanted:
        fail("a run without windows loaded %s" % unwanted)
    with open(os.path.join(work, "upper.prg"), "wb") as f:
        f.write(UPPER)
    objects, status, out = loaded(tamrix, work, "upper.prg")
    with open(os.path.join(work, "upper.txt"), "rb") as f:
        upper = f.read()
    if status != 0 or not any(UNICODE.search(o) for o in objects) or upper != b"CAF\xc9\r\n":
        fail("the upper case of a text beyond ASCII ended with %d, ICU loaded: %s, text %r\n%s" %
             (status, any(UNICODE.search(o) for o in objects), upper, out))

    # The run paths, and a run from a folder of planted libraries.
    tree = os.path.dirname(os.path.dirname(os.path.realpath(tamrix)))
    needed = set()
    for path in [tamrix] + [o for o in objects if os.path.realpath(o).startswith(tree + os.sep)]:
        dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
        for entries in re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", dynamic):
            if "" in entries.split(":"):
                fail("the run path of %s holds an empty entry: [%s]" % (path, entries))
        needed.update(re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic))
    planted = os.path.join(work, "planted")
    os.makedirs(planted)
    for name in needed:
        with open(os.path.join(planted, name), "w") as f:
            f.write("no library\n")
    _, status, out = loaded(tamrix, work, os.path.join(work, "empty.prg"), cwd=planted)
    if status != 0:
        fail("a run started among files named %s ended with %d:\n%s" % (", ".join(sorted(needed)), status,
                                                                          out[-3000:]))

    # The first least squares loads the numeric library, which adds no thread
    # to the run's.
    for name, text in (("ls.prg", LEAST_SQUARES), ("threads.prg", COUNT_THREADS)):
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    objects, status, out = loaded(tamrix, work, "ls.prg")
    if status != 0 or not any(NUMERIC.search(o) for o in objects):
        fail("the least squares ended with %d, numeric library loaded: %s\n%s" %
             (status, any(NUMERIC.search(o) for o in objects), out))
    _, status, out = loaded(tamrix, work, "threads.prg")
    threads = {}
    for name in ("ls", "empty"):
        with open(os.path.join(work, "threads_%s.txt" % name)) as f:
            threads[name] = int(f.read())
    if status != 0 or threads["ls"] != threads["empty"]:
        fail("a run of %(empty)d threads had %(ls)d after its least squares" % threads)
    # A libopenblas.so.0 that is no library stands first on the search path.
    open(os.path.join(work, "badlib", "libopenblas.so.0"), "w").close()
    bad = {"LD_LIBRARY_PATH": os.path.join(work, "badlib")}
    _, status, out = loaded(tamrix, work, "threads.prg", bad)
    if status != 0:
        fail("without its numeric library a run that needs none ended with %d:\n%s" % (status, out))
    _, status, out = loaded(tamrix, work, "ls.prg", bad)
    if status != 1 or "The library libopenblas.so.0 could not be loaded" not in out:
        fail("without its numeric library the least squares ended with %d:\n%s" % (status, out))
    os.remove(os.path.join(work, "badlib", "libopenblas.so.0"))

    # A STORE loads the database library alone; an ODBC read its ODBC
    # libraries, which a STORE never needs.
    with open(os.path.join(work, "store.prg"), "w") as f:
        f.write(STORE)
    objects, status, out = loaded(tamrix, work, "store.prg")
    # (What the start loaded already, as a build whose program links the XML
    # library loads it and ICU, is not the database library's.)
    late = [os.path.basename(o) for o in objects if DATABASE_DEFERRED.search(o) and
            os.path.basename(o) not in at_start]
    if status != 0 or not any("libtx_dbase.so" in o for o in objects) or late:
        fail("the STORE ended with %d, its database library loaded with %s\n%s" % (status, late, out))
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "import", "tests", "programs",
                             "data", "independent", "first_days.db"), os.path.join(work, "days.db"))
    with open(os.path.join(work, "odbc.prg"), "w") as f:
        f.write(ODBC)
    objects, status, out = loaded(tamrix, work, "odbc.prg")
    with open(os.path.join(work, "odbc.txt")) as f:
        rows = f.read().strip()
    if status != 0 or not any(ODBC_LIBRARY.search(o) for o in objects) or rows != "rows=3":
        fail("the ODBC read ended with %d, ODBC loaded: %s, %s\n%s" %
             (status, any(ODBC_LIBRARY.search(o) for o in objects), rows, out))
    # A libodbc.so.2 that is no library stands first on the search path.
    open(os.path.join(work, "badlib", "libodbc.so.2"), "w").close()
    bad = {"LD_LIBRARY_PATH": os.path.join(work, "badlib")}
    _, status, out = loaded(tamrix, work, "odbc.prg", bad)
    if status != 1 or "The library libodbc.so.2 could not be loaded" not in out:
        fail("without its ODBC library the ODBC read ended with %d:\n%s" % (status, out))
    for name in os.listdir(work):
        if name.startswith("bank."):
            os.remove(os.path.join(work, name))
    _, status, out = loaded(tamrix, work, "store.prg", bad)
    if status != 0:
        fail("without the ODBC library the STORE ended with %d:\n%s" % (status, out))
    os.remove(os.path.join(work, "badlib", "libodbc.so.2"))

    # The first transfer loads libcurl, from a local server.
    with open(os.path.join(work, "site", "d.csv"), "w") as f:
        f.write("a,b\n1,2\n3,4\n")
    site = os.path.join(work, "site")

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args):
            super().__init__(*args, directory=site)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with open(os.path.join(work, "fetch.prg"), "w") as f:
            f.write(FETCH.format(port=server.server_address[1]))
        objects, status, out = loaded(tamrix, work, "fetch.prg")
        if status != 0 or not any(NETWORK.search(o) for o in objects):
            fail("the transfer ended with %d, network library loaded: %s\n%s" %
                 (status, any(NETWORK.search(o) for o in objects), out))
        with open(os.path.join(work, "fetched.txt")) as f:
            if "sum=6" not in f.read():
                fail("the fetched file was not read whole")
        if any(WINDOWS.search(o) for o in objects):
            fail("the transfer loaded the windows")
        # A libcurl.so.4 that is no library stands first on the search path.
        open(os.path.join(work, "badlib", "libcurl.so.4"), "w").close()
        _, status, out = loaded(tamrix, work, "fetch.prg", {"LD_LIBRARY_PATH": os.path.join(work, "badlib")})
        if status != 1 or "The network library libcurl.so.4 could not be loaded" not in out:
            fail("without its network library the transfer ended with %d:\n%s" % (status, out))
    finally:
        server.shutdown()

    with open(os.path.join(work, "windowed.prg"), "w") as f:
        f.write("exit\n")
    objects, status, out = loaded(tamrix, work, "windowed.prg", windowed=True)
    module = os.path.join(os.path.dirname(os.path.realpath(tamrix)), "libtamrix_windows.so")
    if status != 0 or module not in [os.path.realpath(o) for o in objects]:
        fail("the windowed start ended with %d without loading %s:\n%s" % (status, module, out))
    # The same program file in a folder without the module: a hard link, so
    # that the program's own folder is that folder.
    alone = os.path.join(work, "alone")
    os.makedirs(alone)
    try:
        os.link(os.path.realpath(tamrix), os.path.join(alone, "tamrix"))
    except OSError:
        shutil.copy2(os.path.realpath(tamrix), os.path.join(alone, "tamrix"))
    _, status, out = loaded(os.path.join(alone, "tamrix"), work, "windowed.prg", windowed=True)
    if status != 1 or "tamrix: the windows cannot start: " not in out or "libtamrix_windows.so" not in out:
        fail("without its module the windowed start ended with %d:\n%s" % (status, out))
    shutil.rmtree(alone)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
