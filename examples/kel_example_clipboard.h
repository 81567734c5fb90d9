// The host's clipboard demonstration: the top face of a box of its own cut
// to the clipboard, then placed for a paste 20 along X; the paste
// transformation and the magnet count are printed. Called by the example
// host program.
#pragma once

// Runs in a container of its own; 0 on success, 1 when a step fails.
int KELExampleClipboard();
