#!/usr/bin/env python3
"""`cmake --install` into a DESTDIR, and the installed tree at work: the
program, its libraries and data in the program's folder with bin/tamrix
linking to it, each with the run path $ORIGIN; a unit-root test run from the installed program, whose
critical values come from the installed urctab.bin and are checked against
MacKinnon's published values; a start with windows through bin/tamrix
(offscreen), which finds the window module beside the program; the shipped client's command and module; the
desktop entry and MIME package checked by the desktop's own tools
(desktop-file-validate, update-mime-database, xdg-mime); and the entry the
installed program writes for a user, which offers the foreign types without
becoming their default.

usage: install_test.py BUILD_DIR WORK_DIR
Exit status 0 when every check holds."""

import os
import re
import shutil
import subprocess
import sys

PREFIX = "/opt/tamrix"

# Trend case at T = 200, MacKinnon (1996): -4.004, -3.432, -3.140.
UROOT = """wfcreate u 200
rndseed 12345
series e = nrnd
series x = 0
smpl 2 200
x = x(-1) + e
smpl @all
freeze(tt) x.uroot(adf, lag=0, trend)
if @abs(@val(tt(9, 4)) + 4.004) > 0.02 or @abs(@val(tt(10, 4)) + 3.432) > 0.02 or @abs(@val(tt(11, 4)) + 3.140) > 0.02 then
  seterr "the critical values read " + tt(9, 4) + " " + tt(10, 4) + " " + tt(11, 4)
endif
"""


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def run(words, timeout=300, **options):
    done = subprocess.run(words, capture_output=True, text=True, timeout=timeout, **options)
    if done.returncode != 0:
        fail("%s ended with %d:\n%s%s" % (" ".join(words), done.returncode, done.stdout[-3000:], done.stderr[-3000:]))
    return done.stdout


