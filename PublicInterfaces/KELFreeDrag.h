// The modeller-level free drag: cells of one modeller body moved by vectors,
// the edges at them rebuilt, the faces around them refilled, in a new body
// whose journal tells what each old cell became. Runs on the modeller's own
// protocol; the result body is the factory's. Owned by the caller of Create.
#pragma once

#include <map>
#include <vector>

#include "KELExtTopOperator.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELTopOperator.h"
#include "ListPOfKELBody.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELEdge.h"
#include "ListPOfKELFace.h"
#include "ListPOfKELSurface.h"
#include "ListPOfKELVertex.h"

class KELBody;
class KELCell;
class KELGeoFactory;
class KELPYLStream;
class KELString;
class KELTopData;
class KELZEBGeoContainer;

class KELFreeDragExt : public KELExtTopOperator {
 public:
  KELFreeDragExt();

  const char* GetOperatorId() override;
  int RunOperator() override;
  // Not recorded for replay.
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;

  void SetZEBGeoContainer(KELZEBGeoContainer* iContainer) { _ZEBGeoContainer = iContainer; }
  void AddCell(KELBody* iBody, KELCell* iCell, const KELMathVector& iVector);
  void AddCellImage(KELBody* iBody, KELCell* iCell, KELCell* iImage, KELBody* iImageBody);
  void SetIntersectMode(unsigned char iMode) { _IntersectMode = iMode != 0; }

  const KELListPtrKELCell& GetCells() const { return _Cells; }
  const std::vector<KELMathVector> GetVectors() const {
    return _Vectors ? std::vector<KELMathVector>(_Vectors, _Vectors + _Cells.Size()) : std::vector<KELMathVector>();
  }
  // The cells given with an image, of every dimension, and their images.
  int GetNbImages() const { return _SourceVertices.Size() + _SourceEdges.Size() + _SourceFaces.Size(); }
  void GetImagePairs(KELListPtrKELCell& oSources, KELListPtrKELCell& oImages) const;

 protected:
  ~KELFreeDragExt() override;

 private:
  // What moves: the collection's three lists, in the order collected.
  struct Collected {
    KELListPtrKELVertex Vertices;
    KELListPtrKELEdge Edges;
    KELListPtrKELFace Faces;
  };
  // One vector per collected vertex and per collected edge: its own drag.
  struct Moves {
    std::vector<KELMathVector> VertexVectors;
    std::vector<KELMathVector> EdgeVectors;  // zero for an edge not dragged itself
  };
  // The rebuild's answer: one body and one surface per touched face.
  struct Rebuilt {
    KELListPtrKELBody FaceBodies;
    KELListPtrKELSurface Surfaces;
    bool Refused = false;  // a face, an edge or a consumed error refused the drag
    std::map<const KELCell*, KELMathPoint> Moved;  // old vertex: its new point; old edge: its new middle
  };

  bool Collect(KELBody* iBody, Collected& oCollected, Moves& oMoves) const;
  void Rebuild(const Collected& iCollected, const Moves& iMoves, Rebuilt& oRebuilt);
  KELBody* Combine(KELBody* iBody, const Collected& iCollected, Rebuilt& ioRebuilt);
  bool CollidesNowhere(KELGeoFactory* iF2, KELBody* iResult);
  KELBody* MakeRestBody(KELBody* iBody, const Collected& iCollected, KELGeoFactory* iF2);

  KELListPtrKELCell _Cells;           // the cells to drag, in the order given
  KELListPtrKELBody _Bodies;          // the body given with each cell
  KELMathVector* _Vectors;            // owned, one per cell
  KELListPtrKELVertex _SourceVertices;  // cells that already have an image
  KELListPtrKELEdge _SourceEdges;
  KELListPtrKELFace _SourceFaces;
  KELListPtrKELBody _SourceBodies;
  KELListPtrKELVertex _ImageVertices;  // the image of each source cell, same positions
  KELListPtrKELEdge _ImageEdges;
  KELListPtrKELFace _ImageFaces;
  KELListPtrKELBody _ImageBodies;
  bool _IntersectMode;                    // combination by the compatible boolean
  KELZEBGeoContainer* _ZEBGeoContainer;  // not referenced
};

class KELFreeDrag : public KELTopOperator {
 public:
  // Null (soft assertion) without a factory.
  static KELFreeDrag* Create(KELGeoFactory* iFactory, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  ~KELFreeDrag() override;
  virtual void SetZEBGeoContainer(KELZEBGeoContainer* iContainer);
  virtual void AddCellImage(KELBody* iBody, KELCell* iCell, KELCell* iImage, KELBody* iImageBody);
  virtual void AddCell(KELBody* iBody, KELCell* iCell, KELMathVector& iVector);
  virtual void SetIntersectMode(unsigned char iMode);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();
  KELFreeDragExt* GetFreeDragExt() const { return _Ext; }

 private:
  KELFreeDrag(KELGeoFactory* iFactory, KELTopData* iTopData, KELFreeDragExt* iExt);
  KELFreeDragExt* _Ext;  // held by the base
};

// Not recorded for replay: always null.
extern "C" KELFreeDrag* KELLoadKELFreeDrag(KELPYLStream& ioStream, short iUnused, short iVersion);
