"""A loopback HTTP server with a fixed table of replies, for the request tests.

Prints its port on the first line, then serves until its standard input closes; each line it reads
lets the trickling reply send its next part. With --tls CERT KEY it speaks HTTPS with that certificate.
The hostile replies (/endless, /declared/N, /drip) print "PATH BYTES" once the client stops taking the
body: the bytes of body it took.
"""
import http.server
import socketserver
import ssl
import struct
import sys
import threading
import time
import zlib


MIB = bytes(range(256)) * 4096
# Seconds that only bound a hang: a reply held back goes on after that anyway.
HANG = 60
MORE = threading.Semaphore(0)
CLOSING = threading.Event()


def next_part():
    MORE.acquire(timeout=HANG)


def png(width, height, rgba):
    """A PNG of one colour, written with zlib and struct."""
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    rows = b"".join(b"\0" + bytes(rgba) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


LARGE = []


def large_png():
    """A picture at the size bound (8192 x 8192) of one colour: about 260 KB on the wire."""
    if not LARGE:
        row = b"\0" + b"\x10\x20\x30\xff" * 8192
        z = zlib.compressobj(9)
        data = b"".join(z.compress(row) for _ in range(8192)) + z.flush()
        def chunk(tag, body):
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
        header = struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0)
        LARGE.append(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
    return LARGE[0]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(length) if length else b""

    def pour(self, piece, pause=0.0):
        """Body pieces until the client hangs up; reports what it took."""
        sent = 0
        try:
            while True:
                self.wfile.write(piece)
                self.wfile.flush()
                sent += len(piece)
                if pause:
                    time.sleep(pause)
        except OSError:
            pass
        print("%s %d" % (self.path, sent), flush=True)
        self.close_connection = True

    def handle_any(self):
        body = self.read_body()
        path = self.path
        if path.startswith("/echo"):
            text = "%s|%s|%s|%s|%d|%s" % (
                self.command, path, self.headers.get("User-Agent", ""),
                self.headers.get("Content-Type", ""), len(body), self.headers.get("X-Token", ""))
            self.send_body(200, text.encode(), [("Content-Type", "text/plain")])
        elif path == "/body":
            self.send_body(200, body)
        elif path.startswith("/status/"):
            code = int(path[8:])
            self.send_body(code, b"" if code == 204 else b"nope")
        elif path == "/dup":
            self.send_body(200, b"dup", [("X-Dup", "first"), ("X-Dup", "second"), ("x-dup", "lower")])
        elif path == "/big":
            self.send_body(200, bytes((i * 7) % 251 + 1 for i in range(500000)))
        elif path == "/mib":
            self.send_body(200, MIB)
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for part in (b"alpha-", b"beta-", b"gamma"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
            self.wfile.write(b"0\r\n\r\n")
        elif path == "/close":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"until the end")
            self.close_connection = True
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", str(5 * 1000))
            self.end_headers()
            for part in range(5):
                if part > 0:
                    next_part()
                self.wfile.write(b"t" * 1000)
                self.wfile.flush()
        elif path == "/stall":
            # Half a body, then nothing more until the server closes.
            self.send_response(200)
            self.send_header("Content-Length", "2000")
            self.end_headers()
            self.wfile.write(b"s" * 1000)
            self.wfile.flush()
            CLOSING.wait(HANG)
            self.wfile.write(b"s" * 1000)
        elif path == "/slow":
            time.sleep(0.6)
            self.send_body(200, b"slow")
        elif path == "/redirect":
            self.send_body(302, b"", [("Location", "/echo/after")])
        elif path == "/redirect-file":
            self.send_body(302, b"", [("Location", "file:///etc/hostname")])
        elif path.startswith("/redirect-to/"):
            self.send_body(302, b"", [("Location", path[len("/redirect-to/"):])])
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.pour(MIB)
        elif path.startswith("/declared/"):
            self.send_response(200)
            self.send_header("Content-Length", path[10:])
            self.end_headers()
            self.pour(MIB[:65536])
        elif path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.pour(b"d", 0.05)
        elif path == "/silent":
            self.rfile.read()  # until the client hangs up
            self.close_connection = True
        elif path == "/red.png":
            self.send_body(200, png(6, 2, (255, 0, 0, 255)), [("Content-Type", "image/png")])
        elif path == "/large.png":
            self.send_body(200, large_png(), [("Content-Type", "image/png")])
        elif path == "/cut.png":
            self.send_body(200, png(64, 64, (0, 255, 0, 255))[:60], [("Content-Type", "image/png")])
        else:
            self.send_body(404, b"unknown")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64  # eight connects at once must not overflow the listen queue


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    while sys.stdin.readline():  # the test closes our input when it is done
        MORE.release()
    CLOSING.set()
    server.shutdown()


if __name__ == "__main__":
    main()
