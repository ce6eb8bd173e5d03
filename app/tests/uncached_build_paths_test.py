#!/usr/bin/env python3
"""Builds without the compiler cache, in folders outside the sources, name
neither the sources' folder nor their own in what the install makes of
their files.

Two builds, configured side by side in folders of their own outside the
clone with the cache off, each made as the install ships it (the program
or library stripped, its debug information copied out into a debug file
as the install's debug files hold it) and searched for both folders:

- The sanitized build of the manager's library (its sources named from
  the source folder, over the shared runtime's unity sources generated in
  the build folder). The sanitizers write the name of each file they
  compile into its objects past the compiler's prefix maps, and the
  compiler cache's own rewriting covered that only when it cached and only
  for a build folder inside the sources; the compiles of such a build name
  their files from the build folder (cmake/relative-source-compile), which
  leaves the prefix maps nothing to rewrite there but the compile folder
  of the debug information. Unoptimised and without debug information:
  the sanitizers name each file at any optimisation, and the compile takes
  two thirds of the time.
- The release build of the seasonal engines' input library, with line
  tables only and unoptimised, which name the same files as the release's
  own flags at a fraction of the compile. Its compiles name their files by
  absolute paths, so that only the prefix maps (cmake/TamrixToolchain.cmake)
  keep the folders out of the debug file: the source folder out of the
  names of the sources and their headers, the build folder out of the
  compile folder that every unit records.

The install of the sanitized build, which lacks the program, copies nothing
and names the first missing file and the command that builds them, both
with the blank of the build folder's name.

usage: uncached_build_paths_test.py SOURCE_DIR
The build folders are made under the temporary folder and removed at the end.
Exit status 0 when no file names either folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import threading

# Each build's folder under the temporary one, its configure options, the
# target it builds, that target's file in the build folder, and names of
# its sources that the stripped file or the debug file must hold as the
# build writes them: the names the search is for, present where it reads.
BUILDS = (
    ("outside build", ["-DCMAKE_BUILD_TYPE=Dev", "-DCMAKE_C_FLAGS_DEV=-O0 -g0", "-DCMAKE_CXX_FLAGS_DEV=-O0 -g0",
                       "-DTAMRIX_SANITIZE=ON", "-DTAMRIX_SHARED_ENGINE=ON"],
     "TamrixMgr", "app/libTamrixMgr.so", ("stripped", (b"\0tamrix-source/manager/", b"\0runtime/unity/"))),
    ("outside release", ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_C_FLAGS_RELEASE=-O0 -g1 -DNDEBUG",
                         "-DCMAKE_CXX_FLAGS_RELEASE=-O0 -g1 -DNDEBUG", "-DTAMRIX_SANITIZE=OFF"],
     "SeasInput", "app/libSeasInput.so", ("debug", (b"\0seasbridge/input/fortran_units.cpp\0",))),
)


def main():
    source = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="tamrix-uncached-")
    try:
        return check(source, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def build(source, folder, options, target, jobs, failures):
    """Configures `folder` and builds `target` in it; a failing step's output goes to `failures`."""
    env = dict(os.environ, CCACHE_DISABLE="1")
    configure = ["cmake", "-S", source, "-B", folder, "-G", "Ninja", "-DTAMRIX_BUILD_TESTS=OFF"] + options
    for words in (configure, ["cmake", "--build", folder, "-j", str(jobs), "--target", target]):
        done = subprocess.run(words, capture_output=True, text=True, errors="replace", env=env)
        if done.returncode != 0:
            failures.append("%s ended with %d:\n%s%s" % (" ".join(words), done.returncode, done.stdout[-3000:],
                                                       done.stderr[-3000:]))
            return


def shipped_parts(built, work):
    """The parts the install makes of a built file, by kind: the stripped file and, where it has
    debug information, the debug file (written uncompressed, where the install compresses it)."""
    name = os.path.basename(built)
    parts = {"stripped": ("the stripped " + name, os.path.join(work, name + ".stripped"))}
    subprocess.run(["strip", "-o", parts["stripped"][1], built], check=True)
    sections = subprocess.run(["readelf", "-S", "-W", built], capture_output=True, text=True, check=True).stdout
    if ".debug_" in sections:
        parts["debug"] = ("the debug file of " + name, os.path.join(work, name + ".debug"))
        subprocess.run(["objcopy", "--only-keep-debug", built, parts["debug"][1]], check=True)
    return parts


def check(source, work):
    jobs = max(2, os.cpu_count() or 2)
    failures = []
    threads = [threading.Thread(target=build, args=(source, os.path.join(work, folder), options, target, jobs,
                                                    failures))
               for folder, options, target, _, _ in BUILDS]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        print("FAILED: " + "\n".join(failures))
        return 1
    failed = False
    read = 0
    for folder, _, _, built, (kind, held) in BUILDS:
        parts = shipped_parts(os.path.join(work, folder, built), work)
        if kind not in parts:
            print("FAILED: %s has no debug information" % built)
            failed = True
        for part, (what, path) in parts.items():
            with open(path, "rb") as f:
                data = f.read()
            read += 1
            for name in held if part == kind else ():
                if name not in data:
                    print("FAILED: %s does not name %r" % (what, name))
                    failed = True
            # The work folder holds both build folders.
            for named in (source, work):
                at = data.find(named.encode())
                if at >= 0:
                    print("FAILED: %s names %s: %r" % (what, named, data[at:at + 120]))
                    failed = True
    build_folder = os.path.join(work, BUILDS[0][0])
    prefix = os.path.join(work, "prefix")
    done = subprocess.run(["cmake", "--install", build_folder, "--prefix", prefix], capture_output=True, text=True,
                          errors="replace")
    wanted = "%s is not built: cmake --build '%s' --target installable" % (
        os.path.join(build_folder, "app", "tamrix"), build_folder)
    if done.returncode == 0 or wanted not in " ".join((done.stdout + done.stderr).split()) or os.path.exists(prefix):
        print("FAILED: the install of a build without the program ended with %d, %s, saying:\n%s%s" %
              (done.returncode, "copying" if os.path.exists(prefix) else "copying nothing", done.stdout[-2000:],
               done.stderr[-2000:]))
        failed = True
    if not failed:
        print("none of %d files names %s or %s; the install of the partial build copies nothing" %
              (read, source, work))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
