// Base of every modeller object (geometry and topology): persistent tag, type
// code, use count and explicit mode. Owned by its KELGeoFactory, which alone
// frees it (see KELGeoFactory::Remove).
#pragma once

#include <cstddef>
#include <map>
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
  // The parts this object stores itself, once per place that stores one (a
  // seam edge twice in its loop); the parts it holds through another part
  // (a face's edges through its loops) are that part's. Appends.
  virtual void GetHeldParts(std::vector<KELIPYLObject*>& oParts) const { GetParts(oParts); }
  // How many places in live objects of its factory hold this one as a part,
  // kept by every edit that stores or drops a part: an object held is never
  // freed, and the factory finds what it may free without a recount.
  int GetNbHolders() const { return _Holders; }

  // Keyed data: a block of bytes attached under a key from
  // KELGiveUniqueAttributeKey. Putting replaces; a size of 0 or a null block
  // attaches nothing and answers false.
  bool PutAttribute(int iKey, const void* iData, int iSize);
  // The block under the key, or null; its size in *oSize when given.
  const void* GetAttribute(int iKey, int* oSize = nullptr) const;
  bool RemoveAttribute(int iKey);
  // The keys of the attached blocks, ascending. Appends.
  void GetAttributeKeys(std::vector<int>& oKeys) const;

 protected:
  KELIPYLObject(KELGeoFactory* iFactory, unsigned int iTypeCode);
  virtual ~KELIPYLObject();
  // Every edit that stores a part calls TakePart, every one that drops it
  // GivePart (null, itself and objects of other factories are not counted).
  void TakePart(KELIPYLObject* iPart);
  void GivePart(KELIPYLObject* iPart);
  // Both, for an edit that stores one part in place of another.
  void ReplacePart(KELIPYLObject* iOld, KELIPYLObject* iNew);
  // Called by the factory just before it frees the object, every object of
  // the batch still alive: the object leaves the back links its parts keep
  // of it.
  virtual void LeaveParts() {}
  // Called by the factory when it dooms the object, before the holds of
  // the object on its parts are dropped: holds that other objects keep
  // because of this one (a face on its edges' p-curves) are given back.
  virtual void LeaveHolders() {}
  // The parts whose holds a doomed part of this object gave back early (a
  // face's p-curves on doomed edges): they go with this object when
  // nothing else holds them. Appends.
  virtual void GetPartsGivenBack(std::vector<KELIPYLObject*>&) const {}
  // Doomed: going in the factory's current removal.
  bool IsDoomed() const { return _Doomed; }

 private:
  friend class KELGeoFactory;
  friend class KELPYLSpecialAccess;

  KELGeoFactory* _Factory;  // owner
  int _Tag;                 // given by the factory at registration
  unsigned int _TypeCode;   // fixed by the concrete class
  int _UseCount;            // uses held outside the modeller
  int _Holders;             // places in objects of the factory that hold it
  bool _Doomed = false;     // set by the factory's removal that frees it
  bool _Queued = false;     // listed by that removal, to be doomed in turn
  int _Explicit;            // 1 for explicit objects
  int _State;               // modeller state of the object
  // Keyed data of users, few per object and short-lived (update marks):
  // blocks up to KELInlineAttributeSize bytes live in the entry itself, and
  // the vector keeps its capacity, so marking again allocates nothing.
  static constexpr int KELInlineAttributeSize = 8;
  // Keys an object first gets room for: a model update marks a cell with four.
  static constexpr std::size_t KELFirstAttributeRoom = 4;
  // Copied as bytes, so that the vector moves entries without running code
  // and four of them fit a small block; a longer block is the object's own
  // (freed when its entry is replaced or goes, and with the object).
  struct Attribute {
    int Key;
    int Size;
    union {
      unsigned char Inline[KELInlineAttributeSize];
      unsigned char* Heap;
    };
    const unsigned char* Data() const { return Size <= KELInlineAttributeSize ? Inline : Heap; }
    void FreeHeap() {
      if (Size > KELInlineAttributeSize) delete[] Heap;
      Size = 0;
    }
  };
  std::vector<Attribute> _Attributes;  // ascending keys
  // The entry of a key, or null: a scan, as an object has few.
  const Attribute* FindAttribute(int iKey) const;
};

// A new attribute key, unique in the process.
int KELGiveUniqueAttributeKey();

// Type codes up to this one ask for any object.
inline constexpr unsigned int KELPYLAnyObject = 1;
// The object when it is a live object of the type (of the factory when one
// is given); null for a missing or wrong object.
KELIPYLObject* KELPYLValidObject(KELIPYLObject* iObject, unsigned int iTypeCode, KELGeoFactory* iFactory, int iMode);

// Room a name buffer must have for KELPYLName.
inline constexpr int KELPYLNameSize = 64;
// Writes the object's modeller name into oName (KELPYLNameSize bytes) and
// returns it.
const char* KELPYLName(const KELIPYLObject* iObject, char* oName, int iMode);
