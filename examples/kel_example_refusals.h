// What the host is told when the user asks for a box that cannot be built:
// a corner that is not a number, a box out of the model, a box too thin for
// the sketch. Called by the example host program.
#pragma once

// Runs the cube operator on good and bad corners in a model of its own and
// prints each answer and the model after it; 0 when every answer is the
// one expected.
int KELExampleRefusals();
