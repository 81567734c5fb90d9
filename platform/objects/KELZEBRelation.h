// A relation of the object layer (a constraint, an equation): an ordered
// list of handles, each with a role. Listed by a component or by its
// container, which holds one reference; holds one reference on each handle
// and is known to each atom it holds.
#pragma once

#include <vector>

#include "KELZEBObject.h"

class KELZEBComponent;
class KELZEBCopy;
class KELZEBHandle;

class KELZEBRelation : public KELZEBObject {
  KELDeclareClass

 public:
  // Appends a handle in a role; 0, or -1 (after a soft assertion) for null.
  // Whether the handle suits the relation is IsValidArgument's answer, asked
  // by the relation manager.
  int AddHandle(KELZEBHandle* iHandle, int iRole);
  int GetNbHandles() const { return static_cast<int>(_Handles.size()); }
  // Handle i (1-based); null out of range.
  KELZEBHandle* GetHandle(int iPos) const;
  // The iRank-th handle (1-based) whose atom answers IsA(iType); null when
  // there is none.
  KELZEBHandle* GetHandle(KELZEBObjectType iType, int iRank) const;
  // Role of handle i; -1 out of range.
  int GetRole(int iPos) const;
  // Puts iNew in every place iOld holds, roles kept; the number of places,
  // 0 when iOld is not a handle, -1 (after a soft assertion) for null.
  int ReplaceHandle(KELZEBHandle* iNew, KELZEBHandle* iOld);
  // Gives the new relation the same handles in the same roles, each
  // replaced by its copy when the copy operator made one.
  void DuplicateHandles(KELZEBRelation* iNewRelation, KELZEBCopy* iCopy);
  // Flag 0 drops the handles whose atom left its system (dangling after a
  // deletion); any other flag drops every handle.
  virtual void CleanUp(unsigned char iFlag);

  // Answers the subclasses give the layer; the base takes any handle count
  // and any handle that leads to an atom.
  virtual bool HasCorrectHandles();
  virtual bool IsValidArgument(KELZEBHandle* iHandle, int iRole);

  // The component that lists the relation; null when the container does or
  // nobody does.
  KELZEBComponent* GetComponent() const { return _Component; }
  bool IsListed() const { return _Listed; }

  void ReleaseData() override;

 protected:
  explicit KELZEBRelation(KELZEBContainer* iContainer);
  ~KELZEBRelation() override;

 private:
  friend class KELZEBRelationList;
  struct KELZEBRoleHandle {
    KELZEBHandle* _Handle;  // one reference held
    int _Role;
  };
  // Drops handle i (0-based), keeping the atom's relation link while the
  // atom is held elsewhere in the list.
  void RemoveHandleAt(size_t iIndex);
  bool Holds(const KELZEBHandle* iHandle) const;
  static void Link(KELZEBHandle* iHandle, KELZEBRelation* iRelation);
  static void Unlink(KELZEBHandle* iHandle, KELZEBRelation* iRelation);

  std::vector<KELZEBRoleHandle> _Handles;
  KELZEBComponent* _Component;  // lists us, when a component does
  bool _Listed;                 // a component or the container lists us
};
