#!/usr/bin/python3
"""A TCP relay for the tests: a link to a server that can stop forwarding without closing.

Listens on a free port of 127.0.0.1, writes it to --port-file once it listens, and relays
each connection to --target-host:--target-port. SIGUSR1 stops the link: from then on nothing
more passes on any connection, old or new, and none is closed (a network that drops its
packets). SIGUSR2 brings it back: the connections that stopped are closed at both ends (as
the network's end of them would be, in time) and new ones are relayed again. After each
signal the relay writes "stalled" or "forwarding" to --state-file. With --delay-to-server,
every byte toward the server is passed on that many seconds after it came, in order (a slow
link one way), and the link cannot be stalled. Exits by itself after --lifetime seconds, or
when the program that started it ends.
"""
import argparse
import asyncio
import os
import signal


class Link:
    def __init__(self, client_writer):
        self.writers = [client_writer]
        self.stalled = False
        self.released = asyncio.Event()

    def close(self):
        for w in self.writers:
            try:
                w.close()
            except (OSError, RuntimeError):
                pass


class Relay:
    def __init__(self, host, port, state_file, delay=0.0):
        self.host = host
        self.port = port
        self.state_file = state_file
        self.delay = delay
        self.stalled = False
        self.links = set()

    def tell(self, state):
        with open(self.state_file + ".part", "w") as f:
            f.write(state)
        os.replace(self.state_file + ".part", self.state_file)

    def stall(self):
        self.stalled = True
        self.tell("stalled")

    def resume(self):
        self.stalled = False
        for link in list(self.links):
            if link.stalled:
                link.released.set()
        self.tell("forwarding")

    async def pump(self, reader, writer, link):
        try:
            while not link.released.is_set():
                data = await reader.read(65536)
                if not data:
                    break
                if self.stalled:
                    link.stalled = True
                if link.stalled:
                    await link.released.wait()
                    break
                writer.write(data)
                await writer.drain()
        except (OSError, ConnectionError):
            pass
        link.released.set()
        link.close()

    async def pump_late(self, reader, writer, link):
        loop = asyncio.get_running_loop()
        queue = asyncio.Queue()

        async def send():
            while True:
                due, data = await queue.get()
                if due > loop.time():
                    await asyncio.sleep(due - loop.time())
                if data is None:
                    return
                writer.write(data)
                await writer.drain()

        sender = asyncio.ensure_future(send())
        try:
            while True:
                data = await reader.read(65536)
                queue.put_nowait((loop.time() + self.delay, data or None))
                if not data:
                    break
            await sender
        except (OSError, ConnectionError):
            sender.cancel()
        link.released.set()
        link.close()

    async def handle(self, client_reader, client_writer):
        link = Link(client_writer)
        self.links.add(link)
        try:
            server_reader, server_writer = await asyncio.open_connection(self.host, self.port)
        except OSError:
            link.close()
            self.links.discard(link)
            return
        link.writers.append(server_writer)
        toward = self.pump_late if self.delay > 0 else self.pump
        await asyncio.gather(toward(client_reader, server_writer, link), self.pump(server_reader, client_writer, link))
        self.links.discard(link)


async def run(args):
    relay = Relay(args.target_host, args.target_port, args.state_file, args.delay_to_server)
    loop = asyncio.get_running_loop()
    loop.add_signal_handler(signal.SIGUSR1, relay.stall)
    loop.add_signal_handler(signal.SIGUSR2, relay.resume)
    server = await asyncio.start_server(relay.handle, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".part", "w") as f:
        f.write(str(port))
    os.replace(args.port_file + ".part", args.port_file)
    parent = os.getppid()
    deadline = loop.time() + args.lifetime
    while loop.time() < deadline and os.getppid() == parent:
        await asyncio.sleep(0.5)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--target-host", required=True)
    ap.add_argument("--target-port", type=int, required=True)
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--state-file", required=True)
    ap.add_argument("--lifetime", type=float, default=600)
    ap.add_argument("--delay-to-server", type=float, default=0.0)
    asyncio.run(run(ap.parse_args()))


if __name__ == "__main__":
    main()
