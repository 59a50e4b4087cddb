// The text forms: stream forms against forms Python's struct builds, the map form and its order against
// Python's zlib, write -> read -> write for every kind, and forms that must be refused without change.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "runner/DS/DS_Grid.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Priority.h"
#include "runner/DS/DS_Queue.h"
#include "runner/DS/DS_Stack.h"
#include "runner/DS/DS_Value.h"
#include "runner/Memory/Memory_Manager.h"
#include "tests/DS/DS_TestSupport.h"

using namespace dstest;

namespace {

class DsText : public DsTest {};

template <typename T>
std::string Form(const T& s) {
  char* text = s.Write();
  std::string out = text != nullptr ? text : "";
  if (text != nullptr) MEM_FREE(text);
  return out;
}

// The forms Python builds with struct, one a line, in the order the test makes the structures.
const char kPythonForms[] = R"PY(
import struct
def w(*v): return struct.pack('<' + 'i' * len(v), *v)
def real(d): return w(0) + struct.pack('<d', d)
def text(s): b = s.encode(); return w(1, len(b)) + b
def arr(rows): return w(2, len(rows)) + b''.join(w(len(r)) + b''.join(r) for r in rows)
forms = [
  w(101, 0),                                                   # empty stack
  w(301, 1) + real(1.0),                                       # list [1.0]
  w(301, 1) + text('hi'),                                      # list ["hi"]
  w(101, 2) + real(-2.5) + text(''),                           # stack bottom to top
  w(201, 3, 1, 16) + real(7) + text('b') + real(9) + real(0) * 13,  # queue: a dequeued leftover, unused slots
  w(501, 2) + real(5) + real(1) + text('five') + text('one'),  # priorities, then values
  w(601, 2, 2) + real(1) + real(2) + text('x') + w(5),         # grid column by column
  w(301, 1) + arr([[real(1), text('q')], [], [arr([[real(3)]])]]),  # nested arrays
]
for f in forms: print(f.hex().upper())
)PY";

// An array value of rows of values, owned by nothing (as a read gives it).
SValue Array(std::vector<std::vector<SValue>> rows) {
  SValue v = CodeValue_Undefined();
  v.kind = VALUE_ARRAY;
  v.arr = Value_NewArray(nullptr);
  v.arr->rowCount = static_cast<int32_t>(rows.size());
  v.arr->rows = static_cast<SValueArrayRow*>(MEM_ALLOC(sizeof(SValueArrayRow) * rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    SValueArrayRow& row = v.arr->rows[r];
    row.length = static_cast<int32_t>(rows[r].size());
    row.items = row.length > 0 ? static_cast<SValue*>(MEM_ALLOC(sizeof(SValue) * rows[r].size())) : nullptr;
    for (size_t i = 0; i < rows[r].size(); ++i) row.items[i] = rows[r][i];
  }
  return v;
}

TEST_F(DsText, StreamFormsMatchPythonsStructAndReadBackTheSame) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  int status = 0;
  std::istringstream lines(RunPython(kPythonForms, "", &status));
  ASSERT_EQ(status, 0);
  std::vector<std::string> python;
  for (std::string line; std::getline(lines, line);) python.push_back(line);
  ASSERT_EQ(python.size(), 8u);

  std::vector<std::string> ours;
  CDS_Stack empty;
  ours.push_back(Form(empty));
  {
    CDS_List list;
    Held v(Real(1.0));
    list.Add(&v);
    ours.push_back(Form(list));
  }
  {
    CDS_List list;
    Held v(Str("hi"));
    list.Add(&v);
    ours.push_back(Form(list));
  }
  {
    CDS_Stack stack;
    Held a(Real(-2.5));
    Held b(Str(""));
    stack.Push(&a);
    stack.Push(&b);
    ours.push_back(Form(stack));
  }
  {
    CDS_Queue queue;
    for (SValue v : {Real(7), Str("b"), Real(9)}) {
      queue.Enqueue(&v);
      Value_Free(&v);
    }
    queue.Dequeue();
    ours.push_back(Form(queue));
  }
  {
    CDS_Priority priority;
    Held five(Str("five"));
    Held one(Str("one"));
    Held p5(Real(5));
    Held p1(Real(1));
    priority.Add(&five, &p5);
    priority.Add(&one, &p1);
    ours.push_back(Form(priority));
  }
  {
    CDS_Grid grid(2, 2);
    Held a(Real(1));
    Held b(Real(2));
    Held x(Str("x"));
    Held u(CodeValue_Undefined());
    grid.SetCell(0, 0, &a);
    grid.SetCell(0, 1, &b);
    grid.SetCell(1, 0, &x);
    grid.SetCell(1, 1, &u);
    ours.push_back(Form(grid));
  }
  {
    CDS_List list;
    Held nested(Array({{Real(1), Str("q")}, {}, {Array({{Real(3)}})}}));
    list.Add(&nested);
    ours.push_back(Form(list));
  }
  EXPECT_EQ(ours[0], "6500000000000000");
  EXPECT_EQ(ours[1], "2D0100000100000000000000000000000000F03F");
  EXPECT_EQ(ours[2], "2D0100000100000001000000020000006869");
  for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], python[i]) << "form " << i;

  // Each Python form read into its kind writes the same text again.
  auto again = [](auto&& s, const std::string& form) {
    EXPECT_TRUE(s.Read(form.c_str(), false)) << form;
    return Form(s);
  };
  for (int i : {0, 3}) EXPECT_EQ(again(CDS_Stack(), python[i]), python[i]);
  for (int i : {1, 2, 7}) EXPECT_EQ(again(CDS_List(), python[i]), python[i]);
  EXPECT_EQ(again(CDS_Queue(), python[4]), python[4]);
  EXPECT_EQ(again(CDS_Priority(), python[5]), python[5]);
  EXPECT_EQ(again(CDS_Grid(0, 0), python[6]), python[6]);
}

