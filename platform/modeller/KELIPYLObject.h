// Base of every modeller object (geometry and topology): persistent tag, type
// code, use count and explicit mode. Owned by its KELGeoFactory, which alone
// frees it (see KELGeoFactory::Remove).
#pragma once

#include <vector>

#include "KELPYLTypeCode.h"

class KELGeoFactory;

class KELIPYLObject {
 public:
  KELIPYLObject(const KELIPYLObject&) = delete;
  KELIPYLObject& operator=(const KELIPYLObject&) = delete;

  KELGeoFactory* GetFactory() const { return _Factory; }
  // Persistent identity within the factory, from 1.
  int GetPersistentTag() const { return _Tag; }
  unsigned int GetTypeCode() const { return _TypeCode; }
  virtual const char* GetTypeName() const;
  // Kind-of test over the type-code hierarchy.
  bool IsATypeOf(unsigned int iAncestor) const {
    return KELPYLTypeCode::IsATypeOf(_TypeCode, iAncestor);
  }

  // Holders outside the modeller (model cells, sketch links) count their uses;
  // an object in use is never freed.
  int GetUseCount() const { return _UseCount; }
  // An explicit object is one the user made; implicit ones are intermediates.
  int GetExplicitMode() const { return _Explicit; }
  void SetExplicitMode(int iMode) { _Explicit = iMode; }
  int GetState() const { return _State; }
  void SetState(int iState) { _State = iState; }

  // The objects this one holds as parts (a body its cells, ...): the factory
  // keeps them while this object lives. Appends.
  virtual void GetParts(std::vector<KELIPYLObject*>& oParts) const;

 protected:
  KELIPYLObject(KELGeoFactory* iFactory, unsigned int iTypeCode);
  virtual ~KELIPYLObject();

 private:
  friend class KELGeoFactory;
  friend class KELPYLSpecialAccess;

  KELGeoFactory* _Factory;  // owner
  int _Tag;                 // given by the factory at registration
  unsigned int _TypeCode;   // fixed by the concrete class
  int _UseCount;            // uses held outside the modeller
  int _Explicit;            // 1 for explicit objects
  int _State;               // modeller state of the object
};
