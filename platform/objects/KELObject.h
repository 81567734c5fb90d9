// A named object of the object modeller. The two names that the geometric
// layer makes ("QawApplicationData", "DEBUGApplicationData") answer the
// application-data interface. Reference counted; the creator owns it.
#pragma once

#include <string>
#include <vector>

#include "KELIZEBApplicationData.h"
#include "KELMetaClass.h"

class KELObject : public KELIZEBApplicationData {
  KELDeclareClass

 public:
  explicit KELObject(const char* iName);

  const char* GetName() const { return _Name.c_str(); }

  HRESULT ReadFromStream(KELPYLStream* iStream) override;
  HRESULT WriteToStream(KELPYLStream* iStream) override;
  int GetType() override;

  // The host's data block, written and read whole with the container.
  const std::vector<unsigned char>& GetData() const { return _Data; }
  void SetData(const std::vector<unsigned char>& iData) { _Data = iData; }

 protected:
  ~KELObject() override;
  HRESULT QueryOwnInterface(REFIID iIID, void** oInterface) override;

 private:
  std::string _Name;                // what the object was made as
  std::vector<unsigned char> _Data;  // opaque to the platform
};
