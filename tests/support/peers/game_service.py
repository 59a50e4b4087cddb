"""A stand-in for the web game service on 127.0.0.1 over HTTPS, for the client's tests.

Usage: game_service.py CERT KEYFILE SECRET. Prints its port, then one line per request, its fields
split by tabs: the method; 1 when the signature is the service's, else 0; 1 when the raw query (or
body) is exactly what quote(value, safe='') builds from its pairs, else 0; the signature; the path;
the pairs parse_qsl reads from the query (GET) or body (POST) as JSON. The signature is the
service's: MD5 of the URL up to "&signature=" (GET) or of the bare URL (POST), with the secret appended. A mismatch is answered with success "false", as the service does.
Replies: users/auth succeeds only for the token "t0k"; a data-store read answers a dump; every
other request succeeds. A line "body NAME TEXT" on standard input makes TEXT (with \\r, \\n escapes)
the reply to every request whose trophy_id or key is NAME ("!close" ends the connection without a
reply; "!endless" a body that never ends, and once the client hangs up a line "endless BYTES" with the
bytes it took), and once it holds the reply a line "scripted NAME" says so. Serves until standard input
closes.
"""
import hashlib
import http.server
import json
import socketserver
import ssl
import sys
import threading
import urllib.parse

SECRET = ""
BASE = ""
SCRIPTED = {}
LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        target = self.path
        path, _, query = target.partition("?")
        if self.command == "GET":
            unsigned, _, signature = target.rpartition("&signature=")
            signed = BASE + unsigned
            carried = query.rpartition("&signature=")[0]
        else:
            carried, _, signature = body.rpartition("&signature=")
            signed = BASE + target
        pairs = urllib.parse.parse_qsl(carried, keep_blank_values=True)
        rebuilt = "&".join(urllib.parse.quote(k, safe="") + "=" + urllib.parse.quote(v, safe="") for k, v in pairs)
        sig_ok = hashlib.md5((signed + SECRET).encode("utf-8")).hexdigest() == signature
        raw_ok = rebuilt == carried
        with LOCK:
            fields = [self.command, "1" if sig_ok else "0", "1" if raw_ok else "0", signature, path,
                      json.dumps(pairs, ensure_ascii=False)]
            print("\t".join(fields), flush=True)
        values = dict(pairs)
        with LOCK:
            scripted = SCRIPTED.get(values.get("trophy_id", values.get("key")))
        if scripted == "!close":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if scripted == "!endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            sent = 0
            try:
                while True:
                    self.wfile.write(b"x" * 65536)
                    sent += 65536
            except OSError:
                pass
            with LOCK:
                print("endless %d" % sent, flush=True)
            self.close_connection = True
            return
        if scripted is not None:
            reply = scripted
        elif not sig_ok:
            reply = 'success:"false"\r\nmessage:"Signature does not match."\r\n'
        elif path.endswith("/users/auth/"):
            ok = values.get("user_token") == "t0k"
            reply = 'success:"%s"\r\nmessage:"%s"\r\n' % ("true" if ok else "false", "" if ok else "No such user.")
        elif "format=dump" in query:
            reply = "SUCCESS\r\nabc"
        else:
            reply = 'success:"true"\r\n'
        data = reply.encode("utf-8", "surrogateescape")
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64


def main():
    global SECRET, BASE
    sys.stdout.reconfigure(encoding="utf-8")
    cert, key, SECRET = sys.argv[1:4]
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    BASE = "https://127.0.0.1:%d" % server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    for line in sys.stdin:
        if line.startswith("body "):
            name, _, text = line[5:].rstrip("\n").partition(" ")
            with LOCK:
                SCRIPTED[name] = text.replace("\\r", "\r").replace("\\n", "\n")
                print("scripted %s" % name, flush=True)
    server.shutdown()


if __name__ == "__main__":
    main()
