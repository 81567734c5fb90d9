/*
 * Sweeps a profile body into a prism or a revolution with OCCT and tells the journal which cells
 * came from which. KELPrismBasic and KELRevolBasic only store the parameters in a KELSweepBasicExt
 * and wrap it in a KELSweepBasic; the values are checked and the geometry made when RunOperator
 * runs. There the profile becomes a shape, the maker sweeps it, and the result becomes a body of
 * the factory. Two cell maps, one for the profile and one for the result, tie shapes to cells, and
 * Report needs both filled.
 */
#include "KELSweepBasic.h"

#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalInfo.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "occt/KELOcctBridge.h"

namespace {
constexpr int KELInfoSweptFace = 1;
constexpr int KELInfoTop = 2;
constexpr double KELFullTurn = 2.0 * std::numbers::pi;

// Raised for values the caller gave; SweepFailed is for a sweep that OCCT could not make from
// them.
[[noreturn]] void BadInput(const char* iText) {
  KELTopOpInError error("KELTopologicalOperators", "TopOpInBadInput", 1);
  error.SetText(iText);
  KELThrow(error);
}
[[noreturn]] void SweepFailed(const std::string& iText) {
  KELTopOpIntError error("KELTopologicalOperators", "TopOpIntBadTopology", 15);
  error.SetText(iText.c_str());
  KELThrow(error);
}

// What is swept of the profile's shape: its one face when it has a single
// one (a shell of one face would sweep into a composite solid), else the
// shape as it is.
TopoDS_Shape SweptShape(const TopoDS_Shape& iProfile) {
  // The map holds each face once, even when it is reached twice, and counts from 1. A profile of
  // edges or vertices has no face and is swept whole.
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(iProfile, TopAbs_FACE, faces);
  if (faces.Extent() == 1) return faces(1);
  return iProfile;
}
}  // namespace

// The implementation of both sweeps. The kind picks the branch of RunOperator, which reads either
// the direction or the axis, so the setter called must match the kind given to the constructor.
class KELSweepBasicExt : public KELExtTopOperator {
 public:
  enum class Kind { Prism, Revolution };

  KELSweepBasicExt(KELBody* iProfile, Kind iKind) : _Profile(iProfile), _Kind(iKind) {}

  const char* GetOperatorId() override { return _Kind == Kind::Prism ? "KELPrismBasic" : "KELRevolBasic"; }

  void SetPrism(const KELMathDirection& iDirection, double iStart, double iEnd) {
    _Direction = iDirection;
    _Start = iStart;
    _End = iEnd;
  }
  void SetRevolution(const KELMathAxis& iAxis, double iStart, double iEnd) {
    _Axis = iAxis;
    _Start = iStart;
    _End = iEnd;
  }
  void SetBooleanForSurface(KELBody* iBody) { _Support = iBody; }
  void SetSurfacicResult(int iFlag) { _Surfacic = iFlag; }

