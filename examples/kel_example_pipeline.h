// The snapping assistant's magnets on a box of its own. Called by the
// example host program.
#pragma once

// Makes the box [0,10]^3 in a model of its own, opens an assistant under
// the view box [-5,15]^3, gives the corner (10,0,10) with its three edges
// and three faces as support candidates and prints the magnets reported;
// then, with the alignment directions x, y, z and the eight vertices,
// prints the alignment lines and the corners where they cross. 0 when the
// counts are 10, then 12 lines and 8 points.
int KELExamplePipeline();
