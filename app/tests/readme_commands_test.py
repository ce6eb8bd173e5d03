#!/usr/bin/env python3
"""The README's build commands in the order it gives them, on a fresh clone:
`make demo`, then `cmake --install build/release --prefix PREFIX`, then the
installed program's `--help` and a program run by it.

It builds the release preset from nothing (with the compiler cache where
one is installed), so it takes minutes: it is run by hand or before a
release, not by CTest.

usage: readme_commands_test.py [SOURCE_DIR]
Exit status 0 when every command ends well and the install holds what the
README says it installs."""

import os
import shutil
import subprocess
import sys
import tempfile


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def run(words, cwd):
    print("$", " ".join(words), flush=True)
    done = subprocess.run(words, cwd=cwd, capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        fail("%s ended with %d:\n%s%s" % (" ".join(words), done.returncode, done.stdout[-3000:], done.stderr[-3000:]))
    return done.stdout


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    work = tempfile.mkdtemp(prefix="tamrix-readme-")
    try:
        clone = os.path.join(work, "clone")
        run(["git", "clone", "--quiet", source, clone], work)
        demo = run(["make", "demo"], clone)
        if "Dependent Variable: CN" not in demo:
            fail("make demo printed no estimate:\n" + demo[-2000:])
        prefix = os.path.join(work, "prefix")
        run(["cmake", "--install", "build/release", "--prefix", prefix], clone)
        folder = os.path.join(prefix, "lib", "tamrix")
        for name in ("tamrix", "TamrixUpdateLauncher", "libTamrixOdbc.so", "libTamrixMgr.so",
                     "libTamrixOleDbProvider.so", "urctab.bin"):
            if not os.path.isfile(os.path.join(folder, name)):
                fail("%s is not installed" % name)
        for path in ("share/doc/tamrix/Tamrix7Help/index.html", "share/man/man1/tamrix.1", "bin/tamrix-client"):
            if not os.path.isfile(os.path.join(prefix, path)):
                fail("%s is not installed" % path)
        helped = run([os.path.join(prefix, "bin", "tamrix"), "--help"], work)
        if "The language reference: %s" % os.path.join(prefix, "share/doc/tamrix/Tamrix7Help/index.html") not in helped:
            fail("the installed program's --help:\n" + helped)
        with open(os.path.join(work, "one.prg"), "w") as f:
            f.write("wfcreate a 2000 2010\nseries y = @trend\nequation e.ls y c\n"
                    "if @abs(e.@coefs(1) - 5) > 1e-9 then\n  seterr \"the mean of the trend\"\nendif\n")
        run([os.path.join(prefix, "bin", "tamrix"), "-b", "one.prg"], work)
        print("the README's commands hold in their order")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
