// The checker of the 3D sketch that tests run after every edit: boundary
// links mirrored on both sides with equal signs and domains, signs and
// dimensions consistent, use counts equal to their holders, top-level lists
// holding only top-level cells with side words parallel to them and list
// indices naming their slots, faces' loops closed and numbered as counted,
// traversal marks cleared. Owns nothing.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

class KEL3DSkBody;
class KEL3DSkContainer;
class KEL3DSkObject;

// One broken invariant, with the tag of the object at fault.
struct KEL3DSkFault {
  std::string Check;
  int Tag;
};

class KEL3DSkChecker {
 public:
  // Uses that holders outside the sketch (a test) count on objects.
  // iOpenLoops lets faces built in part by a test keep open loops.
  explicit KEL3DSkChecker(std::map<const KEL3DSkObject*, int> iOutsideUses = {}, bool iOpenLoops = false)
      : _OutsideUses(std::move(iOutsideUses)), _OpenLoops(iOpenLoops) {}
  std::vector<KEL3DSkFault> Run(KEL3DSkContainer* iContainer) const;
  // The faults as one line each, empty when the sketch is sound.
  static std::string Describe(const std::vector<KEL3DSkFault>& iFaults);

 private:
  std::map<const KEL3DSkObject*, int> _OutsideUses;
  bool _OpenLoops;
};

// For EXPECT: empty when the container's sketch is sound.
std::string KEL3DSkCheck(KEL3DSkContainer* iContainer, std::map<const KEL3DSkObject*, int> iOutsideUses = {},
                         bool iOpenLoops = false);

// Numbers of vertices, edges and faces of a sketch body, each cell once.
std::array<int, 3> KEL3DSkCellCounts(KEL3DSkBody* iBody);
