/*
 * Tells the replay side which operators of this component can be rebuilt and which shared library
 * holds them. One table of ids feeds both the array query and the list query, so the two agree.
 * The static registration entry ties the component name to a creator object, whose CreateInstance
 * hands out a new factory per call.
 */
#include "KELZEBGeoOpFactory.h"

#include <cstring>
#include <new>

#include "KELListValKELString.h"

namespace {
constexpr const char* KELZEBGeometryComponent = "ZEBGeometry";
// The library whose exported KELLoad<Facade> functions rebuild the operators.
constexpr char KELZEBGeometryLibrary[] = "KELZEBGeometry";

// Each id is its facade's class name.
const char* const KELReplayableOperators[] = {
    "KELZEBGeoCopy",          "KELZEBGeoCreateCircle", "KELZEBGeoCreateCube",      "KELZEBGeoCreateEdge",
    "KELZEBGeoCreateInstance", "KELZEBGeoCreateRectangle", "KELZEBGeoMakeReference", "KELZEBGeoCreateVertex",
    "KELZEBGeoDelete",        "KELZEBGeoDrag",         "KELZEBGeoEditInPlace",     "KELZEBGeoExtract",
    "KELZEBGeoExtrude",       "KELZEBGeoMerge",        "KELZEBGeoTransfo",         "KELZEBGeoUpdate",
    "KELZEBGeoOffset",        "KELZEBGeoFreeDrag",     "KELZEBGeoLoopPointProjection"};

// Registered while this library is loaded.
const KELCreateInstanceEntry KELFactoryEntry(KELZEBGeometryComponent, new KELZEBGeoOpFactoryCreate());
}  // namespace

KELImplementClass(KELZEBGeoOpFactory, KELExtPYLReplay, KELZEBGeometryComponent)
KELImplementClass(KELZEBGeoOpFactoryCreate, KELICreateInstance, KELZEBGeometryComponent)

const char* const* KELZEBGeoOpFactory::GetOperatorIds(int& oCount) {
  // The count comes from the table itself, 19 entries now, so adding an id needs no second edit.
  oCount = static_cast<int>(sizeof(KELReplayableOperators) / sizeof(KELReplayableOperators[0]));
  return KELReplayableOperators;
}

// The id is ignored: an unknown or null one gets the same library name and S_OK.
HRESULT KELZEBGeoOpFactory::GetSharedlibOfOperator(const char*, char*& oLibrary) {
  // sizeof on the array counts the closing zero, so 14 letters give 15 bytes; a pointer constant
  // would break this. The buffer passes to the caller, to be released with delete[].
  oLibrary = new char[sizeof(KELZEBGeometryLibrary)];
  std::memcpy(oLibrary, KELZEBGeometryLibrary, sizeof(KELZEBGeometryLibrary));
  return S_OK;
}

HRESULT KELZEBGeoOpFactory::GetAvailableOperators(KELListValKELString& ioIds) {
  // The list is not emptied first, so entries already in it stay.
  for (const char* id : KELReplayableOperators) ioIds.Append(KELString(id));
  return S_OK;
}

HRESULT KELZEBGeoOpFactoryCreate::CreateInstance(void** oObject) {
  if (!oObject) return E_POINTER;
  *oObject = new (std::nothrow) KELZEBGeoOpFactory();
  // A null allocation is a failure, not a success with no object.
  return *oObject ? S_OK : E_OUTOFMEMORY;
}
