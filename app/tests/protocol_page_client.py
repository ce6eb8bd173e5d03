#!/usr/bin/env python3
"""A second client, written from app/automation/PROTOCOL.md alone and kept
apart from the shipped one: it starts `tamrix -b` on a program that sleeps,
finds the run's Application by its entry, and calls members by the fixed
dispatch ids of the page: Run, PutSeries, GetSeries, Put and Get of a
matrix (the page's storage order), a failing Run (the page's error
information) and a name asked with names-to-ids.

usage: protocol_page_client.py TAMRIX_PROGRAM
Exit status 0 when every check holds."""

import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time


def text(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def variant(v):
    if v is None:
        return struct.pack("<H", 0)
    if isinstance(v, float):
        return struct.pack("<Hd", 5, v)
    if isinstance(v, str):
        return struct.pack("<H", 8) + text(v)
    raise TypeError(v)


def array(counts, elements):
    out = struct.pack("<HB", 0x200C, len(counts))
    for c in counts:
        out += struct.pack("<Ii", c, 0)
    return out + b"".join(variant(e) for e in elements)


class Frame:
    def __init__(self, data):
        self.data, self.at = data, 0

    def get(self, fmt):
        value = struct.unpack_from(fmt, self.data, self.at)[0]
        self.at += struct.calcsize(fmt)
        return value

    def text(self):
        n = self.get("<I")
        s = self.data[self.at:self.at + 2 * n].decode("utf-16-le")
        self.at += 2 * n
        return s

    def variant(self):
        t = self.get("<H")
        if t & 0x2000:
            counts = []
            for _ in range(self.get("<B")):
                counts.append(self.get("<I"))
                self.get("<i")
            n = 1
            for c in counts:
                n *= c
            return counts, [self.variant() for _ in range(n)]
        return {0: lambda: None, 1: lambda: None, 5: lambda: self.get("<d"), 3: lambda: self.get("<i"),
                8: self.text}[t]()


class Client:
    def __init__(self, path):
        self.s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.s.connect(path)
        self.n = 0
        self.send(1, struct.pack("<I", 1))
        kind, body = self.read()
        assert kind == 1 and struct.unpack("<I", body)[0] == 1, "hello"

    def send(self, kind, fields):
        self.s.sendall(struct.pack("<IB", len(fields) + 1, kind) + fields)

    def exact(self, n):
        got = b""
        while len(got) < n:
            part = self.s.recv(n - len(got))
            assert part, "closed"
            got += part
        return got

    def read(self):
        length, kind = struct.unpack("<IB", self.exact(5))
        return kind, self.exact(length - 1)

    def request(self, kind, fields):
        self.n += 1
        self.send(kind, struct.pack("<I", self.n) + fields)
        reply_kind, body = self.read()
        f = Frame(body)
        assert reply_kind == 100 and f.get("<I") == self.n, "reply"
        return f

    def invoke(self, obj, dispid, *arguments):
        fields = struct.pack("<Qi", obj, dispid) + b"\0" * 16 + struct.pack("<IHI", 0, 1, len(arguments))
        fields += b"".join(b"\0" + a for a in arguments)
        f = self.request(6, fields)
        result = f.get("<I")
        value = f.variant() if f.get("<B") else None
        for _ in range(f.get("<I")):
            f.variant()
        error = (f.text(), f.text()) if f.get("<B") else None
        return result, value, error


def check(ok, what):
    if not ok:
        print("FAILED:", what)
        sys.exit(1)


def main():
    program = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp(prefix="tamrix-page-client-")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    with open(os.path.join(home, "wait.prg"), "w") as f:
        f.write("sleep 60000\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(home, "share"), TMPDIR=home)
    child = subprocess.Popen([program, "-b", "wait.prg"], cwd=home, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        folder = os.path.join(runtime, "tamrix-com")
        wanted = "name=!Tamrix7.Application:%d" % child.pid
        entry = None
        deadline = time.time() + 60
        while entry is None and time.time() < deadline:
            for name in os.listdir(folder) if os.path.isdir(folder) else []:
                if name.startswith("rot-") and name.endswith(".entry"):
                    with open(os.path.join(folder, name), encoding="latin-1") as f:
                        lines = f.read().splitlines()
                    if wanted in lines:
                        entry = dict(line.split("=", 1) for line in lines)
            time.sleep(0.1)
        check(entry is not None, "no entry of the run")
        c = Client(entry["socket"])
        obj = int(entry["object"])
        check(struct.unpack_from("<I", c.request(3, struct.pack("<Q", obj)).data, 4)[0] == 0, "add reference")

        check(c.invoke(obj, 4, variant("wfcreate u 4"))[0] == 0, "Run")
        check(c.invoke(obj, 10, variant("x"), array([4], [1.5, None, 3.0, -4.0]))[0] == 0, "PutSeries")
        result, value, _ = c.invoke(obj, 9, variant("x"))
        check(result == 0 and value == ([4], [1.5, None, 3.0, -4.0]), "GetSeries: %r" % (value,))
        # Rows 2, columns 3, column by column: m(1, 2) is 3 and m(2, 1) is 2.
        check(c.invoke(obj, 8, variant("m"), array([2, 3], [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]))[0] == 0, "Put")
        result, value, _ = c.invoke(obj, 7, variant("m(1, 2) * 10 + m(2, 1)"))
        check(result == 0 and value == 32.0, "Get of an expression: %r" % (value,))
        result, value, _ = c.invoke(obj, 7, variant("m"))
        check(result == 0 and value == ([2, 3], [1.0, 2.0, 3.0, 4.0, 5.0, 6.0]), "Get of a matrix: %r" % (value,))

        result, _, error = c.invoke(obj, 4, variant("seriez y = 1"))
        check(result == 0x80004005, "a failing Run: 0x%08X" % result)
        check(error is not None and error[1] in ("Run", "Tamrix.Application.Run") and "SERIEZ" in error[0],
              "its error information: %r" % (error,))

        f = c.request(5, struct.pack("<Q", obj) + b"\0" * 16 + struct.pack("<II", 0, 1) + text("getgroup"))
        check(f.get("<I") == 0 and f.get("<I") == 1 and f.get("<i") == 11, "names to ids")
        c.send(4, struct.pack("<Q", obj))
        c.s.close()
        check(child.poll() is None, "the run ended while it should still wait")
    finally:
        if child.poll() is None:
            child.kill()
        child.wait()
        shutil.rmtree(home, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
