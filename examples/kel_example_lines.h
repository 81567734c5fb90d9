// The snapping assistant's circle tangents on a cylinder of its own. Called
// by the example host program.
#pragma once

// Makes a box and, beside it, the solid cylinder of radius 1 about z from
// z = 0 to 1 in the modeller, mirrored as model bodies; opens an assistant
// under the view box [-5,15]^3 with the previous point (2,0,1) and gives the
// top circle for its tangent directions; prints the lines reported and where
// each touches the circle. 0 when they are the two lines touching at
// (0.5, ±0.866, 1).
int KELExampleLines();
