#!/usr/bin/env python3
"""A stand-in for the maker's message service, for tests only. Listens on 127.0.0.1 on a free port and
prints the port on its first output line.

  /cgi-bin/version.pl   answers with the configured status and body (after the configured number of
                        redirects through /hop/K); remembers the request
  /__set?status=N&body=TEXT&redirects=K   configures that answer (TEXT percent-encoded, K default 0)
  /__last               the last /cgi-bin/version.pl request: path, then one header per line
  /redirect/N           redirects to /redirect/N-1; /redirect/0 answers "arrived"
  /status/N             answers with status N
  /large/N              answers with N bytes of "x"
"""
import http.server
import sys
import urllib.parse

state = {"status": 200, "body": b"", "last": b"", "redirects": 0}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def answer(self, hops_left):
        if hops_left > 0:
            self.reply(302, b"moved", [("Location", "/hop/%d" % (hops_left - 1))])
        else:
            self.reply(state["status"], state["body"])

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        if parsed.path == "/cgi-bin/version.pl":
            lines = [self.path] + ["%s: %s" % (k, v) for k, v in self.headers.items()]
            state["last"] = "\n".join(lines).encode("utf-8")
            self.answer(state["redirects"])
        elif parsed.path.startswith("/hop/"):
            self.answer(int(parsed.path.rsplit("/", 1)[1]))
        elif parsed.path == "/__set":
            query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
            state["status"] = int(query.get("status", ["200"])[0])
            state["body"] = query.get("body", [""])[0].encode("utf-8")
            state["redirects"] = int(query.get("redirects", ["0"])[0])
            self.reply(200, b"ok")
        elif parsed.path == "/__last":
            self.reply(200, state["last"])
        elif parsed.path.startswith("/redirect/"):
            left = int(parsed.path.rsplit("/", 1)[1])
            if left > 0:
                self.reply(302, b"moved", [("Location", "/redirect/%d" % (left - 1))])
            else:
                self.reply(200, b"arrived")
        elif parsed.path.startswith("/large/"):
            self.reply(200, b"x" * int(parsed.path.rsplit("/", 1)[1]))
        elif parsed.path.startswith("/status/"):
            self.reply(int(parsed.path.rsplit("/", 1)[1]), b"status page")
        else:
            self.reply(404, b"not found")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    sys.exit(0)
