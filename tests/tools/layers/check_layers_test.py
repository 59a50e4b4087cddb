#!/usr/bin/env python3
"""The layout check on a small tree of its own: it passes a tree that keeps the rules and fails, naming
the fault, each planted break of one: an include upwards, a file or test named for no area, a function
prefixed for no area, a kept name no header declares, a README floor table that drifts from
floors.txt, an upward hook unlisted, listed but gone, set outside runner/Runner or written into another
area's state, a declaration only tests reach outside a test header, a test header included by real code and
a share of prefixed names below the one the table holds.
The reader of header declarations and the finder of definitions are checked on tables of cases."""
import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'layers'))
import check_layers  # noqa: E402
import test_only_decls  # noqa: E402

FLOORS = """\
1  Base   text
2  Core   consoles
Core keeps Common_*: the common module keeps its given prefix
3  Runner start-up
Base.log: the consoles are a floor above
"""

README = """\
# Fixture

### Floors of the runner

| floor | areas | what they hold |
| --- | --- | --- |
| 3 | Runner | start-up |
| 2 | Core | consoles |
| 1 | Base | text |

## Next
"""

HOOKS = """\
struct Base_Hooks {
  void (*log)(const char* text) = nullptr;  // the consoles' output
};
void Base_SetHooks(const Base_Hooks& hooks);
"""

FILES = {
    'tools/layers/floors.txt': FLOORS,
    'README.md': README,
    'runner/Base/Base_Text.h': 'int Base_Length(const char* s);\n',
    'runner/Base/Base_Text.cpp': '#include "runner/Base/Base_Text.h"\nint Base_Length(const char*) { return 0; }\n',
    'runner/Core/Core.h': '#include "runner/Base/Base_Text.h"\nvoid Core_Log(const char* text);\n'
                          'void Common_Thing();\n',
    'tests/Core/Core_Log_test.cpp': '#include "runner/Core/Core.h"\n',
    'runner/Base/Base_Hooks.h': HOOKS,
    'runner/Base/Base_State.h': '#include "runner/Base/Base_Hooks.h"\nstruct SBaseState { Base_Hooks hooks; };\n'
                                'SBaseState& Base_State();\n',
    'runner/Base/Base_State.cpp': '#include "runner/Base/Base_State.h"\n'
                                  'void Base_SetHooks(const Base_Hooks& hooks) { Base_State().hooks = hooks; }\n',
    'runner/Runner/Runner_Hooks.cpp': '#include "runner/Base/Base_Hooks.h"\n#include "runner/Core/Core.h"\n'
                                      'void Runner_InstallHooks() { Base_SetHooks({.log = Core_Log}); }\n',
}


