#!/usr/bin/env python3
"""The include checker run on small trees made here: headers of a platform service are refused under
runner/ and allowed where the service lives."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tools', 'layers', 'check_layers.py')
FLOORS = '0 platform interfaces\n4 Audio the audio engine\n'


def check(files):
    """Runs the checker on a tree of `files` (path -> text); its exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {'tools/layers/floors.txt': FLOORS, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class RefusedHeaders(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (where, include line, refused)
            ('runner/Audio/Audio_Engine.cpp', '#include "platform/audio/Device.h"', False),
            ('runner/Audio/Audio_Engine.cpp', '#include <AL/al.h>', True),
            ('runner/Audio/Audio_State.h', '  #  include <AL/alc.h>', True),
            ('runner/Audio/Audio_Engine.cpp', '#include "AL/alut.h"', True),
            ('runner/Audio/Audio_Ogg.h', '#include <tremor/ivorbisfile.h>', False),
            ('platform/audio/openal/OpenALBackend.cpp', '#include <AL/al.h>', False),
            ('tests/Audio/Audio_Engine_test.cpp', '#include <AL/al.h>', False),
        ]
        for where, line, refused in cases:
            with self.subTest(where=where, line=line):
                code, out = check({where: line + '\n'})
                self.assertEqual(code, 1 if refused else 0, out)
                if refused:
                    self.assertIn(f'{where}:1: includes AL/', out)
                    self.assertIn('runner/ may not', out)


if __name__ == '__main__':
    unittest.main()
