// The host's demonstration of taking instances apart: a box's reference
// placed twice, the second instance isolated, the first edited in place
// (nothing moved) and the reference exploded, with the counts of
// references and bodies after each step. Called by the example host program.
#pragma once

// Runs in a session of its own; 0 on success, 1 when a step fails.
int KELExampleIsolate();