class Tree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        for path, text in FILES.items():
            self.write(path, text)

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)

    def check(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_layers.main([self.root])
        return code, out.getvalue()

    def assertFails(self, message):
        code, out = self.check()
        self.assertEqual(code, 1, out)
        self.assertIn(message, out)

    def test_a_tree_that_keeps_the_rules_passes(self):
        code, out = self.check()
        self.assertEqual(code, 0, out)

    def test_an_include_upwards_fails(self):
        self.write('runner/Base/Base_Text.h', '#include "runner/Core/Core.h"\nint Base_Length(const char* s);\n')
        self.assertFails('Base (floor 1) may not include Core (floor 2)')

    def test_a_file_named_for_no_area_fails(self):
        self.write('runner/Core/Logger.h', 'void Core_Print();\n')
        self.assertFails('runner/Core/Logger.h: a file of runner/Core is named Core_<Role> or Core')

    def test_a_test_named_for_no_area_fails(self):
        self.write('tests/Core/Log_test.cpp', '\n')
        self.assertFails('tests/Core/Log_test.cpp: a file of tests/Core is named Core_<Role> or Core')

    def test_a_function_prefixed_for_another_area_fails(self):
        self.write('runner/Core/Core_Print.h', 'void Print_Line(const char* text);\nvoid CorePrint_Flush();\n')
        self.assertFails('runner/Core/Core_Print.h:1: Print_Line is declared in Core')
        code, out = self.check()
        self.assertNotIn('CorePrint_Flush', out)

    def test_a_kept_name_no_header_declares_fails(self):
        self.write('runner/Core/Core.h', 'void Core_Log(const char* text);\n')
        self.assertFails('floors.txt:3: Core keeps Common_*, which no header of runner/Core declares')

    def test_names_kept_in_a_block_are_read_line_by_line(self):
        self.write('runner/Core/Core.h', 'void Core_Log(const char* text);\nvoid Common_Thing();\nvoid Old_Name();\n')
        block = 'Core keeps: given names\n  Common_Thing\n  Old_Name Gone_Name\n'
        self.write('tools/layers/floors.txt', FLOORS.replace('Core keeps Common_*: the common module keeps its '
                                                             'given prefix\n', block))
        self.assertFails('floors.txt:5: Core keeps Gone_Name, which no header of runner/Core declares')
        code, out = self.check()
        self.assertNotIn('Old_Name is declared', out)
        self.assertNotIn('Common_Thing', out)

    def test_a_share_of_prefixed_names_below_the_table_fails(self):
        # Five header functions, four prefixed: 80 %.
        for least, fails in ((80, False), (81, True)):
            with self.subTest(least=least):
                self.write('tools/layers/floors.txt',
                           FLOORS + f"At least {least} % of header functions carry their area's prefix\n")
                code, out = self.check()
                self.assertEqual(code, 1 if fails else 0, out)
                self.assertEqual('80.0 % of header functions carry' in out, fails, out)

    def test_a_readme_table_that_drifts_fails(self):
        cases = [
            (README.replace('| 2 | Core | consoles |\n', ''), 'the floor table lacks Core (floor 2 in floors.txt)'),
            (README.replace('| 1 | Base |', '| 1 | Base, Extra |'), 'the floor table lists Extra, which floors.txt'),
            (README.replace('| 2 | Core |', '| 3 | Core |'), 'the floor table puts Core on floor 3, floors.txt on 2'),
            ('# Fixture\n', 'no floor table under "Floors of the runner"'),
        ]
        for readme, message in cases:
            with self.subTest(message=message):
                self.write('README.md', readme)
                self.assertFails('README.md: ' + message)

    def test_a_broken_hook_rule_fails(self):
        cases = [
            ('runner/Base/Base_Hooks.h', HOOKS.replace('};', '  void (*flush)() = nullptr;\n};'),
             'runner/Base/Base_Hooks.h:3: Base.flush is an upward hook that tools/layers/floors.txt does not list'),
            ('tools/layers/floors.txt', FLOORS + 'Base.gone: no longer called\n',
             'floors.txt:6: Base.gone is listed as an upward hook, but Base_Hooks has no such field'),
            ('runner/Core/Core_Start.cpp', '#include "runner/Base/Base_Hooks.h"\nvoid Core_Start() { Base_SetHooks({}); }\n',
             'runner/Core/Core_Start.cpp:2: Base_SetHooks is called outside runner/Runner'),
            ('runner/Core/Core_Start.cpp', '#include "runner/Base/Base_State.h"\n'
                                           'void Core_Start() { Base_State().hooks.log = nullptr; }\n',
             'runner/Core/Core_Start.cpp:2: Core writes Base_State().hooks'),
            ('runner/Core/Core_Hooks.h', 'struct Base_Hooks { void (*other)(); };\n',
             'runner/Core/Core_Hooks.h:1: Base_Hooks is declared in runner/Core'),
            ('runner/Base/Base_Hooks.h', HOOKS.replace('};', '  IEngine* engine = nullptr;\n};'),
             'runner/Base/Base_Hooks.h:3: Base.engine is an upward hook that tools/layers/floors.txt does not list'),
            # Installed by position, or to null, a hook counts as never installed.
            ('runner/Runner/Runner_Hooks.cpp', '#include "runner/Base/Base_Hooks.h"\n#include "runner/Core/Core.h"\n'
                                               'void Runner_InstallHooks() { Base_SetHooks({Core_Log}); }\n',
             'runner/Base/Base_Hooks.h:2: Base.log is never installed'),
            ('runner/Runner/Runner_Hooks.cpp', '#include "runner/Base/Base_Hooks.h"\n'
                                               'void Runner_InstallHooks() { Base_Hooks b; b.log = nullptr; Base_SetHooks(b); }\n',
             'runner/Base/Base_Hooks.h:2: Base.log is never installed'),
        ]
        for path, text, message in cases:
            with self.subTest(message=message):
                self.tearDown()  # each plant in a fresh tree
                self.setUp()
                self.write(path, text)
                self.assertFails(message)

    def test_a_new_area_without_a_floor_fails_once_in_readme_too(self):
        self.write('runner/Extra/Extra.h', 'void Extra_Do();\n')
        self.assertFails('runner/Extra/Extra.h: runner/Extra has no floor')

    def test_a_declaration_only_tests_reach_belongs_in_the_test_header(self):
        self.write('runner/Base/Base_Text.h', 'int Base_Length(const char* s);\nint Base_Count();\n')
        self.write('runner/Base/Base_Text.cpp', '#include "runner/Base/Base_Text.h"\n'
                   'int Base_Count() { return 0; }\nint Base_Length(const char*) { return Base_Count(); }\n')
        self.write('runner/Core/Core.cpp', '#include "runner/Core/Core.h"\nint Core_Size() { return Base_Length(""); }\n')
        self.write('tests/Base/Base_Text_test.cpp', 'int main() { return Base_Count() + Base_Length(""); }\n')
        self.assertFails('runner/Base/Base_Text.h:2: Base_Count is used only by tests (tests/Base/Base_Text_test.cpp): '
                         'declare it in runner/Base/Base_Testing.h')
        code, out = self.check()
        self.assertNotIn('Base_Length is used', out)

        self.write('runner/Base/Base_Text.h', 'int Base_Length(const char* s);\n')
        self.write('runner/Base/Base_Testing.h', '#include "runner/Base/Base_Text.h"\nint Base_Count();\n')
        self.write('tests/Base/Base_Text_test.cpp', '#include "runner/Base/Base_Testing.h"\n'
                   'int main() { return Base_Count(); }\n')
        code, out = self.check()
        self.assertEqual(code, 0, out)

        self.write('runner/Core/Core.cpp', '#include "runner/Core/Core.h"\nint Core_Size() { return Base_Count(); }\n')
        self.assertFails('runner/Base/Base_Testing.h:2: Base_Count is declared for tests, but runner/Core/Core.cpp uses it')

    def test_a_test_header_is_included_by_tests_only(self):
        self.write('runner/Base/Base_Testing.h', 'int Base_Count();\n')
        self.write('tests/Base/Base_Text_test.cpp', '#include "runner/Base/Base_Testing.h"\n')
        self.write('bench/Base_bench.cpp', '#include "runner/Base/Base_Testing.h"\n')
        code, out = self.check()
        self.assertEqual(code, 0, out)
        for path in ('runner/Core/Core_Planted.cpp', 'runner/Base/Base_Planted.cpp', 'game/Planted.cpp'):
            with self.subTest(path=path):
                self.write(path, '#include "runner/Base/Base_Testing.h"\n')
                self.assertFails(f'{path}:1: includes runner/Base/Base_Testing.h, a test header')
                os.remove(os.path.join(self.root, path))


class Definitions(unittest.TestCase):
    def test_a_body_is_told_from_a_call(self):
        cases = [
            ('int F(int a) { return a; }', True),
            ('int ns::F(int a) const noexcept { return a; }', True),
            ('auto F(int a) -> int { return a; }', True),
            ('BUILTIN(F) { }', True),
            ('if (F(1)) { g(); }', False),
            ('int x = F(1); void G() { F(2); }', False),
            ('void G() { obj.F(1); ptr->F(2) ; }', False),
            ('int FF(int a) { return a; }', False),
        ]
        for text, defined in cases:
            with self.subTest(text=text):
                tree = test_only_decls.Tree.__new__(test_only_decls.Tree)
                tree.code = {'runner/A/A.cpp': test_only_decls.code_of(text)}
                self.assertEqual(tree.defines('runner/A/A.cpp', 'F'), defined)

    def test_comments_and_literals_are_no_use(self):
        code = test_only_decls.code_of('// F()\n/* F() */ x = "F()"; y = R"d(F())d"; z = 1\'000; F2();\n#define M F()\n')
        self.assertEqual(test_only_decls.WORD.findall(code), ['x', 'y', 'z', 'F2', 'define', 'M', 'F'])


class Declarations(unittest.TestCase):
    def test_free_functions_with_external_linkage_are_found(self):
        cases = [
            ('void A_One();', ['A_One']),
            ('inline int A_Two(int x) { return x; }', ['A_Two']),
            ('template <typename T>\nT A_Three(T t) { return t; }', ['A_Three']),
            ('template <typename T, bool kB = true>\nT A_Ten(T t) { return t; }\nint A_Eleven() { return 1; }',
             ['A_Ten', 'A_Eleven']),
            ('[[nodiscard]] const char* A_Four(const char* s = "x(");', ['A_Four']),
            ('BUILTIN(F_Five);', ['F_Five']),
            ('namespace ns {\nint Six();\n}', ['ns::Six']),
            ('extern "C" {\nvoid A_Seven();\n}', ['A_Seven']),
            ('struct S { void Member(); static int Count(); };\nvoid A_Eight(S s);', ['A_Eight']),
            ('class C {\n public:\n  C() : m(Make(1)) {}\n  int m;\n};', []),
            ('static void Hidden();\nnamespace {\nvoid Anonymous();\n}', []),
            ('void C::Defined() {}\nbool operator==(const S&, const S&);', []),
            ('using Fn = void (*)(int);\nvoid (*pointer)(int) = nullptr;\ntypedef int (*Old)(int);', []),
            ('inline constexpr int kValue = A_Nine(3);\nenum class E : int { X = 1 };', []),
            ('// void Commented();\n/* int Block(); */\n#define MACRO(x) Macro(x)', []),
        ]
        for text, names in cases:
            with self.subTest(text=text):
                self.assertEqual([n for n, _ in check_layers.free_functions(text)], names)


CHECKER = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tools', 'layers', 'check_layers.py')

SERVICE_FLOORS = """\
0  platform   interfaces of platform services and their backends
1  Memory     the memory manager
4  Network    sockets
4  Audio      sound
"""
SERVICE_README = """\
### Floors of the runner

| floor | areas | what they hold |
| --- | --- | --- |
| 4 | Network, Audio | sockets, sound |
| 1 | Memory | the memory manager |
| 0 | platform | interfaces |
"""


def check_tree(files):
    """Runs the checker on a tree holding `files` ({path: text}); its exit code and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {'tools/layers/floors.txt': SERVICE_FLOORS, 'README.md': SERVICE_README, **files}.items():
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
            ('runner/Network/Network_Planted.cpp', 'curl/curl.h', True),
            ('runner/Network/Network_Planted.cpp', 'systemd/sd-id128.h', True),
            ('runner/Memory/Memory_Planted.cpp', 'platform/posix/SystemdPlanted.h', True),
            ('runner/Network/Network_Planted.cpp', 'platform/http/CurlPlanted.h', True),
            ('runner/Audio/Audio_Planted.h', 'platform/graphics/gl/GlPlanted.h', True),
            ('runner/Audio/Audio_Planted.cpp', 'platform/audio/openal/OpenALPlanted.h', True),
            ('runner/Audio/Audio_Planted.cpp', 'platform/audio/Device.h', False),
            ('platform/http/CurlPlanted.cpp', 'curl/curl.h', False),
            ('app/App_Planted.cpp', 'platform/sdl/SdlPlanted.h', False),
        ]
        for path, header, refused in cases:
            with self.subTest(path=path, header=header):
                code, out = check_tree({path: f'#include <{header}>\n'})
                self.assertEqual(code, 1 if refused else 0, out)
                if refused:
                    self.assertIn(f'{path}:1: includes <{header}>', out)


if __name__ == '__main__':
    unittest.main()
