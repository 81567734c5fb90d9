// The host's split demonstration: a square face and an edge across it as two
// model bodies, the merge's split form and its two-body form on them, with
// the cells of the model printed before and after each. Owns nothing.
#pragma once

// 0 when every step answered as expected, 1 otherwise.
int KELExampleSplit();
