#!/usr/bin/env python3
"""Serves the built page on localhost: serve-page.py PORT FOLDER.

A port that cannot be had is said in one line (exit status 1), since a
player who runs scripts/web.sh --serve twice needs only that.
"""
import functools
import http.server
import sys


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    # The page's manifest by its own type, which not every Python knows.
    http.server.SimpleHTTPRequestHandler.extensions_map[".webmanifest"] = "application/manifest+json"
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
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