def main():
    build, work = (os.path.abspath(a) for a in sys.argv[1:3])
    shutil.rmtree(work, ignore_errors=True)
    root = os.path.join(work, "root")
    os.makedirs(root)
    env = dict(os.environ, DESTDIR=root)
    run(["cmake", "--install", build, "--prefix", PREFIX], env=env)
    installed = root + PREFIX
    folder = os.path.join(installed, "lib", "tamrix")
    for name in ("tamrix", "libtamrix_windows.so", "urctab.bin", "TamrixUpdateLauncher", "libTamrixMgr.so", "libTamrixOdbc.so",
                 "libTamrixOleDbProvider.so", "libFormulon.so", "libtx_dset.so", "libtx_dbase.so"):
        if not os.path.isfile(os.path.join(folder, name)):
            fail("%s is not in the program's folder" % name)
    for path in ("bin/tamrix-client", "share/applications/tamrix.desktop", "share/mime/packages/tamrix.xml",
                 "share/icons/hicolor/scalable/apps/tamrix.svg"):
        if not os.path.isfile(os.path.join(installed, path)):
            fail("%s is not installed" % path)
    program = os.path.join(installed, "bin", "tamrix")
    if os.readlink(program) != "../lib/tamrix/tamrix":
        fail("bin/tamrix links to %s" % os.readlink(program))
    # Nothing of the build tree is named by what was installed, and each
    # file's run path is its own folder.
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if name.endswith(".so") or os.access(path, os.X_OK):
            dynamic = run(["readelf", "-d", path])
            if build in dynamic or "/build/" in dynamic:
                fail("%s still names the build tree: %s" % (name, dynamic))
            run_paths = re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", dynamic)
            if run_paths != ["$ORIGIN"]:
                fail("the installed %s has the run path %s" % (name, run_paths))

    # A program run from the installed tree, in a folder of its own.
    home = os.path.join(work, "home")
    system = os.path.join(work, "system")
    for sub in ("config", "tmp", "run"):
        os.makedirs(os.path.join(home, sub))
    os.chmod(os.path.join(home, "run"), 0o700)
    with open(os.path.join(home, "uroot.prg"), "w") as f:
        f.write(UROOT)
    user = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    user.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "share"),
                XDG_RUNTIME_DIR=os.path.join(home, "run"), TMPDIR=os.path.join(home, "tmp"),
                XDG_DATA_DIRS=os.path.join(installed, "share") + ":" + system, XDG_CONFIG_DIRS=system)
    run([program, "-b", "uroot.prg"], cwd=home, env=user)
    # Started with windows through bin/tamrix, it finds its window module.
    with open(os.path.join(home, "windowed.prg"), "w") as f:
        f.write("wfcreate u 1\ntext t\nt.append windows up\nt.save windowed.txt\nexit\n")
    run([program, "windowed.prg"], cwd=home, env=dict(user, QT_QPA_PLATFORM="offscreen"), timeout=120)
    with open(os.path.join(home, "windowed.txt")) as f:
        if "windows up" not in f.read():
            fail("the windowed run of the installed program wrote no text")

    # The reference and the man page are installed, and the installed
    # program names the reference under its prefix without a setting.
    docs = os.path.join(installed, "share", "doc", "tamrix")
    for path in ("Tamrix7Help/index.html", "Tamrix7Help/20000.html", "README.md", "examples/klein.csv"):
        if not os.path.isfile(os.path.join(docs, path)):
            fail("%s is not installed under share/doc/tamrix" % path)
    if not os.path.isfile(os.path.join(installed, "share", "man", "man1", "tamrix.1")):
        fail("the man page is not installed")
    helped = run([program, "--help"], cwd=home, env=user)
    if "The language reference: %s\n" % os.path.join(docs, "Tamrix7Help", "index.html") not in helped:
        fail("tamrix --help of the installed program reads:\n" + helped)

    # The client, as a command and as a module.
    helped = run([os.path.join(installed, "bin", "tamrix-client"), "--help"])
    if "GetSeries" not in helped and "getseries" not in helped:
        fail("tamrix-client --help: %s" % helped)
    module_dir = os.path.join(installed, "lib", "python%d.%d" % sys.version_info[:2], "dist-packages")
    run([sys.executable, "-c", "import tamrix_client; print(tamrix_client.APPLICATION_CLSID)"],
        env=dict(os.environ, PYTHONPATH=module_dir))

    # The desktop's files, by the desktop's tools.
    if shutil.which("desktop-file-validate"):
        run(["desktop-file-validate", os.path.join(installed, "share", "applications", "tamrix.desktop")])
    mime = os.path.join(installed, "share", "mime")
    run(["update-mime-database", mime])
    if not os.path.isfile(os.path.join(mime, "application", "x-tamrix-workfile.xml")):
        fail("update-mime-database made nothing of the MIME package")
    with open(os.path.join(installed, "share", "applications", "tamrix.desktop")) as f:
        entry = f.read()
    if "Exec=%s/bin/tamrix %%f\n" % PREFIX not in entry or "text/" in entry:
        fail("the installed entry reads:\n" + entry)

    # A desktop that offers a viewer for text: the user's entry that the
    # installed program writes offers text too, and the viewer stays the
    # default; the program's own types are the program's.
    os.makedirs(os.path.join(system, "applications"))
    os.makedirs(os.path.join(system, "mime"))
    with open(os.path.join(system, "applications", "viewer.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\nMimeType=text/plain;\n")
    run(["update-desktop-database", os.path.join(system, "applications")])
    with open(os.path.join(system, "mime", "globs2"), "w") as f:
        f.write("50:text/plain:*.txt\n50:text/csv:*.csv\n")
    with open(os.path.join(home, "associate.prg"), "w") as f:
        f.write("reassociate\n")
    run([program, "-b", "associate.prg"], cwd=home, env=user)
    written = os.path.join(home, "share", "applications", "tamrix.desktop")
    if shutil.which("desktop-file-validate"):
        run(["desktop-file-validate", written])
    with open(written) as f:
        text = f.read()
    if "text/plain;" not in text or '"' in text:
        fail("the user's entry reads:\n" + text)
    if shutil.which("xdg-mime"):
        for mime_type, wanted in (("text/plain", "viewer.desktop"), ("application/x-tamrix-workfile", "tamrix.desktop")):
            answer = run(["xdg-mime", "query", "default", mime_type], env=dict(user, XDG_CURRENT_DESKTOP="X-Generic"))
            if answer.strip() != wanted:
                fail("xdg-mime gives %r for %s, not %s" % (answer.strip(), mime_type, wanted))
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
