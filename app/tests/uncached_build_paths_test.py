#!/usr/bin/env python3
"""A build without the compiler cache, in a folder outside the sources,
names neither folder in what it installs.

The sanitizers write the names of the files they compile into the objects
past the compiler's prefix maps, and the compiler cache's own rewriting of
the source folder covered that only when it cached and only for a build
folder inside the sources. This configures the sanitized build in a folder
of its own outside the clone with the cache off, builds the update launcher
(its sources named from the source folder) and the symbolic-math library (a
side library over the shared runtime, compiled from generated unity
sources), strips them as the install does and looks for both folders'
paths in their bytes. The install of that build, which lacks the program,
copies nothing and names the first missing file and the command that builds
them, both with the blank of the build folder's name.

usage: uncached_build_paths_test.py SOURCE_DIR
The build folder is made under the temporary folder and removed at the end.
Exit status 0 when neither file names either folder."""

import os
import shutil
import subprocess
import sys
import tempfile


def main():
    source = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="tamrix-uncached-")
    try:
        return check(source, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check(source, work):
    build = os.path.join(work, "outside build")
    env = dict(os.environ, CCACHE_DISABLE="1")
    # Unoptimised and without debug information, which strip takes out: the
    # sanitizers name each file they compile at any optimisation (an object
    # compiled without the prefix maps names its source either way), and
    # the compile takes two thirds of the time.
    configure = ["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Dev",
                 "-DCMAKE_C_FLAGS_DEV=-O0 -g0", "-DCMAKE_CXX_FLAGS_DEV=-O0 -g0", "-DTAMRIX_SANITIZE=ON",
                 "-DTAMRIX_SHARED_ENGINE=ON", "-DTAMRIX_BUILD_TESTS=OFF"]
    for words in (configure, ["cmake", "--build", build, "-j", str(max(2, os.cpu_count() or 2)), "--target",
                              "TamrixUpdateLauncher", "Formulon"]):
        done = subprocess.run(words, capture_output=True, text=True, errors="replace", env=env)
        if done.returncode != 0:
            print("FAILED: %s ended with %d:\n%s%s" % (" ".join(words), done.returncode, done.stdout[-3000:],
                                                      done.stderr[-3000:]))
            return 1
    failed = False
    for built in (os.path.join(build, "app", "TamrixUpdateLauncher"), os.path.join(build, "formulon", "libFormulon.so")):
        stripped = os.path.join(work, os.path.basename(built) + ".stripped")
        subprocess.run(["strip", "-o", stripped, built], check=True)
        with open(stripped, "rb") as f:
            data = f.read()
        for folder in (source, build):
            if folder.encode() in data:
                at = data.find(folder.encode())
                print("FAILED: %s names %s: %r" % (os.path.basename(built), folder, data[at:at + 120]))
                failed = True
    prefix = os.path.join(work, "prefix")
    done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True,
                          errors="replace")
    wanted = "%s is not built: cmake --build '%s' --target installable" % (os.path.join(build, "app", "tamrix"), build)
    if done.returncode == 0 or wanted not in " ".join((done.stdout + done.stderr).split()) or os.path.exists(prefix):
        print("FAILED: the install of a build without the program ended with %d, %s, saying:\n%s%s" %
              (done.returncode, "copying" if os.path.exists(prefix) else "copying nothing", done.stdout[-2000:],
               done.stderr[-2000:]))
        failed = True
    if not failed:
        print("neither file names %s or %s; the install of the partial build copies nothing" % (source, build))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
