/*
 * Turns a mixed selection of bodies and geometries into a list of bodies, each with the geometries
 * picked from it. SetObjects fills the two selections, Run groups the geometries by body once, and
 * the position-based queries read the result. Positions start at 1, while the per-body array that
 * runs alongside the body list starts at 0. An empty entry in that array stands for the whole
 * body, and both geometry queries depend on this convention.
 */
#include "KELZEBGeoListAnalyser.h"

#include "KELFatal.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr const char* KELPositionCheck = "AssertionFailed:iPos > 0 && iPos <= _Size";
}  // namespace

KELZEBGeoListAnalyser::KELZEBGeoListAnalyser(KELZEBGeoContainer* iContainer)
    : KELZEBSysOperator(iContainer), _GeometriesPerBody(nullptr), _Capacity(0) {}

KELZEBGeoListAnalyser::~KELZEBGeoListAnalyser() { delete[] _GeometriesPerBody; }

KELZEBGeoListAnalyser* KELZEBGeoListAnalyser::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return new KELZEBGeoListAnalyser(iContainer);
}

void KELZEBGeoListAnalyser::SetObjects(KELListPtrKELZEBObject& iObjects) {
  if (_SelectedBodies.Size() > 0 || _SelectedGeometries.Size() > 0) KELPYLNULL();
  for (int i = 1; i <= iObjects.Size(); ++i) {
    KELZEBObject* object = iObjects[i];
    // Null entries and objects of other types are dropped without an error.
    if (!object) continue;
    if (object->GetType() == ZEBGeometryType) _SelectedGeometries.Append(static_cast<KELZEBGeometry*>(object));
    else if (object->GetType() == ZEBBodyType) _SelectedBodies.Append(static_cast<KELZEBBody*>(object));
  }
}

HRESULT KELZEBGeoListAnalyser::Run() {
  if (_Bodies.Size() > 0 || _GeometriesPerBody) {
    // A second run is not supported: the first one's answer stands.
    KELPYLNULL();
    return E_FAIL;
  }
  KELListPtrKELZEBGeometry* vertices = nullptr;
  KELListPtrKELZEBGeometry* edges = nullptr;
  KELListPtrKELZEBGeometry* faces = nullptr;
  KELListPtrKELZEBGeometry* volumes = nullptr;
  auto* container = static_cast<KELZEBGeoContainer*>(GetDataContainer());
  KELZEBGeoIntUtilities::GetZEBBodiesAndGeometriesForImport(container, _SelectedGeometries, _Bodies, vertices, edges,
                                                            faces, volumes, false);
  const int found = _Bodies.Size();
  // Room for the case where no selected body is among those found from the geometries: 2 found and
  // 3 selected give 5 entries, so the bodies appended below already have their empty lists.
  _Capacity = _SelectedBodies.Size() + found;
  if (_Capacity > 0) {
    _GeometriesPerBody = new KELListPtrKELZEBGeometry[_Capacity];
    // The import's lists hold a null place per volume of the body besides
    // the picked cells: only the picked ones are kept.
    for (int b = 0; b < found; ++b)
      for (KELListPtrKELZEBGeometry* kind : {vertices, edges, faces, volumes})
        if (kind)
          for (int g = 1; g <= kind[b].Size(); ++g)
            if (kind[b][g]) _GeometriesPerBody[b].Append(kind[b][g]);
  }
  delete[] vertices;
  delete[] edges;
  delete[] faces;
  delete[] volumes;
  // Walking backwards appends the bodies not yet listed in reverse: a selection of A, B is added
  // as B, A.
  for (int i = _SelectedBodies.Size(); i >= 1; --i) {
    KELZEBBody* body = _SelectedBodies[i];
    if (!body) continue;
    const int at = _Bodies.Locate(body, 1);
    if (at > 0) {
      // Selecting the body itself outweighs the geometries picked from it, so its picks are
      // emptied and the entry means the whole body.
      _GeometriesPerBody[at - 1].RemoveAll(KELCollec::KeepAllocation);
    } else {
      _Bodies.Append(body);
    }
  }
  return S_OK;
}

KELZEBBody* KELZEBGeoListAnalyser::GetBody(int iPos) const {
  if (iPos < 1 || iPos > _Bodies.Size()) return KELPYLNULL(), nullptr;
  return _Bodies[iPos];
}

// Appends to the caller's list without clearing it: the picks when there are some, otherwise each
// geometry met in a walk over the body's atoms.
void KELZEBGeoListAnalyser::GetGeometriesOfBody(int iPos, KELListPtrKELZEBGeometry& ioGeometries) const {
  if (iPos < 1 || iPos > _Bodies.Size() || !_GeometriesPerBody) {
    KELPYLNULL();
    KELFatalError(KELPositionCheck, "KELZEBGeoListAnalyser", __LINE__);
  }
  const KELListPtrKELZEBGeometry& picked = _GeometriesPerBody[iPos - 1];
  if (picked.Size() > 0) {
    ioGeometries.Append(picked);
    return;
  }
  KELZEBBody* body = _Bodies[iPos];
  if (!body) return KELPYLNULL(), void();
  for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom;
       atom = body->GetNextAtom(atom, ZEBGeometryType))
    ioGeometries.Append(static_cast<KELZEBGeometry*>(atom));
}

unsigned char KELZEBGeoListAnalyser::AreAllGeometriesOfBodyInList(int iPos) const {
  if (iPos < 1 || iPos > _Bodies.Size() || !_GeometriesPerBody || !_Bodies[iPos]) return KELPYLNULL(), 0;
  const int picked = _GeometriesPerBody[iPos - 1].Size();
  if (picked == 0) return 1;
  // Counting stops one past the selection: that is enough to answer.
  int atoms = 0;
  KELZEBBody* body = _Bodies[iPos];
  // With 2 picked and 6 in the body, the walk ends at 3 and the answer is 0; with 2 in the body it
  // is 1.
  for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom && atoms <= picked;
       atom = body->GetNextAtom(atom, ZEBGeometryType))
    ++atoms;
  return atoms <= picked ? 1 : 0;
}
