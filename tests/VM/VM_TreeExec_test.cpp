// The parse-tree interpreter over hand-built trees (so each node kind is exercised exactly as given)
// and over compiled text.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/Code_Bytecode.h"
#include "runner/Code/Code_Constant.h"
#include "runner/Code/Code_Error.h"
#include "runner/Code/Code_Function.h"
#include "runner/Code/Code_Main.h"
#include "runner/Code/Code_State.h"
#include "runner/Code/Code_Testing.h"
#include "runner/Code/Code_Variable.h"
#include "runner/Compiler/Compiler_Tree.h"
#include "runner/Core/Core_State.h"
#include "runner/Extension/Extension_Main.h"
#include "runner/Extension/Extension_Testing.h"
#include "runner/Instance/Instance.h"
#include "runner/Memory/Memory_Manager.h"
#include "runner/Script/Script_Main.h"
#include "runner/VM/VM_Testing.h"
#include "runner/VM/VM_TreeExec.h"
#include "runner/Variable/Variable_Main.h"
#include "tests/support/CodeRegistrySupport.h"
#include "tests/support/FakeWorld.h"
#include "tests/support/TestSupport.h"

namespace {

// ---- Hand-built trees: each node owns its children (plain new[]), freed by Tree. -------------------

STreeNode MakeNode(int32_t kind, int32_t id, std::initializer_list<STreeNode> children) {
  STreeNode node;
  node.kind = kind;
  node.id = id;
  node.childCount = static_cast<int32_t>(children.size());
  if (node.childCount > 0) {
    node.children = new STreeNode[children.size()];
    int32_t i = 0;
    for (const STreeNode& child : children) node.children[i++] = child;
  }
  return node;
}

void FreeNode(STreeNode* node) {
  for (int32_t i = 0; i < node->childCount; ++i) FreeNode(&node->children[i]);
  delete[] node->children;
  Value_Free(&node->value);
}

struct Tree {
  explicit Tree(STreeNode n) : root(n) {}
  ~Tree() { FreeNode(&root); }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  STreeNode root;
};

STreeNode Num(double d) {
  STreeNode node = MakeNode(NODE_CONSTANT, 0, {});
  CodeValue_SetReal(&node.value, d);
  return node;
}
STreeNode Str(const char* text) {
  STreeNode node = MakeNode(NODE_CONSTANT, 0, {});
  CodeValue_SetString(&node.value, text);
  return node;
}
int32_t Id(const char* name) { return Code_Variable_Add(name); }
// A variable with a constant instance (self-or-global unless given).
STreeNode Var(const char* name, int32_t target = DESIGNATOR_SELF_OR_GLOBAL) {
  STreeNode node = MakeNode(NODE_CONSTANT_VARIABLE, Id(name), {});
  node.instance = target;
  return node;
}
// A variable with an instance expression and indices.
STreeNode Indexed(const char* name, STreeNode instance, std::initializer_list<STreeNode> indices) {
  STreeNode node = MakeNode(NODE_VARIABLE, Id(name), {instance});
  STreeNode* children = new STreeNode[1 + indices.size()];
  children[0] = node.children[0];
  int32_t i = 1;
  for (const STreeNode& index : indices) children[i++] = index;
  delete[] node.children;
  node.children = children;
  node.childCount = i;
  return node;
}
STreeNode Bin(int32_t op, STreeNode l, STreeNode r) { return MakeNode(NODE_BINARY, op, {l, r}); }
STreeNode Un(int32_t op, STreeNode x) { return MakeNode(NODE_UNARY, op, {x}); }
STreeNode Set(STreeNode target, STreeNode value, int32_t op = TOKEN_ASSIGN) {
  return MakeNode(NODE_ASSIGN, op, {target, value});
}
STreeNode Inc(const char* name, double by = 1) { return Set(Var(name), Num(by), TOKEN_ASSIGN_PLUS); }
STreeNode Block(std::initializer_list<STreeNode> statements) { return MakeNode(NODE_BLOCK, 0, statements); }
STreeNode Kw(int32_t kind) { return MakeNode(kind, 0, {}); }
STreeNode CallNode(int32_t id, std::initializer_list<STreeNode> args) { return MakeNode(NODE_CALL, id, args); }
STreeNode If(STreeNode c, STreeNode then) { return MakeNode(NODE_IF, 0, {c, then}); }
STreeNode IfElse(STreeNode c, STreeNode then, STreeNode otherwise) {
  return MakeNode(NODE_IF, 0, {c, then, otherwise});
}
STreeNode While(STreeNode c, STreeNode body) { return MakeNode(NODE_WHILE, 0, {c, body}); }
STreeNode With(STreeNode target, STreeNode body) { return MakeNode(NODE_WITH, 0, {target, body}); }

// ---- Built-ins and extension functions the trees call ---------------------------------------------

struct Visit {
  int32_t self;
  int32_t other;
  bool operator==(const Visit&) const = default;
};
std::vector<Visit> g_visits;
std::vector<std::string> g_calls;

// visit(): records (self, other).
void F_Visit(SValue* result, CInstance* self, CInstance* other, int32_t, SValue*) {
  g_visits.push_back({self->id, other->id});
  CodeValue_SetReal(result, 1);
}
// describe(args...): records the name in force and the arguments, answers the argument count.
void F_Describe(SValue* result, CInstance*, CInstance*, int32_t argc, SValue* args) {
  std::string text = CodeFunction_CurrentName();
  for (int32_t i = 0; i < argc; ++i) {
    char* piece = Value_ToNewText(&args[i]);
    text += std::string(" ") + piece;
    MEM_FREE(piece);
  }
  g_calls.push_back(text);
  CodeValue_SetReal(result, argc);
}
bool Ext_Sum(int32_t argc, SValue* args, SValue* result) {
  double sum = 0;
  for (int32_t i = 0; i < argc; ++i) sum += args[i].val;
  CodeValue_SetReal(result, sum);
  return true;
}
bool Ext_Fail(int32_t, SValue*, SValue*) { return false; }

class TreeExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    Variable_PrepareGlobals();
    visitId = Function_Add("visit", F_Visit, 0) - 1;
    describeId = Function_Add("describe", F_Describe, -1) - 1;
    sumId = FUNCTION_EXTENSION_BASE + Extension_Define("ext_sum", -1, Ext_Sum);
    failId = FUNCTION_EXTENSION_BASE + Extension_Define("ext_fail", 0, Ext_Fail);
    world.AddObject(3, "obj_three");
    world.AddObject(4, "obj_four");
    self = Add(4);
    other = Add(4);
    g_visits.clear();
    g_calls.clear();
  }
  void TearDown() override {
    for (CInstance* instance : made) delete instance->variables;
    Reset();
    Core_State().uninitialisedVarsAreErrors = false;
    Code_State().codeStepBudget = -1;
  }
  static void Reset() {
    Code_Error_ClearSource();
    Extension_Clear();
    Script_Clear();
  }

  CInstance* Add(int32_t object) {
    CInstance* instance = world.AddInstance(object);
    instance->variables = new CVariableList();
    made.push_back(instance);
    return instance;
  }

  int32_t Run(const STreeNode& root, bool program = true) {
    Code_Error_ClearSource();
    SCodeExecContext context = {self, other, nullptr, &code, false};
    Value_Free(&result);
    const int32_t status =
        program ? Code_Exec_Program(&context, &root, &result) : Code_Exec_Expression(&context, &root, &result);
    delete context.locals;
    return status;
  }
  int32_t Run(std::initializer_list<STreeNode> statements) {
    Tree tree(Block(statements));
    return Run(tree.root);
  }
  // The recorded error's message (after the position).
  static std::string Error() {
    if (!Code_State().codeErrorFlag || Code_State().codeErrorText == nullptr) return "";
    const std::string text = Code_State().codeErrorText;
    const size_t at = text.find(": ", text.find("position"));
    return at == std::string::npos ? text : text.substr(at + 2);
  }
  // An instance variable's real value as a plain read sees it (element (0, 0) of an array); -999 when
  // it is not set or not a real.
  double Real(const char* name, CInstance* instance = nullptr) {
    const SVariableNode* node = (instance != nullptr ? instance : self)->variables->Find(Id(name));
    if (node == nullptr) return -999;
    const SValue* v = &node->value;
    if (CodeValue_Kind(v) == VALUE_ARRAY) {
      const SValueArray* record = v->arr;
      if (record == nullptr || record->rowCount < 1 || record->rows[0].length < 1) return -999;
      v = &record->rows[0].items[0];
    }
    return CodeValue_Kind(v) == VALUE_REAL ? v->val : -999;
  }
  uint32_t StoredKind(const char* name) {
    const SVariableNode* node = self->variables->Find(Id(name));
    return node != nullptr ? CodeValue_Kind(&node->value) : VALUE_UNDEFINED;
  }

  test::ScopedCodeRegistries registries;
  test::ScopedTestHost host;
  test::ScopedErrorRecorder errors;
  test::FakeWorld world;
  CCode code{"", false};
  std::vector<CInstance*> made;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  SValue result = CodeValue_Undefined();
  int32_t visitId = -1, describeId = -1, sumId = -1, failId = -1;

 public:
  ~TreeExecTest() override { Value_Free(&result); }
};

