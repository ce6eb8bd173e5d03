#!/usr/bin/env python3
"""`cmake --install` as a package makes it, and the installed tree at work.

Into a DESTDIR, by a user who may read the build tree but not write it
(nobody, when the test runs as root; else the test's user, whose build tree
is then watched): the install ends well and writes nothing into the build
tree. The program, its libraries and data are in the program's folder with
bin/tamrix linking to it, each with the run path $ORIGIN, stripped, and
naming neither the build tree nor the source tree; a unit-root test run from
the installed program, whose critical values come from the installed
urctab.bin and are checked against MacKinnon's published values; a start
with windows through bin/tamrix (offscreen), which finds the window module
beside the program; the shipped client's command and module; the desktop
entry and MIME package checked by the desktop's own tools
(desktop-file-validate, update-mime-database, xdg-mime).

The desktop of a fresh home after a windowed run: with the installed entry
in the desktop's data folders, neither the installed program nor the build
tree's writes an entry of that name (the foreign types go to an entry of
their own that starts the installed program), a MIME package or a default;
without it, the build tree's program writes the user's entry for itself.
Text and CSV files stay the viewer's, workbooks the spreadsheet's: a
foreign type another application offers is entered only where a default
is named for it.

In place, under a folder whose name holds a space, with the debug files: a
debug file under lib/debug/.build-id for every program and library, whose
paths are relative, the entry's Exec quoted as the entry format asks, and
`xdg-open` of a program file in a folder with a space (through gio, as a
desktop environment opens it) starts the installed program on it.

usage: install_test.py BUILD_DIR WORK_DIR
Exit status 0 when every check holds."""

import os
import re
import shutil
import subprocess
import sys
import time

PREFIX = "/opt/tamrix"
NOBODY = 65534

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
WINDOWED = "wfcreate u 1\ntext t\nt.append windows up\nt.save \"%s\"\nexit\n"


def fail(what):
    print("FAILED:", what)
    sys.exit(1)


def run(words, timeout=300, **options):
    done = subprocess.run(words, capture_output=True, text=True, errors="replace", timeout=timeout, **options)
    if done.returncode != 0:
        fail("%s ended with %d:\n%s%s" % (" ".join(words), done.returncode, done.stdout[-3000:], done.stderr[-3000:]))
    return done.stdout


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def other_user(build):
    """The words that run a command as a user who cannot write the build
    tree but can read it, when there is one to be."""
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        return []
    words = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"]
    readable = subprocess.run(words + ["test", "-r", os.path.join(build, "cmake_install.cmake")])
    return words if readable.returncode == 0 else []


def build_tree_files(build, work):
    """Each file of the build tree with its time and size, the folders that
    tests write into while this one runs left out."""
    found = {}
    for folder, subfolders, files in os.walk(build):
        subfolders[:] = [s for s in subfolders if s not in ("tests", "Testing", "test-artifacts")
                         and os.path.join(folder, s) != work]
        for name in files:
            path = os.path.join(folder, name)
            try:
                info = os.lstat(path)
            except OSError:
                continue
            found[os.path.relpath(path, build)] = (info.st_mtime_ns, info.st_size)
    return found


def elf_files(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            if f.read(4) == b"\x7fELF":
                yield name, path


def sections(path):
    return re.findall(r"\]\s+(\.\S+)", run(["readelf", "-S", "-W", path]))


def check_installed_files(folder, trees, build):
    """Stripped, with the run path $ORIGIN, and naming no tree of the build."""
    for name, path in elf_files(folder):
        debug = [s for s in sections(path) if s.startswith(".debug_")]
        if debug:
            fail("the installed %s is not stripped: %s" % (name, debug))
        dynamic = run(["readelf", "-d", path])
        run_paths = re.findall(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", dynamic)
        if run_paths != ["$ORIGIN"]:
            fail("the installed %s has the run path %s" % (name, run_paths))
        with open(path, "rb") as f:
            data = f.read()
        for tree in trees:
            if tree.encode() in data:
                fail("the installed %s names %s" % (name, tree))
    installed = os.path.getsize(os.path.join(folder, "tamrix"))
    built = os.path.getsize(os.path.join(build, "app", "tamrix"))
    print("the program: %d bytes built, %d installed" % (built, installed))
    if installed >= built:
        fail("the installed program is no smaller than the built one")


def home_environment(home, data_dirs, system):
    for sub in ("config/tamrix", "tmp", "run"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, "run"), 0o700)
    # A windowed start with no file would ask about component registrations.
    write(os.path.join(home, "config", "tamrix", "Tamrix32.ini"), "[Options]\nComponent Check=0\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "share"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"), TMPDIR=os.path.join(home, "tmp"),
               XDG_DATA_DIRS=":".join(data_dirs), XDG_CONFIG_DIRS=system,
               LSAN_OPTIONS="suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "data",
                                                          "lsan_display.supp"))
    return env


