// Implementation base of the modeller's topological operators: keeps the
// operator's data, input factory, result body and facade, and a flag word
// the platform reads. Reference counted; see KELExtGeoOperator.
#pragma once

#include "KELExtGeoOperator.h"
#include "KELTopData.h"

class KELBody;
class KELGeoFactory;
class KELTopOperator;

// The bit the library sets in the flag word of its operators.
inline constexpr unsigned int KELLibraryOperatorFlag = 0x400000;

class KELExtTopOperator : public KELExtGeoOperator {
 public:
  // Copies the data and holds a reference on its configuration.
  void SetTopData(const KELTopData* iTopData);
  KELTopData& GetTopData() { return _TopData; }
  // The factory the operator reads from and builds in; not referenced.
  void SetFactory(KELGeoFactory* iFactory) { _Factory = iFactory; }
  KELGeoFactory* GetInputFactory() const { return _Factory; }
  void SetResult(KELBody* iResult) { _Result = iResult; }
  KELBody* GetResult() const { return _Result; }
  KELTopOperator* GetTopOperator() const { return _TopOperator; }
  void SetNoInputObjects(bool iNoInput = true) { _NoInputObjects = iNoInput; }
  bool HasNoInputObjects() const { return _NoInputObjects; }

  // Flag word: bits set by the library and read by the platform only
  // (KELLibraryOperatorFlag: the implementation of a library operator).
  unsigned int GetFlags() const { return _Flags; }
  void SetFlags(unsigned int iFlags) { _Flags = iFlags; }
  void SetFlag(unsigned int iBit, bool iOn = true) { _Flags = iOn ? (_Flags | iBit) : (_Flags & ~iBit); }

 protected:
  KELExtTopOperator();
  ~KELExtTopOperator() override;

 private:
  friend class KELTopOperator;
  KELTopData _TopData;           // copy of the caller's
  KELGeoFactory* _Factory;       // input factory, not referenced
  KELBody* _Result;              // the factory's
  KELTopOperator* _TopOperator;  // the facade, set when it adopts us
  bool _NoInputObjects;
  unsigned int _Flags;
};
