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
    sys.stdin.read()


if __name__ == "__main__":
    main()
