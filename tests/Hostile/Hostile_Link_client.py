#!/usr/bin/env python3
"""Hostile debugger clients, built on the wire helpers of tests/Debug/debug_client.py.

usage: Hostile_Link_client.py PORT TOKEN CASE
Each case is one thing a hostile local user does to the link; exit status 0 when the server stood it
as it should, else the failure is printed and the status is 1.
"""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Debug"))
import debug_client as dc  # noqa: E402

CALL = lambda argc: 0xDA020000 | argc


def loop_watch(port, token):
    """A one-word watch that branches to itself must end, as "Unable to evaluate"."""
    s = dc.login(port, token)
    got = dc.evaluate(s, [dc.watch(1, [0xB7000000]), dc.watch(2, [dc.PUSH_I(6), dc.PUSH_I(7), dc.MUL_II,
                                                                   dc.CONV_IV])])
    dc.check(got.get(1) == "Unable to evaluate", "the looping watch gave %r" % got.get(1))
    dc.check(got.get(2) == 42.0, "the watch after it gave %r" % got.get(2))
    dc.still_answers(s, "a looping watch")
    s.close()


def fatal_watch(port, token):
    """A watch whose built-in reports a fatal error: the watch fails, the game goes on."""
    s = dc.login(port, token)
    words = [dc.PUSH_I(1), dc.CONV_IV, dc.PUSH_I(2), dc.CONV_IV, dc.PUSH_I(3), dc.CONV_IV, CALL(3), 0]
    got = dc.evaluate(s, [dc.watch(1, words, func_fixups=[("vertex_position", [24])])])
    dc.check(got.get(1) == "Unable to evaluate", "vertex_position(1,2,3) as a watch gave %r" % got.get(1))
    dc.still_answers(s, "a fatal error in a watch")
    s.close()


def silent_login(port, token):
    """A connection that never sends its token holds no slot and is closed after a few seconds."""
    silent = dc.socket.create_connection(("127.0.0.1", port), timeout=dc.HANG)
    dc.check(dc.recv_exact(silent, 18) == dc.GREETING, "greeting")
    s = dc.login(port, token)  # the one slot is still free
    dc.still_answers(s, "a silent connection beside")
    # A second login while one client is logged in is refused: the slot is taken now.
    other = dc.socket.create_connection(("127.0.0.1", port), timeout=dc.HANG)
    said = b""
    while True:
        chunk = other.recv(64)
        if not chunk:
            break
        said += chunk
    dc.check(said == b"CV:BYE", "a second client while one is logged in must be refused: %r" % said)
    other.close()
    dc.still_answers(s, "a refused second login")
    dc.check(dc.closed_by_peer(silent), "a connection that never logs in must be closed")
    silent.close()
    s.close()


def no_reader(port, token):
    """A client that asks and never reads: dropped once its unread replies pass the bound, and the
    game answers the next client as before. How fast the server gets through the requests is the
    machine's business: it may take all it has read at once, over a thousand replies of the game
    structure before the bound is passed, so the waits here are generous and only bound a hang."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.settimeout(4 * dc.HANG)
    s.connect(("127.0.0.1", port))
    dc.check(dc.recv_exact(s, 18) == dc.GREETING, "greeting")
    body = token.encode()
    s.sendall(struct.pack("<IIII", dc.LOGIN[0], dc.LOGIN[1], 16 + len(body), 0) + body)
    dc.check(struct.unpack("<III", dc.recv_exact(s, 12)) == (dc.REPLY[0], dc.REPLY[1], 12), "login answer")
    request = struct.pack("<IIII", dc.MAGIC, 44, 16, 2)  # the game structure, the largest reply
    end = time.time() + 4 * dc.HANG
    dropped = False
    while not dropped:
        dc.check(time.time() < end, "a client that never reads its replies must be dropped")
        try:
            s.sendall(request * 64)
        except (BrokenPipeError, ConnectionResetError):
            dropped = True
        except socket.timeout:
            dc.check(False, "the server stopped reading requests without dropping the client")
    s.close()
    s = dc.login(port, token)
    dc.still_answers(s, "a client dropped for not reading")
    s.close()


PUSH_D = 0xC0000000
POP_D = 0x4105FFFF  # into a variable of self, from a double
PUSH_V = 0xC005FFFF


def box_watch(wid, settings, read):
    """A watch that sets self's variables to doubles, then reads one: the way a fuzzed watch moves an
    instance anywhere."""
    words, fixups = [], []
    for name, value in settings:
        low, high = struct.unpack("<II", struct.pack("<d", value))
        fixups.append((name, [4 * (len(words) + 3)]))
        words += [PUSH_D, low, high, POP_D, 0xA0000000]
    fixups.append((read, [4 * len(words)]))
    words += [PUSH_V, 0xA0000000]
    return dc.watch(wid, words, var_fixups=fixups)


def far_instance(port, token):
    """An instance with a sprite moved to 1e300, turned or mirrored: its box is the indefinite value's,
    computed without overflow."""
    s = dc.login(port, token)
    got = dc.evaluate(s, [
        box_watch(1, [("sprite_index", 0), ("x", 1e300), ("image_angle", 45)], "bbox_right"),
        box_watch(2, [("image_angle", 0), ("image_xscale", -1), ("x", 1e300)], "bbox_right"),
        box_watch(3, [("image_xscale", 1), ("x", 100), ("y", 50)], "bbox_left"),
    ])
    dc.check(isinstance(got.get(1), float), "the turned far box gave %r" % got.get(1))
    dc.check(isinstance(got.get(2), float), "the mirrored far box gave %r" % got.get(2))
    dc.check(got.get(3) == 92.0, "the box at 100,50 gave %r" % got.get(3))
    dc.still_answers(s, "far instances")
    s.close()


def login_only(port, token):
    """A plain login and one request, for the logs to be looked at afterwards."""
    s = dc.login(port, token)
    dc.still_answers(s, "a login")
    s.close()


CASES = {"loop-watch": loop_watch, "fatal-watch": fatal_watch, "silent-login": silent_login,
         "no-reader": no_reader, "far-instance": far_instance, "login-only": login_only}


def main():
    port, token, case = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    CASES[case](port, token)
    print("Hostile_Link_client: %s passed" % case)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except dc.Failure as e:
        print("Hostile_Link_client FAILED: %s" % e)
        sys.exit(1)
    except (OSError, struct.error) as e:
        print("Hostile_Link_client FAILED: %r" % e)
        sys.exit(1)
