// Base of the modeller's topological operators: made on a factory and the
// caller's operator data with an implementation object, it runs the
// implementation and keeps the result body. Owned by its maker; the result
// body is the factory's.
#pragma once

#include "KELPYLOperator.h"
#include "KELTopData.h"

class KELBody;
class KELExtTopOperator;
class KELGeoFactory;
class KELIPYLObject;
class KELTopCheckJournal;

class KELTopOperator : public KELPYLOperator {
 public:
  // iFreezeMode 1 finishes (freezes) the result body after a successful run.
  KELTopOperator(KELGeoFactory* iFactory, KELTopData* iTopData, int iFreezeMode = 1,
                 KELExtTopOperator* iExtensible = nullptr);
  ~KELTopOperator() override;

  KELGeoFactory* GetFactory() const { return _Factory; }
  KELTopData* GetTopData() { return &_TopData; }
  // The implementation as a topological one; null when there is none (with
  // iRequired a KELError is raised instead).
  KELExtTopOperator* GetTopExtensible(bool iRequired = false) const;

  void SetResult(KELBody* iResult) { _Result = iResult; }
  KELBody* GetResult() const { return _Result; }

  int Run() override;
  // Checks the result against a journal check; non-zero when sound.
  virtual int ValidateTopOutput(KELTopCheckJournal* iCheck, KELPYLOutput& ioOutput);
  virtual void Dump(KELPYLOutput& ioOutput);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

  // Removes the unused implicit objects of the factory. Returns the count.
  static int CleanNewerUnused(KELGeoFactory* iFactory);
  // Removes every unused object of the factory, explicit ones too.
  static int CleanAnyNewerUnused(KELGeoFactory* iFactory);
  // The same for the objects made after a marker object (of the marker's
  // factory); the marker itself stays.
  static int CleanNewerUnused(KELIPYLObject* iMarker);
  static int CleanAnyNewerUnused(KELIPYLObject* iMarker);

 private:
  KELGeoFactory* _Factory;  // not referenced: the caller keeps it alive
  KELTopData _TopData;      // copy of the caller's
  int _FreezeMode;
  KELBody* _Result;         // the factory's
};
