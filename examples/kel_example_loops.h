// The host's loop demonstration: the loops found in a planar wire (a square
// with a diagonal gives its two triangles) and two coplanar faces merged
// into one. Called by the example host program.
#pragma once

class KELZEBGeoContainer;

// Opens a sketch container on the model, finds and prints the loops of the
// wire, merges two unit squares across their common edge and prints the
// merged face. 0 on success, 1 when a step fails.
int KELExampleLoops(KELZEBGeoContainer* iContainer);
