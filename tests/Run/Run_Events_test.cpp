// The step's event passes and the asynchronous results, on objects and instances made by hand: which
// instances get an event, in which order, and the state the passes keep (alarms, the outside-room
// latch, mouse-over, async_load).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/Code_Main.h"
#include "runner/Core/Core_State.h"
#include "runner/IO/IO_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Instance/Instance_List.h"
#include "runner/Object/Object_Main.h"
#include "runner/Object/Object_Testing.h"
#include "runner/Room/Room_Main.h"
#include "runner/Run/Run_Async.h"
#include "runner/Run/Run_Events.h"
#include "runner/Run/Run_State.h"
#include "runner/Run/Run_Testing.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace gamedata;

struct Call {
  int code;
  int32_t self;
  int32_t other;
  int32_t type;
  int32_t subtype;
  int32_t asyncLoad;
};
std::vector<Call> g_calls;
void (*g_hook)(CInstance* self, CInstance* other) = nullptr;

template <int N>
void Traced(CInstance* self, CInstance* other) {
  g_calls.push_back({N, self->id, other != nullptr ? other->id : -1, Core_State().currentEvent.type,
                     Core_State().currentEvent.subtype, Run_State().async.asyncLoad});
  if (g_hook != nullptr) g_hook(self, other);
}

const CompiledCodeEntry kTable[] = {{"e0", Traced<0>}, {"e1", Traced<1>}, {"e2", Traced<2>}};

class Passes : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_hook = nullptr;
    Core_State().newRoom = ROOM_CODE_NONE;
    RunPass_Reset();
    Code_SetCompiledTable(kTable, 3);
    Object_InitTable();
  }
  void TearDown() override {
    IO_SetPassInput(nullptr);
    RunPass_SetCollisionTests(nullptr, nullptr);
    RunAsync_FreeAll();
    for (auto& i : m_instances) {
      if (i->object != nullptr) i->object->RemoveInstance(i.get());
    }
    m_instances.clear();
    ObjectLists_Free();
    Object_FreeAll();
    Code_Finalize();
    g_hook = nullptr;
  }


 public:
  // An object with events {type, subtype, code}; the per-event lists are rebuilt.
  CObject* Make(int32_t index, std::initializer_list<std::array<int32_t, 3>> events, bool solid = false) {
    auto* object = new CObject();
    object->index = index;
    if (solid) object->flags |= OBJECT_FLAG_SOLID;
    for (const auto& e : events) object->AddEvent(e[0], e[1])->SetCode(e[2]);
    EXPECT_TRUE(Object_Insert(object));
    Object_ResolveParents();
    Object_CreateEventLists();
    return object;
  }
  CInstance* Add(int32_t objectIndex, int32_t id, float x = 0, float y = 0) {
    auto& q = m_instances.emplace_back(std::make_unique<CInstance>());
    q->id = id;
    q->object_index = objectIndex;
    q->object = Object_Get(objectIndex);
    q->solid = q->object->IsSolid() ? 1 : 0;
    q->x = q->xprevious = x;
    q->y = q->yprevious = y;
    q->creation_stamp = Instance_PassCounter();
    q->object->AddInstance(q.get());
    return q.get();
  }

 protected:
  std::vector<std::string> Trace() const {
    std::vector<std::string> out;
    for (const Call& c : g_calls) {
      out.push_back(std::to_string(c.self) + ":" + std::to_string(c.type) + "," + std::to_string(c.subtype));
    }
    return out;
  }

  std::vector<std::unique_ptr<CInstance>> m_instances;
  test::ScopedTestHost host;
};

using Strings = std::vector<std::string>;

TEST_F(Passes, StepSkipsMarkedDeactivatedAndNewInstancesInObjectOrder) {
  Make(0, {{EV_STEP, 0, 0}, {EV_STEP, 2, 1}});
  Make(1, {{EV_STEP, 0, 0}});
  Add(1, 10);
  Add(0, 1);
  Add(0, 2)->marked_for_removal = 1;
  Add(0, 3)->deactivated = 1;
  static Passes* s_self;
  s_self = this;
  g_hook = [](CInstance* self, CInstance*) {
    if (self->id == 1 && Core_State().currentEvent.subtype == 0) s_self->Add(0, 4);  // made during the pass
  };
  Pass_Step(0);
  Pass_Step(2);
  EXPECT_EQ(Trace(), (Strings{"1:3,0", "10:3,0", "1:3,2", "4:3,2"}));
}

