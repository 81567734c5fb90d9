// Entry points of the libraries loaded by name at first use, as the stream
// utilities call them and those libraries export them (C linkage). Nothing
// here is owned.
#pragma once

class KEL3DRep;
class KEL3DViewpoint;
class KELPixelImage;
class KELUnicodeString;
class KELZEBGeoContainer;
class KELZEBImportExportDATA;
class KELZEBPSContainer;
class KELZEBSystem;

inline constexpr const char* KELZEBInteropLibrary = "KELZEBInterop";
inline constexpr const char* KELZEBImportExportLibrary = "KELZEBImportExport";

extern "C" {
// "KELZEBInterop": exchange and part exports; non-zero on success.
typedef int (*KELZEBExportRepEntry)(KEL3DRep* iRep, char* iPath);
typedef int (*KELZEBExportPartEntry)(KELZEBGeoContainer* iContainer, char* iPath);
// "KELZEBImportExport": working forms; 1 on success.
typedef int (*KELZEBOpenDataEntry)(const KELUnicodeString& iPath, KELZEBPSContainer* iPSContainer,
                                   KELZEBSystem*& oSystem, KEL3DRep*& oRep, KELZEBImportExportDATA* iData,
                                   KEL3DViewpoint* iViewpoint);
typedef int (*KELZEBSaveDataEntry)(const KELUnicodeString& iPath, KEL3DRep* iRep, KELZEBPSContainer* iPSContainer,
                                   KELZEBImportExportDATA* iData, KEL3DViewpoint* iViewpoint, KELPixelImage* iImage);
}
