// Example of the sketch import: a model body imported into a sketch container,
// reported cell kind by cell kind. Owns nothing.
#pragma once

class KELBody;
class KELZEBGeoContainer;

// Makes a model body of the modeller body (which must live in the implicit
// factory of the container's factory), imports it into a sketch and prints
// its cells per kind, side words, planes and loop numbers; 0 when all went
// well.
int KELExampleSketchImport(KELZEBGeoContainer* iContainer, KELBody* iBody);
