"""The include checker on small trees made for each case: it must refuse a planted violation and let
the same header through where it belongs.

Usage: check_layers_test.py   (unittest; exit 0 when every case holds)
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tools', 'layers', 'check_layers.py')

FLOORS = """\
0  platform   interfaces of platform services and their backends
1  Memory     the memory manager
4  Network    sockets
4  Audio      sound
"""


def check(files):
    """Runs the checker on a tree holding `files` ({path: text}); its exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {'tools/layers/floors.txt': FLOORS, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return run.returncode, run.stdout


class SystemHeaders(unittest.TestCase):
    def test_service_headers_are_refused_under_runner_only(self):
        cases = [
            # (file, header, refused)
            ('runner/Network/Network_Planted.cpp', 'sys/socket.h', True),
            ('runner/Network/Network_Planted.cpp', 'netinet/in.h', True),
            ('runner/Audio/Audio_Planted.cpp', 'arpa/inet.h', True),
            ('runner/Audio/Audio_Planted.h', 'poll.h', True),
            ('runner/Network/Network_Planted.cpp', 'netdb.h', True),
            ('runner/Network/Network_Planted.cpp', 'unistd.h', True),
            ('runner/Memory/Memory_Planted.cpp', 'unistd.h', False),
            ('runner/Network/Network_Planted.cpp', 'cerrno', False),
            ('platform/posix/PosixPlanted.cpp', 'sys/socket.h', False),
            ('runner/Audio/Audio_Planted.cpp', 'AL/al.h', True),
            ('runner/Audio/Audio_Planted.h', 'AL/alc.h', True),
            ('runner/Audio/Audio_Planted.h', 'tremor/ivorbisfile.h', False),
            ('platform/audio/openal/OpenALPlanted.cpp', 'AL/al.h', False),
            ('tests/Audio/Audio_Planted_test.cpp', 'AL/al.h', False),
        ]
        for path, header, refused in cases:
            with self.subTest(path=path, header=header):
                code, out = check({path: f'#include <{header}>\n'})
                self.assertEqual(code, 1 if refused else 0, out)
                if refused:
                    self.assertIn(f'{path}:1: includes <{header}>', out)


if __name__ == '__main__':
    unittest.main()