TEST_F(Passes, AlarmsCountDownOnlyWhereTheObjectHasTheAlarm) {
  Make(0, {{EV_ALARM, 3, 0}});
  Make(1, {{EV_STEP, 0, 0}});
  CInstance* a = Add(0, 1);
  CInstance* zero = Add(0, 2);
  CInstance* other = Add(1, 3);
  a->alarm[3] = 2;
  zero->alarm[3] = 0;
  other->alarm[3] = 1;
  Pass_Alarms();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(a->alarm[3], 1);
  EXPECT_EQ(zero->alarm[3], -1);  // 0 becomes -1 without firing
  Pass_Alarms();
  EXPECT_EQ(Trace(), (Strings{"1:2,3"}));
  EXPECT_EQ(a->alarm[3], 0);
  EXPECT_EQ(other->alarm[3], 1);  // its object has no alarm 3
}

// A pass takes one stamp for all its parts: an instance made in an earlier part (an earlier alarm, an
// earlier view) is left alone by the later parts of the same pass.
TEST_F(Passes, AnInstanceMadeInOnePartOfAPassWaitsForTheNextPass) {
  struct Row {
    const char* name;
    bool views;  // else alarms
  };
  for (const Row& row : {Row{"alarms", false}, Row{"views", true}}) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    if (row.views) {
      Make(0, {{EV_OTHER, 40, 0}});
      Make(1, {{EV_OTHER, 41, 1}});
    } else {
      Make(0, {{EV_ALARM, 0, 0}});
      Make(1, {{EV_ALARM, 5, 1}});
    }
    CInstance* maker = Add(0, 1, 500, 500);
    maker->alarm[0] = 1;
    static Passes* s_self;
    static CInstance* s_made;
    s_self = this;
    s_made = nullptr;
    g_hook = [](CInstance* self, CInstance*) {
      if (self->id != 1) return;
      s_made = s_self->Add(1, 2, 500, 500);
      s_made->alarm[5] = 1;
    };
    CRoom room;
    room.width = room.height = 1000;
    room.viewsEnabled = 1;
    for (int j = 0; j < 2; ++j) {
      room.views[j]->visible = 1;
      room.views[j]->viewW = room.views[j]->viewH = 10;
    }
    if (row.views) {
      Pass_Other(room);
    } else {
      Pass_Alarms();
    }
    EXPECT_EQ(Trace(), (Strings{row.views ? "1:7,40" : "1:2,0"}));
    ASSERT_NE(s_made, nullptr);
    EXPECT_EQ(s_made->alarm[5], 1);
    g_calls.clear();
    g_hook = nullptr;
    if (row.views) {
      Pass_Other(room);
    } else {
      Pass_Alarms();
    }
    EXPECT_EQ(Trace(), row.views ? (Strings{"1:7,40", "2:7,41"}) : (Strings{"2:2,5"}));
  }
}

TEST_F(Passes, OutsideRoomFiresOncePerExitAndBoundaryEveryStep) {
  Make(0, {{EV_OTHER, 0, 0}, {EV_OTHER, 1, 1}});
  CInstance* q = Add(0, 1, 10, 10);
  CRoom room;
  room.width = 100;
  room.height = 50;
  const float xs[] = {10, -1, -5, 100, 101, -2};
  std::vector<std::string> perStep;
  for (float x : xs) {
    g_calls.clear();
    q->x = x;
    Pass_Other(room);
    std::string s;
    for (const Call& c : g_calls) s += std::to_string(c.subtype);
    perStep.push_back(s);
  }
  // Outside (0) at the first step out of the room only; boundary (1) in every step outside.
  EXPECT_EQ(perStep, (Strings{"", "01", "1", "", "01", "1"}));
}

