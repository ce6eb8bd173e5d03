#!/usr/bin/env python3
"""A scripted web server on the loopback address for the HTTP client tests.

Usage: http_server.py PORT_FILE REQUEST_FILE SCENARIO

Listens on 127.0.0.1 on a free port and writes the port number to
PORT_FILE (written aside and renamed, so that a reader never sees half of
it). Serves one client: reads its request up to and including the zero byte
that ends it, writes the raw bytes to REQUEST_FILE, answers as the scenario
says and exits. Every wait is bounded, so the server ends by itself.
"""

import os
import socket
import sys
import time

ANSWERS = {
    "ok": b"HTTP/1.0 200 OK\r\n"
    b"Content-Type:  text/html\r\n"
    b"X: a\r\n"
    b" b\r\n"
    b"X-Dup: 1\r\n"
    b"x-dup : 2\r\n"
    b"\r\n"
    b"line one\r\nline two\nend",
    "notfound": b"HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nmissing",
    "http11": b"HTTP/1.1 200 OK\r\n\r\nbody",
    "icy": b"ICY 200 OK\r\n\r\n",
    "nocolon": b"HTTP/1.0 200 OK\r\nno colon here\r\n\r\n",
    "colonfirst": b"HTTP/1.0 200 OK\r\n: value\r\n\r\n",
    "truncated": b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n",
    "shortbody": b"HTTP/1.0 200 OK\r\n\r\nabcdef",
}


def main():
    port_file, request_file, scenario = sys.argv[1:4]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(20)
    with open(port_file + ".part", "w") as out:
        out.write(str(server.getsockname()[1]))
    os.rename(port_file + ".part", port_file)

    client, _ = server.accept()
    client.settimeout(10)
    request = b""
    while b"\0" not in request and len(request) < 65536:
        chunk = client.recv(4096)
        if not chunk:
            break
        request += chunk
    with open(request_file, "wb") as out:
        out.write(request)

    if scenario == "endless":
        # A header line that never ends: sent until the client gives up,
        # at most 16 MiB or 20 seconds.
        client.sendall(b"HTTP/1.0 200 OK\r\nX-Long: ")
        deadline = time.monotonic() + 20
        sent = 0
        try:
            while sent < (16 << 20) and time.monotonic() < deadline:
                client.sendall(b"a" * 4096)
                sent += 4096
        except OSError:
            pass
    else:
        try:
            client.sendall(ANSWERS[scenario])
        except OSError:
            pass  # the client went away first
    client.close()
    server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
