// The degrees of freedom of a drag over the solver's raw answer, with the
// directions it reports turned to the natural axes of the main dragged cell
// (its normal, tangents and parameter directions). Made by a constraint
// manager and handed to its caller, who owns it.
#pragma once

#include <vector>

#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELVORTypes.h"
#include "KELZEBDoF.h"

class KEL3DSkCell;
class KELEdge;
class KELFace;
class KELListPtrKEL3DSkCell;
class KELListPtrKELZEBGeometry;
class KELTolerance;
class KELVertex;
class KELZEBGeometry;

class KELZEBDoFImp : public KELZEBDoF {
 public:
  static constexpr int KELNbRows = 6;
  static constexpr int KELNbValues = 7;

  // Free in every direction: translations along X, Y, Z, rotations about
  // X, Y, Z through the origin.
  KELZEBDoFImp();
  // The counts, statuses and rows as the solver gave them; nothing post-processed yet.
  KELZEBDoFImp(unsigned int iNbTranslations, unsigned int iNbRotations, unsigned int iNbScrews,
               const KELVORDOFStatus* iStatuses, const double iRows[6][7]);
  ~KELZEBDoFImp() override = default;

  // The same raw answer and post-processed rows; the caller owns the copy.
  KELZEBDoFImp* Clone();

  int GetNbTranslations() override { return static_cast<int>(_NbTranslations); }
  int GetNbRotations() override { return static_cast<int>(_NbRotations); }
  int GetNbScrews() override { return static_cast<int>(_NbScrews); }
  int GetNbDoF() override { return GetNbTranslations() + GetNbRotations() + GetNbScrews(); }
  void GetDoF(int iIndex, KELZEBDoFType& oType, KELMathPoint& oPoint, KELMathVector& oVector,
              double& oValue) override;

  // The raw rows as they are, translations through the origin.
  void PostProcess();
  // Translations turned to the axes of the main dragged cell.
  void PostProcess(KELListPtrKEL3DSkCell& iCells);
  void PostProcess(KELListPtrKELZEBGeometry& iGeometries);

  // Within 5 degrees: of each other, and of one plane.
  static bool IsColinear(const KELMathVector& iA, const KELMathVector& iB);
  static bool IsColinear(const KELMathVector& iA, const KELMathVector& iB, const KELMathVector& iC);

 private:
  // The natural frame of the main cell: a point and three directions, X, Y
  // and Z at the origin until a main cell gives its own (null directions
  // would report a free translation along nothing).
  struct Axes {
    KELMathPoint P{0, 0, 0};
    KELMathVector D[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  };
  // What the two forms know of the main cell's surroundings, as modeller cells.
  struct Around {
    std::vector<KELEdge*> Edges;  // at a vertex
    std::vector<KELFace*> Faces;  // at a vertex, or around an edge
  };

  static KEL3DSkCell* GetMainCell(KELListPtrKEL3DSkCell& iCells);
  static KELZEBGeometry* GetMainCell(KELListPtrKELZEBGeometry& iGeometries);
  static void GetMainAxes(KEL3DSkCell* iCell, Axes& ioAxes);
  static void GetMainAxes(KELZEBGeometry* iGeometry, Axes& ioAxes);
  static void GetVertexMainAxes(KELVertex* iVertex, const Around& iAround, Axes& ioAxes);
  static void GetEdgeMainAxes(KELEdge* iEdge, const Around& iAround, Axes& ioAxes);
  static void GetFaceMainAxes(KELFace* iFace, Axes& ioAxes);
  static void GetTangentOfAdjacentEdge(KELVertex* iVertex, const std::vector<KELEdge*>& iEdges, Axes& ioAxes,
                                       int& ioCount);
  static void GetTangentOfAdjacentFace(KELVertex* iVertex, const std::vector<KELFace*>& iFaces, Axes& ioAxes,
                                       int& ioCount);
  static void GetFullFace(KEL3DSkCell* iVertex, std::vector<KELFace*>& oFaces);
  static void CompleteMainDir(Axes& ioAxes, int iCount);
  static KELMathVector FindOrthogonal(const KELMathVector& iD);
  // Post-processing once the main frame is known.
  void Apply(const Axes& iAxes, double iResolution);

  unsigned int _NbTranslations;
  unsigned int _NbRotations;
  unsigned int _NbScrews;
  KELVORDOFStatus _Statuses[KELNbRows];
  double _RawRows[KELNbRows][KELNbValues];   // as the solver answered
  double _PostRows[KELNbRows][KELNbValues];  // what GetDoF reports; -1.0 until post-processed
};
