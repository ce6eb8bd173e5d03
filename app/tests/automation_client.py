#!/usr/bin/env python3
"""A small automation client of a running Tamrix, over the object layer's
wire alone (standard library only): it finds the program's Application in
the user's running-object table, or starts the program for itself as the
object layer's activation does, and calls its members by name.

usage:
  automation_client.py (--pid PID | --start PROGRAM) [--server-errors FILE]
                       CALL...
where each CALL is one of
  run TEXT     show     hide     showlog     hidelog
Each call prints one line: "Member: ok", or "Member: failed 0xHHHHHHHH",
the error source and its description. The exit status is 0 when every
call went as the line says it should: a call whose word ends in "-fails"
(as "run-fails") is expected to fail.

With --start the program runs with "-Embedding" for this client alone;
its standard error goes to FILE (or is dropped), and it must end once the
client lets its object go: the client waits for that and says so.
"""

import argparse
import glob
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time

PROTOCOL_VERSION = 1
KIND_HELLO, KIND_GET_IDS, KIND_INVOKE, KIND_CREATE, KIND_RELEASE, KIND_REPLY = 1, 5, 6, 7, 4, 100
DISPATCH_METHOD = 1
VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_BSTR, VT_ERROR, VT_BOOL = 0, 1, 2, 3, 4, 5, 8, 10, 11
APPLICATION_CLSID = "{D1D58162-191F-400B-8697-B7414B01FFCB}"
IID_DISPATCH = "{00020400-0000-0000-C000-000000000046}"
NO_IID = "{00000000-0000-0000-0000-000000000000}"
ACTIVATION_WAIT_SECONDS = 30


def guid_bytes(text):
    """A GUID's 16 bytes in the wire's order: the first three fields little-endian."""
    digits = text.strip("{}").replace("-", "")
    raw = bytes.fromhex(digits)
    return struct.pack("<IHH", int(digits[0:8], 16), int(digits[8:12], 16), int(digits[12:16], 16)) + raw[8:]


def text_bytes(text):
    units = text.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


class Reader:
    def __init__(self, body):
        self.body, self.at = body, 0

    def take(self, n):
        if self.at + n > len(self.body):
            raise ValueError("short frame")
        part = self.body[self.at:self.at + n]
        self.at += n
        return part

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def text(self):
        count = self.u32()
        return self.take(2 * count).decode("utf-16-le")

    def variant(self):
        vt = self.u16()
        if vt in (VT_EMPTY, VT_NULL):
            return None
        if vt == VT_I2:
            return struct.unpack("<h", self.take(2))[0]
        if vt in (VT_I4, VT_ERROR):
            return self.i32()
        if vt == VT_R4:
            return struct.unpack("<f", self.take(4))[0]
        if vt == VT_R8:
            return struct.unpack("<d", self.take(8))[0]
        if vt == VT_BSTR:
            return self.text()
        if vt == VT_BOOL:
            return self.u16() != 0
        raise ValueError("variant type %d is not read by this client" % vt)


