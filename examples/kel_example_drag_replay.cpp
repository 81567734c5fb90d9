/*
 * Moves a cube up by 2 with the drag operator, writing its input to one stream before the run and
 * its output to another after it. A second operator is then loaded from the input stream, run in
 * its turn and compared with the recorded output. The status becomes 0 only if both runs succeed
 * and the comparison answers 1.
 */
#include "kel_example_drag_replay.h"

#include <cstdio>
#include <memory>
#include <string>

#include "KELExtPYLReplay.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "ListPOfKELZEBObject.h"
#include "kel_example_cube.h"

// Declared here with C linkage, so the signature has to agree with the loader's definition.
extern "C" KELZEBGeoDrag* KELLoadKELZEBGeoDrag(KELPYLStream& ioStream, short, short iVersion);

int KELExampleDragReplay() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int status = 1;
  KELZEBBody* box = KELExampleCube(container, 1.0);
  std::unique_ptr<KELZEBGeoDrag> drag(box ? KELZEBGeoDrag::Create(container, &topData) : nullptr);
  if (drag) {
    KELListPtrKELZEBObject objects;
    objects.Append(box);
    drag->SetObjects(objects, 0);
    KELMathTransformation up(KELMathVector(0, 0, 2));
    drag->SetTransformation(up, 0.0);
    short first = 0, version = 0;
    // Fills in the version that the loader and the output stream are given later. The factory only
    // shows that the drag can be recorded, so it is released at once.
    KELExtPYLReplay* factory = drag->IsRecordable(first, version);
    if (factory) {
      factory->Release();
      KELPYLStream input(nullptr, KELPYLStreamWrite);
      drag->WriteInput(input);
      const bool ran = drag->RunSafe() == S_OK;
      KELPYLStream output(nullptr, KELPYLStreamWrite);
      drag->WriteOutput(output);
      KELPYLStream inputRead(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
      std::string trace;
      std::unique_ptr<KELZEBGeoDrag> replayed;
      {
        // Captures just what the loader prints; the text is copied out before the capture ends
        // with this block.
        KELPYLOutputCapture capture;
        replayed.reset(ran ? KELLoadKELZEBGeoDrag(inputRead, 0, version) : nullptr);
        trace = capture.Text();
      }
      if (replayed && replayed->RunSafe() == S_OK) {
        KELPYLStream outputRead(output.GetImpl()->GetData(), output.GetImpl()->GetLength());
        outputRead.GetImpl()->SetReplayRecordVersion(version);
        // One capture takes the status channel, whose text is printed below, and the other
        // silences the default output during the validation.
        KELPYLOutputCapture validation(KELPYLOutput::GetStatus());
        KELPYLOutputCapture quiet;
        // Switched on for the validation alone and off again straight after it.
        KELPYLIsUnderYKT::SetUnderYKT(true);
        const int valid = replayed->ValidateOutput(outputRead, KELPYLOutput::GetOut(), 0);
        KELPYLIsUnderYKT::SetUnderYKT(false);
        std::printf("drag record version %d, replayed:\n%s%s", version, trace.c_str(), validation.Text().c_str());
        status = valid == 1 ? 0 : 1;
      }
    }
  }
  // Left to its own scope, the operator would be deleted at the end of the function, after the
  // container it works in had been released.
  drag.reset();
  configuration->Release();
  container->Release();
  return status;
}
