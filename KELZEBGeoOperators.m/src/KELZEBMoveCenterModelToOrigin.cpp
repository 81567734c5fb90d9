/*
 * Centres a model on the origin in X and Y, leaving its height alone. SetBodies must come first:
 * it fills one list to measure and one to move. The run takes the bounding box of the first,
 * derives a translation from its middle and, unless the model is already near enough to the
 * centre, has a KELZEBGeoTransfo move the second.
 */
#include "KELZEBMoveCenterModelToOrigin.h"

#include <memory>

#include "KELBody.h"
#include "KELError.h"
#include "KELMathDebug.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoBoundingBoxOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoTransfo.h"

namespace {
// Off-centre by less than this share of (width + depth): left where it is.
constexpr double KELCentringRatio = 0.01;
// The third of a body's four cell counts: its faces.
constexpr int KELCountedDimension = 2;

// Worked out once, on the first call; a later change to the environment variable has no effect in
// the same process.
bool KELCentringDebug() {
  static const bool on = KELPYLDebugAvailable() && KELMathDebug::_integerGetEnv("DebugMoveCenterModelToOrigin") != 0;
  return on;
}
}  // namespace

KELZEBMoveCenterModelToOriginExt::KELZEBMoveCenterModelToOriginExt(KELZEBGeoContainer* iContainer,
                                                                   KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBMoveCenterModelToOriginExt::~KELZEBMoveCenterModelToOriginExt() {
  _Bodies.RemoveAll(KELCollec::KeepAllocation);
}

const char* KELZEBMoveCenterModelToOriginExt::GetOperatorId() {
  return KELZEBMoveCenterModelToOrigin::GetDefaultOperatorId()->CastToCharPtr();
}

int KELZEBMoveCenterModelToOriginExt::RunOperator() {
  // With no bodies there is no box to measure, and the run counts as a success.
  if (_Bodies.Size() == 0) return 0;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  std::unique_ptr<KELZEBGeoBoundingBoxOperator> boxer(container ? KELZEBGeoBoundingBoxOperator::Create(container)
                                                                : nullptr);
  // Nothing measured is a failure, not a model left where it was.
  if (!boxer) return KELPYLNULL(), 1;
  boxer->SetObjects(_Objects);
  boxer->Run();
  boxer->GetResult(_Box);
  // The measuring operator is destroyed here, before another operator is made on the same
  // container.
  boxer.reset();
  const KELMathPoint low = _Box.GetLow(), high = _Box.GetHigh();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (KELCentringDebug()) {
    out << " Bounding Box du modele : " << "\n";
    out << " Xmin = " << low.GetX() << ", Xmax = " << high.GetX() << "\n";
    out << " Ymin = " << low.GetY() << ", Ymax = " << high.GetY() << "\n";
    out << " Zmin = " << low.GetZ() << ", Zmax = " << high.GetZ() << "\n";
  }
  // The shift is the box's middle with its sign turned. X from 10 to 30 and Y from -4 to 8 give
  // (-20, -2, 0).
  const KELMathVector shift(-(low.GetX() + high.GetX()) / 2.0, -(low.GetY() + high.GetY()) / 2.0, 0.0);
  _Transformation = KELMathTransformation(shift);
  // For that same box the threshold is 0.01 * (20 + 12) = 0.32, far below a shift of about 20.1,
  // so the model moves. With X from -49.5 to 50.5 and Y from -50 to 50 the shift is 0.5 against a
  // threshold of 2, and it stays. A shift equal to the threshold still moves.
  const double threshold = KELCentringRatio * (high.GetX() - low.GetX() + high.GetY() - low.GetY());
  if (threshold > shift.GetNorm()) return 0;
  if (KELCentringDebug()) {
    out << " Recentrage par la transformation : " << "\n" << " Transformation = ";
    _Transformation.Dump(out.Stream());
    out << "\n";
  }
  KELTopData topData;
  topData = GetTopData();
  std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(container, &topData));
  if (!transfo) return KELPYLNULL(), 1;
  // The inner operator writes to this one's log, so it must be given before Run.
  transfo->SetLog(GetLog());
  transfo->SetBodies(_Bodies);
  transfo->SetTransformation(_Transformation);
  const int moved = transfo->Run();
  // The inner operator dies on return, so its out-of-scale flag is copied here for the caller to
  // find on this one.
  SetOutOfScaleFailure(transfo->GetOutOfScaleFailure());
  return moved;
}

KELZEBMoveCenterModelToOrigin* KELZEBMoveCenterModelToOrigin::Create(KELZEBGeoContainer* iContainer,
                                                                     KELTopData* iTopData) {
  return CreateOperator<KELZEBMoveCenterModelToOrigin, KELZEBMoveCenterModelToOriginExt>(iContainer, iTopData);
}

const KELString* KELZEBMoveCenterModelToOrigin::GetDefaultOperatorId() {
  static const KELString id("KELZEBMoveCenterModelToOrigin");
  return &id;
}

// The two lists are filled together, so what is measured is also what is moved. A body without a
// modeller body is reported and skipped, while one without faces is skipped silently. Doubles are
// kept here, but KELZEBGeoTransfo::SetBodies drops them before the move.
void KELZEBMoveCenterModelToOrigin::SetBodies(KELListPtrKELZEBBody& iBodies) {
  KELZEBMoveCenterModelToOriginExt* ext = GetCenterExt();
  for (int i = 1; i <= iBodies.Size(); ++i) {
    KELZEBBody* body = iBodies[i];
    KELBody* pyl = body ? body->GetPYLBody() : nullptr;
    if (!pyl) {
      KELPYLNULL();
      continue;
    }
    if (pyl->GetNbCells(KELCountedDimension) > 0) {
      ext->_Objects.Append(body);
      ext->_Bodies.Append(body);
    }
  }
}

void KELZEBMoveCenterModelToOrigin::GetTransformation(KELMathTransformation& oTransformation) {
  oTransformation = GetCenterExt()->_Transformation;
}