TEST_F(Passes, ViewEventsUseTheRoundedViewRectangle) {
  Make(0, {{EV_OTHER, 40, 0}, {EV_OTHER, 51, 1}});
  CInstance* q = Add(0, 1, 10.4f, 10);
  CRoom room;
  room.viewsEnabled = 1;
  SRoomView& v0 = *room.views[0];
  SRoomView& v1 = *room.views[1];
  v0.visible = v1.visible = 1;
  v0.viewX = 10.6f;  // left 11
  v1.viewX = 10.4f;  // left 10
  v0.viewY = v1.viewY = 0;
  v0.viewW = v1.viewW = v0.viewH = v1.viewH = 20;
  Pass_Other(room);
  // Outside view 0 (x 10.4 < left 11); inside view 1, so no boundary event there.
  EXPECT_EQ(Trace(), (Strings{"1:7,40"}));
  q->x = 40;
  g_calls.clear();
  Pass_Other(room);
  EXPECT_EQ(Trace(), (Strings{"1:7,40", "1:7,51"}));
}

struct FakeInput : IPassInput {
  std::vector<int32_t> down, pressed, released;
  bool leftDown = false;
  uint32_t joyButtons = 0;
  static bool Has(const std::vector<int32_t>& v, int32_t k) { return std::find(v.begin(), v.end(), k) != v.end(); }
  bool KeyDown(int32_t k) override { return Has(down, k); }
  bool KeyPressed(int32_t k) override { return Has(pressed, k); }
  bool KeyReleased(int32_t k) override { return Has(released, k); }
  bool ButtonDown(int32_t b) override { return b == 1 && leftDown; }
  void MousePosition(double* x, double* y) override {
    *x = 5;
    *y = 5;
  }
  bool Joystick(int32_t id, uint32_t* x, uint32_t* y, uint32_t* buttons) override {
    *x = *y = 32768;
    *buttons = joyButtons;
    return id == 0;
  }
};

TEST_F(Passes, KeyboardDeliversKeyThenAnyOrNoKeyEvents) {
  Make(0, {{EV_KEYBOARD, 65, 0},
           {EV_KEYPRESS, 65, 0},
           {EV_KEYRELEASE, 66, 0},
           {EV_KEYBOARD, 0, 1},
           {EV_KEYBOARD, 1, 1},
           {EV_KEYPRESS, 0, 1},
           {EV_KEYPRESS, 1, 1},
           {EV_KEYRELEASE, 0, 1},
           {EV_KEYRELEASE, 1, 1}});
  Add(0, 1);
  FakeInput in;
  IO_SetPassInput(&in);
  in.pressed = {65};
  in.released = {66};
  Pass_Keyboard();
  EXPECT_EQ(Trace(), (Strings{"1:5,65", "1:9,65", "1:10,66", "1:5,1", "1:9,1", "1:10,1"}));
  g_calls.clear();
  in.pressed.clear();
  in.released.clear();
  Pass_Keyboard();
  EXPECT_EQ(Trace(), (Strings{"1:5,0", "1:9,0", "1:10,0"}));
}