// ---- Control flow ---------------------------------------------------------------------------------

TEST_F(TreeExecTest, ConditionsAndLoopsFollowTheirOwnThresholds) {
  struct Case {
    const char* what;
    STreeNode program;
    double n;
  };
  std::vector<Case> cases;
  // if: strictly above 0.5 as a double.
  cases.push_back({"if 0.5", Block({IfElse(Num(0.5), Inc("n", 1), Inc("n", 2))}), 2});
  cases.push_back({"if 0.5000001", Block({IfElse(Num(0.5000001), Inc("n", 1), Inc("n", 2))}), 1});
  cases.push_back({"if without else", Block({If(Num(0), Inc("n"))}), 0});
  // while: ends only below 0.5 in single precision, so 0.5 runs the body, and so does 0.49999999,
  // which single precision rounds to 0.5.
  for (double k : {0.5, 0.49999999}) {
    cases.push_back(
        {"while k", Block({Set(Var("k"), Num(k)), While(Var("k"), Block({Inc("n"), Set(Var("k"), Num(0))}))}), 1});
  }
  // do ... until 0.5 stops after one round.
  cases.push_back({"do until 0.5", Block({MakeNode(NODE_DO, 0, {Inc("n"), Num(0.5)})}), 1});
  cases.push_back({"repeat 2.6", Block({MakeNode(NODE_REPEAT, 0, {Num(2.6), Inc("n")})}), 3});
  cases.push_back({"repeat 2.5", Block({MakeNode(NODE_REPEAT, 0, {Num(2.5), Inc("n")})}), 2});
  cases.push_back({"repeat -3", Block({MakeNode(NODE_REPEAT, 0, {Num(-3), Inc("n")})}), 0});
  // for (i = 0; i < 5; i += 1) { if (i == 2) continue; if (i == 4) break; n += 1 }
  cases.push_back({"for with continue and break",
                   Block({MakeNode(NODE_FOR, 0,
                                   {Set(Var("i"), Num(0)), Bin(TOKEN_LESS, Var("i"), Num(5)), Inc("i"),
                                    Block({If(Bin(TOKEN_EQUAL, Var("i"), Num(2)), Kw(NODE_CONTINUE)),
                                           If(Bin(TOKEN_EQUAL, Var("i"), Num(4)), Kw(NODE_BREAK)), Inc("n")})})}),
                   3});
  // while (1) { n += 1; if (n >= 3) break }
  cases.push_back(
      {"while break",
       Block({While(Num(1), Block({Inc("n"), If(Bin(TOKEN_GREATER_EQUAL, Var("n"), Num(3)), Kw(NODE_BREAK))}))}), 3});
  // switch (2) { default: n += 10; case 2: n += 1 } runs from the default, which comes first.
  cases.push_back(
      {"switch default first",
       Block({MakeNode(NODE_SWITCH, 0,
                       {Num(2), Kw(NODE_DEFAULT), Inc("n", 10), MakeNode(NODE_CASE, 0, {Num(2)}), Inc("n", 1)})}),
       11});
  // switch ("b") { case "a": n += 1; case "b": n += 2; case "c": n += 4; break; n += 8 }
  cases.push_back({"switch fall-through and break",
                   Block({MakeNode(NODE_SWITCH, 0,
                                   {Str("b"), MakeNode(NODE_CASE, 0, {Str("a")}), Inc("n", 1),
                                    MakeNode(NODE_CONSTANT_CASE, 0, {Str("b")}), Inc("n", 2),
                                    MakeNode(NODE_CASE, 0, {Str("c")}), Inc("n", 4), Kw(NODE_BREAK), Inc("n", 8)})}),
                   6});
  // A real never matches a string label, and exact equality decides: 0.1 + 0.2 is not 0.3.
  cases.push_back({"switch without match",
                   Block({MakeNode(NODE_SWITCH, 0,
                                   {Bin(TOKEN_PLUS, Num(0.1), Num(0.2)), MakeNode(NODE_CASE, 0, {Str("0.3")}),
                                    Inc("n", 1), MakeNode(NODE_CASE, 0, {Num(0.3)}), Inc("n", 2)})}),
                   0});
  for (Case& c : cases) {
    Tree tree(c.program);
    self->variables->Clear();
    SValue zero = CodeValue_Undefined();
    CodeValue_SetReal(&zero, 0);
    self->variables->Set(Id("n"), ARRAY_INDEX_NONE, &zero);
    EXPECT_EQ(Run(tree.root), EXEC_OK) << c.what << ": " << Error();
    EXPECT_EQ(Real("n"), c.n) << c.what;
  }
}

