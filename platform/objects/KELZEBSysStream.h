// The object layer's versioned stream: object headers, types, tags, object
// references and plain values written onto a modeller stream, which the
// caller owns and which must outlive this stream.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "KELTypes.h"
#include "KELFlatMap.h"
#include "KELTagMap.h"

class KELPYLStream;
class KELZEBObject;
class KELZEBSystem;
class KELZEBHandle;
class KELZEBContainer;
class KELListPtrKELZEBObject;
class KELMathTransformation;
class KELMathTransformation2D;
class KELMathPoint2D;
class KELMath3x3Matrix;

// Records (on the modeller stream's labelled records):
//  - integers, types: a 32-bit signed record; types are labelled "ZEBType"
//    and ReadInt and ReadType accept either, so WriteInt and WriteType agree;
//  - unsigned: a 32-bit unsigned record; bytes, doubles, floats, strings,
//    transformations, 2D points and 3x3 matrices: their modeller records,
//    unlabelled unless the caller gives a label;
//  - object header (WriteObject): the type (WriteType), then the tag as a
//    32-bit record labelled "ZEBObject", then the name as a string; from
//    stream version 2 (when attribute references travel) the number of
//    attributes, then each one's kind (WriteInt) and record, colour before
//    texture; the type is read by whoever makes the object (ReadType),
//    ReadObject the rest;
//  - tag, object reference (WriteTag, WriteZEBObject): the tag, 0 for none,
//    as a 32-bit record labelled "ZEBTag".
// A failed read fails the modeller stream for good (IsFailed); readers then
// give zero values and null objects.
class KELZEBSysStream {
 public:
  // Components nest at most this deep in a stream: a deeper one fails the
  // stream, written or read, so that neither recurses without bound.
  static constexpr int MaxComponentNesting = 1000;

  explicit KELZEBSysStream(KELPYLStream* iStream);
  virtual ~KELZEBSysStream();
  KELZEBSysStream(const KELZEBSysStream&) = delete;
  KELZEBSysStream& operator=(const KELZEBSysStream&) = delete;

  virtual void WriteInt(int iValue);
  virtual int ReadInt();
  virtual void WriteULong(unsigned int iValue);
  virtual unsigned int ReadULong();
  virtual double ReadDouble();
  virtual void WriteDouble(double iValue);
  // Null writes as empty. ReadString's result is the caller's (delete[]);
  // null on failure.
  virtual void WriteString(const char* iValue, const char* iLabel);
  virtual char* ReadString(const char* iLabel);
  virtual void WriteUChar(const unsigned char* iValues, unsigned int iCount);
  virtual void WriteUChar(unsigned char iValue);
  // Reads exactly the count written; oValues are zeroed on failure.
  virtual void ReadUChar(unsigned char* oValues, unsigned int iCount);
  virtual unsigned char ReadUChar();
  // Object header of a model object; a null object is a soft assertion and
  // a failure. ReadObject gives the object its tag and name and records it
  // for later references; false when the header could not be read.
  virtual void WriteObject(KELZEBObject* iObject);
  virtual bool ReadObject(KELZEBObject* iObject);
  virtual void WriteType(int iType);
  virtual int ReadType();
  virtual void WriteTag(KELZEBObject* iObject);
  virtual int ReadTag();
  virtual void WriteTransformation(const KELMathTransformation& iValue);
  virtual void ReadTransformation(KELMathTransformation& oValue);
  // Objects of this stream (headers written or read) and of a container,
  // by tag; null when none, and null for every tag once the stream failed
  // (a failed read may have released what it recorded).
  virtual KELZEBSystem* GetSystem(int iTag);
  virtual KELZEBSystem* GetSystem(KELZEBContainer* iContainer, int iTag);
  virtual KELZEBHandle* GetHandle(int iTag);
  // An atom of the system's atom loop.
  virtual KELZEBHandle* GetHandle(KELZEBSystem* iSystem, int iTag);

