#!/usr/bin/python3
"""A local HTTPS card gateway for the tests.

Makes a certificate for 127.0.0.1 with the openssl command (cert.pem and key.pem in --dir),
listens on a free port of 127.0.0.1 and writes it to --port-file once it listens. Every
request is recorded as NNN.json (the request line, the headers in their order and the moment
its headers had come, in seconds since 1970 on this computer's clock) and
NNN.body (the body's bytes). The answer follows the rule in --dir/reply.json, read anew for
each request: {"status": 200, "body": "RESULT=0", "delay": 0, "drop": false}; "drop" closes
the connection without an answer, "delay" waits that many seconds first; "{n}" in the body
becomes the request's number. While a file "hold" lies in --dir, every answer waits (a
minute at most), so that a test acts while the request is out. Exits by itself
after --lifetime seconds.
"""
import argparse
import http.server
import json
import os
import ssl
import subprocess
import threading
import time


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
         "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = None
    lock = threading.Lock()
    count = 0

    def log_message(self, *args):
        pass

    def do_POST(self):
        received = time.time()
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length else b""
        with Handler.lock:
            Handler.count += 1
            number = Handler.count
            base = os.path.join(self.folder, "%03d" % number)
        with open(base + ".body", "wb") as f:
            f.write(body)
        with open(base + ".json.part", "w") as f:
            json.dump({"requestline": self.requestline, "headers": [[k, v] for k, v in self.headers.items()],
                       "received": received}, f)
        os.replace(base + ".json.part", base + ".json")
        try:
            with open(os.path.join(self.folder, "reply.json")) as f:
                rule = json.load(f)
        except OSError:
            rule = {}
        # While a file "hold" lies in the folder, the answer waits (a minute at most).
        held_until = time.monotonic() + 60
        while os.path.exists(os.path.join(self.folder, "hold")) and time.monotonic() < held_until:
            time.sleep(0.01)
        if rule.get("delay"):
            time.sleep(rule["delay"])
        if rule.get("drop"):
            self.close_connection = True
            return
        # "{n}" in the body becomes the request's number: each approval a reference of its own.
        payload = rule.get("body", "").replace("{n}", str(number)).encode("utf-8")
        try:
            self.send_response(rule.get("status", 200))
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            self.wfile.write(payload)
        except OSError:
            pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--lifetime", type=float, default=120)
    args = ap.parse_args()
    cert, key = make_certificate(args.dir)
    Handler.folder = args.dir
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".part", args.port_file)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends with the test program too, so a crashed test leaves no server holding its output.
    parent = os.getppid()
    deadline = time.monotonic() + args.lifetime
    while time.monotonic() < deadline and os.getppid() == parent:
        time.sleep(0.5)


if __name__ == "__main__":
    main()