def windowed_run(program, home, env):
    """A windowed start of `program` on a program file, offscreen."""
    marker = os.path.join(home, "windowed.txt")
    write(os.path.join(home, "windowed.prg"), WINDOWED % marker)
    run([program, "windowed.prg"], cwd=home, env=dict(env, QT_QPA_PLATFORM="offscreen"), timeout=120)
    if "windows up" not in read(marker):
        fail("the windowed run of %s wrote no text" % program)


def desktop_of_home(home):
    """What a run left of the desktop in the home: the user's entries by
    name, and whether a package or a defaults file is there."""
    applications = os.path.join(home, "share", "applications")
    entries = {n: read(os.path.join(applications, n)) for n in sorted(os.listdir(applications))
               if n.endswith(".desktop")} if os.path.isdir(applications) else {}
    return (entries, os.path.exists(os.path.join(home, "share", "mime", "packages", "tamrix.xml")),
            os.path.exists(os.path.join(home, "config", "mimeapps.list")))


def offers_only_what_it_takes_from_none(text):
    """The workbooks, whose default is named, and no text type, whose
    application would lose them to the entry."""
    return "application/vnd.ms-excel;" in text and "text/" not in text.split("MimeType=", 1)[-1]


def check_foreign_entry(text, exec_line):
    if exec_line not in text or "\nNoDisplay=true\n" not in text or not offers_only_what_it_takes_from_none(text):
        fail("the foreign types' entry reads:\n" + text)


def exec_word(path):
    """The program's path as a desktop entry's Exec writes it: in double
    quotes where it holds a blank (a build folder outside the sources may)."""
    return '"%s"' % path if " " in path else path


def check_prefix_manifest(root, installed):
    """The prefix's own list names every file the install put there, as it
    stands without DESTDIR, so that removing the files it lists (the README's
    uninstall) leaves no file behind."""
    manifest = os.path.join(installed, "lib", "tamrix", "install_manifest.txt")
    if not os.path.isfile(manifest):
        fail("the install left no list of its files in the prefix")
        return
    listed = set(read(manifest).splitlines())
    present = set()
    for folder, _, names in os.walk(root):
        for name in names:
            present.add(os.path.join(folder, name)[len(root):])
    if listed != present:
        fail("the prefix's list of its files differs from the files installed: listed only %s; installed only %s"
             % (sorted(listed - present)[:5], sorted(present - listed)[:5]))


