// The host's extrusion demonstration: a square face swept into a block and
// a square plate with a square hole swept into a block with a hole, each
// exported to the model. Called by the example host program.
#pragma once

class KELZEBGeoContainer;

// Opens a sketch container on the model, sweeps both faces and prints the
// sketch and modeller cell counts and the volume each block encloses.
// 0 on success, 1 when a step fails.
int KELExampleExtrude(KELZEBGeoContainer* iContainer);
