// Small services of the modeller-level free drag shared by its stages:
// checks, removals and the journal reports of an edge with its vertices.
// Static; own nothing.
#pragma once

#include <map>
#include <vector>

#include "KELMathPoint.h"

class KELBody;
class KELCell;
class KELEdge;
class KELGeoFactory;
class KELListPtrKELBody;
class KELMathVector;
class KELPYLJournalList;

class KELFreeDragSupport {
 public:
  static bool IsFinite(const KELMathVector& iVector);
  // Removes the bodies from the factory, last first (mode 1).
  static void RemoveBodies(KELGeoFactory* iFactory, const KELListPtrKELBody& iBodies);
  static void RemoveBodies(KELGeoFactory* iFactory, const std::vector<KELBody*>& iBodies);
  // The report of type 23 or 25 from the old edges to the new one, then
  // from the end vertices of the old edges (each put with the new end it is
  // nearer) to the new edge's two vertices.
  static void ReportEdge(KELPYLJournalList& ioJournal, int iType, const std::vector<KELEdge*>& iOld, KELEdge* iNew);
  // The assembly's reports in the free drag's words: faces 23, edges 23 or
  // 25 with their vertices; vertices come with their edges and what the
  // assembly kept (27) is no history.
  static void TranslateAssembly(const KELPYLJournalList& iAssembly, KELPYLJournalList& ioJournal);
  // The volume the body's volumes enclose, their faces taken as the
  // polygons of their loops through each edge's end and middle, where a
  // vertex or an edge found in iMoved is at its new point (its middle for
  // an edge). Signed: a shell turned inside out encloses less than nothing.
  static double LoopVolume(const KELBody* iBody, const std::map<const KELCell*, KELMathPoint>& iMoved);
  static KELMathPoint MiddleOf(const KELEdge* iEdge);
};
