// The host's box: made by the cube creation, as a user draws a box between
// two corners. Called by the example host program.
#pragma once

class KELZEBBody;
class KELZEBGeoContainer;

// Creates the solid box [0, size]^3 in the container through the cube
// operator (with its volume) and returns its model body, which the
// container holds; null when the creation fails.
KELZEBBody* KELExampleCube(KELZEBGeoContainer* iContainer, double iSize);
