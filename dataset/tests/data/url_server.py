#!/usr/bin/env python3
"""Loopback servers for the URL download tests.

usage: url_server.py FOLDER

Serves, on free ports of 127.0.0.1, and prints "PID http HTTP ftp FTP https
HTTPS" on one line once all listen:
  http   /file.bin  the bytes of FOLDER/file.bin
         /empty     an empty body
         /missing   404 Not Found
         /secret    the file to Basic "alice:s3cret", else 401 Unauthorized
         /cut       Content-Length 5000, then 1000 bytes and the connection closed
         /slow      1000 bytes in ten pieces 0.15 s apart
  ftp    FOLDER, anonymous, passive transfers
  https  /file.bin  with a self-signed certificate made in FOLDER
Runs until it is terminated, or for two minutes at most.
"""
import base64
import http.server
import logging
import os
import ssl
import subprocess
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

FOLDER = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self, data, status=200, reason=None, headers=()):
        self.send_response(status, reason)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        with open(os.path.join(FOLDER, "file.bin"), "rb") as f:
            data = f.read()
        if self.path == "/file.bin":
            self.body(data)
        elif self.path == "/empty":
            self.body(b"")
        elif self.path == "/missing":
            self.body(b"no such page", 404, "Not Found")
        elif self.path == "/secret":
            want = "Basic " + base64.b64encode(b"alice:s3cret").decode()
            if self.headers.get("Authorization") == want:
                self.body(data)
            else:
                self.body(b"who are you", 401, "Unauthorized",
                          [("WWW-Authenticate", 'Basic realm="data"')])
        elif self.path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(data[:1000])
            self.wfile.flush()
            self.close_connection = True
        elif self.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            for i in range(10):
                self.wfile.write(data[i * 100:(i + 1) * 100])
                self.wfile.flush()
                time.sleep(0.15)
        else:
            self.body(b"", 400, "Bad Request")


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    logging.basicConfig(level=logging.WARNING)
    http_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    serve(http_server)

    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(FOLDER)
    FTPHandler.authorizer = authorizer
    FTPHandler.passive_ports = None
    ftp_server = FTPServer(("127.0.0.1", 0), FTPHandler)
    threading.Thread(target=ftp_server.serve_forever, daemon=True).start()

    key = os.path.join(FOLDER, "key.pem")
    cert = os.path.join(FOLDER, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                    "-days", "1", "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    https_server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    https_server.socket = context.wrap_socket(https_server.socket, server_side=True)
    serve(https_server)

    print(os.getpid(), "http", http_server.server_address[1], "ftp", ftp_server.address[1], "https",
          https_server.server_address[1], flush=True)
    time.sleep(120)


if __name__ == "__main__":
    main()
