// The host's sketch demonstration: a temporary sketch container on the model,
// a square face made by hand on a plane with its four edges and vertices.
// Called by the example host program.
#pragma once

class KELZEBGeoContainer;

// Opens a sketch container on the model, builds the square and prints the
// container's lists with the signs, domains and use counts of every link.
// 0 on success, 1 when a step fails.
int KELExampleSketch(KELZEBGeoContainer* iContainer);
