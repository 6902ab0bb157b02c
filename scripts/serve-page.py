#!/usr/bin/env python3
"""Serves the built page on localhost: serve-page.py PORT FOLDER.

A port that cannot be had is said in one line (exit status 1), since a
player who runs scripts/web.sh --serve twice needs only that. Files go out
gzip-compressed to a browser that takes it, as a site would send them.
"""
import functools
import gzip
import http.server
import io
import os
import sys


class CompressingHandler(http.server.SimpleHTTPRequestHandler):
    # The compressed form of each file, by path and modification time.
    compressed = {}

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


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    # The page's manifest by its own type, which not every Python knows.
    http.server.SimpleHTTPRequestHandler.extensions_map[".webmanifest"] = "application/manifest+json"
    handler = functools.partial(CompressingHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.exit(f"cannot serve the page on port {port}: {error.strerror} "
                 f"(scripts/web.sh --serve PORT serves it on another)")
    print(f"Serving it at http://localhost:{port}/ (Ctrl+C stops).", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
