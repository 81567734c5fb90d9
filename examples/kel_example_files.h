// Example of the model saves: a container as a model file and as a compound
// file, each opened again. Owns nothing.
#pragma once

class KELZEBGeoContainer;

// Saves the container in a temporary directory both ways, reads both back
// and prints the system counts and whether they compare equal; 0 when all
// went well.
int KELExampleFiles(KELZEBGeoContainer* iContainer);