// A queue's form holds its whole storage: values dequeued stay in their slots, slots never used read
// as real 0, and a clear leaves every slot undefined for the next enqueues to regrow over.
TEST_F(DsText, AQueueWritesItsLeftoverSlots) {
  const std::string real0 =
      "00000000"
      "0000000000000000";
  const std::string undefined = "05000000";
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  auto enqueue = [](CDS_Queue& queue, std::initializer_list<double> values) {
    for (double d : values) {
      Held v(Real(d));
      queue.Enqueue(&v);
    }
  };
  const struct {
    const char* what;
    int dequeues;
    bool clear;
    std::string form;
  } cases[] = {
      {"never used", 0, false,
       "C9000000"
       "02000000"
       "00000000"
       "10000000"
       "00000000000000000000F03F"
       "000000000000000000000040" +
           repeat(real0, 14)},
      {"dequeued", 1, false,
       "C9000000"
       "02000000"
       "01000000"
       "10000000"
       "00000000000000000000F03F"
       "000000000000000000000040" +
           repeat(real0, 14)},
      {"cleared", 0, true,
       "C9000000"
       "01000000"
       "00000000"
       "10000000"
       "000000000000000000001440" +
           repeat(undefined, 15)},
  };
  for (const auto& c : cases) {
    CDS_Queue queue;
    enqueue(queue, {1, 2});
    for (int i = 0; i < c.dequeues; ++i) queue.Dequeue();
    if (c.clear) {
      queue.Clear();
      enqueue(queue, {5});
    }
    EXPECT_EQ(Form(queue), c.form) << c.what;
  }
}

TEST_F(DsText, MarksAreWrittenAsPlainRealsAndDroppedOnRead) {
  CDS_List list;
  Held v(Real(3));
  list.Add(&v);
  list.items[0].kind |= kDsMarkMap;
  const std::string form = Form(list);
  EXPECT_EQ(form, "2D01000001000000000000000000000000000840");
  // An old form wrote a marked value as its bare kind word: it reads as a value that names nothing.
  ASSERT_TRUE(list.Read("2D010000010000000000008000", false));
  EXPECT_EQ(list.items[0].kind & kDsMarks, 0u);
  EXPECT_EQ(DS_MarkOf(&list.items[0]), 0u);
}

TEST_F(DsText, AnArrayThatHoldsItselfIsWrittenEmptyWhereItComesBack) {
  // [1, a, a] with a the array itself: three items at each of 64 levels would never finish.
  CDS_List list;
  list.AddTaken(Array({{Real(1), Real(0), Real(0)}}));
  SValueArray* a = list.items[0].arr;
  for (int i = 1; i < 3; ++i) {
    a->rows[0].items[i].kind = VALUE_ARRAY;
    a->rows[0].items[i].arr = a;
    ++a->refcount;
  }
  // A list of one array of one row: real 1, then the array again twice, written as empty arrays.
  EXPECT_EQ(Form(list),
            "2D01000001000000"
            "0200000001000000"
            "03000000"
            "00000000000000000000F03F"
            "0200000000000000"
            "0200000000000000");
  for (int i = 1; i < 3; ++i) {
    a->rows[0].items[i].kind = VALUE_REAL;
    --a->refcount;
  }
}

