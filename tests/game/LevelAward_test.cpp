// The once-a-run achievement pop-up: created at its badge place while its flag is 0 (within the
// runner's tolerance), never again after, and never while the flag holds anything else.
#include <gtest/gtest.h>

#include "game/Award.h"
#include "tests/game/GameHarness.h"

namespace {

using namespace gametest;
namespace obj = game::obj;
namespace gslot = game::gslot;

class Award : public GameRun {};

TEST_F(Award, CreatesThePopUpOnceWhileItsFlagIsZero) {
  struct Case {
    double flagBefore;
    int32_t created;
  };
  // A flag a hair above 0 still reads as 0; one at a half or at 1 blocks the award.
  const std::vector<Case> cases = {{0, 1}, {1e-12, 1}, {0.5, 0}, {1, 0}};
  std::vector<std::vector<double>> seen;
  Run(
      Idle(10),
      [&](const Frame& f) {
        if (f.step != 3) return;
        for (const Case& c : cases) {
          for (CInstance* i : All(obj::Ach_Cinder_Walker_Object)) GameLink_Destroy(i);
          CodeValue_SetReal(&Code_GameGlobals()[gslot::cinderwalker], c.flagBefore);
          const bool first = game::AwardOnce(gslot::cinderwalker, obj::Ach_Cinder_Walker_Object);
          const bool second = game::AwardOnce(gslot::cinderwalker, obj::Ach_Cinder_Walker_Object);
          const auto popups = All(obj::Ach_Cinder_Walker_Object);
          std::vector<double> row = {static_cast<double>(first), static_cast<double>(second),
                                     static_cast<double>(popups.size()), GlobalOf(gslot::cinderwalker)};
          for (CInstance* p : popups) {
            row.push_back(p->x);
            row.push_back(p->y);
          }
          seen.push_back(row);
        }
      },
      6);
  ExpectNoErrors();
  ASSERT_EQ(seen.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    if (cases[k].created == 1) {
      EXPECT_EQ(seen[k], (std::vector<double>{1, 0, 1, 1, 224, 272})) << "flag " << cases[k].flagBefore;
    } else {
      EXPECT_EQ(seen[k], (std::vector<double>{0, 0, 0, cases[k].flagBefore})) << "flag " << cases[k].flagBefore;
    }
  }
}

}  // namespace
