#!/usr/bin/python3
"""A real SMTP server on loopback for the tests.

Listens on a free port of 127.0.0.1, writes the port to --port-file once it listens, and
stores every message it takes as NNN.eml (the bytes as received) with NNN.json (the
envelope) in --dir. With --refuse it answers 554 to every sender. Exits by itself after
--lifetime seconds.
"""
import argparse
import asyncio
import json
import os
import time

from aiosmtpd.smtp import SMTP


class Store:
    def __init__(self, folder, refuse):
        self.folder = folder
        self.refuse = refuse
        self.count = 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.refuse:
            return "554 5.7.1 Refused by the test server"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%03d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json.part", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        os.replace(base + ".eml.part", base + ".eml")
        os.replace(base + ".json.part", base + ".json")
        return "250 OK stored"


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--lifetime", type=float, default=60)
    ap.add_argument("--refuse", action="store_true")
    args = ap.parse_args()

    handler = Store(args.dir, args.refuse)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(handler, hostname="sink.test", data_size_limit=64 * 1024 * 1024),
        "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".part", "w") as f:
        f.write(str(port))
    os.replace(args.port_file + ".part", args.port_file)
    # Ends with the test program too, so a crashed test leaves no server holding its output.
    parent = os.getppid()
    deadline = time.monotonic() + args.lifetime
    while time.monotonic() < deadline and os.getppid() == parent:
        await asyncio.sleep(0.5)
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