TEST_F(DsText, LegacyRecordsCarryAllThreeParts) {
  // (real, 2.5, "") and (string, 0.0, "abc").
  const std::string legacy = "2D010000020000000000000000000000000004400000000001000000000000000000000003000000616263";
  CDS_List list;
  ASSERT_TRUE(list.Read(legacy.c_str(), true));
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(Show(&list.items[0]), "2.5");
  EXPECT_EQ(Show(&list.items[1]), "\"abc\"");
}

// Past the end of the data a form reads as zero words and zero doubles: a form cut short gives zero
// counts and zero values and replaces what the structure held.
TEST_F(DsText, FormsCutShortReadAsZeros) {
  struct Case {
    const char* text;
    const char* form;  // of the structure read back
  };
  const Case lists[] = {
      {"2D010000", "2D01000000000000"},                                          // the count missing
      {"2D0100000100000000000000", "2D01000001000000000000000000000000000000"},  // a real without its double
      {"2D0100000200000000000000000000000000F03F",                               // the second record missing
       "2D0100000200000000000000000000000000F03F000000000000000000000000"},
  };
  for (const Case& c : lists) {
    CDS_List list;
    Held keep(Str("keep"));
    list.Add(&keep);
    EXPECT_TRUE(list.Read(c.text, false)) << c.text;
    EXPECT_EQ(Form(list), c.form) << c.text;
  }
  Held one(Real(1.0));
  CDS_Stack stack;
  stack.Push(&one);
  EXPECT_TRUE(stack.Read("65000000", false));
  EXPECT_EQ(Form(stack), "6500000000000000");
  CDS_Queue queue;
  queue.Enqueue(&one);
  EXPECT_TRUE(queue.Read("C9000000", false));
  EXPECT_EQ(Form(queue), "C9000000000000000000000000000000");
  CDS_Priority priority;
  priority.Add(&one, &one);
  EXPECT_TRUE(priority.Read("F5010000", false));
  EXPECT_EQ(Form(priority), "F501000000000000");
  CDS_Grid grid(2, 2);
  EXPECT_TRUE(grid.Read("59020000", false));
  EXPECT_EQ(Form(grid), "590200000000000000000000");
}

TEST_F(DsText, RefusedFormsChangeNothing) {
  CDS_List list;
  Held keep(Str("keep"));
  list.Add(&keep);
  const std::string before = Form(list);
  std::string deep = "2D01000001000000";
  for (int i = 0; i < 70; ++i)
    deep +=
        "0200000001000000"
        "01000000";
  deep +=
      "00000000"
      "0000000000000000";
  const char* forms[] = {
      "",                                        // no tag
      "6500000000000000",                        // another kind's tag
      "2D010000FFFFFF7F",                        // a count the bytes cannot hold
      "2D01000001000000010000000A000000616263",  // a text longer than what is left
      deep.c_str(),                              // arrays nested past the limit
  };
  for (const char* f : forms) {
    EXPECT_FALSE(list.Read(f, false)) << f;
    EXPECT_EQ(Form(list), before) << f;
  }
  CDS_Queue queue;
  EXPECT_FALSE(
      queue.Read("C9000000"
                 "02000000"
                 "03000000"
                 "03000000"
                 "00000000"
                 "00000000"
                 "00000000",
                 false))
      << "head past end";
  EXPECT_FALSE(
      queue.Read("C9000000"
                 "05000000"
                 "00000000"
                 "01000000"
                 "0500000000000000000000",
                 false))
      << "end past the storage";
  CDS_Grid grid(1, 1);
  const std::string grid1 = Form(grid);
  EXPECT_FALSE(
      grid.Read("59020000"
                "FFFF0000"
                "FFFF0000",
                false))
      << "a size past the cap";
  EXPECT_FALSE(
      grid.Read("59020000"
                "FFFFFFFF"
                "01000000",
                false))
      << "a negative width";
  EXPECT_FALSE(
      grid.Read("59020000"
                "02FFFFF6"
                "FEFFFFFF",
                false))
      << "both sides negative (UBSan: no overflow)";
  EXPECT_EQ(Form(grid), grid1);
}

