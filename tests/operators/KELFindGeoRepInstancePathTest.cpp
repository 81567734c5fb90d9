// The systems below an instance path's last instance, each with the path
// that reaches it: a part holding two bodies placed in the root, and an
// assembly (with a body of its own) holding an instance of that part.
#include <gtest/gtest.h>

#include <vector>

#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {

// SetUp places one part in two spots: _P1 puts it straight in the root, _P2 puts it in the
// assembly that _A1 places in the root. The same body pointers are therefore reached by different
// chains, and a test has to compare the chains as well as the systems.
class FindGeoRepInstancePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Part = Reference(2, _PartBodies);
    _Assembly = Reference(1, _AssemblyBodies);
    _P1 = KELZEBInstance::Create(_PS, _Part, _Root);
    _A1 = KELZEBInstance::Create(_PS, _Assembly, _Root);
    _P2 = KELZEBInstance::Create(_PS, _Part, _Assembly);
  }
  void TearDown() override {
    // The order is the reverse of creation, instances before the references they were made from,
    // and the session goes last.
    for (KELZEBObject* o : std::vector<KELZEBObject*>{_P2, _A1, _P1, _Assembly, _Part}) o->Release();
    _Session->Release();
  }
  // Returns a reference the caller must release, with a container of its own. The bodies land in
  // oBodies in creation order, which the tests compare against; those pointers own nothing.
  KELZEBReference* Reference(int iBodies, std::vector<KELZEBSystem*>& oBodies) {
    KELZEBReference* reference = KELZEBReference::Create(_PS);
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(reference);
    reference->SetDataContainer(container);
    for (int i = 0; i < iBodies; ++i) {
      KELZEBBody* body = KELZEBBody::Create(container);
      container->AddSystem(body, 0);
      body->Release();
      oBodies.push_back(body);
    }
    container->Release();
    return reference;
  }
  // The caller releases the path. An empty list gives a path with no instance, which the failure
  // test relies on.
  KELZEBInstancePath* Path(std::vector<KELZEBInstance*> iInstances) {
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
    for (KELZEBInstance* instance : iInstances) EXPECT_EQ(path->AddInstance(instance), S_OK);
    return path;
  }
  // Chains[i] is the path that reaches Systems[i].
  struct Found {
    std::vector<KELZEBSystem*> Systems;
    std::vector<std::vector<KELZEBInstance*>> Chains;
    HRESULT Result;
  };
  Found Find(std::vector<KELZEBInstance*> iInstances, bool iRecursive) {
    KELZEBInstancePath* path = Path(iInstances);
    KELListPtrKELZEBSystem systems;
    std::vector<KELZEBInstancePath*> paths;
    Found found;
    found.Result = KELZEBSysUtilities::FindAllZEBGeoRepInstancePath(path, systems, paths, iRecursive);
    // One path per system is what makes pairing the two lists by index valid.
    EXPECT_EQ(static_cast<size_t>(systems.Size()), paths.size());
    // The list counts from 1 and the vector from 0, and so do the path's instances below.
    for (int i = 1; i <= systems.Size(); ++i) found.Systems.push_back(systems[i]);
    for (KELZEBInstancePath* p : paths) {
      std::vector<KELZEBInstance*> chain;
      for (int l = 1; l <= p->GetNbInstances(); ++l) chain.push_back(p->GetInstance(l));
      found.Chains.push_back(chain);
      // The paths found are released here, so the chains keep their instances in place of the
      // paths.
      p->Release();
    }
    path->Release();
    return found;
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELZEBReference *_Part = nullptr, *_Assembly = nullptr;
  KELZEBInstance *_P1 = nullptr, *_A1 = nullptr, *_P2 = nullptr;
  std::vector<KELZEBSystem*> _PartBodies, _AssemblyBodies;
};

TEST_F(FindGeoRepInstancePathTest, ThePartsBodiesComeWithTheirPaths) {
  const Found part = Find({_P1}, true);
  EXPECT_EQ(part.Result, S_OK);
  EXPECT_EQ(part.Systems, _PartBodies);
  // Two equal chains, one for each body of the part.
  const std::vector<std::vector<KELZEBInstance*>> onP1(2, {_P1});
  EXPECT_EQ(part.Chains, onP1);

  const Found assembly = Find({_A1}, true);
  EXPECT_EQ(assembly.Result, S_OK);
  // The order is part of the check: the assembly's own body comes before the two bodies of the
  // part below it.
  const std::vector<KELZEBSystem*> all = {_AssemblyBodies[0], _PartBodies[0], _PartBodies[1]};
  EXPECT_EQ(assembly.Systems, all);
  const std::vector<std::vector<KELZEBInstance*>> chains = {{_A1}, {_A1, _P2}, {_A1, _P2}};
  EXPECT_EQ(assembly.Chains, chains);

  // Not recursive: the assembly's own container only.
  const Found own = Find({_A1}, false);
  EXPECT_EQ(own.Systems, std::vector<KELZEBSystem*>{_AssemblyBodies[0]});

  // From deeper down: the part below the assembly.
  const Found deep = Find({_A1, _P2}, true);
  EXPECT_EQ(deep.Systems, _PartBodies);
  // A chain starts with the whole path that was asked for, not at its last instance.
  EXPECT_EQ(deep.Chains, (std::vector<std::vector<KELZEBInstance*>>(2, {_A1, _P2})));
}

TEST_F(FindGeoRepInstancePathTest, APathWithoutLastInstanceFails) {
  const Found none = Find({}, true);
  // An existing path without instances and a null path give the same answer.
  EXPECT_EQ(none.Result, E_FAIL);
  EXPECT_TRUE(none.Systems.empty());
  KELListPtrKELZEBSystem systems;
  std::vector<KELZEBInstancePath*> paths;
  EXPECT_EQ(KELZEBSysUtilities::FindAllZEBGeoRepInstancePath(nullptr, systems, paths, true), E_FAIL);
}

}  // namespace
