// A small skeleton shared by the skeleton tests: a root and an arm bone, three slots (a region on the
// root, a mesh on the arm, a bounding box on the root) and two animations; one 64 x 32 atlas page.
#pragma once

#include <string>

namespace skeltest {

inline const char* kAtlas =
    "# two regions side by side\n"
    "page hero.png 64 32\n"
    "region body 0 0 32 32\n"
    "region arm 32 0 32 16\n";

// "wave" turns the arm 90 degrees over one second; "walk" moves the root 20 right over two seconds
// and hides the body after one.
inline const char* kSkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 10, "x": 10, "y": 0}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "color": [1, 0.5, 0.25, 1]},
    {"name": "hit", "bone": "root", "attachment": "hit"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"width": 32, "height": 32}},
      "arm": {"arm": {"type": "mesh", "vertices": [0, -4, 8, -4, 8, 4], "uvs": [0, 1, 1, 1, 1, 0],
                      "triangles": [0, 1, 2]}},
      "hit": {"hit": {"type": "boundingbox", "vertices": [-10, -10, 10, -10, 10, 10, -10, 10]}}
    }},
    {"name": "red", "attachments": {
      "body": {"body": {"path": "arm", "width": 16, "height": 8}}
    }}
  ],
  "animations": [
    {"name": "wave", "timelines": [
      {"type": "rotate", "bone": "arm", "keys": [[0, 0], [1, 90]]}
    ]},
    {"name": "walk", "timelines": [
      {"type": "translate", "bone": "root", "keys": [[0, 0, 0], [2, 20, 0]]},
      {"type": "attachment", "slot": "body", "keys": [[0, "body"], [1, null]]},
      {"type": "color", "slot": "arm", "keys": [[0, 1, 1, 1, 1], [2, 0, 0, 0, 0]]}
    ]}
  ]
})";

}  // namespace skeltest
