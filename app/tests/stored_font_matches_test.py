#!/usr/bin/env python3
"""Fonts from the matches a run before kept: a graph with text in several
sizes, weights and slants, saved as PNG and EPS, is drawn the same byte for
byte by a run that asks Fontconfig for every font (no cache folder), by the
first run with a cache folder (which asks Fontconfig and keeps the matches),
and by the runs after it, which make every font from the kept matches and
ask Fontconfig for none. A configuration file changed, a font added to a
font folder, a damaged store, and a store forged with a sound checksum
(naming a pipe, a device, a folder, a missing file or a face index past the
file's; open to others or another user's) each send the next run back to
Fontconfig, with the same pictures, and the run after that to the store
again.

usage: stored_font_matches_test.py TAMRIX SOURCE_DIR WORK_DIR
Exit status 0 when every check holds."""

import os
import re
import shutil
import subprocess
import sys
import zlib

PROGRAM = """wfcreate u 20
series x = @trend
series y = @sin(@trend)
graph g.line x y
g.addtext(t, font(14, b)) "A bold title"
g.addtext(1, 1, font(10, i)) "Text in italics"
g.setfont legend(9) axes(11, b)
g.save(t=png) fonts.png
g.save(t=eps) fonts.eps
"""

# Fontconfig says so on its standard output for each match it makes.
MATCH = re.compile(rb"^Match ", re.M)


def main():
    tamrix, source, work = sys.argv[1], sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "fonts"))
    # The pinned fonts of the tests, in a configuration file of the test's
    # own (which it changes), with a font folder of its own (where it adds a
    # font).
    with open(os.path.join(source, "platform", "testing", "fonts.conf")) as pinned:
        text = pinned.read()
    config = os.path.join(work, "fonts.conf")
    with open(config, "w") as out:
        out.write(text.replace("<fontconfig>", "<fontconfig>\n  <dir>%s</dir>" % os.path.join(work, "fonts"), 1))
    with open(os.path.join(work, "fonts.prg"), "w") as out:
        out.write(PROGRAM)
    cache = os.path.join(work, "cache")
    failures = []

    def run(what, cache_home):
        env = dict(os.environ, FONTCONFIG_FILE=config, FC_DEBUG="1", XDG_CACHE_HOME=cache_home)
        try:
            done = subprocess.run([tamrix, "-b", "fonts.prg"], cwd=work, env=env, capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            failures.append("%s: the run did not end" % what)
            return None, 0
        if done.returncode != 0:
            failures.append("%s: status %d: %s" % (what, done.returncode, done.stderr.decode(errors="replace")))
            return None, 0
        pictures = []
        for name in ("fonts.png", "fonts.eps"):
            with open(os.path.join(work, name), "rb") as f:
                pictures.append(f.read())
        return pictures, len(MATCH.findall(done.stdout))

    def store_files():
        folder = os.path.join(cache, "tamrix")
        if not os.path.isdir(folder):
            return []
        return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.startswith("font-matches-"))

    # A cache folder that cannot be made: every font from Fontconfig.
    blocked = os.path.join(work, "blocked")
    with open(blocked, "w") as out:
        out.write("a file where the cache folder would be")
    reference, matches = run("no cache folder", blocked)
    if reference is None:
        return report(failures)
    if matches == 0:
        failures.append("the run without a cache folder made no match through Fontconfig")

    def expect(what, asks):
        pictures, matches = run(what, cache)
        if pictures is None:
            return
        if pictures != reference:
            failures.append("%s: the pictures differ from those drawn through Fontconfig" % what)
        if asks and matches == 0:
            failures.append("%s: no match through Fontconfig" % what)
        if not asks and matches != 0:
            failures.append("%s: %d matches through Fontconfig, none expected" % (what, matches))

    expect("the first run", True)
    stores = store_files()
    if len(stores) != 1:
        failures.append("the first run kept %d stores, not 1" % len(stores))
        return report(failures)
    store = stores[0]
    if os.stat(store).st_mode & 0o777 != 0o600:
        failures.append("the store may be read by others: %o" % (os.stat(store).st_mode & 0o777))
    expect("the second run", False)
    expect("the third run", False)

    os.utime(config, (1600000000, 1600000000))
    expect("after the configuration file changed", True)
    expect("the run after that", False)

    shutil.copy(os.path.join("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf"), os.path.join(work, "fonts"))
    expect("after a font was added", True)
    expect("the run after that", False)

    with open(store, "rb") as f:
        kept = bytearray(f.read())
    kept[len(kept) // 2] ^= 0x01
    with open(store, "wb") as f:
        f.write(bytes(kept))
    expect("with a damaged store", True)
    expect("the run after that", False)

    # Stores whose checksum and stamps agree but that are not ours as we
    # wrote them: each sends the run to Fontconfig, with the same pictures,
    # and the run after it to the store it wrote again.
    def forge(what, value=None, index=None, mode=0o600, owner=None):
        with open(store, "rb") as f:
            lines = f.read().split(b"\n")[:-2]
        for i, line in enumerate(lines):
            if value is not None and line.startswith(b"value\tfile\ts\t"):
                lines[i] = b"value\tfile\ts\t" + value.encode()
            if index is not None and line.startswith(b"value\tindex\ti\t"):
                lines[i] = b"value\tindex\ti\t" + str(index).encode()
        body = b"\n".join(lines) + b"\n"
        with open(store, "wb") as f:
            f.write(body + b"end\t%d\n" % zlib.crc32(body))
        os.chmod(store, mode)
        if owner is not None:
            os.chown(store, owner, -1)
        expect(what, True)
        expect("the run after " + what, False)

    fifo = os.path.join(work, "a-pipe")
    os.mkfifo(fifo)
    forge("a store naming a pipe", value=fifo)
    forge("a store naming a device", value="/dev/zero")
    forge("a store naming a folder", value=os.path.join(work, "fonts"))
    forge("a store naming a missing file", value=os.path.join(work, "no-such-font.ttf"))
    forge("a store naming a face index past the file's", index=2**31 - 1)
    forge("a store that others may read", mode=0o644)
    forge("a store that others may write", mode=0o666)
    if os.geteuid() == 0:
        forge("a store that another user owns", owner=4242)
    return report(failures)


def report(failures):
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