  int RunOperator() override {
    if (!_Profile) BadInput("no profile");
    // Only sweeps from the profile itself: its cells are the start's.
    if (!std::isfinite(_Start) || !std::isfinite(_End) || _Start != 0.0) BadInput("the sweep does not start at 0");
    KELOcctCellMap input, output;
    // ToShape fills the input map, so it has to come before the lists below are sized from its
    // cells.
    const TopoDS_Shape profile = SweptShape(KELOcctBridge::ToShape(_Profile, input));
    const double tolerance = KELOcctBridge::GetTolerance(GetInputFactory());
    TopoDS_Shape result;
    TopTools_IndexedMapOfShape first, last;
    // One list per profile cell, at the cell's index in the input map; Report pairs them by that
    // index.
    std::vector<std::vector<TopoDS_Shape>> generated(input.GetCells().size());
    // Takes the base class of both makers. The shapes are copied out because each maker lives only
    // within its branch, while the journal is written after it.
    auto collect = [&](BRepPrimAPI_MakeSweep& ioMaker) {
      for (size_t i = 0; i < input.GetCells().size(); ++i)
        for (TopTools_ListOfShape::Iterator it(ioMaker.Generated(input.FindShape(input.GetCells()[i]))); it.More();
             it.Next())
          generated[i].push_back(it.Value());
    };
    bool closed = false;
    try {
      if (_Kind == Kind::Prism) {
        // The end value scales the direction, so its sign counts: direction (0,0,1) with end -5
        // sweeps by (0,0,-5).
        const gp_Vec vector(_Direction.GetX() * _End, _Direction.GetY() * _End, _Direction.GetZ() * _End);
        // The whole vector is measured, so a zero direction is refused here too, as is a length
        // that does not exceed the tolerance.
        if (!(vector.Magnitude() > tolerance)) BadInput("a prism without length");
        // The flags sweep the profile without copying it and let OCCT turn swept surfaces into
        // simple ones, such as planes and cylinders, where it can.
        BRepPrimAPI_MakePrism prism(profile, vector, Standard_False, Standard_True);
        if (!prism.IsDone()) SweepFailed("the prism failed");
        result = prism.Shape();
        collect(prism);
        TopExp::MapShapes(prism.FirstShape(), first);
        TopExp::MapShapes(prism.LastShape(), last);
      } else {
        const KELMathPoint& o = _Axis.GetOrigin();
        const KELMathDirection& d = _Axis.GetThirdDirection();
        const double norm = std::sqrt(d.GetX() * d.GetX() + d.GetY() * d.GetY() + d.GetZ() * d.GetZ());
        // Either sign of the angle is accepted, but zero is not. The direction is checked before
        // gp_Dir, which cannot normalise a null vector.
        if (!(norm > 0.0) || !std::isfinite(norm) || !(std::abs(_End) > 0.0)) BadInput("a revolution without angle");
        closed = std::abs(_End) >= KELFullTurn;
        const gp_Ax1 axis(gp_Pnt(o.GetX(), o.GetY(), o.GetZ()),
                          gp_Dir(d.GetX(), d.GetY(), d.GetZ()));
        // The angle is capped at one turn: 7.0 exceeds 6.283 and sweeps exactly a full turn, while
        // 3.0 goes through as given. Unlike the prism, the revolution works on a copy of the
        // profile.
        BRepPrimAPI_MakeRevol revol(profile, axis, closed ? KELFullTurn : _End, Standard_True);
        if (!revol.IsDone()) SweepFailed("the revolution failed");
        result = revol.Shape();
        collect(revol);
        // After a full turn the far end falls back on the start, so neither is collected; with
        // both maps empty, Report finds no end cells.
        if (!closed) {
          TopExp::MapShapes(revol.FirstShape(), first);
          TopExp::MapShapes(revol.LastShape(), last);
        }
      }
    } catch (const Standard_Failure& failure) {
      // An OCCT exception leaves as the same error as a maker that is not done, with OCCT's
      // message as its text.
      SweepFailed(failure.GetMessageString());
    }
    if (result.IsNull()) SweepFailed("the sweep gave no shape");
    // The output map is filled here, so the journal can be written only afterwards.
    KELBody* body = KELOcctBridge::ToBody(result, GetInputFactory(), &input, output);
    SetResult(body);
    if (KELPYLJournalList* journal = GetTopData().GetJournal()) Report(journal, generated, input, output, first, last);
    (void)_Support;
    (void)_Surfacic;
    return 0;
  }

