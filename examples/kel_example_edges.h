// The host's edge demonstration: on an empty model, a temporary sketch gets
// four vertices and four edges through the toolkit, the last edge closes a
// planar face, and the export makes the new model body.
#pragma once

// 0 on success, 1 when a step fails.
int KELExampleSketchEdges();
