// The modeller's clone manager: copies bodies, curves, surfaces and points,
// unchanged, into a factory, and tells the image of each object copied
// (cells and domains of the bodies included). Owned by its maker; the images
// belong to the factory.
#pragma once

#include <memory>
#include <vector>

#include "KELTopData.h"

class KELGeoFactory;
class KELGeoTransformer;
class KELIPYLObject;
class KELMathTransformation;

class KELCloneManager {
 public:
  // iMode is the caller's kind of copy (1, 100), kept as given. The
  // configuration is held while the manager lives.
  KELCloneManager(KELGeoFactory* iFactory, int iMode, KELSoftwareConfiguration* iConfiguration);
  // With a journal in the data, a run reports each cell copied (23, from
  // the cell to its image).
  KELCloneManager(KELGeoFactory* iFactory, int iMode, const KELTopData& iTopData);
  virtual ~KELCloneManager();
  KELCloneManager(const KELCloneManager&) = delete;
  KELCloneManager& operator=(const KELCloneManager&) = delete;

  int GetMode() const { return _Mode; }
  KELGeoFactory* GetFactory() const { return _Factory; }

  // The status of the last run: 0 when every object added got its image,
  // 1 otherwise, with the number left without one. Set back by the caller.
  void SetResultStatus(int iStatus, int iMissing);
  void GetResultStatus(int& oStatus, int& oMissing) const;

  // Adds without checking the objects beyond null.
  void SetNoCheckInAdd() { _NoCheck = true; }
  // An object to copy, with its image when the caller has made it already.
  // Checked unless told otherwise: a live object that the manager can copy
  // (body, cell or domain of a body added, curve, surface, point), and an
  // image of the same kind in the manager's factory. False with the soft
  // assertion otherwise; null objects are always refused.
  bool Add(KELIPYLObject* iObject, KELIPYLObject* iImage = nullptr);

  // Makes the images of the objects added, in their order (cells and
  // domains come with their body). 0 when all were made, 1 otherwise.
  int Run();

  // The image of an object after the run (an object added, or a part of
  // one); null when none. A null object is the soft assertion.
  KELIPYLObject* ReadImage(KELIPYLObject* iObject) const;

 protected:
  KELCloneManager(const KELMathTransformation& iTransformation, KELGeoFactory* iFactory, int iMode,
                  const KELTopData& iTopData);
  KELGeoTransformer& GetTransformer() const { return *_Transformer; }
  // The image of one object, made when needed; a KELTopOpInError when the
  // motion cannot carry geometry.
  KELIPYLObject* MakeImage(KELIPYLObject* iObject);

 private:
  void ReportCells() const;

  KELGeoFactory* _Factory;                          // where images go; not referenced
  int _Mode;                                        // the caller's kind
  KELTopData _TopData;                              // configuration (held) and journal (the caller's)
  std::unique_ptr<KELGeoTransformer> _Transformer;  // images and maps
  std::vector<KELIPYLObject*> _Added;               // in the order given
  bool _NoCheck;                                    // SetNoCheckInAdd was called
  int _Status;                                      // of the last run
  int _Missing;                                     // objects left without image
};
