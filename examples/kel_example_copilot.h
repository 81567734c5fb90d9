// The snapping assistant on a box of its own: the candidate cells it picks
// under a parallel view. Called by the example host program.
#pragma once

// Makes the box [0,10]^3 in a model of its own, opens an assistant on it
// under the view box [-5,15]^3, asks for its candidate cells with middles
// and centres and no limit, and prints what it got; 0 when the counts are
// the ones of a box.
int KELExampleCopilot();