TEST_F(TreeExecTest, StatusesOfExitBreakContinueAndReturn) {
  EXPECT_EQ(Run({Inc("n"), Kw(NODE_EXIT), Inc("n")}), EXEC_EXIT);
  EXPECT_EQ(Real("n"), 1);
  EXPECT_EQ(Run({Kw(NODE_BREAK)}), EXEC_BREAK);
  EXPECT_EQ(Run({Kw(NODE_CONTINUE)}), EXEC_CONTINUE);
  // continue inside a switch inside a loop goes on with the loop
  EXPECT_EQ(Run({Set(Var("n"), Num(0)),
                 MakeNode(NODE_REPEAT, 0,
                          {Num(3), Block({MakeNode(NODE_SWITCH, 0, {Num(1), Kw(NODE_DEFAULT), Kw(NODE_CONTINUE)}),
                                          Inc("n", 100)})}),
                 Inc("n")}),
            EXEC_OK);
  EXPECT_EQ(Real("n"), 1);
  EXPECT_EQ(Run({MakeNode(NODE_RETURN, 0, {Str("done")}), Inc("n")}), EXEC_EXIT);
  ASSERT_EQ(CodeValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(result.str, "done");
  // An empty program and empty statements do nothing.
  Tree empty(Kw(NODE_EMPTY_PROGRAM));
  EXPECT_EQ(Run(empty.root), EXEC_OK);
  EXPECT_EQ(Run({Kw(NODE_EMPTY), Kw(NODE_VAR)}), EXEC_OK);
}

// ---- Errors ---------------------------------------------------------------------------------------

TEST_F(TreeExecTest, ErrorsAreRecordedWithTheirTexts) {
  struct Case {
    STreeNode statement;
    const char* message;
  };
  Case cases[] = {
      {MakeNode(NODE_REPEAT, 0, {Str("3"), Inc("n")}), "Repeat count must be a number"},
      {Set(Var("a"), Indexed("b", Num(DESIGNATOR_SELF), {Num(32000)})), "Array index >= 32000"},
      {Set(Indexed("b", Num(DESIGNATOR_SELF), {Num(-1)}), Num(1)), "Negative array index"},
      {Set(Indexed("b", Num(DESIGNATOR_SELF), {Num(0), Num(-0.6)}), Num(1)), "Negative array index"},
      {Set(Indexed("b", Num(DESIGNATOR_SELF), {Str("0")}), Num(1)), "Wrong type of array index"},
      {Set(Indexed("b", Str("self"), {}), Num(1)), "Wrong type of variable index"},
      {With(Num(DESIGNATOR_GLOBAL), Inc("n")), "Cannot use global in with statement."},
      {With(Num(DESIGNATOR_LOCAL), Inc("n")), "Cannot use local in with statement."},
      {With(Str("obj"), Inc("n")), "Object id expected"},
      {MakeNode(NODE_IF, 0, {Str("yes"), Inc("n")}), "Expression expected"},
      {MakeNode(NODE_WHILE, 0, {Str("yes"), Inc("n")}), "bool expression expected"},
      {MakeNode(NODE_DO, 0, {Inc("n"), Str("yes")}), "bool expression expected"},
      {MakeNode(NODE_FOR, 0, {Inc("n"), Str("yes"), Inc("n"), Inc("n")}), "Expression expected"},
      {MakeNode(NODE_CASE, 0, {Num(1)}), "Case statement only allowed inside switch statement."},
      {Kw(NODE_DEFAULT), "Default statement only allowed inside switch statement."},
      {Set(Var("a", DESIGNATOR_NOONE), Num(1)), "Cannot assign to the variable"},
      {Num(1), "Statement expected."},
      {Set(Var("a"), Kw(NODE_BLOCK)), "(Sub-)expression expected."},
      {Set(Var("a"), Bin(TOKEN_PLUS, Num(1), Str("x"))), "Wrong type of arguments to +."},
      {Set(Var("a"), Un(TOKEN_MINUS, Str("x"))), "Wrong type of arguments to unary operator."},
      {Set(Var("a"), Str("x"), TOKEN_ASSIGN_MINUS), "Wrong type of arguments to -."},
  };
  for (Case& c : cases) {
    Tree tree(Block({Set(Var("n"), Num(0)), c.statement, Set(Var("n"), Num(5))}));
    EXPECT_EQ(Run(tree.root), EXEC_ERROR) << c.message;
    EXPECT_EQ(Error(), c.message);
    EXPECT_NE(Real("n"), 5) << c.message;  // nothing ran after the error
  }
  Tree notProgram(Num(1));
  EXPECT_EQ(Run(notProgram.root), EXEC_ERROR);
  EXPECT_EQ(Error(), "This is not a program.");
}

// ---- Variables ------------------------------------------------------------------------------------

TEST_F(TreeExecTest, AnUnindexedVariableIsElementZeroOfAnArray) {
  // A plain assignment stores element (0, 0), so the variable holds a one-element array, and a plain
  // read reads that element.
  EXPECT_EQ(Run({Set(Var("a"), Num(5)), Set(Var("b"), Var("a"))}), EXEC_OK);
  EXPECT_EQ(StoredKind("a"), VALUE_ARRAY);
  EXPECT_EQ(self->variables->Find(Id("a"))->value.arr->rows[0].length, 1);
  EXPECT_EQ(Real("b"), 5);
  // Two indices pack as row * 32000 + column; a plain read of an array gets its element (0, 0) only.
  EXPECT_EQ(Run({Set(Indexed("m", Num(DESIGNATOR_SELF), {Num(1), Num(2)}), Num(7)),
                 Set(Indexed("m", Num(DESIGNATOR_SELF), {Num(0)}), Num(4)), Set(Var("copy"), Var("m"))}),
            EXEC_OK);
  SValue element = CodeValue_Undefined();
  ASSERT_TRUE(self->variables->Get(Id("m"), 1 * 32000 + 2, &element));
  EXPECT_EQ(element.val, 7);
  EXPECT_EQ(Real("copy"), 4);
  EXPECT_FALSE(self->variables->Get(Id("copy"), 1 * 32000 + 2, &element));
  // Compound assignment on an element reads that element.
  EXPECT_EQ(Run({Set(Indexed("m", Num(DESIGNATOR_SELF), {Num(1), Num(2)}), Num(3), TOKEN_ASSIGN_TIMES)}), EXEC_OK);
  ASSERT_TRUE(self->variables->Get(Id("m"), 32002, &element));
  EXPECT_EQ(element.val, 21);
  Value_Free(&element);
  // A value other code stored whole is read as it is; an array without element (0, 0) reads as unset.
  SValue nine = CodeValue_Undefined();
  CodeValue_SetReal(&nine, 9);
  self->variables->Set(Id("w"), ARRAY_INDEX_NONE, &nine);
  EXPECT_EQ(Run({Set(Var("r"), Var("w"))}), EXEC_OK);
  EXPECT_EQ(Real("r"), 9);
  EXPECT_EQ(Run({Set(Indexed("g", Num(DESIGNATOR_SELF), {Num(1), Num(0)}), Num(1)), Set(Var("r"), Var("g"))}),
            EXEC_ERROR);
  EXPECT_EQ(Error(), "Unknown variable g");
}

TEST_F(TreeExecTest, FailedReadsAreErrorsUnlessTheOptionIsOn) {
  struct Case {
    const char* what;
    STreeNode value;
    const char* message;
  };
  std::vector<Case> cases;
  // An unset variable of a live list reads as 0 either way: the list itself answers it.
  cases.push_back({"unset", Var("ghost"), nullptr});
  cases.push_back({"missing instance", Var("ghost", 100999), "Unknown variable ghost"});
  cases.push_back({"noone", Var("ghost", DESIGNATOR_NOONE), "Unknown variable ghost"});
  cases.push_back({"local without list", Var("ghost", DESIGNATOR_LOCAL), "Unknown variable ghost"});
  cases.push_back({"outside the array", Indexed("arr", Num(DESIGNATOR_SELF), {Num(3)}),
                   "Unknown variable arr or array index out of bounds"});
  cases.push_back({"compound", Set(Var("ghost"), Num(1), TOKEN_ASSIGN_PLUS), nullptr});
  for (Case& c : cases) {
    const bool statement = c.value.kind == NODE_ASSIGN;
    Tree tree(Block(
        {Set(Indexed("arr", Num(DESIGNATOR_SELF), {Num(0)}), Num(1)), statement ? c.value : Set(Var("r"), c.value)}));
    Core_State().uninitialisedVarsAreErrors = false;
    self->variables->Clear();
    if (c.message != nullptr) {
      EXPECT_EQ(Run(tree.root), EXEC_ERROR) << c.what;
      EXPECT_EQ(Error(), c.message) << c.what;
    } else {
      EXPECT_EQ(Run(tree.root), EXEC_OK) << c.what << ": " << Error();
    }
    Core_State().uninitialisedVarsAreErrors = true;
    self->variables->Clear();
    EXPECT_EQ(Run(tree.root), EXEC_OK) << c.what << ": " << Error();
    EXPECT_EQ(Real(statement ? "ghost" : "r"), statement ? 1 : 0) << c.what;
  }
}

TEST_F(TreeExecTest, LocalsGlobalsAndOtherTargets) {
  CInstance* far = Add(3);
  Tree tree(Block({
      Set(Var("t", DESIGNATOR_LOCAL), Num(4)), Set(Var("l"), Var("t", DESIGNATOR_LOCAL)),  // read back from the locals
      Set(Var("g", DESIGNATOR_GLOBAL), Num(6)), MakeNode(NODE_GLOBALVAR, 0, {[] {
                                                           STreeNode n = Num(Id("dg"));
                                                           n.id = Id("dg");
                                                           return n;
                                                         }()}),
      Set(Var("dg"), Num(8)),  // self-or-global goes to the globals now
      Set(Var("o", DESIGNATOR_OTHER), Var("g", DESIGNATOR_GLOBAL)), Set(Var("far", far->id), Num(9)),
      Set(Var("viaobj"), Var("far", 3)),  // an object's first instance
  }));
  SCodeExecContext context = {self, other, nullptr, &code, false};
  SValue scratch = CodeValue_Undefined();
  ASSERT_EQ(Code_Exec_Program(&context, &tree.root, &scratch), EXEC_OK) << Error();
  ASSERT_NE(context.locals, nullptr);
  EXPECT_EQ(Real("t"), -999);  // not an instance variable
  EXPECT_EQ(Real("l"), 4);
  EXPECT_EQ(Real("dg"), -999);
  SValue v = CodeValue_Undefined();
  ASSERT_TRUE(CodeVariable_Globals()->Get(Id("dg"), 0, &v));
  EXPECT_EQ(v.val, 8);
  EXPECT_EQ(Real("o", other), 6);
  EXPECT_EQ(Real("far", far), 9);
  EXPECT_EQ(Real("viaobj"), 9);
  delete context.locals;
}

// ---- with -----------------------------------------------------------------------------------------

TEST_F(TreeExecTest, WithRunsTheTargetsInListOrder) {
  CInstance* a = Add(3);
  CInstance* gone = Add(3);
  CInstance* b = Add(3);
  CInstance* asleep = Add(3);
  gone->marked_for_removal = 1;
  asleep->deactivated = 1;
  const int32_t s = self->id, o = other->id;
  struct Case {
    double target;
    std::vector<Visit> visits;
  };
  const Case cases[] = {
      {3, {{a->id, s}, {b->id, s}}},
      {DESIGNATOR_ALL, {{s, s}, {o, s}, {a->id, s}, {b->id, s}}},
      {DESIGNATOR_SELF, {{s, s}}},
      {DESIGNATOR_SELF_OR_GLOBAL, {{s, s}}},
      {DESIGNATOR_OTHER, {{o, s}}},
      {static_cast<double>(b->id), {{b->id, s}}},
      {static_cast<double>(gone->id), {}},
      {static_cast<double>(asleep->id), {}},
      {DESIGNATOR_NOONE, {}},
      {99, {}},
  };
  for (const Case& c : cases) {
    g_visits.clear();
    Tree tree(Block({With(Num(c.target), CallNode(visitId, {})), CallNode(visitId, {})}));
    EXPECT_EQ(Run(tree.root), EXEC_OK) << c.target << ": " << Error();
    std::vector<Visit> expected = c.visits;
    expected.push_back({s, o});  // self and other are back afterwards
    EXPECT_EQ(g_visits, expected) << c.target;
  }
  // break ends the with, self and other back after it; continue goes on; a return leaves everything.
  g_visits.clear();
  EXPECT_EQ(Run({With(Num(3), Block({CallNode(visitId, {}), Kw(NODE_BREAK)})), CallNode(visitId, {})}), EXEC_OK);
  EXPECT_EQ(g_visits, (std::vector<Visit>{{a->id, s}, {s, o}}));
  g_visits.clear();
  EXPECT_EQ(Run({With(Num(3), Block({CallNode(visitId, {}), Kw(NODE_CONTINUE)}))}), EXEC_OK);
  EXPECT_EQ(g_visits.size(), 2u);
  g_visits.clear();
  EXPECT_EQ(Run({With(Num(3), MakeNode(NODE_RETURN, 0, {Num(1)})), CallNode(visitId, {})}), EXEC_EXIT);
  EXPECT_TRUE(g_visits.empty());
  // Inside the body, self's variables are the instance's and other's those of the outer self.
  EXPECT_EQ(Run({Set(Var("v"), Num(7)), With(Num(3), Set(Var("mark"), Var("v", DESIGNATOR_OTHER)))}), EXEC_OK);
  EXPECT_EQ(Real("mark", a), 7);
  EXPECT_EQ(Real("mark", b), 7);
  EXPECT_EQ(Real("mark", gone), -999);
  EXPECT_EQ(Real("mark"), -999);
}

// ---- Calls ----------------------------------------------------------------------------------------

TEST_F(TreeExecTest, CallsReachBuiltinsExtensionsAndScripts) {
  // Arguments in order, the built-in's name in force, the result in the expression.
  EXPECT_EQ(Run({Set(Var("r"), CallNode(describeId, {Num(1), Str("two"), Bin(TOKEN_PLUS, Num(1), Num(2))}))}), EXEC_OK);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], "describe 1 two 3");
  EXPECT_EQ(Real("r"), 3);
  // A failing argument stops the call before it is made.
  g_calls.clear();
  EXPECT_EQ(Run({CallNode(describeId, {Num(1), Un(TOKEN_NOT, Str("x"))})}), EXEC_ERROR);
  EXPECT_TRUE(g_calls.empty());

  EXPECT_EQ(Run({Set(Var("r"), CallNode(sumId, {Num(1), Num(2), Num(4)}))}), EXEC_OK);
  EXPECT_EQ(Real("r"), 7);
  EXPECT_EQ(Run({CallNode(failId, {})}), EXEC_ERROR);
  // No such script.
  EXPECT_EQ(Run({CallNode(FUNCTION_SCRIPT_BASE + 5, {})}), EXEC_ERROR);
}