  void WriteBoolean(bool iValue);
  bool ReadBoolean();
  void WriteFloat(float iValue);
  float ReadFloat();
  void WriteTransformation2D(const KELMathTransformation2D& iValue);
  void ReadTransformation2D(KELMathTransformation2D& oValue);
  void WriteMathPoint2D(const KELMathPoint2D& iValue);
  void ReadMathPoint2D(KELMathPoint2D& oValue);
  void Write3x3Matrix(const KELMath3x3Matrix& iValue);
  void Read3x3Matrix(KELMath3x3Matrix& oValue);

  // Object reference: the same record as WriteTag. The reader resolves the
  // tag among the objects of this stream, then among the systems of the
  // given container (or of the stream's container for null); an unknown tag
  // gives null (the stream stays good: the object may be gone), the tag of
  // an object the read dropped (Forget) null and a failed stream.
  void WriteZEBObject(KELZEBObject* iObject);
  KELZEBObject* ReadZEBObject(KELZEBContainer* iContainer);
  // A count, then each object's reference; the reader appends.
  void WriteObjectTagList(const KELListPtrKELZEBObject& iObjects);
  // A read object that the reader drops while the stream reads on: it, and
  // for a system what was recorded after it and dies with it (its atoms,
  // ports and systems, transitively), are no longer handed out by tag; a
  // later record naming one of their tags is damage (the stream fails), as
  // what it refers to is gone. Call before the last release; what left the
  // system before stays known.
  void Forget(KELZEBObject* iObject);
  // Around the stream or read of a component's content: false (the stream
  // failed) past the nesting limit; each true is followed by a leave.
  bool EnterComponent();
  void LeaveComponent() { --_Nesting; }
  void ReadObjectTagList(KELListPtrKELZEBObject& ioObjects, KELZEBContainer* iContainer = nullptr);

  // The version number of the stream's records (the object layer's stream
  // version); -1 until set.
  int GetVersionNumber() const { return _VersionNumber; }
  void SetVersionNumber(int iNumber) { _VersionNumber = iNumber; }
  KELZEBContainer* GetContainer() const { return _Container; }
  void SetContainer(KELZEBContainer* iContainer) { _Container = iContainer; }
  // The modeller stream written on; not owned.
  KELPYLStream* GetPYLStream() const { return _Stream; }

  // Failure of the stream: a read that found damaged bytes, or a caller
  // that found the records out of step (SetFailed).
  bool IsFailed() const;
  HRESULT GetStatus() const { return IsFailed() ? E_FAIL : S_OK; }
  void SetFailed();

  // The highest tag of the object headers this stream has read or written
  // (0 for none): a container read must hand out no tag at or below it.
  int GetHighestTag() const { return _HighestTag; }
  // About iCount object headers of tags up to iTop are coming: the table
  // of recorded objects takes its room at once.
  void ReserveRecords(int iTop, size_t iCount);
  // The same for a read whose headers are tagged up to iTop (a count read
  // from the stream), iBytesLeft bytes before them: room is taken only
  // when those bytes can hold as many headers. The count reserved, or 0.
  size_t ReserveRecordsToRead(int iTop, uint64_t iBytesLeft);
  // The fewest bytes an object header takes: the type (7), the tag with
  // its label (16), the name (7).
  static constexpr uint64_t kHeaderBytes = 30;

 private:
  bool Usable() const;
  void Record(KELZEBObject* iObject);
  // The object recorded under a tag; null for none, and for a forgotten
  // one, which fails the stream.
  KELZEBObject* Find(int iTag);

  KELPYLStream* _Stream;                         // not owned
  KELZEBContainer* _Container;                   // not owned
  int _VersionNumber;
  bool _Failed;                                  // without a modeller stream
  int _Nesting = 0;                              // components entered
  int _HighestTag = 0;
  // Headers of this stream (not owned) by tag, and their last place.
  struct Recorded {
    KELZEBObject* Object = nullptr;
    size_t Place = 0;
  };
  KELTagMap<int, Recorded> _Objects;
  std::vector<KELZEBObject*> _Recorded;   // in record order, null once forgotten
  std::unordered_set<int> _Forgotten;     // tags of dropped objects
  std::string _Name;                      // room for the names read
};
