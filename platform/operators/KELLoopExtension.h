// The extension of a face beyond one of its loops: the faces, on the face's
// own surface, between the loop and the border of an extended parameter box.
// A value type; the faces it makes belong to the body given.
#pragma once

#include <vector>

class KELBody;
class KELDomain;
class KELFace;
class KELSoftwareConfiguration;
class KELSurLimits;

class KELLoopExtension {
 public:
  // Makes, in the unfinished body, one face on the surface of iFace (same
  // orientation) bounded outside by the rectangle iLimits and inside by
  // the edges of iLoop (an outer loop of iFace), each with its p-curve on
  // iFace. The trailing arguments carry nothing here and must be null. No
  // face (soft assertion) for missing arguments, a finished body, a loop
  // that is not iFace's outer loop or a rectangle the surface cannot hold.
  void SetLoopExtData(KELBody* ioBody, KELFace* iFace, KELDomain* iLoop, KELSoftwareConfiguration* iConfiguration,
                      bool iFlag, const KELSurLimits* iLimits, const void* iExtra1, const void* iExtra2,
                      const void* iExtra3, const void* iExtra4);
  const std::vector<KELFace*>& GetExtensionFaces() const { return _Faces; }

 private:
  std::vector<KELFace*> _Faces;  // the body's
};
