// The drag's replay record: a box moved whole is recorded, rebuilt from its
// record by the loader, run again and validated against the recorded
// result. Called by the example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleDragReplay();
