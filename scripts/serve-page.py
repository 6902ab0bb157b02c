#!/usr/bin/env python3
"""Serves the built page on localhost: serve-page.py PORT FOLDER [--live DRIVE_DIR].

A port that cannot be had is said in one line (exit status 1), since a
player who runs scripts/web.sh --serve twice needs only that. Files go out
gzip-compressed to a browser that takes it, as a site would send them.

With --live, the world built into DRIVE_DIR (by velmor-build-world --watch)
is served too, for the page's live preview (page/live_preview.js, the page
opened as /?live): live/world.zip is that world packed as
velmor-pack-world --zip packs it, and live/events a stream of Server-Sent
Events with one "built" event each time a build lands (the builder writes
DRIVE_DIR/velmor.built last). Linux tells the server of that file
(inotify); nothing is looked at again and again.
"""
import ctypes
import functools
import gzip
import http.server
import io
import os
import pathlib
import re
import select
import struct
import subprocess
import sys
import tempfile
import threading

BUILT_MARK = "velmor.built"  # hosts/linux/watch/built_world_mark.h
IN_MOVED_TO = 0x80
IN_CLOSE_WRITE = 0x08
KEEP_ALIVE_SECONDS = 15
PACKER = pathlib.Path(__file__).resolve().parent.parent / "build" / "tools" / "velmor-pack-world"


class Builds:
    """How many builds have landed in the drive, and a wait for the next."""

    def __init__(self, drive):
        self.count = 0
        self.changed = threading.Condition()
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_CLOEXEC)
        if self.fd < 0 or libc.inotify_add_watch(
                self.fd, os.fsencode(drive), IN_MOVED_TO | IN_CLOSE_WRITE) < 0:
            sys.exit(f"cannot watch {drive}: {os.strerror(ctypes.get_errno())}")
        threading.Thread(target=self._watch, daemon=True).start()

    def _watch(self):
        while True:
            select.select([self.fd], [], [])
            data = os.read(self.fd, 65536)
            landed = False
            while data:
                _, _, _, length = struct.unpack_from("iIII", data)
                name = data[16:16 + length].rstrip(b"\0")
                landed = landed or name == BUILT_MARK.encode()
                data = data[16 + length:]
            if landed:
                with self.changed:
                    self.count += 1
                    self.changed.notify_all()

    def wait_after(self, seen, seconds):
        with self.changed:
            self.changed.wait_for(lambda: self.count != seen, timeout=seconds)
            return self.count


class CompressingHandler(http.server.SimpleHTTPRequestHandler):
    # The compressed form of each file, by path and modification time.
    compressed = {}

    def end_headers(self):
        # A file named by its contents' digest (page/name_by_content.cmake)
        # never changes: the browser keeps it for good. index.html and the
        # service worker, which name those files, are asked again each time.
        name = self.path.split("?", 1)[0].rsplit("/", 1)[-1]
        if re.search(r"\.[0-9a-f]{10}\.[a-z]+$", name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        elif not self.path.startswith("/live/"):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        takes = [part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")]
        if "gzip" not in takes or not os.path.isfile(path):
            return super().send_head()
        stamp = os.stat(path).st_mtime_ns
        # A file the browser holds comes back as "not modified", as the
        # uncompressed path does, so that the page's service worker asking
        # again for what the page just loaded costs no bytes.
        tag = f'"{stamp:x}-gzip"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        key = (path, stamp)
        if key not in self.compressed:
            with open(path, "rb") as source:
                self.compressed[key] = gzip.compress(source.read(), compresslevel=9, mtime=0)
        body = self.compressed[key]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.end_headers()
        return io.BytesIO(body)


class PageHandler(CompressingHandler):
    drive = None
    builds = None

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if self.builds is not None and path == "/live/events":
            return self._events()
        if self.builds is not None and path == "/live/world.zip":
            return self._world()
        return super().do_GET()

    def _events(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        seen = self.builds.count
        try:
            while True:
                now = self.builds.wait_after(seen, KEEP_ALIVE_SECONDS)
                # A comment line while nothing lands: a page gone away is
                # noticed by the failed write.
                self.wfile.write(b": waiting\n\n" if now == seen
                                 else f"event: built\ndata: {now}\n\n".encode())
                self.wfile.flush()
                seen = now
        except (BrokenPipeError, ConnectionResetError):
            pass

    def _world(self):
        with tempfile.TemporaryDirectory() as scratch:
            packed = os.path.join(scratch, "world.zip")
            made = subprocess.run([str(PACKER), "--zip", self.drive, packed],
                                  capture_output=True, text=True)
            if made.returncode != 0:
                return self.send_error(409, "the world cannot be packed: " +
                                       (made.stderr.strip().splitlines() or ["?"])[-1])
            body = pathlib.Path(packed).read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/zip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def main():
    args = sys.argv[1:]
    live = None
    if len(args) == 4 and args[2] == "--live":
        live = args[3]
        args = args[:2]
    port, folder = int(args[0]), args[1]
    # The page's manifest by its own type, which not every Python knows.
    http.server.SimpleHTTPRequestHandler.extensions_map[".webmanifest"] = "application/manifest+json"
    attributes = {}
    if live is not None:
        if not PACKER.exists():
            sys.exit(f"cannot serve {live} live: {PACKER} is missing (cmake --build build makes it)")
        attributes = {"drive": live, "builds": Builds(live)}
    handler = functools.partial(type("Handler", (PageHandler,), attributes), directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"cannot serve the page on port {port}: {error.strerror} "
                 f"(scripts/web.sh --serve PORT serves it on another)")
    server.daemon_threads = True
    where = f"http://localhost:{port}/" + ("?live" if live is not None else "")
    print(f"Serving it at {where} (Ctrl+C stops).", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
