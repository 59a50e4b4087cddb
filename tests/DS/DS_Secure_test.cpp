// Machine-bound map files: round trips with nesting, refusals of altered, short and foreign files, the
// header and body checked by Python (hashlib, base64, json), and the id derived as libsystemd derives
// it (hmac over the machine id), where the machine has one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/Bytes/Bytes_Base64.h"
#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_Json.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_Secure.h"
#include "runner/DS/DS_State.h"
#include "runner/DS/DS_Testing.h"
#include "runner/File/File_Folders.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsSecure : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    File_ResetFolders();
    File_SetSaveArea(dir.File("save").c_str());
    UseId("0123456789abcdef0123456789abcdef");
  }
  void TearDown() override {
    File_ResetFolders();
    DsTest::TearDown();
  }
  static void UseId(const std::string& id) {
    DS_State().machineIdOverridden = true;
    DS_State().machineIdOverride = id;
  }
  static std::string Encode(int32_t map) {
    char* text = DsJson_EncodeMapText(map);
    std::string out = text != nullptr ? text : "<none>";
    if (text != nullptr) MEM_FREE(text);
    return out;
  }
  std::string Path(const char* name) const { return dir.File("save") + "/" + name; }
  void Overwrite(const char* name, const std::string& bytes) const {
    std::filesystem::create_directories(dir.File("save"));
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good());
  }

  // A map with a nested list holding a nested map.
  static int32_t Sample() {
    const int32_t m = DsMap_Create();
    DsMap_AddString(m, "token", "not a secret");
    DsMap_AddReal(m, "level", 12);
    const int32_t list = DsList_Create();
    const int32_t inner = DsMap_Create();
    DsMap_AddReal(inner, "x", 0.5);
    DsList_AddMap(list, inner);
    DsMap_AddList(m, "saves", list);
    return m;
  }

  test::TempDir dir;
  test::ScopedConsoleCapture console;
};

TEST_F(DsSecure, RoundTripKeepsNestingAndRefusesAlteredOrShortFiles) {
  const int32_t m = Sample();
  DsMap_SecureSave(m, "p.sav");
  const int32_t back = DsMap_SecureLoad("p.sav");
  ASSERT_GE(back, 0);
  EXPECT_NE(back, m);
  EXPECT_EQ(Encode(back), Encode(m));

  const std::string file = test::ReadFile(Path("p.sav"));
  ASSERT_GT(file.size(), 80u);
  for (size_t i : {size_t{0}, size_t{41}, size_t{79}}) {
    std::string altered = file;
    altered[i] = altered[i] == '0' ? '1' : '0';
    Overwrite("x.sav", altered);
    EXPECT_EQ(DsMap_SecureLoad("x.sav"), -1) << "byte " << i;
  }
  Overwrite("x.sav", file.substr(0, 79));
  EXPECT_EQ(DsMap_SecureLoad("x.sav"), -1);
  EXPECT_EQ(DsMap_SecureLoad("missing.sav"), -1);

  UseId("fedcba9876543210fedcba9876543210");
  EXPECT_EQ(DsMap_SecureLoad("p.sav"), -1) << "another machine's file";
}

TEST_F(DsSecure, WithoutAMachineIdFilesStillBindToTheNotSupportedText) {
  UseId("NOT SUPPORTED");
  DsMap_SecureSave(Sample(), "n.sav");
  UseId("");  // an empty id counts as none, never a division by its length
  EXPECT_GE(DsMap_SecureLoad("n.sav"), 0);
  EXPECT_EQ(DsMap_SecureHeaderFor(""), DsMap_SecureHeaderFor("NOT SUPPORTED"));
}

TEST_F(DsSecure, ABodyWithoutItsNulStillEndsWhereItsBytesEnd) {
  const std::string header = DsMap_SecureHeaderFor("0123456789abcdef0123456789abcdef");
  // base64 of {"a":"b"} without a NUL, then bytes that are not base64 at all.
  Overwrite("t.sav", header + "eyJhIjoiYiJ9" + "!!!!");
  const int32_t m = DsMap_SecureLoad("t.sav");
  ASSERT_GE(m, 0);
  EXPECT_EQ(Encode(m), "{ \"a\": \"b\" }");
  Overwrite("t.sav", header + "bm90IGpzb24A");  // "not json"
  EXPECT_EQ(DsMap_SecureLoad("t.sav"), -1);
}

