// Example of the sketch's way back to the modeller: a box imported into a
// sketch, moved by hand, and the body visualised under a journal that the
// model body follows. Owns nothing.
#pragma once

class KELBody;
class KELZEBGeoContainer;

// Makes a model body of the modeller box of the size (which must live in the
// implicit factory of the container's factory) and imports it into a sketch.
// Lifts the far corner alone and visualises (refused: its faces can no
// longer be planar), then raises the whole top face with its plane and
// visualises again; after each prints the diagnostic, the modeller body
// (cells, checker, volume) and the model body that followed. 0 when both
// runs went as their diagnostics say.
int KELExampleSketchExport(KELZEBGeoContainer* iContainer, KELBody* iBox, double iSize);
