#!/usr/bin/env python3
"""A debugger client written from the wire description alone (socket + struct), driven by the
DebugLink test: it logs in on 127.0.0.1, reads the game structure, pauses, steps and evaluates watches,
and checks that malformed requests are refused without taking the server down.

usage: debug_client.py PORT TOKEN [--stepping]
Exit status 0 when every check passed; the first failure is printed and ends the run with 1.
"""
import socket
import struct
import sys
import time

MAGIC = 0xBE11C0DE
LOGIN = (0x43564C31, 0x6E4C6F67)
REPLY = (0x43565352, 0x52706C79)
GREETING = b"CV:Vexlor-Connect\0"
ALL_ONES = 0xFFFFFFFFFFFFFFFF
# Seconds that only bound a hang: the game under test may run many times slower on a loaded machine,
# so no check waits on how soon something happens.
HANG = 60.0


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def recv_exact(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise Failure("connection closed after %d of %d bytes" % (len(data), n))
        data += chunk
    return data


def closed_by_peer(s, seconds=HANG):
    s.settimeout(seconds)
    try:
        while True:
            if not s.recv(4096):
                return True
    except (ConnectionResetError, BrokenPipeError):
        return True
    except socket.timeout:
        return False


def connect(port, token):
    s = socket.create_connection(("127.0.0.1", port), timeout=HANG)
    check(recv_exact(s, 18) == GREETING, "greeting")
    body = token.encode()
    s.sendall(struct.pack("<IIII", LOGIN[0], LOGIN[1], 16 + len(body), 0) + body)
    return s


def login(port, token):
    s = connect(port, token)
    words = struct.unpack("<III", recv_exact(s, 12))
    check(words == (REPLY[0], REPLY[1], 12), "login answer %r" % (words,))
    return s


def send(s, command, payload=b""):
    s.sendall(struct.pack("<IIII", MAGIC, 44, 16 + len(payload), command) + payload)


def receive(s):
    magic, total, command = struct.unpack("<III", recv_exact(s, 12))
    check(magic == MAGIC, "reply magic %08x" % magic)
    check(total >= 12, "reply length %d" % total)
    return command, Reader(recv_exact(s, total - 12))


def ask(s, command, payload=b""):
    send(s, command, payload)
    got, r = receive(s)
    check(got == command, "reply to %d came as %d" % (command, got))
    return r


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        check(self.at + size <= len(self.data), "reply cut short reading %s at %d" % (fmt, self.at))
        v = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return v[0] if len(v) == 1 else v

    def u32(self):
        return self.take("<I")

    def s32(self):
        return self.take("<i")

    def u64(self):
        return self.take("<Q")

    def f64(self):
        return self.take("<d")

    def text(self):
        n = self.u32()
        check(n >= 1 and self.at + n <= len(self.data), "text length %d" % n)
        raw = self.data[self.at:self.at + n]
        self.at += n
        check(raw[-1:] == b"\0", "text without NUL")
        return raw[:-1].decode()

    def block(self):
        n = self.u32()
        raw = self.data[self.at:self.at + n]
        self.at += n + ((4 - n % 4) % 4)
        check(self.at <= len(self.data), "block past the end")
        return raw

    def value(self):
        kind = self.u32() & 0xFFFFFF
        if kind == 0:
            return self.f64()
        if kind == 1:
            return self.text()
        if kind in (2, 3, 6):
            return ("u64", self.u64())
        if kind == 4:
            return self.s32()
        return None

    def variables(self):
        return {self.u32(): self.value() for _ in range(self.u32())}

    def done(self):
        check(self.at == len(self.data), "%d bytes left over in a reply" % (len(self.data) - self.at))


def status(s, a=0, flags=0):
    r = ask(s, 1, struct.pack("<Ii", a, flags))
    out = {"paused": r.u32(), "a": r.u32(), "fps": r.s32(), "memory": r.u32()}
    check(r.u64() == 0, "status reserved word")
    out["console"] = r.text()
    r.block()  # profiler figures
    r.done()
    return out


def instance_variables(s, iid):
    """The variables of one instance, read past the fixed fields of its block (308 bytes after x)."""
    r = ask(s, 7, struct.pack("<II", 1, iid))
    check(r.take("<III") == (1, iid, 1), "instance %d missing" % iid)
    check(r.u32() == iid, "the block's id")
    r.u32()  # object index
    x = r.take("<f")
    r.take("<304s")
    out = r.variables()
    r.done()
    return x, out


def game_structure(s):
    r = ask(s, 2)
    tags = []
    out = {"codes": {}, "scripts": {}, "functions": [], "builtin_vars": [], "user_vars": {}, "strings": []}
    tags.append(r.u32())
    check(r.u32() == 4 and r.u32() == 0, "version")
    tags.append(r.u32())
    for _ in range(r.u32()):
        index = r.u32()
        out["codes"][index] = (r.text(), r.block())
    tags.append(r.u32())
    for _ in range(r.u32()):
        r.u32(), r.u32(), r.u32(), r.u32(), r.u32(), r.u32(), r.text()
        for _type in range(11):
            for _event in range(r.u32()):
                r.u32(), r.u32(), r.u64(), r.text()
    tags.append(r.u32())
    for _ in range(r.u32()):
        index, address, name = r.u32(), r.u64(), r.text()
        out["scripts"][name] = (index, address)
    tags.append(r.u32())
    out["functions"] = [r.text() for _ in range(r.u32())]
    out["builtin_vars"] = [r.text() for _ in range(r.u32())]
    for _ in range(r.u32()):
        vid = r.u32()
        out["user_vars"][r.text()] = vid
    check(r.u64() == 0, "no string table address is given away")
    out["strings"] = [r.text() for _ in range(r.u32())]
    tags.append(r.u32())
    for _ in range(r.u32()):
        r.text()
        if r.u32() != 0xFFFFFFFF:
            r.u64()
        for _ in range(r.u32()):
            r.u32(), r.u64(), r.text(), r.u32()
    tags.append(r.u32())
    for _ in range(r.u32()):
        r.text()
        for _ in range(r.u32()):
            r.u32(), r.u32(), r.u64()
    r.done()
    wire = [struct.pack("<I", t) for t in tags]
    check(wire == [b"_REV", b"EDOC", b"_JBO", b"TRCS", b"CNUF", b"DOCC", b"NLMT"], "section tags %r" % wire)
    return out


FLAGS = 0x01 | 0x08 | 0x10 | 0x40  # instance list, globals, locals, call stack


def state(s, flags=FLAGS):
    r = ask(s, 10, struct.pack("<i", flags))
    out = {"paused": r.u32()}
    if out["paused"]:
        r.u32()
        check(r.u64() == 0, "state reserved word")
        out["code"] = r.u64()
        if out["code"] != ALL_ONES:
            out["pc"], out["self"], out["other"] = r.u32(), r.u32(), r.u32()
            out["locals"] = r.variables()
            check(r.u32() == 0, "no self block was asked for")
            argc = r.u32()
            out["args"] = [r.value() for _ in range(argc)]
            out["depth"] = r.u32()
            for _ in range(out["depth"]):
                r.u64(), r.u32(), r.u32(), r.u32()
                for _ in range(r.u32()):
                    r.value()
                r.variables()
        out["globals"] = r.variables()
        out["console"] = r.text()
        out["ds"] = [r.u32() for _ in range(6)]
        out["instances"] = [(r.u32(), r.u32()) for _ in range(r.u32())]
        check(r.u32() == 0, "drawing state")
        check(r.u32() == 0, "id table")
        out["message"] = r.text()
    else:
        out["globals"] = r.variables()
        out["ds"] = [r.u32() for _ in range(6)]
        out["instances"] = [(r.u32(), r.u32()) for _ in range(r.u32())]
    r.done()
    return out


def wait_for(s, predicate, what, seconds=HANG):
    end = time.time() + seconds
    while time.time() < end:
        st = state(s)
        if predicate(st):
            return st
        time.sleep(0.02)
    raise Failure("timed out waiting for " + what)


def text_param(t):
    raw = t.encode() + b"\0"
    return struct.pack("<I", len(raw)) + raw


def watch(wid, words, var_fixups=(), func_fixups=(), strings=(), string_fixups=()):
    code = struct.pack("<%dI" % len(words), *words)
    out = struct.pack("<I", wid) + text_param("source") + struct.pack("<I", len(code)) + code
    for fixups in (var_fixups, func_fixups):
        out += struct.pack("<I", len(fixups))
        for name, offsets in fixups:
            out += text_param(name) + struct.pack("<I", len(offsets))
            out += b"".join(struct.pack("<I", o) for o in offsets)
    out += struct.pack("<I", len(strings)) + b"".join(text_param(t) for t in strings)
    out += struct.pack("<I", len(string_fixups)) + b"".join(struct.pack("<I", o) for o in string_fixups)
    return out


PUSH_I = lambda n: 0xC00F0000 | (n & 0xFFFF)
CONV_IV = 0x03520000
CONV_SV = 0x03560000
MUL_II = 0x04220000
DIV_VV = 0x05550000


def evaluate(s, watches):
    r = ask(s, 9, struct.pack("<I", len(watches)) + b"".join(watches))
    results = {}
    for _ in range(r.u32()):
        wid = r.u32()
        results[wid] = r.value()
    r.done()
    return results


def check_watches(s, in_frame=False):
    got = evaluate(s, [
        watch(8, [0xC005FFFF, 0xA0000000], var_fixups=[("dbg_result", [0])]),
        watch(9, [0xC005FFFF, 0xA0000000], var_fixups=[("no_such_variable_name", [0])]),
        watch(1, [PUSH_I(6), PUSH_I(7), MUL_II, CONV_IV]),
        watch(2, [0xC0060000, 0, CONV_SV], strings=["hello"], string_fixups=[4]),
        watch(3, [PUSH_I(2), CONV_IV, PUSH_I(3), CONV_IV, 0xDA020002, 0], func_fixups=[("dbg_add", [16])]),
        watch(4, [0x01000000]),
        watch(5, [PUSH_I(1), CONV_IV, PUSH_I(0), CONV_IV, DIV_VV]),
        watch(6, [PUSH_I(1), CONV_IV], func_fixups=[("dbg_add", [4000])]),
        watch(7, [PUSH_I(2), CONV_IV, PUSH_I(3), CONV_IV, 0xDA020002, 0], func_fixups=[("no_such_fn", [16])]),
    ])
    check(got.get(1) == 42.0, "watch 6*7 gave %r" % got.get(1))
    check(got.get(2) == "hello", "watch string gave %r" % got.get(2))
    check(got.get(3) == 5.0, "watch dbg_add(2,3) gave %r" % got.get(3))
    if in_frame:
        check(got.get(8) == 30.0, "watch self.dbg_result gave %r" % got.get(8))
    # A name the game has not met is added and read as any variable never set is read.
    check(got.get(9) == 0.0, "watch self.no_such_variable_name gave %r" % got.get(9))
    for wid in (4, 5, 6, 7):
        check(got.get(wid) == "Unable to evaluate", "watch %d gave %r" % (wid, got.get(wid)))


def still_answers(s, what):
    st = status(s, a=0xA5A5)
    check(st["a"] == 0xA5A5, "after %s the next reply was not the status" % what)


def check_refusals(s, script_id):
    send(s, 7, struct.pack("<I", 1000) + struct.pack("<I", 5))  # 1000 ids promised, one sent
    still_answers(s, "a truncated instance request")
    send(s, 5)  # unknown command
    still_answers(s, "an unknown command")
    send(s, 9, struct.pack("<I", 1) + struct.pack("<I", 9) + text_param("x") + struct.pack("<I", 4000))
    still_answers(s, "a truncated watch")
    send(s, 6, struct.pack("<I", 7))  # no such step kind
    still_answers(s, "a bad step kind")
    # A command without a data form in a batch (pause, a nested batch) answers with its number alone and
    # does nothing; the batch goes on with the next command.
    before = status(s)["paused"]
    r = ask(s, 18, struct.pack("<I", 3) + struct.pack("<ii", 3, 18) + struct.pack("<iII", 7, 1, 12345))
    check([r.u32() for _ in range(6)] == [3, 3, 18, 7, 1, 12345], "a batch with commands that have no data")
    check(r.u32() == 0, "the batch's instance after the commands without data")
    r.done()
    check(status(s)["paused"] == before, "a pause in a batch paused the game")
    # Breakpoints that name no instruction: unaligned, past the end, an unknown block, a made-up address.
    bad = [script_id + 2, script_id + 0x100000, (0x7777 << 32), 0x00007FFF12345678]
    send(s, 8, struct.pack("<I", len(bad)) + b"".join(struct.pack("<QI", a, 1) for a in bad))
    still_answers(s, "out-of-range breakpoints")
    # A batch of instances and buffers answers in one reply.
    batch = struct.pack("<iII", 7, 1, 12345) + struct.pack("<iIiI", 15, 1, 3, 0)
    r = ask(s, 18, struct.pack("<I", 2) + batch)
    check([r.u32() for _ in range(9)] == [2, 7, 1, 12345, 0, 15, 1, 3, 0xFFFFFFFF], "batch reply")
    r.done()
    r = ask(s, 12, struct.pack("<I", 2) + struct.pack("<III", 0, 4, 0) + struct.pack("<IIi", 5, 1, -1))
    check([r.u32() for _ in range(9)] == [2, 0, 4, 0, 0xFFFFFFFF, 5, 1, 0, 0xFFFFFFFF], "data structures")
    r.done()
    r = ask(s, 11, struct.pack("<I", 1) + struct.pack("<Qi", 0xDEADBEEF, 0))
    check([r.u32(), r.u64(), r.u32(), r.u32(), r.u32()] == [1, 0xDEADBEEF, 0, 0, 0], "unknown array handle")
    r.done()


def check_buffers_and_images(s):
    # Buffer 0 holds 3000 bytes of i % 251 (grow type, alignment 4, position 7). Page 5 lies past the
    # end, so the last page comes back: 952 bytes from 2048. Page 1 is whole.
    r = ask(s, 15, struct.pack("<I", 3) + struct.pack("<iI", 0, 5) + struct.pack("<iI", 0, 1)
            + struct.pack("<iI", 9, 0))
    check(r.u32() == 3, "buffer count")
    for page_offset, count in ((2048, 952), (1024, 1024)):
        fields = [r.u32() for _ in range(7)]
        check(fields == [0, 3000, 1, 4, 7, page_offset, count], "buffer fields %r" % fields)
        data = r.take("<%ds" % count)
        check(data == bytes((page_offset + i) % 251 for i in range(count)), "buffer bytes from %d" % page_offset)
    check([r.u32(), r.u32()] == [9, 0xFFFFFFFF], "a missing buffer")
    r.done()
    # No texture 77 and no surface 78: each image answers -1.
    r = ask(s, 17, struct.pack("<I", 2) + struct.pack("<II", 77, 1) + struct.pack("<II", 78, 0))
    check([r.u32(), r.u32(), r.u32()] == [2, 0xFFFFFFFF, 0xFFFFFFFF], "missing images")
    r.done()


def check_stepping(s, script_id):
    send(s, 8, struct.pack("<I", 1) + struct.pack("<QI", script_id, 1))
    st = wait_for(s, lambda st: st["paused"] and st.get("code") == script_id, "the breakpoint")
    check(st["pc"] == 0 and st["depth"] == 0, "stopped at pc %r depth %r" % (st.get("pc"), st.get("depth")))
    # Each step stops further on in the same code (by line, or by instruction where the code carries no
    # line table), until `a = 1` has run.
    for _ in range(6):
        last_pc = st["pc"]
        send(s, 6, struct.pack("<I", 0))  # step into
        st = wait_for(s, lambda st: (st["paused"] and st.get("code") == script_id
                                     and st.get("pc", 0) > last_pc), "the step from pc %d" % last_pc)
        if 1.0 in st["locals"].values():
            break
    check(1.0 in st["locals"].values(), "the local a = 1 in the frame's locals: %r" % st["locals"])
    check_watches(s, in_frame=True)  # while stopped: self is the frame's
    send(s, 8, struct.pack("<I", 1) + struct.pack("<QI", script_id, 0))
    send(s, 4)


def dialog_mode(port, token):
    """The game's main loop is blocked in a dialog: only the poll thread answers."""
    s = login(port, token)
    st = status(s, a=77)
    check(st["a"] == 77, "status from the poll thread")
    game_structure(s)
    got = evaluate(s, [watch(1, [PUSH_I(6), PUSH_I(7), MUL_II, CONV_IV])])
    check(got.get(1) == "Unable to evaluate", "no bytecode runs on the poll thread: %r" % got.get(1))
    s.close()
    print("debug_client: dialog checks passed")
    return 0


def data_structures_mode(port, token):
    # The test made map 0 {"a": 1.0, "b": "two"} and a 2 x 2 grid 0 of zeros; the walk order is the
    # map's, so the entries are compared as a set.
    s = login(port, token)
    r = ask(s, 12, struct.pack("<IIIiIIi", 3, 1, 0, -1, 5, 0, -1) + struct.pack("<IIi", 1, 9, 0))
    check(r.u32() == 3, "three answers")
    check(r.take("<III") == (1, 0, 0), "the map's answer header")
    size, n = r.u32(), r.u32()
    check((size, n) == (2, 2), "map size and count %r" % ((size, n),))
    entries = {r.value(): r.value() for _ in range(n)}
    check(entries == {"a": 1.0, "b": "two"}, "map entries %r" % entries)
    check(r.take("<III") == (5, 0, 0), "the grid's answer header")
    check(r.take("<IIIII") == (4, 4, 2, 2, 2), "grid size, count, width, height and columns")
    cells = [r.value() for _ in range(4)]
    check(cells == [0.0, 0.0, 0.0, 0.0], "grid cells %r" % cells)
    check(r.take("<III") == (1, 9, 0), "the missing map's answer header")
    check(r.u32() == ALL_ONES & 0xFFFFFFFF, "a missing map")
    r = ask(s, 16, struct.pack("<IIiiI", 5, 0, 1, 0, 0) + struct.pack("<d", 7.5))
    check(r.u32() == 1, "the grid cell was set")
    r = ask(s, 16, struct.pack("<IIiiI", 5, 0, 2, 0, 0) + struct.pack("<d", 1.0))
    check(r.u32() == 0, "a cell outside the grid is refused")
    s.close()
    print("debug_client: data structures checked")
    return 0


def main():
    port, token = int(sys.argv[1]), sys.argv[2]
    if "--ds" in sys.argv[3:]:
        return data_structures_mode(port, token)
    stepping = "--stepping" in sys.argv[3:]
    if "--dialog" in sys.argv[3:]:
        return dialog_mode(port, token)

    s = connect(port, "0" * len(token))
    check(closed_by_peer(s), "a wrong token must close the connection")
    s.close()

    s = login(port, token)
    st = status(s, a=1234, flags=0)
    check(st["a"] == 1234 and st["paused"] == 0, "status %r" % st)
    game = game_structure(s)
    check("scr_debug" in game["scripts"], "scr_debug in the script list")
    check("dbg_add" in game["functions"], "dbg_add in the function list")
    check("dbg_result" in game["user_vars"], "dbg_result in the user variables")
    script_id = game["scripts"]["scr_debug"][1]
    check(script_id != 0 and (script_id & 0xFFFFFFFF) == 0, "script code id %x" % script_id)

    r = ask(s, 7, struct.pack("<III", 2, 12345, 100000))
    check(r.take("<IIIIII") == (2, 12345, 0, 100000, 1, 100000), "instances reply")
    r.u32()  # object index
    check(r.take("<f") == 12.5, "the instance's x")
    x, variables = instance_variables(s, 100000)
    check(x == 12.5 and variables.get(game["user_vars"]["dbg_result"]) == 30.0,
          "instance %r %r" % (x, variables))
    st = state(s)
    check((100000, 0) in st["instances"], "the room's instances %r" % st["instances"])

    check_refusals(s, script_id)
    check_buffers_and_images(s)
    check_watches(s)

    send(s, 3)  # pause between frames: no running frame
    st = wait_for(s, lambda st: st["paused"], "the pause")
    check(st["code"] == ALL_ONES, "paused outside bytecode")
    send(s, 4)
    wait_for(s, lambda st: not st["paused"], "the resume")

    if stepping:
        check_stepping(s, script_id)
        result_id = game["user_vars"]["dbg_result"]
        end = time.time() + HANG
        while instance_variables(s, 100000)[1].get(result_id) != 30.0:
            check(time.time() < end, "the script's result after resuming")
            time.sleep(0.02)

    # A header that is not a debugger request: the stream cannot be trusted any more.
    s.sendall(struct.pack("<IIII", 0x12345678, 44, 16, 1))
    check(closed_by_peer(s), "a bad header must close the connection")
    s.close()

    s = login(port, token)  # the server is still there
    send(s, 1, struct.pack("<IIi", MAGIC, 0, 0)[:4])  # status cut short
    still_answers(s, "a truncated status")
    s.sendall(struct.pack("<IIII", MAGIC, 44, 64 * 1024 * 1024, 1))  # oversized
    check(closed_by_peer(s), "an oversized request must close the connection")
    s.close()
    print("debug_client: all checks passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print("debug_client FAILED: %s" % e)
        sys.exit(1)
    except (OSError, struct.error) as e:
        print("debug_client FAILED: %r" % e)
        sys.exit(1)
