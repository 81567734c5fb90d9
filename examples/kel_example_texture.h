// The host's texture demonstration: a texture on a face of a box body that
// follows the box when it moves. Called by the example host program.
#pragma once

class KELZEBBody;
class KELZEBGeoContainer;

// Puts a texture on the first face of the box body, moves the box, and
// prints the texture's placement and UV transformation before and after.
// 0 on success, 1 when a step fails.
int KELExampleTexture(KELZEBGeoContainer* iContainer, KELZEBBody* iBody);
