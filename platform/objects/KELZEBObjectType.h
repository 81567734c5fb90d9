// Type codes of the object layer's model objects. Abstract bases (6, 9, 10,
// 16, 23) are answered by IsA only, never by GetType.
#pragma once

enum KELZEBObjectType {
  ZEBSystemType = 0,
  ZEBComponentType = 1,
  // Every atom answers 4: the kind the log is asked for when callers want
  // the new or modified cells.
  ZEBAtomType = 4,
  ZEBLogKindType = ZEBAtomType,
  ZEBGeometryType = 5,
  ZEBVariableType = 6,
  ZEBDoubleType = 7,
  ZEBConstraintType = 9,
  ZEBGeoConstraintType = 10,
  ZEBDistanceType = 11,
  ZEBAngleType = 12,
  ZEBCoincidenceType = 13,
  ZEBFixType = 14,
  ZEBSymmetryType = 15,
  ZEBEquationType = 16,
  ZEBWBEquationType = 17,
  ZEBBodyType = 19,
  ZEBGeoContainerType = 21,
  ZEBRadiusType = 22,
  ZEBDimConstraintType = 23,
  ZEBApplicationDataType = 24,
  ZEBDebugApplicationDataType = 25,
  ZEBRepType = 26,
  ZEBInstanceType = 27,
  ZEBReferenceType = 28,
  ZEBGeoMeshType = 30,
  ZEBInstancePathType = 31,
  ZEBPSContainerType = 32,
  // Returned by GetType of objects that have no type code of their own.
  ZEBNoType = -1
};