 private:
  // Writes creations first, then the end cells. For the prism of a square face, the face generates
  // the solid, each of its edges a side face and each of its vertices a side edge.
  static void Report(KELPYLJournalList* ioJournal, const std::vector<std::vector<TopoDS_Shape>>& iGenerated,
                     const KELOcctCellMap& iInput, const KELOcctCellMap& iOutput,
                     const TopTools_IndexedMapOfShape& iFirst, const TopTools_IndexedMapOfShape& iLast) {
    for (size_t i = 0; i < iInput.GetCells().size(); ++i) {
      KELCell* cell = iInput.GetCells()[i];
      std::vector<KELIPYLObject*> generated;
      // Shapes without a cell in the result are passed over, and a cell is not reported as created
      // from itself.
      for (const TopoDS_Shape& shape : iGenerated[i])
        if (KELCell* image = iOutput.FindCell(shape); image && image != cell) generated.push_back(image);
      if (!generated.empty()) ioJournal->Report(KELPYLJournalCreation, {cell}, generated, nullptr);
    }
    const KELPYLJournalInfo sweptFace(KELInfoSweptFace), top(KELInfoTop);
    for (KELCell* cell : iOutput.GetCells()) {
      const TopoDS_Shape shape = iOutput.FindShape(cell);
      // The map compares shapes without their orientation, so an end face reversed in the solid is
      // still found. A cell present in both maps is reported for the first end only.
      if (iFirst.Contains(shape)) ioJournal->Report(KELPYLJournalInformation, {}, {cell}, &sweptFace);
      else if (iLast.Contains(shape)) ioJournal->Report(KELPYLJournalInformation, {}, {cell}, &top);
    }
  }

  KELBody* _Profile;          // the factory's
  Kind _Kind;
  KELMathDirection _Direction;
  KELMathAxis _Axis;
  // Start and end are factors of the direction for a prism and angles for a revolution.
  double _Start = 0.0;
  double _End = 0.0;
  KELBody* _Support = nullptr;  // the factory's
  int _Surfacic = 0;
};

// The local static is built on the first call, after the parent's, whatever the order in which the
// program's files are initialised.
const KELMetaClass* KELSweepBasic::MetaObject() {
  static const KELMetaClass meta("KELSweepBasic", KELTopOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELSweepBasic::GetMetaObject() const { return MetaObject(); }

// The base takes its hold in the initialiser, before the creator's reference is released in the
// body; the other order could destroy the implementation. _Sweep is a plain pointer, valid as long
// as the base keeps that hold.
KELSweepBasic::KELSweepBasic(KELGeoFactory* iFactory, KELTopData* iTopData, KELSweepBasicExt* iExtensible)
    : KELTopOperator(iFactory, iTopData, 1, iExtensible), _Sweep(iExtensible) {
  iExtensible->Release();  // the base holds it
}

KELSweepBasic::~KELSweepBasic() = default;

void KELSweepBasic::SetBooleanForSurface(KELBody* iBody) { _Sweep->SetBooleanForSurface(iBody); }
void KELSweepBasic::SetSurfacicResult(int iFlag) { _Sweep->SetSurfacicResult(iFlag); }

KELSweepBasic* KELPrismBasic(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iProfile,
                             const KELMathDirection& iDirection, double iStart, double iEnd) {
  if (!iFactory || !iProfile) return KELPYLNULL(), nullptr;
  // Tested before anything is allocated, so a null return leaves nothing to free. Unlike null
  // operands, it comes without the soft assertion.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  auto* ext = new KELSweepBasicExt(iProfile, KELSweepBasicExt::Kind::Prism);
  ext->SetPrism(iDirection, iStart, iEnd);
  return new KELSweepBasic(iFactory, iTopData, ext);
}

KELSweepBasic* KELRevolBasic(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iProfile,
                             const KELMathAxis& iAxis, double iStart, double iEnd, int) {
  if (!iFactory || !iProfile) return KELPYLNULL(), nullptr;
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  auto* ext = new KELSweepBasicExt(iProfile, KELSweepBasicExt::Kind::Revolution);
  // Stored unchecked: a zero angle or axis direction raises when the operator runs, not here.
  ext->SetRevolution(iAxis, iStart, iEnd);
  return new KELSweepBasic(iFactory, iTopData, ext);
}