class Connection:
    """One connection to an exporter; the objects it was given go with it."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.call = 0
        self.send(KIND_HELLO, struct.pack("<I", PROTOCOL_VERSION))
        kind, body = self.receive()
        if kind != KIND_HELLO or Reader(body).u32() != PROTOCOL_VERSION:
            raise ConnectionError("the server speaks another protocol")

    def send(self, kind, body):
        self.sock.sendall(struct.pack("<IB", len(body) + 1, kind) + body)

    def receive(self):
        head = self.exactly(5)
        length, kind = struct.unpack("<IB", head)
        return kind, self.exactly(length - 1)

    def exactly(self, n):
        data = b""
        while len(data) < n:
            part = self.sock.recv(n - len(data))
            if not part:
                raise ConnectionError("the server closed the connection")
            data += part
        return data

    def request(self, kind, fields):
        self.call += 1
        self.send(kind, struct.pack("<I", self.call) + fields)
        while True:
            reply_kind, body = self.receive()
            reader = Reader(body)
            if reply_kind == KIND_REPLY and reader.u32() == self.call:
                return reader

    def create_instance(self, clsid):
        reader = self.request(KIND_CREATE, guid_bytes(clsid) + guid_bytes(IID_DISPATCH))
        result, object_id = reader.u32(), reader.u64()
        return result, object_id

    def dispid(self, object_id, name):
        fields = struct.pack("<Q", object_id) + guid_bytes(NO_IID) + struct.pack("<II", 0, 1) + text_bytes(name)
        reader = self.request(KIND_GET_IDS, fields)
        result, count = reader.u32(), reader.u32()
        ids = [reader.i32() for _ in range(count)]
        return result, ids[0] if ids else -1

    def invoke(self, object_id, dispid, texts):
        fields = struct.pack("<Qi", object_id, dispid) + guid_bytes(NO_IID)
        fields += struct.pack("<IHI", 0, DISPATCH_METHOD, len(texts))
        for text in texts:
            fields += struct.pack("<BH", 0, VT_BSTR) + text_bytes(text)
        reader = self.request(KIND_INVOKE, fields)
        result = reader.u32()
        value = reader.variant() if reader.u8() else None
        for _ in range(reader.u32()):
            reader.variant()
        error = None
        if reader.u8():
            description, source = reader.text(), reader.text()
            reader.take(16)
            error = (source, description)
        return result, value, error

    def release(self, object_id):
        self.send(KIND_RELEASE, struct.pack("<Q", object_id))

    def close(self):
        self.sock.close()


def com_folder():
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime:
        return os.path.join(runtime, "tamrix-com")
    return os.path.join(tempfile.gettempdir(), "tamrix-com-%d" % os.getuid())


def entries():
    found = []
    for path in glob.glob(os.path.join(com_folder(), "*.entry")):
        try:
            with open(path, encoding="latin-1") as f:
                fields = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
            found.append((fields["name"], int(fields["pid"]), fields["socket"], int(fields["object"])))
        except (OSError, KeyError, ValueError):
            continue
    return found


def attach(pid):
    """The Application the running program registered under its process id."""
    for name, owner, path, object_id in entries():
        if name == "!Tamrix7.Application:%d" % pid and owner == pid:
            return Connection(path), object_id
    raise LookupError("no Application of process %d in the running-object table" % pid)


def activate(program, errors):
    """Starts the program for this client and makes its Application."""
    server = subprocess.Popen([program, "-Embedding"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=errors)
    until = time.monotonic() + ACTIVATION_WAIT_SECONDS
    while time.monotonic() < until and server.poll() is None:
        for name, owner, path, _ in entries():
            if owner == server.pid and name == "class " + APPLICATION_CLSID:
                link = Connection(path)
                result, object_id = link.create_instance(APPLICATION_CLSID)
                if result != 0:
                    raise RuntimeError("the class object refused: 0x%08X" % result)
                return server, link, object_id
        time.sleep(0.1)
    server.kill()
    raise TimeoutError("the program offered no class object")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--pid", type=int)
    where.add_argument("--start")
    parser.add_argument("--server-errors")
    parser.add_argument("calls", nargs="+")
    options = parser.parse_args()

    server = None
    errors = open(options.server_errors, "wb") if options.server_errors else subprocess.DEVNULL
    if options.start:
        server, link, object_id = activate(options.start, errors)
    else:
        link, object_id = attach(options.pid)

    members = {"run": "Run", "show": "Show", "hide": "Hide", "showlog": "ShowLog", "hidelog": "HideLog"}
    as_expected = True
    words = list(options.calls)
    while words:
        word = words.pop(0)
        should_fail = word.lower().endswith("-fails")
        member = members[word.lower().removesuffix("-fails")]
        texts = [words.pop(0)] if member == "Run" else []
        result, dispid = link.dispid(object_id, member)
        if result != 0:
            print("%s: unknown member 0x%08X" % (member, result))
            as_expected = False
            continue
        result, _, error = link.invoke(object_id, dispid, texts)
        if result == 0:
            print("%s: ok" % member)
        else:
            source, description = error if error else ("", "")
            print("%s: failed 0x%08X %s: %s" % (member, result, source, description))
        as_expected = as_expected and (result != 0) == should_fail

    link.release(object_id)
    link.close()
    if server is not None:
        try:
            status = server.wait(timeout=ACTIVATION_WAIT_SECONDS)
            print("server: ended with status %d" % status)
        except subprocess.TimeoutExpired:
            server.kill()
            print("server: still running after its client let go")
            as_expected = False
    return 0 if as_expected else 1


if __name__ == "__main__":
    sys.exit(main())