def main():
    build, work = (os.path.abspath(a) for a in sys.argv[1:3])
    source = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    shutil.rmtree(work, ignore_errors=True)
    root = os.path.join(work, "root")
    os.makedirs(root)

    # The package's install, by a user who cannot write the build tree.
    other = other_user(build)
    if other:
        os.chown(root, NOBODY, NOBODY)
    before = build_tree_files(build, work)
    said = run(other + ["cmake", "--install", build, "--prefix", PREFIX], env=dict(os.environ, DESTDIR=root))
    written = sorted(p for p, stamp in build_tree_files(build, work).items() if before.get(p) != stamp)
    if any(not re.fullmatch(r"install_manifest(_\w+)?\.txt", p) for p in written) or (other and written):
        fail("the install wrote into the build tree: %s" % written)
    if other and "no install_manifest.txt" not in said:
        fail("the install as another user said:\n" + said)
    installed = root + PREFIX
    folder = os.path.join(installed, "lib", "tamrix")
    check_prefix_manifest(root, installed)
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
    check_installed_files(folder, (build, source), build)

    # A program run from the installed tree, in a folder of its own.
    system = os.path.join(work, "system")
    installed_share = os.path.join(installed, "share")
    home = os.path.join(work, "home")
    user = home_environment(home, (installed_share, system), system)
    write(os.path.join(home, "uroot.prg"), UROOT)
    run([program, "-b", "uroot.prg"], cwd=home, env=user)

    # The reference and the man page are installed, and the installed
    # program names the reference under its prefix without a setting.
    docs = os.path.join(installed, "share", "doc", "tamrix")
    for path in ("Tamrix7Help/index.html", "Tamrix7Help/20000.html", "README.md", "examples/data/klein.csv",
                 "Tamrix7Help/readme.html", "examples/readme.html"):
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

    # The desktop's files, by the desktop's tools, as a package's
    # installation runs them.
    entry_path = os.path.join(installed_share, "applications", "tamrix.desktop")
    run(["desktop-file-validate", entry_path])
    mime = os.path.join(installed_share, "mime")
    run(["update-mime-database", mime])
    if not os.path.isfile(os.path.join(mime, "application", "x-tamrix-workfile.xml")):
        fail("update-mime-database made nothing of the MIME package")
    run(["update-desktop-database", os.path.join(installed_share, "applications")])
    entry = read(entry_path)
    if "Exec=%s/bin/tamrix %%f\n" % PREFIX not in entry or "text/" in entry:
        fail("the installed entry reads:\n" + entry)

    # A desktop that offers a viewer for text, with no default named, and a
    # spreadsheet that is the default for workbooks.
    write(os.path.join(system, "applications", "viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\nMimeType=text/plain;text/csv;\n")
    write(os.path.join(system, "applications", "sheet.desktop"),
          "[Desktop Entry]\nType=Application\nName=Sheet\nExec=/bin/true %f\nMimeType=application/vnd.ms-excel;\n")
    write(os.path.join(system, "applications", "mimeapps.list"),
          "[Default Applications]\napplication/vnd.ms-excel=sheet.desktop;\n")
    run(["update-desktop-database", os.path.join(system, "applications")])
    write(os.path.join(system, "mime", "globs2"),
          "50:text/plain:*.txt\n50:text/csv:*.csv\n50:application/vnd.ms-excel:*.xls\n")

    # The windowed programs, installed and of the build tree, in a fresh
    # home each, with the installed entry where the desktop reads entries:
    # that entry stays the one.
    build_program = os.path.join(build, "app", "tamrix")
    for started in (program, build_program):
        shutil.rmtree(home)
        user = home_environment(home, (installed_share, system), system)
        windowed_run(started, home, user)
        entries, package, defaults = desktop_of_home(home)
        if set(entries) != {"tamrix-foreign.desktop"} or package or defaults:
            fail("a windowed run of %s left entries %s, a package %s, defaults %s" %
                 (started, sorted(entries), package, defaults))
        check_foreign_entry(entries["tamrix-foreign.desktop"], "\nExec=%s/bin/tamrix %%f\n" % PREFIX)
        run(["desktop-file-validate", os.path.join(home, "share", "applications", "tamrix-foreign.desktop")])
        generic = dict(user, XDG_CURRENT_DESKTOP="X-Generic")
        for mime_type, wanted in (("text/plain", "viewer.desktop"), ("text/csv", "viewer.desktop"),
                                  ("application/vnd.ms-excel", "sheet.desktop"),
                                  ("application/x-tamrix-workfile", "tamrix.desktop")):
            answer = run(["xdg-mime", "query", "default", mime_type], env=generic).strip()
            if answer != wanted:
                fail("after %s, xdg-mime gives %r for %s, not %s" % (started, answer, mime_type, wanted))
    # Without an install, the build tree's program enters itself for the user.
    shutil.rmtree(home)
    user = home_environment(home, (system,), system)
    windowed_run(build_program, home, user)
    entries, package, defaults = desktop_of_home(home)
    mine = entries.get("tamrix.desktop", "")
    if (set(entries) != {"tamrix.desktop"} or not package or defaults or
            "\nExec=%s %%f\n" % exec_word(build_program) not in mine or not offers_only_what_it_takes_from_none(mine)):
        fail("without an install the windowed run left entries %s, a package %s, defaults %s:\n%s" %
             (sorted(entries), package, defaults, mine))

    # --strip beside the debug files is refused before anything is copied.
    refused_prefix = os.path.join(work, "refused")
    refused = subprocess.run(["cmake", "-DTAMRIX_INSTALL_DEBUG_FILES=ON", "-DCMAKE_INSTALL_DO_STRIP=1",
                              "-DCMAKE_INSTALL_PREFIX=" + refused_prefix, "-P", os.path.join(build, "cmake_install.cmake")],
                             capture_output=True, text=True, env={k: v for k, v in os.environ.items() if k != "DESTDIR"})
    if refused.returncode == 0 or "leave --strip out" not in refused.stderr or os.path.exists(refused_prefix):
        fail("--strip with the debug files ended with %d, %s, and left %s" %
             (refused.returncode, refused.stderr[-500:], os.path.exists(refused_prefix) and os.listdir(refused_prefix)))

    # In place, with the debug files, under a folder whose name holds a space.
    spaced = os.path.join(work, "pre fix")
    run(["cmake", "-DTAMRIX_INSTALL_DEBUG_FILES=ON", "-DCMAKE_INSTALL_PREFIX=" + spaced, "-P",
         os.path.join(build, "cmake_install.cmake")], env={k: v for k, v in os.environ.items() if k != "DESTDIR"})
    spaced_folder = os.path.join(spaced, "lib", "tamrix")
    check_installed_files(spaced_folder, (build, source), build)
    for name, path in elf_files(spaced_folder):
        build_id = re.search(r"Build ID: ([0-9a-f]{2})([0-9a-f]+)", run(["readelf", "-n", path]))
        if not build_id:
            fail("the installed %s has no build id" % name)
        debug = os.path.join(spaced, "lib", "debug", ".build-id", build_id.group(1), build_id.group(2) + ".debug")
        if not os.path.isfile(debug) or ".debug_line" not in sections(debug) or ".gnu_debuglink" not in sections(path):
            fail("%s has no debug file at %s" % (name, debug))
        for kind in (".debug_line_str", ".debug_str"):
            if kind not in sections(debug):
                continue
            names = re.findall(r"\]\s+(\S.*)", run(["readelf", "-p", kind, debug]))
            absolute = [n for n in names if n.startswith((build, source))]
            if absolute:
                fail("the debug file of %s names %d absolute paths of the build, such as %s" %
                     (name, len(absolute), absolute[0]))
    spaced_entry = os.path.join(spaced, "share", "applications", "tamrix.desktop")
    run(["desktop-file-validate", spaced_entry])
    if '\nExec="%s/bin/tamrix" %%f\n' % spaced not in read(spaced_entry):
        fail("the entry under a folder with a space reads:\n" + read(spaced_entry))
    if not os.path.isfile(os.path.join(spaced, "share", "applications", "mimeinfo.cache")):
        fail("the install in place did not update the desktop's database")
    # A desktop environment opens a program file in a folder with a space.
    shutil.rmtree(home)
    user = home_environment(home, (os.path.join(spaced, "share"), system), system)
    files = os.path.join(work, "my files")
    marker = os.path.join(files, "opened.txt")
    write(os.path.join(files, "opened.prg"), WINDOWED % marker)
    run(["xdg-open", os.path.join(files, "opened.prg")],
        env=dict(user, XDG_CURRENT_DESKTOP="GNOME", QT_QPA_PLATFORM="offscreen"), timeout=60)
    until = time.monotonic() + 120
    while not os.path.exists(marker) and time.monotonic() < until:
        time.sleep(0.2)
    if not os.path.exists(marker) or "windows up" not in read(marker):
        fail("xdg-open did not run the program file through the installed program")
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
