// The snap of the snapping assistant's magnets: its rule, payload and
// candidate geometries. Owned by its magnet, which makes, compares and
// deletes it; holds no reference on the magnet or the geometries.
#pragma once

#include "KELMathDirection.h"
#include "KELMathDirection2D.h"
#include "KELMathPlane.h"
#include "KELZEBGeoCopilot2Snap.h"

class KELZEBGeoCopilot2MagnetImp;
class KELZEBGeoMesh;

class KELZEBGeoCopilot2SnapImp : public KELZEBGeoCopilot2Snap {
 public:
  // Width of a printed snap type, and the room its buffer needs.
  static constexpr int PrintedTypeWidth = 32;
  static constexpr int PrintedTypeSize = PrintedTypeWidth + 1;

  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, const double& iValue);
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                           const KELMathDirection2D& iDirection);
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                           const KELMathDirection& iDirection);
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, const KELMathPlane& iPlane);
  // A null geometry is kept as a null entry.
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, KELZEBGeometry* iGeometry);
  // A mesh goes into the geometry list as it is; only a mesh snap (type 33)
  // holds meshes, so another type keeps a null entry (soft assertion).
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, KELZEBGeoMesh* iMesh);
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                           KELZEBGeometry* iSecond);
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                           const KELMathDirection2D& iDirection);
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                           const KELMathDirection& iDirection);
  // Every field, the magnet included.
  KELZEBGeoCopilot2SnapImp(const KELZEBGeoCopilot2SnapImp& iOther);
  ~KELZEBGeoCopilot2SnapImp() override;

  KELZEBSnapType GetType() override { return _Type; }
  void GetGeometries(KELListPtrKELZEBGeometry& oGeometries) override;
  void GetGeometryList(KELListPtrKELZEBGeometry& oGeometries) override;
  void GetGeoMeshes(KELListPtrKELZEBGeoMesh& oMeshes) override;
  unsigned char GetVector(KELMathVector& oDirection) override;
  unsigned char GetVector2D(KELMathVector2D& oDirection) override;
  unsigned char GetDirection(KELMathDirection& oDirection) override;
  unsigned char GetDirection2D(KELMathDirection2D& oDirection) override;
  unsigned char GetSecondGeometry(KELZEBGeometry*& oGeometry) override;
  unsigned char GetPlane(KELMathPlane& oPlane) override;
  unsigned char GetValue(double& oValue) override;
  unsigned char GetCircleTangentPoints(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) override;
  unsigned char GetCircleRadialPoints(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) override;
  unsigned char GetArcExtremities(KELListValKELMathPoint& oPoints, KELListPtrKELZEBGeometry& oGeometries) override;
  void Dump(KELPYLOutput& ioOutput) override;
  void WriteSnap(KELPYLStream& ioStream) override;
  int StoreGeo(KELListPtrKELGeometry& ioGeometries) override;
  // 0 when the geometry is held already, else appended and 1.
  virtual int AddGeometry(KELZEBGeometry* iGeometry);

  // Equal in type and payload within this snap's magnet's length
  // tolerance; when equal, the other's geometries this one lacks are
  // appended here first.
  bool IsEqualTo(KELZEBGeoCopilot2Snap* iOther);
  // Every occurrence removed: 0 none found, 1 some removed and entries
  // left, 2 the list became empty.
  int RemoveGeometry(KELZEBGeometry* iGeometry);
  // Drops the model references: no second geometry, one null entry.
  void RemoveZEBData();
  void SetMagnet(KELZEBGeoCopilot2MagnetImp* iMagnet) { _Magnet = iMagnet; }
  KELZEBGeoCopilot2MagnetImp* GetMagnet() const { return _Magnet; }
  // The printed name, padded with blanks to PrintedTypeWidth; " ?" for a
  // value without a name. oBuffer holds PrintedTypeSize characters.
  static void PrintSnapType(KELZEBSnapType iType, char* oBuffer);

 private:
  KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType);
  // Tangent and radial points: the snap's line clipped by the owner's view
  // domain, against the arc chain.
  bool IntersectLineWithArc(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints);
  // A mesh snap's entries are meshes: never read as model geometries.
  bool HoldsMeshes() const { return _Type == KELZEBSnapType_GeoMeshPoint; }

  KELZEBGeoCopilot2MagnetImp* _Magnet;  // holder; not referenced
  KELZEBSnapType _Type;
  KELMathDirection _Direction;  // (1, 0, 0) until given
  bool _HasDirection = false;
  KELMathDirection2D _Direction2D;
  bool _HasDirection2D = false;
  KELListPtrKELZEBGeometry _Geometries;   // candidates; not owned
  KELZEBGeometry* _Second = nullptr;      // alignment edge; not referenced
  KELMathPlane _Plane;
  bool _HasPlane = false;
  double _Value = -1.0;  // restricting distance
  bool _HasValue = false;
};
