// Every header folder's list classes link, report their own names and keep their own slot.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KELFatal.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkVORPoint.h"
#include "ListPOfKELCSGeometryLeaf.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeoCopilot2Snap.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListProbe.h"

namespace {

// Runs the same three tests over five pointer list classes, each described by a list type, its
// element type and the name expected in error reports. ListProbe opens up the capacity and the
// comparator slot, while Elem supplies addresses that are only stored and compared.
template <class L, class T>
struct Family {
  using List = L;
  using Element = T;
  // Each alias needs its own specialization below, since the template gives no general definition
  // to link against.
  static const char* Name;
};

using ModelBodies = Family<KELListPtrKELZEBBody, KELZEBBody>;
using Snaps = Family<KELListPtrKELZEBGeoCopilot2Snap, KELZEBGeoCopilot2Snap>;
using SketchCells = Family<KELListPtrKEL3DSkCell, KEL3DSkCell>;
using SolverLeaves = Family<KELListPtrKELCSGeometryLeaf, KELCSGeometryLeaf>;
using PointAdapters = Family<KELListPtrKEL3DSkVORPoint, KEL3DSkVORPoint>;

template <>
const char* ModelBodies::Name = "KELZEBBody";
template <>
const char* Snaps::Name = "KELZEBGeoCopilot2Snap";
template <>
const char* SketchCells::Name = "KEL3DSkCell";
template <>
const char* SolverLeaves::Name = "KELCSGeometryLeaf";
template <>
const char* PointAdapters::Name = "KEL3DSkVORPoint";

template <class F>
class ListPtrFamily : public testing::Test {};

using Families = testing::Types<ModelBodies, Snaps, SketchCells, SolverLeaves, PointAdapters>;
TYPED_TEST_SUITE(ListPtrFamily, Families);

template <class T>
int ByAddress(T* iLeft, T* iRight) {
  // std::less orders any two pointers consistently, which the built-in operator does not promise.
  const std::less<T*> less;
  return less(iLeft, iRight) ? -1 : (less(iRight, iLeft) ? 1 : 0);
}

// Calls everything equal; it serves as a second comparator whose address differs from ByAddress.
template <class T>
int Never(T*, T*) {
  return 0;
}

TYPED_TEST(ListPtrFamily, GrowsAndCopies) {
  using L = typename TypeParam::List;
  using T = typename TypeParam::Element;
  // Taken by address so that the exported constant itself must link.
  const int* inlineSlots = &L::_SBSize;
  EXPECT_EQ(*inlineSlots, 10);

  ListProbe<L> list;
  for (int i = 0; i < 11; ++i) list.Append(Elem<T>(i));
  // The eleventh element no longer fits the ten inline slots, so the capacity goes from 10 to 20.
  EXPECT_EQ(list.Capacity(), 20);
  const L copy(list);
  EXPECT_EQ(copy == list, 1);
  // Positions start at 1, so the element with index 10 is found at 11.
  EXPECT_EQ(copy.Locate(Elem<T>(10), 2), 11);
}

TYPED_TEST(ListPtrFamily, FatalReportsNameTheClassFiles) {
  using L = typename TypeParam::List;
  const std::string base = std::string("ListPOf") + TypeParam::Name;
  // Lets the fatal errors below arrive as exceptions the test can catch.
  KELFatalThrowGuard guard;
  // The list stays empty, so position 1 is out of range for both calls. The const access reports
  // the header and the removal the source file.
  L list;
  try {
    (void)static_cast<const L&>(list)[1];
    ADD_FAILURE() << "no fatal error";
  } catch (const KELFatalErrorException& fatal) {
    EXPECT_EQ(fatal.Source, base + ".h");
  }
  try {
    list.RemovePosition(1);
    ADD_FAILURE() << "no fatal error";
  } catch (const KELFatalErrorException& fatal) {
    EXPECT_EQ(fatal.Source, base + ".cpp");
  }
}

// Sorting one class must leave every other class's comparator slot alone.
TYPED_TEST(ListPtrFamily, ComparatorSlotIsPerClass) {
  using L = typename TypeParam::List;
  using T = typename TypeParam::Element;
  L list;
  list.Append(Elem<T>(2));
  list.Append(Elem<T>(1));
  list.QuickSort(&ByAddress<T>);
  EXPECT_EQ(list[1], Elem<T>(1));

  KELListPtrKELZEBGeometry other;
  // Even sorting an empty list stores its comparator. Checking both slots only afterwards matters:
  // a shared slot would now hold Never for both classes.
  other.QuickSort(&Never<KELZEBGeometry>);
  EXPECT_EQ(ListProbe<L>::Slot(), &ByAddress<T>);
  EXPECT_EQ(ListProbe<KELListPtrKELZEBGeometry>::Slot(), &Never<KELZEBGeometry>);
}

}  // namespace
