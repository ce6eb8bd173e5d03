#!/usr/bin/env python3
"""tamrix-client: drives a running Tamrix from the command line or from
Python, through the program's Application object (standard library only;
the wire is described in app/automation/PROTOCOL.md).

usage:
  tamrix-client [--pid PID [--wait SECONDS] | --start PROGRAM [--server-errors FILE]] CALL...

Without --pid or --start the client attaches to the Application that a
running program of the user entered as the active one (with several
programs running, name one with --pid). With --start the
program runs with "-Embedding" for this client alone and ends once the
client lets its object go (its standard error goes to FILE, or is dropped).

A CALL is a member of the Application and its arguments, in the order of
the member's parameters; the optional ones may be left out. Member names
are taken without regard to case.
  run TEXT                                   show    hide
  showlog                                    hidelog
  getseries NAME [SAMPLE [NATYPE [NATEXT]]]
  putseries NAME DATA [SAMPLE [SERIESTYPE [WRITETYPE]]]
  getgroup NAMES [SAMPLE [NATYPE [NATEXT]]]
  getgroupex NAMES [SAMPLE [NATYPE [NATEXT [OPTIONS]]]]
  putgroup NAMES DATA [SAMPLE [SERIESTYPE [WRITETYPE]]]
  get NAME [NATYPE [NATEXT]]
  put NAME DATA [DATATYPE [WRITETYPE]]
  lookup PATTERN [TYPES [RETURNTYPE]]
  listtoarray TEXT                           arraytolist DATA
DATA (and NAMES given as an array) is JSON: numbers, strings, null (a
missing value), {"date": "YYYY-MM-DD[THH:MM[:SS]]"}, a list for a
one-dimensional array and a list of rows for a two-dimensional one. The
enumerations (NATYPE, SERIESTYPE, WRITETYPE, DATATYPE, RETURNTYPE) are
given by number or by their names in the type library, as NATypeAsString
or WriteOverwrite. An optional argument that is itself a member's name is
written after "--".

Each call prints one line: "Member: ok" with its value as JSON when it
returns one (dates as {"date": ...}, error values as {"error": code}), or
"Member: failed 0xHHHHHHHH SOURCE: DESCRIPTION". A call whose word ends in
"-fails" (as "run-fails") is expected to fail. The exit status is 0 when
every call went as expected, 1 when one did not, 2 when no program could
be reached.

As a module:
  import tamrix_client
  app = tamrix_client.attach()          # or attach(pid), or start(program)
  app.run("wfcreate u 10")
  app.put_series("x", [1.0, None, 3.0])
  print(app.get_series("x"))
  app.close()
A failed call raises tamrix_client.CallFailed with the result code, the
source and the description.
"""

import argparse
import datetime
import json
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time

PROTOCOL_VERSION = 1
HELLO, QUERY_INTERFACE, ADDREF, RELEASE, GET_IDS, INVOKE, CREATE, REPLY = 1, 2, 3, 4, 5, 6, 7, 100
DISPATCH_METHOD = 1
VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR = 0, 1, 2, 3, 4, 5, 6, 7, 8
VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT, VT_UNKNOWN = 9, 10, 11, 12, 13
VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT = 16, 17, 18, 19, 20, 21, 22, 23
VT_ARRAY = 0x2000
SCALARS = {VT_I1: "<b", VT_UI1: "<B", VT_I2: "<h", VT_UI2: "<H", VT_I4: "<i", VT_UI4: "<I", VT_INT: "<i",
           VT_UINT: "<I", VT_R4: "<f", VT_ERROR: "<i", VT_I8: "<q", VT_UI8: "<Q", VT_R8: "<d", VT_CY: "<q",
           VT_DATE: "<d", VT_BOOL: "<h"}
