#!/usr/bin/env python3
"""A loopback stand-in of the FTP data request service.

usage: cboc_server.py FOLDER

Serves FOLDER (with input/ and output/ made in it) on a free port of
127.0.0.1 to the user "ftp" with any password that is not empty (the
service takes its user's name there), and prints "PID PORT"
once it listens. A request file uploaded into input/ is answered as the
service does: output/<user><number>/ gets FOUND.LOG and GETDATA.TSD, a TSD
file with CR LF line ends holding one record per requested series (the
series' values 1, 2, 3 ... from 2000:1, quarterly). A series named MISSING
makes the service write its log without the data file. Runs until it is
terminated, or for two minutes at most.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

FOLDER = os.path.abspath(sys.argv[1])


def tsd_record(name, count):
    head = name.ljust(16) + "Served series " + name + "\r\n"
    head += " " * 16 + "Service".ljust(16) + "01/02/031200" + "200001".ljust(8) + ("2000%02d" % count).ljust(8) + "Q0 0\r\n"
    values = ["% 15.8E" % (i + 1) for i in range(count)]
    lines = ["".join(values[i:i + 5]) + "\r\n" for i in range(0, count, 5)]
    return head + "".join(lines)


class Authorizer(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        if username != "ftp" or not password:
            raise AuthenticationFailed("Authentication failed.")


class Handler(FTPHandler):
    def on_file_received(self, path):
        if os.path.dirname(path) != os.path.join(FOLDER, "input"):
            return
        with open(path) as f:
            lines = f.read().split("\n")
        number, user, names = lines[0], lines[1], lines[9].split()
        out = os.path.join(FOLDER, "output", user + number)
        os.makedirs(out, exist_ok=True)
        if "MISSING" not in [n.upper() for n in names]:
            with open(os.path.join(out, "GETDATA.TSD"), "w", newline="") as f:
                f.write("".join(tsd_record(n.upper(), 4) for n in names))
            status = "Request %s done\nseries: %s\n" % (user + number, " ".join(names))
        else:
            status = "Series MISSING is not in database %s\nno data\n" % lines[5]
        with open(os.path.join(out, "FOUND.LOG"), "w") as f:
            f.write(status)


def main():
    logging.disable(logging.CRITICAL)
    for sub in ("input", "output"):
        os.makedirs(os.path.join(FOLDER, sub), exist_ok=True)
    authorizer = Authorizer()
    authorizer.add_user("ftp", "", FOLDER, perm="elradfmw")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(os.getpid(), server.address[1], flush=True)
    threading.Timer(120, server.close_all).start()
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
