// The object layer's stream for a geometric model: it wraps a modeller
// stream (not owned) and carries the modeller objects linked to the model
// objects, the bodies' attribute references, statistics and the list
// records of the replay records. Owned by whoever writes or reads with it.
#pragma once

#include "KELZEBSysStream.h"
#include "ListPOfKELIPYLObject.h"
#include "ListPOfKELZEBAttrRef.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

class KELBaseUnknown;
class KELZEBGeoContainer;
struct KELZEBStreamStatistics;

// Room for a version name read back: the longest name and its terminator.
inline constexpr int KELZEBVersionNameSize = 33;

class KELZEBGeoStream : public KELZEBSysStream {
 public:
  explicit KELZEBGeoStream(KELPYLStream* iStream);
  ~KELZEBGeoStream() override;

  KELPYLStream* GetGeoStream() const { return _GeoStream; }
  // The stream's container when it is a geometric one, else null.
  KELZEBGeoContainer* GetZEBGeoContainer() const;

  // Linked modeller objects, in the order added or read.
  void AddGeometryToStream(KELIPYLObject* iObject);
  void GetLinkedObjects(KELListPtrKELIPYLObject& ioObjects) const;
  void SetLinkedObjects(KELListPtrKELIPYLObject& iObjects);
  // The next linked object. Past the end there is none: null, and the
  // stream fails, since its records asked for more than its block held.
  KELIPYLObject* GetLinkedObject();
  int GetLinkedObjectCursor() const { return _Cursor; }
  int GetNbLinkedObjects() const { return _LinkedObjects.Size(); }

  // Each reference once; null or empty lists add nothing.
  void AddAttrReferenceToStream(KELListPtrKELZEBAttrRef* iReferences);
  const KELListPtrKELZEBAttrRef& GetAttrReferences() const { return _AttrReferences; }

  void SetStatisticsOn(KELZEBStreamStatistics* iStatistics) { _Statistics = iStatistics; }
  KELZEBStreamStatistics* GetStatistics() const { return _Statistics; }
  void SetExportModeOn() { _ExportMode = 1; }
  unsigned char GetExportMode() const { return _ExportMode; }
  void SetForPYLReplay() { _Replay = 1; }
  unsigned char ForPYLReplay() const { return _Replay; }

  // The modeller stream of this stand-in keeps no replay record: an object
  // handed over is a soft assertion and stays the caller's.
  void AddToolsToDelete(KELBaseUnknown* iObject);
  // The type of an application-data object (WriteInt).
  void WriteExternalHeaderData(KELBaseUnknown* iData);

  // The version name, a string labelled "ZEBVersion". ReadVersion fills the
  // caller's buffer of KELZEBVersionNameSize bytes; a longer name fails the
  // stream and leaves the buffer empty.
  void WriteVersion(const char* iName);
  void ReadVersion(char*& ioBuffer);

  void WriteListBody(KELListPtrKELZEBBody& iBodies);
  void WriteListOfZEBGeometry(KELListPtrKELZEBGeometry& iGeometries);
  void WriteListOfZEBObject(KELListPtrKELZEBObject& iObjects);
  // Append to the list (not emptied first); only objects of the list's kind.
  void ReadListBody(KELListPtrKELZEBBody& ioBodies);
  void ReadListOfZEBGeometry(KELListPtrKELZEBGeometry& ioGeometries);
  void ReadListOfZEBObject(KELListPtrKELZEBObject& ioObjects);

 private:
  friend class KELZEBGeoContainer;
  void SetZEBGeoContainer(KELZEBGeoContainer* iContainer);
  // The count of a list record; 0, the stream failed, for a negative one
  // or one the stream cannot hold.
  int ReadListCount();

  KELPYLStream* _GeoStream;                // not owned
  KELListPtrKELIPYLObject _LinkedObjects;  // not owned
  int _Cursor;                             // last position handed out, 0 before
  KELListPtrKELZEBAttrRef _AttrReferences; // not owned
  KELZEBStreamStatistics* _Statistics;     // not owned
  unsigned char _ExportMode;
  unsigned char _Replay;
};
