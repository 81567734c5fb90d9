#include "KELCompatible.h"

#include <BOPAlgo_Builder.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <string>
#include <vector>

#include "KELFailureSeam.h"
#include "KELBody.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "occt/KELOcctBridge.h"

namespace {
[[noreturn]] void CutFailed(const std::string& iText) {
  KELTopOpIntError error("KELTopologicalOperators", "TopOpIntBadTopology", 15);
  error.SetText(iText.c_str());
  KELThrow(error);
}
void Flatten(const TopoDS_Shape& iShape, std::vector<TopoDS_Shape>& oParts) {
  if (iShape.ShapeType() == TopAbs_COMPOUND) {
    for (TopoDS_Iterator it(iShape); it.More(); it.Next()) Flatten(it.Value(), oParts);
    return;
  }
  oParts.push_back(iShape);
}

// The fuse lists a piece of a wire or shell that ended up inside a solid or
// a face twice: as a part of the solid (or face) and in the wire's own image.
// Each cell must be in the body once, so the free parts keep only what the
// solids and faces do not hold already. A body without a volume gives loose
// edges and faces too (cells in no domain): each is kept whole or dropped.
TopoDS_Shape KeepEachCellOnce(const TopoDS_Shape& iShape) {
  std::vector<TopoDS_Shape> parts;
  Flatten(iShape, parts);
  TopTools_IndexedMapOfShape held;
  for (const TopoDS_Shape& part : parts)
    if (part.ShapeType() <= TopAbs_SOLID) TopExp::MapShapes(part, held);
  for (const TopoDS_Shape& part : parts)
    if ((part.ShapeType() == TopAbs_SHELL || part.ShapeType() == TopAbs_FACE) && !held.Contains(part))
      TopExp::MapShapes(part, TopAbs_EDGE, held);
  BRep_Builder builder;
  TopoDS_Compound result;
  builder.MakeCompound(result);
  for (const TopoDS_Shape& part : parts) {
    switch (part.ShapeType()) {
      case TopAbs_SHELL:
      case TopAbs_WIRE: break;
      case TopAbs_FACE:
      case TopAbs_EDGE:
      case TopAbs_VERTEX:
        // An edge may be held by a face; a face or a vertex by a solid.
        if (!held.Contains(part)) builder.Add(result, part);
        continue;
      default: builder.Add(result, part); continue;
    }
    // A shell keeps its faces outside the solids, a wire its edges outside
    // the solids and faces.
    TopoDS_Shape rest;
    if (part.ShapeType() == TopAbs_SHELL) {
      TopoDS_Shell shell;
      builder.MakeShell(shell);
      rest = shell;
    } else {
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      rest = wire;
    }
    bool any = false;
    for (TopoDS_Iterator it(part); it.More(); it.Next()) {
      if (held.Contains(it.Value())) continue;
      builder.Add(rest, it.Value());
      any = true;
    }
    if (any) builder.Add(result, rest);
  }
  return result;
}
}  // namespace

// The general fuse of the two bodies' shapes, read back into one body that
// shares every cell the cut left alone.
class KELCompatibleExt : public KELExtTopOperator {
 public:
  KELCompatibleExt(KELBody* iFirst, KELBody* iSecond, bool iForZEB)
      : _First(iFirst), _Second(iSecond), _ForZEB(iForZEB) {}

  const char* GetOperatorId() override { return _ForZEB ? "KELCompatibleForZEB" : "KELCompatibleForPYL"; }

  int RunOperator() override {
    _Written.clear();
    _History.Nullify();
    KELOcctCellMap second;
    _Input.Clear();
    _Output.Clear();
    const TopoDS_Shape first = KELOcctBridge::ToShape(_First, _Input);
    const TopoDS_Shape other = KELOcctBridge::ToShape(_Second, second);
    _Input.Append(second);
    TopoDS_Shape cut;
    try {
      BOPAlgo_Builder builder;
      builder.SetRunParallel(false);
      builder.SetNonDestructive(true);
      builder.AddArgument(first);
      builder.AddArgument(other);
      builder.Perform();
      if (builder.HasErrors()) CutFailed("the general fuse failed");
      cut = KeepEachCellOnce(builder.Shape());
      _History = builder.History();
    } catch (const Standard_Failure& failure) {
      CutFailed(failure.GetMessageString());
    }
    if (cut.IsNull() || _History.IsNull()) CutFailed("the general fuse gave no shape");
    SetResult(KELOcctBridge::ToBody(cut, GetInputFactory(), &_Input, _Output));
    Report(GetTopData().GetJournal());
    return 0;
  }

  // Writes the history into a journal not written yet.
  void Report(KELPYLJournalList* ioJournal) {
    if (!ioJournal || _History.IsNull() || !GetResult()) return;
    if (std::find(_Written.begin(), _Written.end(), ioJournal) != _Written.end()) return;
    _Written.push_back(ioJournal);
    KELOcctBridge::ReportHistory(*_History, _Input, _Output, ioJournal);
  }

 private:
  KELBody* _First;   // the factory's
  KELBody* _Second;  // the factory's
  bool _ForZEB;
  KELOcctCellMap _Input, _Output;
  Handle(BRepTools_History) _History;
  std::vector<const KELPYLJournalList*> _Written;  // journals that hold the history
};

const KELMetaClass* KELCompatible::MetaObject() {
  static const KELMetaClass meta("KELCompatible", KELTopOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELCompatible::GetMetaObject() const { return MetaObject(); }

KELCompatible::KELCompatible(KELGeoFactory* iFactory, KELTopData* iTopData, KELCompatibleExt* iExtensible)
    : KELTopOperator(iFactory, iTopData, 1, iExtensible), _Compatible(iExtensible) {
  iExtensible->Release();  // the base holds it
}

KELCompatible::~KELCompatible() = default;

KELBody* KELCompatible::GetResult(KELPYLJournalList* ioJournal) {
  _Compatible->Report(ioJournal);
  return KELTopOperator::GetResult();
}

KELCompatible* KELMakeCompatible(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iFirst, KELBody* iSecond,
                                 bool iForZEB) {
  if (!iFactory || !iFirst || !iSecond) {
    KELPYLNULL();
    return nullptr;
  }
  // The modeller may refuse to make the operator at all.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  return new KELCompatible(iFactory, iTopData, new KELCompatibleExt(iFirst, iSecond, iForZEB));
}

KELCompatible* KELCreateCompatibleForZEB(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iFirst,
                                         KELBody* iSecond) {
  return KELMakeCompatible(iFactory, iTopData, iFirst, iSecond, true);
}

KELCompatible* KELCreateCompatibleForPYL(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iFirst,
                                         KELBody* iSecond) {
  return KELMakeCompatible(iFactory, iTopData, iFirst, iSecond, false);
}
