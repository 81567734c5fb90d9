// The snapping assistant's arc helpers on a box of its own. Called by the
// example host program.
#pragma once

// Makes the box [0,10]^3 in a model of its own and opens an assistant under
// the view box [-5,15]^3 with a script recorder writing into a scratch
// directory; starts an arc at (3,0,10) on the top front edge and prints the
// four tangent-arc end points, then ends the arc at (0,3,10) on the top
// left edge and prints the fillet's tangent line; lists the recorder's
// files and removes the directory. 0 when there are four points, one line
// through (0.879, 0.879, 10) and one script with one reference file.
int KELExampleArcs();
