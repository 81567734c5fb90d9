// The host's delete demonstration: the middle square of a strip of three
// deleted, the two squares left as two bodies, then the delete undone.
// Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleDelete();
