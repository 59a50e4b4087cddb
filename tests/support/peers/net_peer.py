"""A Python peer for the socket tests, on 127.0.0.1. The first line it prints is a port (when it
listens) or "ready"; later lines report what it saw. It leaves when its standard input closes.

Modes:
  split PORT         handshake, then one packet sent split at every byte offset in turn: after each
                     first part it prints "part K" and sends the rest once told "go" on its input
  wrong PORT         answers the greeting wrongly and reports how the connection ended
  greeting PORT      reports the first bytes the server sends
  oversize PORT      handshake, then a header claiming 2 GiB
  udp PORT           a framed datagram whose header claims more than it holds, a plain one, a large one
  server             a server that greets, checks nothing, and sends its reply and a packet at once
  udp-listen         a UDP port; reports each datagram it receives
  flood-tcp MIB      a server; sends MIB mebibytes to its first client at once, then "sent"
  flood-udp PORT N   N one-byte datagrams to PORT as fast as it can, then "sent"; with PORT 0 it
                     first waits for one datagram and floods its sender
  stall [PORT]       connects to PORT (or listens, printing its port, and accepts one client), reads
                     nothing until a line "read" arrives, then reads packets until the end: "packets
                     N in-order|out-of-order closed|open" (N whole packets whose payloads start with
                     their 32-bit little-endian sequence number from 0)
"""
import socket
import struct
import sys

GREETING = b"CV:Vexlor-Connect\0"
LOGIN = struct.pack("<IIII", 0x43564C31, 0x6E4C6F67, 16, 0)
REPLY = struct.pack("<III", 0x43565352, 0x52706C79, 12)
# Seconds that only bound a hang: the program under test may be slow on a loaded machine.
HANG = 60


def packet(payload):
    return struct.pack("<III", 0xDEADC0DE, 12, len(payload)) + payload


def read_exactly(s, n):
    data = b""
    while len(data) < n:
        part = s.recv(n - len(data))
        if not part:
            break
        data += part
    return data


def connect(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=HANG)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def handshake(port):
    s = connect(port)
    greeting = read_exactly(s, 18)
    s.sendall(LOGIN)
    reply = read_exactly(s, 12)
    print("reply", "ok" if greeting == GREETING and reply == REPLY else "bad", flush=True)
    return s


def ending(s):
    try:
        data = s.recv(64)
        return "closed" if not data else "data " + data.hex()
    except (ConnectionResetError, socket.timeout) as e:
        return "closed" if isinstance(e, ConnectionResetError) else "open"


def read_packets(s):
    """Whole packets up to the end of the stream (or 10 s without data)."""
    s.settimeout(10)
    parts = []
    ended = "open"
    while True:
        try:
            part = s.recv(1 << 20)
        except ConnectionResetError:
            ended = "closed"
            break
        except socket.timeout:
            break
        if not part:
            ended = "closed"
            break
        parts.append(part)
    data = b"".join(parts)
    count, at, in_order = 0, 0, True
    while len(data) - at >= 12:
        magic, size, length = struct.unpack_from("<III", data, at)
        if magic != 0xDEADC0DE or size != 12:
            in_order = False
            break
        if len(data) - at - 12 < length:
            break  # the last packet, cut by the close
        if length < 4 or struct.unpack_from("<I", data, at + 12)[0] != count:
            in_order = False
            break
        count += 1
        at += 12 + length
    return "packets %d %s %s" % (count, "in-order" if in_order else "out-of-order", ended)


def main():
    mode = sys.argv[1]
    if mode == "split":
        print("ready", flush=True)
        s = handshake(int(sys.argv[2]))
        whole = packet(b"hello-world")
        for k in range(1, len(whole)):
            s.sendall(whole[:k])
            print("part", k, flush=True)
            sys.stdin.readline()
            s.sendall(whole[k:])
        print("sent", len(whole) - 1, flush=True)
    elif mode == "wrong":
        print("ready", flush=True)
        s = connect(int(sys.argv[2]))
        read_exactly(s, 18)
        s.sendall(b"\x01" * 16)
        s.settimeout(HANG)
        print(ending(s), flush=True)
    elif mode == "greeting":
        print("ready", flush=True)
        s = connect(int(sys.argv[2]))
        s.settimeout(HANG)
        data = s.recv(64)
        print("got", data.decode("latin-1").rstrip("\0"), flush=True)
    elif mode == "oversize":
        print("ready", flush=True)
        s = handshake(int(sys.argv[2]))
        s.sendall(struct.pack("<III", 0xDEADC0DE, 12, 0x80000000) + b"xyz")
        s.settimeout(HANG)
        print(ending(s), flush=True)
    elif mode == "udp":
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        port = int(sys.argv[2])
        s.sendto(struct.pack("<III", 0xDEADC0DE, 12, 100) + b"abcde", ("127.0.0.1", port))
        s.sendto(b"plain", ("127.0.0.1", port))
        s.sendto(b"z" * 60000, ("127.0.0.1", port))
        print("ready", flush=True)
    elif mode == "server":
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        print(server.getsockname()[1], flush=True)
        c, _ = server.accept()
        c.sendall(GREETING)
        read_exactly(c, 16)
        c.sendall(REPLY + packet(b"welcome"))
        sys.stdin.read()
        return
    elif mode == "udp-listen":
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        s.settimeout(HANG)
        print(s.getsockname()[1], flush=True)
        try:
            data, _ = s.recvfrom(65536)
            print("datagram", data.hex(), flush=True)
        except socket.timeout:
            print("nothing", flush=True)
    elif mode == "flood-tcp":
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        print(server.getsockname()[1], flush=True)
        c, _ = server.accept()
        block = bytes(range(256)) * 4096
        try:
            for _ in range(int(sys.argv[2])):
                c.sendall(block)
        except OSError:
            pass  # the client went first
        print("sent", flush=True)
    elif mode == "flood-udp":
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        to = ("127.0.0.1", int(sys.argv[2]))
        if to[1] == 0:
            s.bind(("127.0.0.1", 0))
            print(s.getsockname()[1], flush=True)
            _, to = s.recvfrom(64)
        else:
            print("ready", flush=True)
        for _ in range(int(sys.argv[3])):
            try:
                s.sendto(b"x", to)
            except OSError:
                pass  # nobody listens any more
        print("sent", flush=True)
    elif mode == "stall":
        if len(sys.argv) > 2:
            print("ready", flush=True)
            c = connect(int(sys.argv[2]))
        else:
            server = socket.socket()
            server.bind(("127.0.0.1", 0))
            server.listen(1)
            print(server.getsockname()[1], flush=True)
            c, _ = server.accept()
        for line in sys.stdin:
            if line.strip() == "read":
                print(read_packets(c), flush=True)
                break
    sys.stdin.read()


if __name__ == "__main__":
    main()
