// The log of one operation of the object layer: the model objects it made,
// modified and released, and for a released one the objects it went to.
// Owned (and deleted) by whoever creates it; holds one reference on each
// object it records, so that a released object stays readable while the
// log lives.
#pragma once

#include <unordered_map>
#include <vector>

#include "KELZEBObjectType.h"
#include "KELRawCollint.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

class KELZEBContainer;
class KELZEBObject;

// What an undo or redo step does to an object; AnalyzeEvent turns it into
// the three flags that the objects follow.
enum KELZEBLogEvent {
  ZEBNoEvent = 0,
  ZEBUndoOfNew = 1,
  ZEBRedoOfNew = 2,
  ZEBUndoOfReleased = 3,
  ZEBRedoOfReleased = 4,
  ZEBUndoOfModified = 5,
  ZEBRedoOfModified = 6
};

// What happened to a logged object, as GetLoggedZEBObjects reports it.
inline constexpr int KELZEBLogNew = 1;
inline constexpr int KELZEBLogModified = 2;
inline constexpr int KELZEBLogReleased = 3;

class KELZEBLog {
 public:
  // A new empty log; the container (null allowed) is the one it reports on.
  static KELZEBLog* Create(KELZEBContainer* iContainer);
  ~KELZEBLog();
  KELZEBLog(const KELZEBLog&) = delete;
  KELZEBLog& operator=(const KELZEBLog&) = delete;

  KELZEBContainer* GetContainer() const { return _Container; }

  // Each object is recorded once. A new object stays new when it is
  // modified; a new object that is released is no longer new. A null object
  // raises the soft assertion. A new object's parent is kept as the object
  // it was made from (a copy's source); the flags are the caller's context
  // and are not kept.
  void LogNewObject(KELZEBObject* iObject, KELZEBObject* iParent, int iFlag);
  void LogModifiedObject(KELZEBObject* iObject, KELZEBObject* iParent, int iFlag);
  // iInFavourOf, when given, is added to the objects the released one went
  // to (each once).
  void LogReleasedObject(KELZEBObject* iObject, KELZEBObject* iInFavourOf, int iFlag);

  bool IsNewObject(const KELZEBObject* iObject, KELZEBObject* iParent = nullptr) const;
  bool IsModifiedObject(const KELZEBObject* iObject) const;
  bool IsReleasedObject(const KELZEBObject* iObject) const;
  bool IsEmpty() const { return _Order.empty(); }

  // Appends the live objects a released one went to, following objects
  // that were released in their turn, each once, or for a new object the
  // objects it was logged as made from; returns how many were appended.
  int GetAssociatedZEBObjects(const KELZEBObject* iObject, KELListPtrKELZEBObject& ioList) const;
  // Append, in logging order, the objects of that kind (IsA; ZEBNoType for
  // every object).
  void GetNewObjects(KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const;
  void GetModifiedObjects(KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const;
  void GetReleasedObjects(KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const;
  // Append, in logging order, each object with the system it stands for
  // (itself for a system, its system for an atom, else null) and what it
  // went through (KELZEBLogNew, KELZEBLogModified, KELZEBLogReleased).
  void GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioKinds,
                           KELListPtrKELZEBObject& ioObjects) const;

  // Logs here, in the other log's order, what the other log recorded, as
  // if it had been logged here (a record already here keeps its kind unless
  // the other log released the object). The other log stays as it was; the
  // flag is the object layer's and is not read.
  static void Merge(KELZEBLog* ioTarget, KELZEBLog* iOther, bool iFlag);
  // First flag: the object leaves its container; second: its data change;
  // third: it comes back to the container. Unknown events set none.
  static void AnalyzeEvent(int iEvent, int& oLeaves, int& oModified, int& oComesBack);

 private:
  enum KELZEBLogKind { KELNew, KELModified, KELReleased };
  struct KELZEBLogRecord {
    KELZEBLogKind _Kind;
    std::vector<KELZEBObject*> _Successors;  // released only; one reference each
    std::vector<KELZEBObject*> _Origins;     // new only; one reference each
  };

  explicit KELZEBLog(KELZEBContainer* iContainer);
  // The record of the object, made (with a reference) when missing.
  KELZEBLogRecord& Record(KELZEBObject* iObject, KELZEBLogKind iKind, bool& oMade);
  void Collect(KELZEBLogKind iKind, KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const;

  KELZEBContainer* _Container;                                    // not owned
  std::vector<KELZEBObject*> _Order;                              // first-logged order, one reference each
  std::unordered_map<const KELZEBObject*, KELZEBLogRecord> _Records;
};