APPLICATION_CLSID = "{D1D58162-191F-400B-8697-B7414B01FFCB}"
IID_DISPATCH = "{00020400-0000-0000-C000-000000000046}"
NO_IID = "{00000000-0000-0000-0000-000000000000}"
ACTIVATION_WAIT_SECONDS = 30
OLE_EPOCH = datetime.datetime(1899, 12, 30)

# The members, their parameters in order (name, kind) and how many are
# required, and the enumerations by the names of their values in order: the
# rows of the program's type library (app/automation/tamrix_type_library.cpp),
# written out as the test ShippedClient.HoldsTheTypeLibraryRows has them.
MEMBERS = {
    "Show": ([], 0),
    "Hide": ([], 0),
    "Lookup": ([("patternString", "text"), ("typeString", "text"), ("returnType", "LookupReturnType")], 1),
    "Run": ([("commandString", "text")], 1),
    "ListToArray": ([("nameString", "text")], 1),
    "ArrayToList": ([("nameArray", "data")], 1),
    "Get": ([("objectName", "text"), ("NAType", "NAType"), ("naString", "text")], 1),
    "Put": ([("objectName", "text"), ("objectData", "data"), ("DataType", "DataType"), ("WriteType", "WriteType")], 2),
    "GetSeries": ([("seriesName", "text"), ("sampleString", "text"), ("NAType", "NAType"), ("naString", "text")], 1),
    "PutSeries": ([("seriesName", "text"), ("seriesData", "data"), ("sampleString", "text"), ("SeriesType", "SeriesType"), ("WriteType", "WriteType")], 2),
    "GetGroup": ([("seriesNames", "names"), ("sampleString", "text"), ("NAType", "NAType"), ("naString", "text")], 1),
    "PutGroup": ([("seriesNames", "names"), ("seriesData", "data"), ("sampleString", "text"), ("SeriesType", "SeriesType"), ("WriteType", "WriteType")], 2),
    "ShowLog": ([], 0),
    "HideLog": ([], 0),
    "GetGroupEx": ([("seriesNames", "names"), ("sampleString", "text"), ("NAType", "NAType"), ("naString", "text"), ("groupOptions", "text")], 1),
}

ENUMERATIONS = {
    "LookupReturnType": ["LookupReturnString", "LookupReturnArray", "LookupReturnMatrixAsRows", "LookupReturnMatrixAsColumns"],
    "NAType": ["NATypeAsEmpty", "NATypeAsString", "NATypeAsExcelNA"],
    "DataType": ["DataTypeAuto", "DataTypeScalar", "DataTypeScalarAlpha", "DataTypeSeries", "DataTypeSeriesAlpha", "DataTypeVector", "DataTypeVectorCoefficient", "DataTypeVectorAlpha", "DataTypeMatrix", "DataTypeMatrixSymmetric"],
    "WriteType": ["WriteUpdate", "WriteOverwrite", "WriteMergePreferSource", "WriteMergePreferDestination", "WriteProtect"],
    "SeriesType": ["SeriesTypeAuto", "SeriesTypeSeries", "SeriesTypeAlpha"],
}


class CallFailed(Exception):
    """A member's failure: its result code, the error source and description."""

    def __init__(self, member, code, source, description):
        super().__init__("%s failed 0x%08X %s: %s" % (member, code, source, description))
        self.member, self.code, self.source, self.description = member, code, source, description


class ErrorValue:
    """An error value (VT_ERROR), as spreadsheets' #N/A (code -2146826246)."""

    def __init__(self, code):
        self.code = code

    def __eq__(self, other):
        return isinstance(other, ErrorValue) and other.code == self.code

    def __repr__(self):
        return "ErrorValue(%d)" % self.code


def ole_date(moment):
    delta = moment - OLE_EPOCH
    return delta.days + (delta.seconds + delta.microseconds / 1e6) / 86400.0


def from_ole_date(days):
    return OLE_EPOCH + datetime.timedelta(days=days)


# ---- the wire's values -------------------------------------------------------------

