// The text script of the calls made on one spline creation, for debugging:
// one command per call, in call order, in a numbered file of a directory.
// Never read back. Made and owned by the spline creation; Close before the
// destructor, which forgets the file without closing it.
#pragma once

#include <cstdio>

#include "ListPOfKELZEBBody.h"

class KELZEBGeometry;

class KELCreateSplineScriptGenerator {
 public:
  // Directory and file name together stay below this many characters: a
  // longer directory gives no script.
  static constexpr int MaxPathLength = 1024;

  // The directory is not copied: it outlives the generator.
  explicit KELCreateSplineScriptGenerator(const char* iDirectory);
  virtual ~KELCreateSplineScriptGenerator();
  KELCreateSplineScriptGenerator(const KELCreateSplineScriptGenerator&) = delete;
  KELCreateSplineScriptGenerator& operator=(const KELCreateSplineScriptGenerator&) = delete;

  // Opens for appending the first "ZEBCreateSpline_<n>.Script" of the
  // directory not yet there (n from 1), with its two header lines; false,
  // nothing written, when none can be opened.
  bool Open();
  void Close();
  bool IsOpen() const { return _File != nullptr; }

  // Each writes its command, nothing without an open file; the point and
  // vector forms nothing for a null pointer.
  void AddPoint(const double* iPoint, KELZEBGeometry* iSupport);
  void UpdateLastPoint(const double* iPoint, KELZEBGeometry* iSupport);
  void UpdatePoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport);
  void InsertPoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport);
  void RemovePoint(int iIndex);
  void SetTangent(int iIndex, const double* iTangent);
  void ResetTangent(int iIndex);
  void CloseSpline(unsigned char iReplaceLast);
  void SetSurfacic(unsigned char iSurfacic);
  void SetBodiesToMerge(KELListPtrKELZEBBody& iBodies);
  void RunSystemOperator();

 private:
  std::FILE* _File;          // owned while open
  const char* _Directory;    // not owned
};
