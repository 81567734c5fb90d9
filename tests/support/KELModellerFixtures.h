// Test bodies built cell by cell through the modeller's public API. Each
// builder makes its cells in the given factory and returns the finished body;
// the factory owns everything.
#pragma once

class KELBody;
class KELGeoFactory;

namespace KELFixtures {
// The unit box [0,1]^3: 8 vertices, 12 edges, 6 faces with one outer loop
// each, one volume with one shell, in one lump. Faces oriented outwards.
KELBody* MakeUnitBox(KELGeoFactory* iFactory, bool iComplete = true);
}  // namespace KELFixtures
