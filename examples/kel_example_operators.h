// Example of the modelling operators: a merge of two overlapping boxes and
// a move of the result, each undone and redone through the session undo.
// Owns nothing.
#pragma once

class KELZEBBody;
class KELZEBGeoContainer;

// Adds a box overlapping the given body, merges the two with the merge
// operator, moves the result with the transformation operator, undoes and
// redoes the move, and prints cell counts and volumes at each step; 0 when
// all went well.
int KELExampleOperators(KELZEBGeoContainer* iContainer, KELZEBBody* iBody);
