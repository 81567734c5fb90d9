// Saves and loads of whole geometric containers: model files, memory areas,
// the container part of operator replay records, insertion of another model,
// the compound-file save, the modeller debug save and the exports and working
// forms of the libraries loaded by name. Static service; owns nothing.
#pragma once

#include "KELTypes.h"

class KEL3DRep;
class KEL3DViewpoint;
class KELPixelImage;
class KELPYLStream;
class KELTopData;
class KELUnicodeString;
class KELZEBGeoContainer;
class KELZEBGeoStream;
class KELZEBImportExportDATA;
class KELZEBPSContainer;
class KELZEBReference;
class KELZEBStreamArea;
class KELZEBSystem;
struct KELZEBStreamStatistics;

class KELZEBStreamUtilities {
 public:
  // ---- replay records ----
  // The container into a replay record, without application data; always
  // false.
  static bool KELStreamZEBContainer(KELZEBGeoContainer*& ioContainer, KELZEBGeoStream* iStream);
  // A container from a replay record into the container argument (the
  // stream's own container when it knows one, else a new one; with a
  // reference the reference holds it). Undo recording is off meanwhile.
  // Always false.
  static bool KELLoadZEBContainer(KELZEBGeoContainer*& ioContainer, KELZEBGeoStream* iStream,
                                  KELZEBReference* iReference);

  // ---- model files ----
  // A model file at the path, carrying the application data. False for a
  // null argument, when the file cannot be opened or written, and for a
  // model its reader would refuse (a model body without a modeller body,
  // components nested too deep): the file is then left as it was.
  static bool WriteZEBFile(KELZEBGeoContainer* iContainer, const char* iPath);
  static bool Save(KELZEBGeoContainer* iContainer, const char* iPath);
  // A model file into the given modeller stream: false for a null argument
  // or when the stream fails.
  static bool WriteZEBFile(KELZEBGeoContainer* iContainer, KELPYLStream* iStream, KELZEBStreamStatistics* iStatistics,
                           bool iExportMode, bool iNoApplicationData);
  // Reads a model file. The container read into is the reference's data
  // container when a reference is given, else the caller's, else a new one
  // (attached to the reference when there is one). A container that holds
  // systems is never read into (false, untouched). On false a container
  // made by the read is discarded and the argument is null; a container
  // of the caller's is left as it was given (empty).
  static bool ReadZEBFile(KELZEBGeoContainer*& ioContainer, const char* iPath, KELZEBReference* iReference,
                          bool iFlag);
  static bool Open(KELZEBGeoContainer*& ioContainer, const char* iPath, bool iFlag);
  static bool ReadZEBFile(KELZEBGeoContainer*& ioContainer, KELPYLStream* iStream, KELZEBReference* iReference,
                          bool iFlag);

  // ---- memory areas ----
  // The bytes of a model file in a new area (the caller's, delete), null
  // and false on failure.
  static bool Stream(KELZEBGeoContainer* iContainer, KELZEBStreamArea*& oArea, KELZEBStreamStatistics* iStatistics,
                     bool iExportMode, bool iNoApplicationData);
  // Reads an area written by Stream, as ReadZEBFile does.
  static bool UnStream(KELZEBGeoContainer*& ioContainer, KELZEBStreamArea* iArea, KELZEBReference* iReference,
                       bool iFlag);

  // ---- insertion ----
  // Copies the one system of the source into the target (its modeller
  // objects into the target's factory) and merges two components. False,
  // target untouched, unless exactly one system was copied.
  static bool Insert(KELZEBGeoContainer* iTarget, KELZEBGeoContainer* iSource, KELTopData* iTopData);
  static bool Insert(KELZEBGeoContainer* iTarget, const char* iPath, KELTopData* iTopData);

  // ---- other saves ----
  // The model file inside the stream "ZEBStream" of the storage
  // "ZEBStorage" of a compound file; true only when it was written and
  // committed. A model that cannot be written (see WriteZEBFile) leaves the
  // file untouched. Storage failures are traced with their code's text.
  static bool SaveAsKEL3DShape(KELZEBGeoContainer* iContainer, const char* iPath);
  // Debug save of the container's modeller factory: every body of the
  // factory in one modeller object block. False with nothing to save or when
  // the file cannot be written.
  static bool SaveAsNPYL(KELZEBGeoContainer* iContainer, const char* iPath);

  // ---- libraries loaded by name ----
  // False when the library or the entry is missing.
  static bool SaveAsTABRY(KELZEBGeoContainer* iContainer, KEL3DRep* iRep, const char* iPath);
  static bool SaveAsTABRYWithMesh(KELZEBGeoContainer* iContainer, KEL3DRep* iRep, const char* iPath);
  static bool SaveAsKELPart(KELZEBGeoContainer* iContainer, const char* iPath);
  // Working forms: the path's extension is replaced by the suffix ("Tabry"
  // when none); a name without an extension gets "." and the suffix.
  static bool OpenTabryFile(const KELUnicodeString& iPath, KELZEBPSContainer* iPSContainer, KELZEBSystem*& oSystem,
                            KEL3DRep*& oRep, KELZEBImportExportDATA* iData, KEL3DViewpoint* iViewpoint,
                            KELUnicodeString* iSuffix);
  static bool SaveTabryFile(const KELUnicodeString& iPath, KEL3DRep* iRep, KELZEBPSContainer* iPSContainer,
                            KELZEBImportExportDATA* iData, KEL3DViewpoint* iViewpoint, KELPixelImage* iImage,
                            KELUnicodeString* iSuffix);
  // The path a working form of the given one is saved to and opened from.
  static KELUnicodeString GetTabryPath(const KELUnicodeString& iPath, const KELUnicodeString* iSuffix);

  // The text traced for a storage result code; null for S_OK.
  static const char* GetStorageCodeText(HRESULT iCode);
};
