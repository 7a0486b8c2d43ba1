#!/usr/bin/env python3
"""Hostile clients for the score server load runs, on loopback only.

  scores-attack.py slow    --port P [--source 127.0.0.2] [--count 500] [--seconds 20] [--interval 1]
  scores-attack.py headers --port P [--source 127.0.0.3] [--megabytes 50] [--seconds 20] [--kbps K]
  scores-attack.py probe   --port P [--seconds 10] [--interval 0.2]

slow:    opens --count connections that each send one byte of a request
         every --interval seconds; a connection the server closes is opened
         again, so the pressure stays for --seconds.
headers: sends endless header lines on one connection (a new one when the
         server cuts it off) until --megabytes have gone out or --seconds
         have passed, at most --kbps kilobytes a second when given.
probe:   asks /health every --interval seconds and prints the latencies
         (a request without an answer within 5 s counts as 5000 ms).

Every loop is bounded in time and count, and the target is always a
loopback address.
"""
import argparse
import selectors
import socket
import sys
import time

TARGET = "127.0.0.1"


def connect(port, source):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if source:
        s.bind((source, 0))
    s.setblocking(False)
    try:
        s.connect((TARGET, port))
    except BlockingIOError:
        pass
    return s


def slow(args):
    request = b"GET /Scores.php?Game=0558&Score=" + b"A" * 400 + b" HTTP/1.1\r\nHost: x\r\n"
    request += b"X-Pad: " + b"p" * 2000 + b"\r\n\r\n"
    conns = {}  # socket -> bytes sent
    opened = refused = 0
    end = time.monotonic() + args.seconds
    next_drip = time.monotonic()
    while time.monotonic() < end:
        now = time.monotonic()
        if now >= next_drip:
            # Connections the server dropped are opened again, once a tick.
            while len(conns) < args.count and opened < args.count * 100:
                try:
                    s = connect(args.port, args.source)
                except OSError:
                    refused += 1
                    break
                conns[s] = 0
                opened += 1
            for s in list(conns):
                sent = conns[s]
                try:
                    s.send(request[sent % len(request):sent % len(request) + 1])
                    conns[s] = sent + 1
                except (BlockingIOError, InterruptedError):
                    pass
                except OSError:
                    s.close()
                    del conns[s]
                    refused += 1
            next_drip = now + args.interval
        # A socket the server closed reads as end of file (or a reply).
        for s in list(conns):
            try:
                data = s.recv(4096)
                if not data:
                    raise ConnectionResetError
            except (BlockingIOError, InterruptedError):
                pass
            except OSError:
                s.close()
                del conns[s]
                refused += 1
        time.sleep(0.05)
    for s in conns:
        s.close()
    print(f"slow: opened={opened} cut_or_refused={refused} still_open={len(conns)}")


def headers(args):
    limit = args.megabytes * 1024 * 1024
    line = b"X-Flood: " + b"f" * 1014 + b"\r\n"
    chunk = line * 16
    sent = connections = 0
    start = time.monotonic()
    end = time.monotonic() + args.seconds
    statuses = {}
    while sent < limit and time.monotonic() < end and connections < 10000:
        connections += 1
        s = socket.create_connection((TARGET, args.port), timeout=5, source_address=(args.source, 0))
        reply = b""
        try:
            s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n")
            while sent < limit and time.monotonic() < end:
                s.sendall(chunk)
                sent += len(chunk)
                # Paced to --kbps (0: as fast as the server reads).
                if args.kbps > 0:
                    ahead = sent / 1024 / args.kbps - (time.monotonic() - start)
                    if ahead > 0:
                        time.sleep(ahead)
        except OSError:
            pass
        try:
            s.settimeout(1)
            reply = s.recv(200)
        except OSError:
            pass
        s.close()
        status = reply[9:12].decode("ascii", "replace") if reply.startswith(b"HTTP/1.") else "none"
        statuses[status] = statuses.get(status, 0) + 1
    print(f"headers: sent_mb={sent / 1048576:.1f} connections={connections} replies={statuses}")


def probe(args):
    lat = []
    end = time.monotonic() + args.seconds
    while time.monotonic() < end:
        t0 = time.monotonic()
        ok = False
        try:
            with socket.create_connection((TARGET, args.port), timeout=5) as s:
                s.settimeout(5)
                s.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                ok = s.recv(64).startswith(b"HTTP/1.1 200")
        except OSError:
            pass
        ms = (time.monotonic() - t0) * 1000 if ok else 5000.0
        lat.append(ms)
        time.sleep(max(0.0, args.interval - (time.monotonic() - t0)))
    lat.sort()
    if not lat:
        print("probe: no requests")
        return
    p = lambda q: lat[min(len(lat) - 1, int(q * len(lat)))]
    print(f"probe: requests={len(lat)} median_ms={p(0.5):.1f} p99_ms={p(0.99):.1f} max_ms={lat[-1]:.1f}"
          f" failed={sum(1 for x in lat if x >= 5000)}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["slow", "headers", "probe"])
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--source", default="")
    ap.add_argument("--count", type=int, default=500)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--interval", type=float, default=1.0)
    ap.add_argument("--megabytes", type=int, default=50)
    ap.add_argument("--kbps", type=float, default=0)
    args = ap.parse_args()
    if args.source and not args.source.startswith("127."):
        sys.exit("scores-attack: sources are loopback addresses only")
    {"slow": slow, "headers": headers, "probe": probe}[args.mode](args)


if __name__ == "__main__":
    main()
