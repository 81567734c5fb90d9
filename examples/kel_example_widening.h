// The host pulls the top face of a box with a rounded edge up: the smooth
// edge to the round joins the moved rigid set.
#pragma once

int KELExampleWidening();