def guid_bytes(text):
    """A GUID's 16 bytes in the wire's order: the first three fields little-endian."""
    digits = text.strip("{}").replace("-", "")
    raw = bytes.fromhex(digits)
    return struct.pack("<IHH", int(digits[0:8], 16), int(digits[8:12], 16), int(digits[12:16], 16)) + raw[8:]


def text_bytes(text):
    units = text.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def encode(value):
    """A Python value as a variant: None empty, bool, int (32 bits), float,
    str, datetime, ErrorValue, a list (one dimension) or a list of lists
    (rows of a two-dimensional array, sent column by column)."""
    if value is None:
        return struct.pack("<H", VT_EMPTY)
    if isinstance(value, bool):
        return struct.pack("<Hh", VT_BOOL, -1 if value else 0)
    if isinstance(value, int):
        return struct.pack("<Hi", VT_I4, value)
    if isinstance(value, float):
        return struct.pack("<Hd", VT_R8, value)
    if isinstance(value, str):
        return struct.pack("<H", VT_BSTR) + text_bytes(value)
    if isinstance(value, datetime.datetime):
        return struct.pack("<Hd", VT_DATE, ole_date(value))
    if isinstance(value, datetime.date):
        return encode(datetime.datetime(value.year, value.month, value.day))
    if isinstance(value, ErrorValue):
        return struct.pack("<Hi", VT_ERROR, value.code)
    if isinstance(value, (list, tuple)):
        if value and all(isinstance(row, (list, tuple)) for row in value):
            rows, columns = len(value), len(value[0])
            if any(len(row) != columns for row in value):
                raise ValueError("the rows of a two-dimensional array differ in length")
            out = struct.pack("<HBIiIi", VT_ARRAY | VT_VARIANT, 2, rows, 0, columns, 0)
            return out + b"".join(encode(value[r][c]) for c in range(columns) for r in range(rows))
        out = struct.pack("<HBIi", VT_ARRAY | VT_VARIANT, 1, len(value), 0)
        return out + b"".join(encode(v) for v in value)
    raise TypeError("%r cannot be sent" % (value,))


class Reader:
    def __init__(self, body):
        self.body, self.at = body, 0

    def take(self, n):
        if self.at + n > len(self.body):
            raise ValueError("short frame")
        part = self.body[self.at:self.at + n]
        self.at += n
        return part

    def unpack(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))[0]

    def text(self):
        count = self.unpack("<I")
        return self.take(2 * count).decode("utf-16-le", errors="replace")

    def variant(self):
        vt = self.unpack("<H")
        if vt & VT_ARRAY:
            dims = self.unpack("<B")
            counts = []
            for _ in range(dims):
                counts.append(self.unpack("<I"))
                self.unpack("<i")
            total = 1
            for c in counts:
                total *= c
            items = [self.element(vt & 0xFFF) for _ in range(total)]
            if dims == 1:
                return items
            rows, columns = counts
            return [[items[c * rows + r] for c in range(columns)] for r in range(rows)]
        return self.element(vt)

    def element(self, vt):
        if vt == VT_VARIANT:
            return self.variant()
        if vt in (VT_EMPTY, VT_NULL):
            return None
        if vt == VT_BSTR:
            return self.text()
        if vt in (VT_DISPATCH, VT_UNKNOWN):
            return ("object", self.unpack("<Q"))
        if vt not in SCALARS:
            raise ValueError("variant type %d" % vt)
        value = self.unpack(SCALARS[vt])
        if vt == VT_DATE:
            return from_ole_date(value)
        if vt == VT_BOOL:
            return value != 0
        if vt == VT_ERROR:
            return ErrorValue(value)
        if vt == VT_CY:
            return value / 10000.0
        return value


# ---- connections -------------------------------------------------------------------