// What a save writes where the map is missing or too large for the loader of an older build, and
// that a failed write adds nothing of its own to the file layer's report.
TEST_F(DsSecure, SavesOfMissingAndLargeMapsAndFailedWrites) {
  DsMap_SecureSave(Sample(), "gone.sav");
  DsMap_SecureSave(12345, "gone.sav");  // no such map: its empty text, which loads as nothing
  EXPECT_EQ(test::ReadFile(Path("gone.sav")), DsMap_SecureHeaderFor("0123456789abcdef0123456789abcdef") + "AA==");
  EXPECT_EQ(DsMap_SecureLoad("gone.sav"), -1);

  // A body past 64 MiB reads back (blanks inside the JSON keep the parse cheap).
  std::string json = "{\"t\":" + std::string(size_t{49} << 20, ' ') + "1}";
  std::string body(static_cast<size_t>(BytesBase64_EncodedSize(static_cast<int64_t>(json.size()) + 1)), '\0');
  Base64_Encode(json.c_str(), static_cast<int64_t>(json.size()) + 1, body.data());
  body.resize(std::strlen(body.c_str()));
  Overwrite("big.sav", DsMap_SecureHeaderFor("0123456789abcdef0123456789abcdef") + body);
  ASSERT_GT(std::filesystem::file_size(Path("big.sav")), size_t{64} << 20);
  const int32_t back = DsMap_SecureLoad("big.sav");
  ASSERT_GE(back, 0);
  EXPECT_EQ(Encode(back), "{ \"t\": 1.000000 }");

  File_SetSaveArea(nullptr);
  console.text.clear();
  DsMap_SecureSave(Sample(), "p.sav");
  EXPECT_EQ(console.text.find("ds_map_secure_save"), std::string::npos) << console.text;
}

// The header rebuilt in Python from the documented derivation, and the body decoded.
const char kPythonCheck[] = R"PY(
import sys, hashlib, base64, json
ident, path = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
k = 7
p = ident.encode()[k % len(ident)] % len(ident)
num = '%03d' % (ident.encode()[p] ^ (0x5A if p & 1 else 0xC3))
a = hashlib.sha1((ident[:p] + num + ident[p:]).encode() + b'\0').hexdigest()
b = hashlib.sha1(num.encode() + b'\0').hexdigest()
header = ''.join(a[8*i:8*i+8] + b[8*i:8*i+8] for i in range(5))
assert data[:80].decode() == header, (data[:80], header)
body = base64.b64decode(data[80:])
assert body.endswith(b'\0')
print(json.dumps(json.loads(body[:-1]), sort_keys=True))
)PY";

TEST_F(DsSecure, PythonRebuildsTheHeaderAndReadsTheBody) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  DsMap_SecureSave(Sample(), "p.sav");
  int status = 0;
  const std::string out = RunPython(kPythonCheck, "", &status, "0123456789abcdef0123456789abcdef " + Path("p.sav"));
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "{\"level\": 12.0, \"saves\": [{\"x\": 0.5}], \"token\": \"not a secret\"}\n");
}

TEST_F(DsSecure, TheIdIsTheProgramsOwnHmacOfTheMachineId) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  FILE* f = std::fopen("/etc/machine-id", "r");
  if (f == nullptr) GTEST_SKIP() << "no machine id here";
  std::fclose(f);
  DS_State().machineIdOverridden = false;
  const std::string id = DsMap_MachineId();
  if (id == "NOT SUPPORTED") GTEST_SKIP() << "the machine id is not usable here";
  int status = 0;
  const std::string expected = RunPython(
      "import hmac, hashlib\n"
      "key = bytes.fromhex(open('/etc/machine-id').read().strip())\n"
      "app = bytes.fromhex('6e0b3c52a19447d89f21c7053ae861b4')\n"
      "h = bytearray(hmac.new(key, app, hashlib.sha256).digest()[:16])\n"
      "h[6] = (h[6] & 0x0F) | 0x40\n"
      "h[8] = (h[8] & 0x3F) | 0x80\n"
      "print(h.hex())\n",
      "", &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(id + "\n", expected);
  EXPECT_EQ(id.find(test::ReadFile("/etc/machine-id").substr(0, 32)), std::string::npos);
}

}  // namespace