// ---- Bounds ---------------------------------------------------------------------------------------

TEST_F(TreeExecTest, StepBudgetStopsEndlessLoops) {
  Code_State().codeStepBudget = 1000;
  EXPECT_EQ(Run({MakeNode(NODE_WHILE, 0, {Num(1), Inc("n")})}), EXEC_ERROR);
  EXPECT_EQ(Error(), "Step budget exhausted");
  EXPECT_EQ(Code_State().codeStepBudget, 0);
  EXPECT_GT(Real("n"), 100);
}

TEST_F(TreeExecTest, DeepNestingIsAnErrorNotACrash) {
  STreeNode value = Num(1);
  for (int i = 0; i < kCodeExecMaxNesting + 10; ++i) value = Un(TOKEN_MINUS, value);
  Tree deep(Block({Set(Var("a"), value)}));
  EXPECT_EQ(Run(deep.root), EXEC_ERROR);
  EXPECT_EQ(Error(), "Stack overflow: code nested too deeply.");
  // The counter is balanced again: ordinary code runs afterwards.
  EXPECT_EQ(Run({Set(Var("a"), Un(TOKEN_MINUS, Num(2)))}), EXEC_OK);
  EXPECT_EQ(Real("a"), -2);
}

// ---- Through Code_Execute -------------------------------------------------------------------------