class Connection:
    """One connection to a program's socket; the objects it holds go with it."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.call = 0
        self.send(HELLO, struct.pack("<I", PROTOCOL_VERSION))
        kind, body = self.receive()
        if kind != HELLO or Reader(body).unpack("<I") != PROTOCOL_VERSION:
            raise ConnectionError("the program speaks another protocol")

    def send(self, kind, body):
        self.sock.sendall(struct.pack("<IB", len(body) + 1, kind) + body)

    def receive(self):
        length, kind = struct.unpack("<IB", self.exactly(5))
        return kind, self.exactly(length - 1)

    def exactly(self, n):
        data = b""
        while len(data) < n:
            part = self.sock.recv(n - len(data))
            if not part:
                raise ConnectionError("the program closed the connection")
            data += part
        return data

    def request(self, kind, fields):
        self.call += 1
        self.send(kind, struct.pack("<I", self.call) + fields)
        while True:
            reply_kind, body = self.receive()
            reader = Reader(body)
            if reply_kind == REPLY and reader.unpack("<I") == self.call:
                return reader

    def close(self):
        self.sock.close()


class Application:
    """The Application of a running program, one method per member."""

    def __init__(self, link, object_id, server=None):
        self.link, self.object, self.server = link, object_id, server
        self.dispids = {}
        result = self.link.request(ADDREF, struct.pack("<Q", object_id)).unpack("<I")
        if result != 0:
            raise ConnectionError("the program no longer holds its Application (0x%08X)" % result)

    def dispid(self, member):
        if member not in self.dispids:
            fields = struct.pack("<Q", self.object) + guid_bytes(NO_IID) + struct.pack("<II", 0, 1)
            reader = self.link.request(GET_IDS, fields + text_bytes(member))
            result, count = reader.unpack("<I"), reader.unpack("<I")
            ids = [reader.unpack("<i") for _ in range(count)]
            if result != 0:
                raise CallFailed(member, result, "", "unknown member")
            self.dispids[member] = ids[0]
        return self.dispids[member]

    def invoke(self, member, *arguments):
        """Calls a member with its arguments in parameter order; its value."""
        fields = struct.pack("<Qi", self.object, self.dispid(member)) + guid_bytes(NO_IID)
        fields += struct.pack("<IHI", 0, DISPATCH_METHOD, len(arguments))
        fields += b"".join(b"\0" + encode(a) for a in arguments)
        reader = self.link.request(INVOKE, fields)
        result = reader.unpack("<I")
        value = reader.variant() if reader.unpack("<B") else None
        for _ in range(reader.unpack("<I")):
            reader.variant()
        source, description = "", ""
        if reader.unpack("<B"):
            description, source = reader.text(), reader.text()
            reader.take(16)
        if result & 0x80000000:
            raise CallFailed(member, result, source, description)
        return value

    def show(self):
        return self.invoke("Show")

    def hide(self):
        return self.invoke("Hide")

    def show_log(self):
        return self.invoke("ShowLog")

    def hide_log(self):
        return self.invoke("HideLog")

    def run(self, command):
        return self.invoke("Run", command)

    def get_series(self, name, sample="", na_type=0, na_text=""):
        return self.invoke("GetSeries", name, sample, na_type, na_text)

    def put_series(self, name, data, sample="", series_type=0, write_type=0):
        return self.invoke("PutSeries", name, data, sample, series_type, write_type)

    def get_group(self, names, sample="", na_type=0, na_text=""):
        return self.invoke("GetGroup", names, sample, na_type, na_text)

    def get_group_ex(self, names, sample="", na_type=0, na_text="", options=""):
        return self.invoke("GetGroupEx", names, sample, na_type, na_text, options)

    def put_group(self, names, data, sample="", series_type=0, write_type=0):
        return self.invoke("PutGroup", names, data, sample, series_type, write_type)

    def get(self, name, na_type=0, na_text=""):
        return self.invoke("Get", name, na_type, na_text)

    def put(self, name, data, data_type=0, write_type=0):
        return self.invoke("Put", name, data, data_type, write_type)

    def lookup(self, pattern, types="", return_type=0):
        return self.invoke("Lookup", pattern, types, return_type)

    def list_to_array(self, text):
        return self.invoke("ListToArray", text)

    def array_to_list(self, names):
        return self.invoke("ArrayToList", names)

    def close(self):
        """Lets the object go; a program started for this client then ends."""
        self.link.send(RELEASE, struct.pack("<Q", self.object))
        self.link.close()


def com_folder():
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    if runtime.startswith("/"):
        return os.path.join(runtime, "tamrix-com")
    temp = os.environ.get("TMPDIR", "")
    return os.path.join(temp if temp.startswith("/") else "/tmp", "tamrix-com-%d" % os.geteuid())


def running(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except OSError:
        return True  # another user's process of that number


def answers(path):
    """Whether a program listens on the socket."""
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect(path)
        return True
    except (ConnectionRefusedError, FileNotFoundError):
        return False
    except OSError:
        return True  # busy or unreachable for now, not gone
    finally:
        probe.close()


def owner_in_name(name):
    """The process of a file of the table by its name ("rot-PID-N.entry",
    "class-PID-N.entry", what a write cut short left of one, and
    "exporter-PID.sock"); None for any other name."""
    match = re.match(r"(?:(?:rot|class)-([1-9][0-9]*)-|exporter-([1-9][0-9]*)\.sock$)", name)
    return int(match.group(1) or match.group(2)) if match else None


def remove(path):
    try:
        os.remove(path)
    except OSError:
        pass


def entries():
    """The running-object table: (name, pid, socket, object) of each live
    entry. As every reader of the table does, it removes what ended
    programs left there (a program killed outright removes nothing): the
    files of processes that are gone, and entries whose socket no longer
    answers."""
    folder = com_folder()
    try:
        names = sorted(os.listdir(folder))
    except OSError:
        return []
    found = []
    for name in names:
        path = os.path.join(folder, name)
        owner = owner_in_name(name)
        if owner is not None and owner != os.getpid() and not running(owner):
            remove(path)
            continue
        match = re.fullmatch(r"(?:rot|class)-([1-9][0-9]*)-([1-9][0-9]*)\.entry", name)
        if not match:
            continue
        try:
            with open(path, encoding="latin-1") as f:
                lines = f.read().split("\n")
            fields = dict(line.split("=", 1) for line in lines[:4] if "=" in line)
            entry = (fields["name"], int(fields["pid"]), fields["socket"], int(fields["object"]))
        except FileNotFoundError:
            continue
        except (OSError, KeyError, ValueError):
            remove(path)  # not an entry
            continue
        if entry[1] != int(match.group(1)) or not answers(entry[2]):
            remove(path)
            continue
        found.append(((int(match.group(1)), int(match.group(2))), entry))
    # In the order the program's own readers take them: by process, then
    # by registration.
    return [entry for _, entry in sorted(found)]


def attach(pid=None, wait_seconds=0):
    """The Application of the program `pid`, or the user's active one."""
    wanted = "!Tamrix7.Application:%d" % pid if pid else "!" + APPLICATION_CLSID
    until = time.monotonic() + wait_seconds
    while True:
        for name, owner, path, object_id in entries():
            if name == wanted and (pid is None or owner == pid) and running(owner):
                try:
                    return Application(Connection(path), object_id)
                except OSError:
                    continue
        if time.monotonic() >= until:
            raise LookupError("no running Tamrix offers its Application" if pid is None else
                              "no Application of process %d in the running-object table" % pid)
        time.sleep(0.1)