// The map form and the walk order against Python: bucket = (zlib.crc32(key) ^ 0xFFFFFFFF) & 4095,
// each chain in insertion order.
const char kPythonMap[] = R"PY(
import sys, zlib, struct
keys = sys.stdin.read().split()
entries = []
for i, k in enumerate(keys):
  h = zlib.crc32(k.encode()) ^ 0xFFFFFFFF
  entries.append((h & 4095, i, k))
entries.sort()
def field_real(d):
  b = struct.pack('>d', d).rstrip(b'\0')
  return b.hex().upper()
print(','.join('1:' + k.encode().hex().upper() + ':' + field_real(float(i)) for _, i, k in entries))
)PY";

TEST_F(DsText, MapFormAndOrderMatchPythonsCrc) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) keys.push_back("key" + std::to_string(i * 7919));
  keys.push_back("a");
  std::string input;
  CDS_Map map;
  for (size_t i = 0; i < keys.size(); ++i) {
    input += keys[i] + "\n";
    Held k(Str(keys[i].c_str()));
    Held v(Real(static_cast<double>(i)));
    map.Add(&k, &v);
  }
  int status = 0;
  std::string expected = RunPython(kPythonMap, input, &status);
  ASSERT_EQ(status, 0);
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  const std::string form = Form(map);
  EXPECT_EQ(form, expected);

  CDS_Map back;
  ASSERT_TRUE(back.Read(form.c_str()));
  EXPECT_EQ(Form(back), form);
  Held a(Str("a"));
  ASSERT_NE(back.Find(&a), nullptr);
  EXPECT_EQ(Show(&back.Find(&a)->value), "300");
}

TEST_F(DsText, MapFormFieldsAndRefusals) {
  CDS_Map map;
  ASSERT_TRUE(map.Read("1:61:3FF0,0:3FE0:C0,3::,2:80:6869"));
  EXPECT_EQ(map.Size(), 4);
  Held a(Str("a"));
  EXPECT_EQ(Show(&map.Find(&a)->value), "1");
  Held half(Real(0.5));
  EXPECT_EQ(Show(&map.Find(&half)->value), "-2");
  Held none(Str(""));
  EXPECT_EQ(Show(&map.Find(&none)->value), "\"\"");
  Held negZero(Real(-0.0));
  EXPECT_EQ(Show(&map.Find(&negZero)->value), "\"hi\"");
  EXPECT_TRUE(map.Read(""));
  EXPECT_EQ(map.Size(), 0);
}

// The reader takes any text: the type character gives the kinds by its two low bits, separators are
// stepped over unread, and a text that ends inside an entry ends that entry with empty fields. Whatever
// the map held before is gone.
TEST_F(DsText, MapReaderTakesAnyText) {
  struct Case {
    const char* text;
    const char* form;  // of the map read back
  };
  const Case cases[] = {
      {"1", "1::"},                                // ends after the type: an empty key and a real 0
      {"1:61", "1:61:"},                           // ends after the key: the value is real 0
      {"1:61:3FF0:", "1:61:3FF0"},                 // a stray separator at the end
      {"4:61:3FF0", "0:61:3FF0"},                  // '4' has neither bit: both fields real
      {"7:61:62", "3:61:62"},                      // '7' has both bits: both fields strings
      {"1;61:3FF0", "1:61:3FF0"},                  // the separator after the type is not checked
      {"1:6G:3FF0", "1:60:3FF0"},                  // a character that is no digit counts as 0
      {"1:61:3ff0", "1:61:3FF0"},                  // lower case reads as upper case
      {"1:61:3FF0,1:", "1:61:3FF0,1::"},           // the second entry cut after its type
      {"1:61:3FF0,1:61:40", "1:61:3FF0,1:61:40"},  // a repeated key gives two entries
  };
  for (const Case& c : cases) {
    CDS_Map map;
    Held old(Str("old"));
    Held one(Real(1.0));
    map.Add(&old, &one);
    EXPECT_TRUE(map.Read(c.text)) << c.text;
    EXPECT_EQ(Form(map), c.form) << c.text;
  }
}

}  // namespace
