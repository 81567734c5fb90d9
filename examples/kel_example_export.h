// Example of the sketch's way back to the modeller: a box imported into a
// sketch, one vertex moved by hand, and the body visualised under a journal
// that the model body follows. Owns nothing.
#pragma once

class KELBody;
class KELZEBGeoContainer;

// Makes a model body of the modeller box (which must live in the implicit
// factory of the container's factory), moves the sketch vertex at the
// box's far corner by the given offset and visualises the body; prints the
// diagnostic, the new modeller body (cells, checker, volume) and the model
// body that followed. 0 when the run went as the diagnostic says.
int KELExampleSketchExport(KELZEBGeoContainer* iContainer, KELBody* iBox, double iSize);
