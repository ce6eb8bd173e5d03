#!/usr/bin/env python3
"""A client of a running program written from the object layer's wire alone
(platform/com/com_wire.h), as the user's own programs would write one: it
finds the program's Application in the running-object table, then puts and
gets series through GetSeries and PutSeries and checks what comes back
against its own values. NA crosses as an empty value and as the NA text;
dates cross as automation dates, which this client computes with Python's
own datetime (days since 1899-12-30).

usage: automation_data_client.py TAMRIX_PROGRAM
Exit status 0 when every check holds.
"""

import datetime
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HELLO, ADDREF, GET_IDS, INVOKE, REPLY = 1, 3, 5, 6, 100
EMPTY, I4, R8, DATE, BSTR, ERROR, BOOL, VARIANT, ARRAY = 0, 3, 5, 7, 8, 10, 11, 12, 0x2000
NULL_IID = b"\0" * 16
OLE_EPOCH = datetime.datetime(1899, 12, 30)


def ole_date(moment):
    delta = moment - OLE_EPOCH
    return delta.days + delta.seconds / 86400.0


def text(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def encode(value):
    """A Python value as a wire variant: None empty, float, int, str,
    datetime, or a list (a one-dimensional array of values)."""
    if value is None:
        return struct.pack("<H", EMPTY)
    if isinstance(value, bool):
        return struct.pack("<Hh", BOOL, -1 if value else 0)
    if isinstance(value, int):
        return struct.pack("<Hi", I4, value)
    if isinstance(value, float):
        return struct.pack("<Hd", R8, value)
    if isinstance(value, str):
        return struct.pack("<H", BSTR) + text(value)
    if isinstance(value, datetime.datetime):
        return struct.pack("<Hd", DATE, ole_date(value))
    if isinstance(value, list):
        out = struct.pack("<HBIi", ARRAY | VARIANT, 1, len(value), 0)
        return out + b"".join(encode(v) for v in value)
    raise TypeError(value)


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return values[0] if len(values) == 1 else values

    def text(self):
        n = self.take("<I")
        s = self.data[self.at:self.at + 2 * n].decode("utf-16-le")
        self.at += 2 * n
        return s

    def variant(self):
        vt = self.take("<H")
        if vt & ARRAY:
            element = vt & 0xFFF
            dims = self.take("<B")
            bounds = [self.take("<Ii") for _ in range(dims)]
            count = 1
            for c, _ in bounds:
                count *= c
            items = [self.scalar(element) for _ in range(count)]
            return ("array", [c for c, _ in bounds], items)
        return self.scalar(vt)

    def scalar(self, vt):
        if vt == VARIANT:
            return self.variant()
        if vt in (EMPTY, 1):
            return None
        if vt == R8:
            return self.take("<d")
        if vt == DATE:
            return ("date", self.take("<d"))
        if vt in (I4, ERROR):
            return ("error", self.take("<i")) if vt == ERROR else self.take("<i")
        if vt == BOOL:
            return self.take("<h") != 0
        if vt == BSTR:
            return self.text()
        raise ValueError("type %d" % vt)


class Connection:
    def __init__(self, path, object_id):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.object, self.call_number = object_id, 0
        self.send(HELLO, struct.pack("<I", 1))
        kind, body = self.receive()
        assert kind == HELLO, "no hello"
        self.request(ADDREF, struct.pack("<Q", object_id))

    def send(self, kind, body):
        self.sock.sendall(struct.pack("<IB", len(body) + 1, kind) + body)

    def receive(self):
        head = self.exact(5)
        length, kind = struct.unpack("<IB", head)
        return kind, self.exact(length - 1)

    def exact(self, n):
        data = b""
        while len(data) < n:
            part = self.sock.recv(n - len(data))
            if not part:
                raise ConnectionError("closed")
            data += part
        return data

    def request(self, kind, fields):
        self.call_number += 1
        self.send(kind, struct.pack("<I", self.call_number) + fields)
        reply_kind, body = self.receive()
        assert reply_kind == REPLY
        reader = Reader(body)
        assert reader.take("<I") == self.call_number
        return reader

    def dispid(self, name):
        reader = self.request(GET_IDS, struct.pack("<Q", self.object) + NULL_IID + struct.pack("<II", 0, 1) + text(name))
        result, count = reader.take("<iI")
        assert result == 0 and count == 1, name
        return reader.take("<i")

    def invoke(self, name, *arguments):
        body = struct.pack("<Qi", self.object, self.dispid(name)) + NULL_IID + struct.pack("<IHI", 0, 1, len(arguments))
        body += b"".join(b"\0" + encode(a) for a in arguments)
        reader = self.request(INVOKE, body)
        result = reader.take("<i")
        value = reader.variant() if reader.take("<B") else None
        for _ in range(reader.take("<I")):
            reader.variant()
        error = None
        if reader.take("<B"):
            error = reader.text()
        return result, value, error


def find_application(folder, pid, deadline):
    wanted = "!Tamrix7.Application:%d" % pid
    while time.time() < deadline:
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                if not (name.startswith("rot-") and name.endswith(".entry")):
                    continue
                with open(os.path.join(folder, name), encoding="latin-1") as f:
                    fields = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
                if fields.get("name") == wanted:
                    return fields["socket"], int(fields["object"])
        time.sleep(0.1)
    raise TimeoutError("the program registered no Application")


def check(condition, what):
    if not condition:
        print("FAILED:", what)
        sys.exit(1)


def main():
    program = os.path.abspath(sys.argv[1])
    home = tempfile.mkdtemp(prefix="tamrix-python-client-")
    runtime = os.path.join(home, "run")
    os.makedirs(runtime, mode=0o700)
    # A windowed start with no file checks the component registrations in a
    # dialog nobody here answers: the check is off, as a user turns it off.
    os.makedirs(os.path.join(home, "config", "tamrix"))
    with open(os.path.join(home, "config", "tamrix", "Tamrix32.ini"), "w", encoding="latin-1") as f:
        f.write("[Options]\nComponent Check=0\n")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(home, "share"), TMPDIR=home, QT_QPA_PLATFORM="offscreen")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    child = subprocess.Popen([program], cwd=home, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        path, object_id = find_application(os.path.join(runtime, "tamrix-com"), child.pid, time.time() + 60)
        app = Connection(path, object_id)
        check(app.invoke("Run", "wfcreate u 6")[0] == 0, "wfcreate")

        # NA: an empty element goes in; out it is empty, or the NA text.
        mine = [1.5, None, -2.25, 1e-300]
        check(app.invoke("PutSeries", "withna", mine)[0] == 0, "PutSeries with NA")
        result, value, error = app.invoke("GetSeries", "withna", "1 4", 0, "")
        check(result == 0 and value[1] == [4], "GetSeries shape: %r %r" % (value, error))
        check(value[2] == mine, "values with NA as empty: %r" % (value[2],))
        result, value, error = app.invoke("GetSeries", "withna", "1 4", 1, "n/a")
        check(value[2] == [1.5, "n/a", -2.25, 1e-300], "values with NA as text: %r" % (value[2],))
        result, value, error = app.invoke("GetSeries", "withna", "5 6", 2, "")
        check(value[2] == [("error", -2146826246)] * 2, "NA as the spreadsheet error: %r" % (value[2],))

        # Dates, with times of day, as automation dates computed here.
        moments = [datetime.datetime(1999, 12, 31), datetime.datetime(2000, 2, 29, 18, 0),
                   datetime.datetime(2024, 7, 1, 6, 30)]
        check(app.invoke("PutSeries", "when", moments)[0] == 0, "PutSeries dates")
        result, value, error = app.invoke("GetSeries", "when", "1 3", 0, "")
        check(result == 0, "GetSeries dates: %r" % error)
        check(value[2] == [("date", ole_date(m)) for m in moments], "dates: %r" % (value[2],))
        # A sample text that is no sample is refused with the program's text.
        result, value, error = app.invoke("GetSeries", "when", "2001", 0, "")
        check(result != 0 and error == "The sample string '2001' could not be parsed.", "refusal: %r" % error)
        app.sock.close()
    finally:
        if child.poll() is None:
            child.kill()
        shutil.rmtree(home, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
