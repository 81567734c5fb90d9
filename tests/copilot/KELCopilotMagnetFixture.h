// Magnets and snaps of the snapping assistant under test: an assistant to
// own them (View B set), the Box's cells as candidate geometries, and magnets
// released on scope exit. Owns what it makes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KELCopilotFixture.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoCopilot2SnapImp.h"

// Calls the magnet's private operations.
class KELZEBGeoCopilot2MagnetPeer {
 public:
  static void AddAndMergeSnap(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBGeoCopilot2SnapImp* iSnap) {
    iMagnet->AddAndMergeSnap(iSnap);
  }
};

// Gives back the creator's reference.
struct KELMagnetRelease {
  // unique_ptr skips its deleter when it holds null, so the check matters only for a direct call.
  void operator()(KELZEBGeoCopilot2MagnetImp* iMagnet) const {
    if (iMagnet) iMagnet->Release();
  }
};
using KELMagnetPtr = std::unique_ptr<KELZEBGeoCopilot2MagnetImp, KELMagnetRelease>;

// Arguments are forwarded with their exact types, and those types choose the magnet constructor. A
// flag or a null pointer therefore has to be cast by the caller.
template <class... Args>
KELMagnetPtr KELMakeMagnet(KELZEBGeoCopilot2Ext* iOwner, Args&&... iArgs) {
  return KELMagnetPtr(new KELZEBGeoCopilot2MagnetImp(iOwner, std::forward<Args>(iArgs)...));
}

// _Copilot is the only owning member; the others are raw pointers that SetUp refills for each
// test.
class KELCopilotMagnetTest : public KELCopilotTest {
 protected:
  void SetUp() override {
    KELCopilotTest::SetUp();
    _Copilot = MakeCopilot();
    // Stops before Ext is handed a null assistant. A fatal failure here also keeps the test body
    // from running.
    ASSERT_TRUE(_Copilot);
    _Owner = KELZEBGeoCopilot2Peer::Ext(_Copilot.get());
    _Box = AddBox();
    _Vertices = Atoms(_Box, 0);
    _Edges = Atoms(_Box, 1);
    _Faces = Atoms(_Box, 2);
    // Tests index these lists directly, so a wrong cell count ends the setup before any of them
    // reads past the end.
    ASSERT_EQ(_Vertices.size(), 8u);
    ASSERT_EQ(_Edges.size(), 12u);
    ASSERT_EQ(_Faces.size(), 6u);
  }
  void TearDown() override {
    // The assistant goes before the base fixture is torn down; _Owner must not be used after this.
    _Copilot.reset();
    KELCopilotTest::TearDown();
  }
  void SetViewB() {
    KELListValKELMathPoint corners = KELViewB();
    _Owner->SetDomain(&corners, nullptr, nullptr);
  }
  static std::vector<KELZEBGeometry*> Geometries(KELZEBGeoCopilot2Snap* iSnap) {
    KELListPtrKELZEBGeometry list;
    iSnap->GetGeometries(list);
    std::vector<KELZEBGeometry*> out;
    // KEL lists count from 1 up to and including Size(), while the returned vector counts from 0.
    for (int i = 1; i <= list.Size(); ++i) out.push_back(list[i]);
    return out;
  }
  static std::vector<KELZEBGeoCopilot2Snap*> Snaps(KELZEBGeoCopilot2Magnet* iMagnet) {
    KELListPtrKELZEBGeoCopilot2Snap list;
    iMagnet->GetSnapList(list);
    std::vector<KELZEBGeoCopilot2Snap*> out;
    for (int i = 1; i <= list.Size(); ++i) out.push_back(list[i]);
    return out;
  }
  // Neither pointer is checked, so the geometry must have a PYL geometry behind it.
  static int Tag(KELZEBGeometry* iGeometry) { return iGeometry->GetPYLGeometry()->GetPersistentTag(); }

  std::unique_ptr<KELZEBGeoCopilot2> _Copilot;
  KELZEBGeoCopilot2Ext* _Owner = nullptr;
  KELZEBBody* _Box = nullptr;
  std::vector<KELZEBGeometry*> _Vertices, _Edges, _Faces;
};
