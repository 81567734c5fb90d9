// The host's extraction demonstration: the top face of a box of its own cut
// out into an extract data, whose dump and seam are printed. Called by the
// example host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleExtract();
