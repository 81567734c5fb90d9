// Example of the compatible boolean: two overlapping boxes of a container cut
// by each other and merged into one model body. Owns nothing.
#pragma once

class KELZEBGeoContainer;

// Copies the container's first model body half a unit along each axis, runs
// the compatible boolean of the two, merges their model bodies into one that
// follows the result, and prints the cell counts and volumes before and
// after; 0 when all went well.
int KELExampleCompatible(KELZEBGeoContainer* iContainer);
