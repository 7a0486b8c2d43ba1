#!/usr/bin/env python3
"""Opens pages in headless Chromium as a visitor would and reports, one JSON
line per page and size: what the console and the network reported as
errors, how wide the document is against the window, and where its
screenshot went.

usage: browser_check.py OUTDIR NAME=URL@WIDTHxHEIGHT ...

Talks to Chromium over its DevTools protocol with the standard library
only. The pages are not changed: the measurement is asked of the browser
after the page has loaded."""
import base64
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request


class DevTools:
    def __init__(self, ws_url):
        rest = ws_url[len("ws://"):]
        hostport, path = rest.split("/", 1)
        host, port = hostport.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise RuntimeError("DevTools closed during the handshake")
            head += chunk
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("DevTools refused the websocket: " + head.decode(errors="replace"))
        self.next_id = 0
        self.events = []

    def _read_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            data += chunk
        return data

    def _read_message(self):
        message = b""
        while True:
            b0, b1 = self._read_exact(2)
            length = b1 & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read_exact(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read_exact(8))[0]
            payload = self._read_exact(length)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise RuntimeError("DevTools closed the websocket")
            if opcode in (0, 1, 2):
                message += payload
                if b0 & 0x80:
                    return json.loads(message.decode())

    def send(self, method, params=None):
        self.next_id += 1
        data = json.dumps({"id": self.next_id, "method": method, "params": params or {}}).encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        return self.next_id

    def call(self, method, params=None):
        wanted = self.send(method, params)
        while True:
            msg = self._read_message()
            if msg.get("id") == wanted:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self.events.append(msg)

    def wait_event(self, name, seconds):
        deadline = time.time() + seconds
        for i, msg in enumerate(self.events):
            if msg.get("method") == name:
                del self.events[i]
                return msg
        while time.time() < deadline:
            self.sock.settimeout(max(0.1, deadline - time.time()))
            try:
                msg = self._read_message()
            except socket.timeout:
                break
            finally:
                self.sock.settimeout(30)
            if msg.get("method") == name:
                return msg
            self.events.append(msg)
        return None

    def drain(self, seconds):
        self.wait_event("-none-", seconds)


def errors_in(events):
    found = []
    for msg in events:
        method, p = msg.get("method"), msg.get("params", {})
        if method == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert", "warning"):
            found.append("console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            found.append("exception: " + p.get("exceptionDetails", {}).get("text", ""))
        elif method == "Log.entryAdded" and p.get("entry", {}).get("level") in ("error", "warning"):
            entry = p["entry"]
            found.append(f"{entry.get('source')}: {entry.get('text')} {entry.get('url', '')}".strip())
        elif method == "Network.loadingFailed":
            found.append("network: " + p.get("errorText", ""))
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="quellor-chromium-")
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--hide-scrollbars", "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
         "--user-data-dir=" + profile, "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        port = None
        deadline = time.time() + 60
        while time.time() < deadline and port is None:
            line = browser.stderr.readline()
            if not line:
                break
            if "DevTools listening on ws://" in line:
                port = int(line.split("ws://", 1)[1].split("/", 1)[0].rsplit(":", 1)[1])
        if port is None:
            print(json.dumps({"fatal": "Chromium did not open its DevTools port"}))
            return 1
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30))
        page = next(t for t in targets if t.get("type") == "page")
        tools = DevTools(page["webSocketDebuggerUrl"])
        for domain in ("Page", "Runtime", "Log", "Network"):
            tools.call(domain + ".enable")
        # Every page is fetched afresh, as by a first-time visitor.
        tools.call("Network.setCacheDisabled", {"cacheDisabled": True})
        for target in sys.argv[2:]:
            name, rest = target.split("=", 1)
            url, size = rest.rsplit("@", 1)
            width, height = (int(v) for v in size.split("x"))
            tools.call("Emulation.setDeviceMetricsOverride",
                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
            tools.events.clear()
            tools.call("Page.navigate", {"url": url})
            loaded = tools.wait_event("Page.loadEventFired", 30) is not None
            tools.drain(0.5)  # late console messages
            errors = errors_in(tools.events)
            measured = tools.call("Runtime.evaluate", {
                "expression": "JSON.stringify({scrollWidth: document.scrollingElement.scrollWidth,"
                              " innerWidth: window.innerWidth, lang: document.documentElement.lang,"
                              " images: Array.from(document.images).filter(i => !i.complete ||"
                              " i.naturalWidth === 0).length,"
                              " sheets: document.styleSheets.length})",
                "returnByValue": True})
            facts = json.loads(measured["result"]["value"])
            shot = tools.call("Page.captureScreenshot", {"format": "png"})
            path = os.path.join(outdir, name + ".png")
            with open(path, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            print(json.dumps({"name": name, "url": url, "width": width, "height": height, "loaded": loaded,
                              "errors": errors, "screenshot": path, **facts}), flush=True)
        return 0
    finally:
        browser.terminate()
        try:
            browser.wait(timeout=10)
        except subprocess.TimeoutExpired:
            browser.kill()
        subprocess.run(["rm", "-rf", profile])


if __name__ == "__main__":
    sys.exit(main())
