#!/usr/bin/env python3
"""The README's build commands in the order it gives them, on a fresh clone:
`make demo`, then `cmake --install build/release --prefix PREFIX`, then the
installed program's `--help` and a program run by it; run as root, the same
install into a DESTDIR by a user who cannot write the build tree, which it
leaves as it was; then the README's uninstall: the files of the
prefix's install_manifest.txt removed and the desktop's caches refreshed, after
which no cache names the program's types.

It builds the release preset from nothing (with the compiler cache where
one is installed), so it takes minutes: it is run by hand or before a
release, not by CTest.

usage: readme_commands_test.py [SOURCE_DIR]
`make demo` builds with JOBS jobs (the environment's, else the processors').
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


def run(words, cwd, env=None, preexec=None):
    print("$", " ".join(words), flush=True)
    done = subprocess.run(words, cwd=cwd, capture_output=True, text=True, errors="replace", env=env,
                          preexec_fn=preexec)
    if done.returncode != 0:
        fail("%s ended with %d:\n%s%s" % (" ".join(words), done.returncode, done.stdout[-3000:], done.stderr[-3000:]))
    return done.stdout


def newest_change(folder):
    return max(os.lstat(os.path.join(top, name)).st_mtime_ns
               for top, dirs, files in os.walk(folder) for name in dirs + files)


def install_as_nobody(clone, work):
    """The README's install into a DESTDIR by nobody, who may read the
    build tree but not write it."""
    os.chmod(work, 0o755)  # made for its user alone
    destdir = os.path.join(work, "package")
    os.makedirs(destdir)
    os.chmod(destdir, 0o777)
    before = newest_change(os.path.join(clone, "build", "release"))

    def as_nobody():
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)

    env = dict(os.environ, DESTDIR=destdir, HOME=destdir)
    run(["cmake", "--install", os.path.join(clone, "build", "release"), "--prefix", "/usr/local"], work, env, as_nobody)
    if not os.path.isfile(os.path.join(destdir, "usr/local/lib/tamrix/tamrix")):
        fail("the install by nobody put no program into the DESTDIR")
    if newest_change(os.path.join(clone, "build", "release")) != before:
        fail("the install by nobody changed the build tree")


def uninstall(clone, prefix):
    """The README's uninstall of the install in place: the files of the
    prefix's own list removed a line each, then the desktop's caches
    refreshed."""
    manifest = os.path.join(prefix, "lib", "tamrix", "install_manifest.txt")
    with open(manifest) as f:
        listed = [line for line in f.read().split("\n") if line]
    if not listed or not all(line.startswith(prefix + "/") for line in listed):
        fail("%s does not list the install under %s" % (manifest, prefix))
    run(["sh", "-c", "xargs -d '\\n' rm -f < '%s'" % manifest], clone)
    mime = os.path.join(prefix, "share", "mime")
    applications = os.path.join(prefix, "share", "applications")
    if shutil.which("update-mime-database") and shutil.which("update-desktop-database"):
        run(["update-mime-database", mime], clone)
        run(["update-desktop-database", applications], clone)
    left = [os.path.join(top, name) for top, _, files in os.walk(prefix) for name in files]
    for path in left:
        with open(path, "rb") as f:
            if b"tamrix" in f.read().lower():
                fail("after the uninstall %s still names the program" % path)
    if any(os.path.basename(path) in ("tamrix", "tamrix-client") for path in left):
        fail("the uninstall left the program: %s" % left)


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
        if os.geteuid() == 0:
            install_as_nobody(clone, work)
        uninstall(clone, prefix)
        print("the README's commands hold in their order")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
