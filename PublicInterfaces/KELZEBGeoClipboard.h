// The process-wide clipboard of copy and cut: one extract data and the
// containers its objects were transferred into, so that what it holds no
// longer depends on the document it came from. Host thread only.
#pragma once

#include "KELBaseUnknown.h"

class KELZEBGeoContainer;
class KELZEBGeoExtractData;
class KELZEBPSContainer;

class KELZEBGeoClipboard {
 public:
  // Takes the data and the caller's reference on it, and transfers it. S_OK
  // at once for the held data; null empties the clipboard and keeps its
  // containers. A data that is not of type 1, or was transferred before, is
  // refused with E_FAIL and the clipboard as it was.
  static HRESULT SetExtractData(KELZEBGeoExtractData* iData);
  // No reference added.
  static KELZEBGeoExtractData* GetExtractData();
  // Releases the held data and both containers.
  static void Delete();

  static KELZEBGeoContainer* GetGeoContainer();
  static KELZEBPSContainer* GetPSContainer();

 private:
  static KELZEBGeoExtractData* _ExtractData;  // one reference held
  static KELZEBPSContainer* _PSContainer;     // one reference held
  static KELZEBGeoContainer* _GeoContainer;   // one reference held
};