def start(program, errors=subprocess.DEVNULL):
    """Starts the program for this client alone and makes its Application."""
    server = subprocess.Popen([program, "-Embedding"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=errors)
    until = time.monotonic() + ACTIVATION_WAIT_SECONDS
    while time.monotonic() < until and server.poll() is None:
        for name, owner, path, _ in entries():
            if owner == server.pid and name == "class " + APPLICATION_CLSID:
                link = Connection(path)
                reader = link.request(CREATE, guid_bytes(APPLICATION_CLSID) + guid_bytes(IID_DISPATCH))
                result, object_id = reader.unpack("<I"), reader.unpack("<Q")
                if result != 0:
                    server.kill()
                    raise ConnectionError("the class object refused: 0x%08X" % result)
                app = Application(link, object_id, server)
                # The creation's reference and the client's: one goes now.
                link.send(RELEASE, struct.pack("<Q", object_id))
                return app
        time.sleep(0.1)
    server.kill()
    raise TimeoutError("the program offered no class object")


# ---- the command line --------------------------------------------------------------

def json_value(value):
    if isinstance(value, datetime.datetime):
        return {"date": value.isoformat()}
    if isinstance(value, ErrorValue):
        return {"error": value.code}
    if isinstance(value, list):
        return [json_value(v) for v in value]
    return value


def python_value(value):
    if isinstance(value, dict) and set(value) == {"date"}:
        return datetime.datetime.fromisoformat(value["date"])
    if isinstance(value, dict) and set(value) == {"error"}:
        return ErrorValue(int(value["error"]))
    if isinstance(value, list):
        return [python_value(v) for v in value]
    return value


def argument(kind, word):
    if kind == "text":
        return word
    if kind in ENUMERATIONS:
        names = [n.lower() for n in ENUMERATIONS[kind]]
        return names.index(word.lower()) if word.lower() in names else int(word)
    if kind == "names" and not word.lstrip().startswith("["):
        return word
    return python_value(json.loads(word))


def member_of(word):
    folded = word.lower().removesuffix("-fails")
    for member in MEMBERS:
        if member.lower() == folded:
            return member
    return None


def parse_calls(words):
    """(member, arguments, expected to fail) for each call of the words."""
    calls = []
    words = list(words)
    while words:
        word = words.pop(0)
        member = member_of(word)
        if member is None:
            raise ValueError("%s is not a member of the Application" % word)
        parameters, required = MEMBERS[member]
        values = []
        for k, (_, kind) in enumerate(parameters):
            if not words:
                break
            if k >= required:
                if words[0] == "--":
                    words.pop(0)
                elif member_of(words[0]) is not None:
                    break
            values.append(argument(kind, words.pop(0)))
        if len(values) < required:
            raise ValueError("%s needs %d argument(s)" % (member, required))
        calls.append((member, values, word.lower().endswith("-fails")))
    return calls


def main(argv=None):
    parser = argparse.ArgumentParser(prog="tamrix-client", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter, usage=argparse.SUPPRESS)
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--pid", type=int, help="the program's process id")
    where.add_argument("--start", metavar="PROGRAM", help="start the program for this client")
    parser.add_argument("--server-errors", metavar="FILE", help="where a started program's standard error goes")
    parser.add_argument("--wait", type=float, default=0, metavar="SECONDS",
                        help="wait this long for the program to offer its Application")
    parser.add_argument("calls", nargs="+", metavar="CALL")
    options = parser.parse_args(argv)
    try:
        calls = parse_calls(options.calls)
    except (ValueError, json.JSONDecodeError) as e:
        parser.error(str(e))

    errors = open(options.server_errors, "wb") if options.server_errors else subprocess.DEVNULL
    try:
        app = start(options.start, errors) if options.start else attach(options.pid, options.wait)
    except (OSError, LookupError, TimeoutError) as e:
        print("tamrix-client: %s" % e, file=sys.stderr)
        return 2

    as_expected = True
    for member, values, should_fail in calls:
        try:
            value = app.invoke(member, *values)
            print("%s: ok" % member + ("" if value is None else " " + json.dumps(json_value(value))))
            failed = False
        except CallFailed as e:
            print("%s: failed 0x%08X %s: %s" % (member, e.code, e.source, e.description))
            failed = True
        sys.stdout.flush()
        as_expected = as_expected and failed == should_fail

    server = app.server
    app.close()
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
