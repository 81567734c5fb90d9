// The host's paste demonstration: a block of its own copied to the
// clipboard and pasted with merging onto the top face of a second box; the
// merged body's volume and face count are printed. Called by the example
// host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleCopyPaste();
