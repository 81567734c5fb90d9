// The host's drag demonstration: the top face of a box pulled up by 10
// through the sketch toolkit, its neighbours following and the model body
// following the export. Called by the example host program.
#pragma once

class KELBody;
class KELZEBGeoContainer;

// Makes a model body on the cube of the given side (a modeller body of the
// container's implicit factory, whose faces are oriented outwards), drags
// its top face up by 10 in a sketch of it, and prints the new volume, the
// model's state and the motions left to the dragged face. 0 on success, 1
// when a step fails.
int KELExampleDrag(KELZEBGeoContainer* iContainer, KELBody* iBox, double iSize);