// The keyboard, joystick and mouse passes walk many lists under one stamp: an instance made by one
// key's or button's event gets no event of the same pass.
TEST_F(Passes, InputPassesTakeOneStampForAllTheirLists) {
  struct Row {
    const char* name;
    int32_t type, makerSubtype, madeSubtype;
    void (*pass)(FakeInput& in);
  };
  const Row rows[] = {
      {"keyboard", EV_KEYBOARD, 65, 1,
       [](FakeInput& in) {
         in.down = {65};
         Pass_Keyboard();
       }},
      {"joystick", EV_MOUSE, 21, 22,
       [](FakeInput& in) {
         in.joyButtons = 3;
         Pass_Joystick();
       }},
      {"mouse", EV_MOUSE, 0, 50,
       [](FakeInput& in) {
         in.leftDown = true;
         Pass_Mouse(true);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    RunPass_SetCollisionTests(nullptr, [](CInstance*, double, double) { return true; });
    Make(0, {{row.type, row.makerSubtype, 0}});
    Make(1, {{row.type, row.madeSubtype, 1}});
    Add(0, 1);
    static Passes* s_self;
    static bool s_made;
    s_self = this;
    s_made = false;
    g_hook = [](CInstance* self, CInstance*) {
      if (self->id != 1 || s_made) return;
      s_made = true;
      s_self->Add(1, 2);
    };
    FakeInput in;
    IO_SetPassInput(&in);
    row.pass(in);
    const std::string maker = "1:" + std::to_string(row.type) + "," + std::to_string(row.makerSubtype);
    const std::string made = "2:" + std::to_string(row.type) + "," + std::to_string(row.madeSubtype);
    EXPECT_EQ(Trace(), (Strings{maker}));
    g_calls.clear();
    row.pass(in);
    EXPECT_EQ(Trace(), (Strings{maker, made}));
  }
}

TEST_F(Passes, MouseHeldOverAnInstanceAndEnterWithoutLeave) {
  Make(0, {{EV_MOUSE, 0, 0}, {EV_MOUSE, 10, 1}});
  Make(1, {{EV_MOUSE, 50, 0}});
  CInstance* under = Add(0, 1);
  Add(0, 2, 500, 500);
  Add(1, 3, 500, 500);
  FakeInput in;
  in.leftDown = true;
  IO_SetPassInput(&in);
  RunPass_SetCollisionTests(
      nullptr, [](CInstance* q, double x, double y) { return std::abs(q->x - x) < 10 && std::abs(q->y - y) < 10; });
  Pass_Mouse(true);
  EXPECT_EQ(Trace(), (Strings{"1:6,0", "3:6,50", "1:6,10"}));
  EXPECT_EQ(under->mouse_over, 1);
  // Without a leave event nothing clears the flag: the enter event never fires again.
  g_calls.clear();
  in.leftDown = false;
  under->x = 300;
  Pass_Mouse(true);
  under->x = 0;
  Pass_Mouse(true);
  EXPECT_TRUE(g_calls.empty());
  Pass_Mouse(false);  // window not visible: the mouse is not even read
  EXPECT_EQ(Run_State().events.mousePrevX, 5);
}

TEST_F(Passes, JoystickSecondButtonGivesEvent22Only) {
  Make(0, {{EV_MOUSE, 21, 0}, {EV_MOUSE, 22, 1}, {EV_MOUSE, 16, 0}, {EV_MOUSE, 37, 0}});
  Add(0, 1);
  FakeInput in;
  in.joyButtons = 2;
  IO_SetPassInput(&in);
  Pass_Joystick();
  EXPECT_EQ(Trace(), (Strings{"1:6,22"}));
  EXPECT_EQ(Run_State().events.joystickPresence, 1u);
}

TEST_F(Passes, SolidInstancesAreBothPutBackBeforeTheirEvents) {
  Make(0, {{EV_COLLISION, 0, 0}}, true);
  CInstance* a = Add(0, 1, 10, 0);
  CInstance* b = Add(0, 2, 14, 0);
  a->xprevious = 5;
  b->xprevious = 20;
  a->hspeed = 5;
  b->hspeed = -6;
  static std::vector<float> s_seen;
  s_seen.clear();
  g_hook = [](CInstance* self, CInstance*) { s_seen.push_back(self->x); };
  // They overlap when within 5 pixels of each other.
  RunPass_SetCollisionTests([](CInstance* p, CInstance* q) { return std::abs(p->x - q->x) <= 5; }, nullptr);
  Pass_Collisions();
  // The pair list holds (0, 0) once: each instance meets the other, never itself.
  EXPECT_EQ(Trace(), (Strings{"1:4,0", "2:4,0"}));
  EXPECT_EQ(s_seen, (std::vector<float>{5, 20}));
  EXPECT_EQ(g_calls[0].other, 2);
  // Moving by their speeds brings them together again (10 and 14): both stay where they were.
  EXPECT_EQ(a->x, 5);
  EXPECT_EQ(b->x, 20);
}

TEST_F(Passes, NothingCollidesUntilTheCollisionTestsExist) {
  Make(0, {{EV_COLLISION, 0, 0}}, true);
  Add(0, 1);
  Add(0, 2);
  Pass_Collisions();
  EXPECT_TRUE(g_calls.empty());
}

// ---- Asynchronous results ------------------------------------------------------------------------------

struct Maps : IAsyncMaps {
  int32_t nextId = 7;
  std::vector<int32_t> live, destroyed;
  std::vector<std::string> entries;
  int32_t Create() override {
    live.push_back(nextId);
    return nextId++;
  }
  void AddReal(int32_t, const char* key, double v) override {
    entries.push_back(std::string(key) + "=" + std::to_string(static_cast<int64_t>(v)));
  }
  void AddText(int32_t, const char* key, const char* v) override { entries.push_back(std::string(key) + "=" + v); }
  void Destroy(int32_t map) override {
    destroyed.push_back(map);
    live.erase(std::find(live.begin(), live.end(), map));
  }
};
Maps* g_maps = nullptr;

struct Request : HTTP_REQ_CONTEXT {
  static inline std::vector<std::string> log;
  std::string name;
  int32_t subtype = 62;
  explicit Request(std::string n, int32_t s, int32_t st) : name(std::move(n)), subtype(s) {
    state = st;
    ready = 1;
    onEvent = [](HTTP_REQ_CONTEXT* r, void*, int32_t* asyncLoad) {
      *asyncLoad = g_maps->Create();
      return static_cast<Request*>(r)->subtype;
    };
    onCleanup = [](HTTP_REQ_CONTEXT* r) { log.push_back("cleanup " + static_cast<Request*>(r)->name); };
  }
  ~Request() override { log.push_back("delete " + name); }
};

class Async : public Passes {
 protected:
  void SetUp() override {
    Passes::SetUp();
    Request::log.clear();
    g_maps = &maps;
    RunAsync_SetMaps(&maps);
  }
  void TearDown() override {
    RunAsync_SetMaps(nullptr);
    Passes::TearDown();
    g_maps = nullptr;
  }
  Maps maps;
};

TEST_F(Async, DeliversInListOrderAndDestroysEveryMap) {
  Make(0, {{EV_OTHER, 62, 0}, {EV_OTHER, 65, 1}, {EV_OTHER, 60, 2}, {EV_OTHER, 68, 1}});
  Add(0, 1);
  // Linked at the head: the walk meets them newest first. 65 and 68 (the network's own, performed by
  // the network processing) are not delivered from the list.
  new Request("below60", 12, ASYNC_STATE_DONE);
  new Request("http", 62, ASYNC_STATE_DONE);
  new Request("filtered65", 65, ASYNC_STATE_DONE);
  new Request("filtered68", 68, ASYNC_STATE_DONE);
  auto* waiting = new Request("waiting", 60, ASYNC_STATE_DONE);
  waiting->ready = 0;
  new Request("image", 60, ASYNC_STATE_DONE);
  Async_ProcessAll();
  EXPECT_EQ(Trace(), (Strings{"1:7,60", "1:7,62"}));
  EXPECT_EQ(g_calls[0].asyncLoad, 7);  // async_load reads the map while the event runs
  EXPECT_EQ(g_calls[1].asyncLoad, 10);
  EXPECT_EQ(Run_State().async.asyncLoad, -1);
  EXPECT_EQ(maps.destroyed, (std::vector<int32_t>{7, 8, 9, 10, 11}));
  EXPECT_TRUE(maps.live.empty());
  EXPECT_EQ(Request::log,
            (Strings{"cleanup image", "delete image", "cleanup filtered68", "delete filtered68", "cleanup filtered65",
                     "delete filtered65", "cleanup http", "delete http", "cleanup below60", "delete below60"}));
  EXPECT_EQ(RunAsync_PendingHead(), waiting);
  EXPECT_EQ(waiting->next, nullptr);
}

TEST_F(Async, ProgressIsReportedAndTheRequestStays) {
  Make(0, {{EV_OTHER, 62, 0}});
  Add(0, 1);
  auto* r = new Request("transfer", 62, ASYNC_STATE_PROGRESS);
  r->id = 4;
  r->url = "http://127.0.0.1/x";
  r->contentLength = 100;
  r->received = 40;
  Async_ProcessAll();
  Async_ProcessAll();
  EXPECT_EQ(Trace(), (Strings{"1:7,62", "1:7,62"}));
  EXPECT_EQ(maps.entries[0], "id=4");
  EXPECT_EQ(maps.entries[2], "url=http://127.0.0.1/x");
  EXPECT_EQ(maps.entries[4], "sizeDownloaded=40");
  EXPECT_EQ(maps.destroyed.size(), 2u);
  EXPECT_EQ(RunAsync_PendingHead(), r);
  EXPECT_TRUE(Request::log.empty());
}

TEST_F(Async, InstanceMadeByTheEventDoesNotReceiveIt) {
  Make(0, {{EV_OTHER, 63, 0}});
  Add(0, 1);
  static Passes* s_self;
  s_self = this;
  g_hook = [](CInstance* self, CInstance*) {
    if (self->id == 1) s_self->Add(0, 2);
  };
  new Request("dialog", 63, ASYNC_STATE_DONE);
  Async_ProcessAll();
  EXPECT_EQ(Trace(), (Strings{"1:7,63"}));
}

}  // namespace
