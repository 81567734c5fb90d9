// The host's spline demonstration: a closed flat spline through twelve
// points of a circle, its face's area printed. Called by the example host
// program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleSpline();
