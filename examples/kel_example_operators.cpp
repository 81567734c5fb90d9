/*
 * Runs a compatible merge and then a lift on model bodies, and steps back and forth through both
 * with the session undo. Every report goes through the same model body, which stands for the first
 * box, the merged body and the moved body in turn. The undo hook must be active before the first
 * operator runs. Failures skip the nested steps but still reach the teardown at the end, as there
 * is no early return after the session starts.
 */
#include "kel_example_operators.h"

#include <cstdio>
#include <memory>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELTransfoManager.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
// Fetches the modeller body anew at each call, so the line shows what the model body refers to at
// that moment, also after an undo or redo.
void Report(const char* iStep, KELZEBBody* iBody) {
  KELBody* body = iBody->GetPYLBody();
  std::printf("%-22s %d vertices, %d edges, %d faces, %d volumes, volume %.3f\n", iStep, body->GetNbCells(0),
              body->GetNbCells(1), body->GetNbCells(2), body->GetNbCells(3), KELBodyMeasures::GetVolume(body));
}

// A copy of the body's modeller body moved by the vector, as a new model
// body of the container.
KELZEBBody* AddMovedCopy(KELZEBGeoContainer* iContainer, KELZEBBody* iBody, const KELMathVector& iShift,
                         KELSoftwareConfiguration* iConfiguration) {
  KELPYLJournalList journal(iConfiguration);
  KELTransfoManager copier(KELMathTransformation(iShift), iContainer->GetGeoFactory(), KELTransfoManagerCopy,
                           KELTopData(iConfiguration, &journal));
  if (!copier.Add(iBody->GetPYLBody()) || copier.Run() != 0) return nullptr;
  // The cast gives null both when there is no image and when the image is not a body, and no model
  // body is then made.
  auto* copy = dynamic_cast<KELBody*>(copier.ReadImage(iBody->GetPYLBody()));
  return copy ? KELZEBGeoUtilities::CreateZEBBody(iContainer, copy, nullptr, nullptr, nullptr) : nullptr;
}
}  // namespace

int KELExampleOperators(KELZEBGeoContainer* iContainer, KELZEBBody* iBody) {
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int status = 1;
  // The host's session undo records each operator run as one step; the
  // bridge's traces are the developer's, kept out of this report.
  KELFnbSessionUndo::Start();
  {
    // Each capture lives in a small block around the bridge's calls, so it ends before the next
    // report line is printed.
    KELPYLOutputCapture quiet;
    KELZEBGeoUndoRedoFnb::Activate(iContainer);
  }
  // For a box of side 10, this shift leaves a shared cube of 5 * 5 * 5 = 125, and the union of the
  // two measures 1000 + 1000 - 125 = 1875.
  KELZEBBody* other = AddMovedCopy(iContainer, iBody, KELMathVector(5.0, 5.0, 5.0), configuration);
  if (other) {
    Report("first box", iBody);
    Report("second box", other);
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(iContainer, &topData));
    merge->Set(iBody, other);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    // Starts as a failure so that only an S_OK from the run opens the next stage; the later
    // results follow the same pattern.
    HRESULT merged = E_FAIL;
    {
      KELPYLOutputCapture quiet;
      merged = merge->RunSafe();
    }
    if (merged == S_OK) {
      Report("merged", iBody);
      std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(iContainer, &topData));
      KELListPtrKELZEBBody bodies;
      bodies.Append(iBody);
      transfo->SetBodies(bodies);
      KELMathTransformation lift(KELMathVector(0.0, 0.0, 20.0));
      transfo->SetTransformation(lift);
      KELMathBox before, after;
      // Must be measured before the transformation runs, because the same model body is moved in
      // place.
      KELBodyMeasures::AddBoundingBox(iBody->GetPYLBody(), before);
      HRESULT moved = E_FAIL;
      {
        KELPYLOutputCapture quiet;
        moved = transfo->RunSafe();
        KELZEBSysUndoRedoFnb::EndAction();
      }
      KELBodyMeasures::AddBoundingBox(iBody->GetPYLBody(), after);
      if (moved == S_OK) {
        Report("moved", iBody);
        // The lift is 20 along z, so a lowest point at 0 should print as 0.000 -> 20.000, and as 0
        // again once the move is undone.
        std::printf("lowest point           z %.3f -> %.3f\n", before.GetLow().GetZ(), after.GetLow().GetZ());
        HRESULT undone = E_FAIL, redone = E_FAIL;
        {
          KELPYLOutputCapture quiet;
          undone = KELZEBSysUndoRedoFnb::Undo();
        }
        KELMathBox back;
        KELBodyMeasures::AddBoundingBox(iBody->GetPYLBody(), back);
        std::printf("move undone            %s, lowest point z %.3f\n", undone == S_OK ? "yes" : "no",
                    back.GetLow().GetZ());
        {
          KELPYLOutputCapture quiet;
          // Steps are taken back last first: the move went above, so this call reaches the merge.
          undone = KELZEBSysUndoRedoFnb::Undo();
        }
        Report("merge undone", iBody);
        {
          KELPYLOutputCapture quiet;
          redone = KELZEBSysUndoRedoFnb::Redo();
          // Redo goes forward in the original order, merge and then move. The second call is made
          // only if the first succeeded, so redone keeps the failure of either one.
          if (redone == S_OK) redone = KELZEBSysUndoRedoFnb::Redo();
        }
        Report("both redone", iBody);
        status = undone == S_OK && redone == S_OK ? 0 : 1;
      }
    }
  }
  {
    KELPYLOutputCapture quiet;
    // Unhooks the container before the session stops, the reverse of the setup.
    KELZEBGeoUndoRedoFnb::Deactivate();
  }
  KELFnbSessionUndo::Stop();
  configuration->Release();
  return status;
}
