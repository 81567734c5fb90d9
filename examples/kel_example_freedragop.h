// The host's free drag gesture: the top face of a box dragged freely in
// three pointer moves, the last one closing the gesture, then the gesture
// undone. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleFreeDragOperator();