class OldExec {
 public:
  OldExec() : m_saved(Core_State().launch.oldExec) { Core_State().launch.oldExec = true; }
  ~OldExec() { Core_State().launch.oldExec = m_saved; }
  OldExec(const OldExec&) = delete;
  OldExec& operator=(const OldExec&) = delete;

 private:
  bool m_saved;
};

TEST_F(TreeExecTest, CodeExecuteAnswersFalseOnlyForErrors) {
  OldExec mode;
  CCode program("", false);
  program.compiled = true;
  struct Case {
    STreeNode root;
    bool ok;
    double result;  // -1: an error
  };
  Case cases[] = {
      {Block({MakeNode(NODE_RETURN, 0, {Num(42)})}), true, 42},
      {Block({Kw(NODE_EXIT)}), true, 0},
      {Block({Kw(NODE_BREAK)}), true, 0},
      {Block({CallNode(describeId, {Num(1), Num(2)})}), true, 0},  // no return: real 0
      {Block({MakeNode(NODE_REPEAT, 0, {Str("x"), Kw(NODE_EXIT)})}), false, -1},
  };
  for (Case& c : cases) {
    Tree tree(c.root);
    program.tree = &tree.root;
    CodeValue_SetString(&result, "old");
    EXPECT_EQ(Code_Execute(self, self, &program, &result), c.ok);
    if (c.ok) {
      ASSERT_EQ(CodeValue_Kind(&result), VALUE_REAL);
      EXPECT_EQ(result.val, c.result);
    }
  }
  program.tree = nullptr;

  CCode expression("", true);
  expression.compiled = true;
  Tree sum(Bin(TOKEN_PLUS, Str("ab"), Str("cd")));
  expression.tree = &sum.root;
  EXPECT_TRUE(Code_Execute(self, self, &expression, &result));
  ASSERT_EQ(CodeValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(result.str, "abcd");
  expression.tree = nullptr;
}

// ---- From text ------------------------------------------------------------------------------------

class TreeTextTest : public TreeExecTest {
 protected:
  void SetUp() override {
    TreeExecTest::SetUp();
    Code_Constant_Init();
  }
  // Compiles and runs a program; "" when it ran, else the recorded error's message.
  std::string RunText(const char* text) {
    CCode program(text, false);
    if (!program.Compile("t")) return "compile: " + Error();
    Value_Free(&result);
    return Code_Execute(self, other, &program, &result) ? "" : Error();
  }
  OldExec mode;
};

TEST_F(TreeTextTest, ProgramsRunFromText) {
  struct Case {
    const char* text;
    const char* error;
    double n;
  };
  const Case cases[] = {
      {"var i; i = 0; n = 0; while (i < 5) { i += 1; n += i }", "", 15},
      {"n = 0; repeat (2.6) n += 1", "", 3},
      {"n = 0; if (0.5) n = 1 else n = 2", "", 2},
      {"n = 0; switch (2) { default: n += 10; case 1 + 1: n += 1 }", "", 11},
      {"n = 0; with (noone) n = 1; n += 2", "", 2},
      {"a = 5; n = a", "", 5},
      {"a[1, 2] = 7; a[0] = 3; b = a; n = b", "", 3},  // only element (0, 0) is assigned
      {"n = 1; a[1, 2] = 7; b = a", "Unknown variable a", 1},
      {"n = describe(1, \"x\") + ext_sum(2, 3)", "", 7},
      {"n = 1; with (global) n = 2", "Cannot use global in with statement.", 1},
      {"n = 1; a[32000] = 1", "Array index >= 32000", 1},
      {"n = 1; repeat (\"3\") n = 2", "Repeat count must be a number", 1},
  };
  for (const Case& c : cases) {
    self->variables->Clear();
    EXPECT_EQ(RunText(c.text), c.error) << c.text;
    EXPECT_EQ(Real("n"), c.n) << c.text;
  }
  EXPECT_EQ(Real("i"), -999);  // the declared local stayed out of the instance
}

TEST_F(TreeTextTest, ScriptsRunOnTheTreeAndDeepRecursionIsAnError) {
  ASSERT_GE(Script_AddText("scr_seven", "describe(0); return 7"), 0) << Error();
  ASSERT_GE(Script_AddText("scr_plain", "describe(0)"), 0) << Error();
  ASSERT_GE(Script_AddText("scr_down", "if (depth <= 0) return 0; depth -= 1; return scr_down() + 1"), 0) << Error();
  ASSERT_GE(Script_AddText("scr_bad", "s = \"x\"; return 1 + s"), 0) << Error();
  EXPECT_EQ(RunText("n = scr_seven() + 1; m = scr_plain()"), "");
  EXPECT_EQ(Real("n"), 8);
  EXPECT_EQ(Real("m"), 0);  // no return: real 0
  EXPECT_EQ(RunText("depth = 100; n = scr_down()"), "");
  EXPECT_EQ(Real("n"), 100);
  EXPECT_EQ(RunText("n = scr_bad()"), "Wrong type of arguments to +.");
  // Each level nests a handful of evaluations: far fewer levels than evaluations fit.
  EXPECT_EQ(RunText("depth = 100000; n = scr_down()"), "Stack overflow: code nested too deeply.");
  EXPECT_EQ(RunText("depth = 10; n = scr_down()"), "");
  EXPECT_EQ(Real("n"), 10);
}

}  // namespace
