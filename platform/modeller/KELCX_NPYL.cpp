/*
 * Writes modeller objects to a record file opened by GetDebug, which yields a recorder only while
 * a record directory is set. The directory and the naming settings are shared by the whole
 * process. The save methods all gather object pointers and end in Write, which drops the nulls,
 * writes one block and flushes it.
 */
#include "KELCX_NPYL.h"

#include "KELBody.h"
#include "KELPYLStream.h"
#include "KELTypes.h"
#include "ListPOfKELGeometry.h"

namespace {
std::string& KELRecordDirectory() {
  // Built at the first call, so it can be used whatever the order in which other statics are
  // initialised.
  static std::string directory;
  return directory;
}
struct KELRecordNaming {
  int DifferentName = 0;
  std::string Prefix;
};
KELRecordNaming& KELNaming() {
  static KELRecordNaming naming;
  return naming;
}
}  // namespace

void KELCX_NPYL::SetDifferentName(int iMode) { KELNaming().DifferentName = iMode; }
int KELCX_NPYL::GetDifferentName() { return KELNaming().DifferentName; }
void KELCX_NPYL::SetPrefixeName(const char* iPrefix) { KELNaming().Prefix = iPrefix ? iPrefix : ""; }
const std::string& KELCX_NPYL::GetPrefixeName() { return KELNaming().Prefix; }

void KELCX_NPYL::SetRecordDirectory(const char* iDirectory) { KELRecordDirectory() = iDirectory ? iDirectory : ""; }
const std::string& KELCX_NPYL::GetRecordDirectory() { return KELRecordDirectory(); }

KELCX_NPYL* KELCX_NPYL::GetDebug(const char* iName, const char* iSecondName, int) {
  if (!iName || !*iName || KELRecordDirectory().empty()) return nullptr;
  std::string path = KELRecordDirectory() + "/" + iName;
  // Appended with no separator: names "body" and "_2" give the file body_2 in the record
  // directory.
  if (iSecondName) path += iSecondName;
  auto stream = std::make_unique<KELPYLStream>(path.c_str(), KELPYLStreamWrite);
  if (stream->IsFailed()) return nullptr;
  // The path is moved only here, after the stream has been opened from its characters.
  return new KELCX_NPYL(std::move(path), std::move(stream));
}

KELCX_NPYL::KELCX_NPYL(std::string iPath, std::unique_ptr<KELPYLStream> iStream)
    : _Path(std::move(iPath)), _Stream(std::move(iStream)) {}

KELCX_NPYL::~KELCX_NPYL() = default;

int KELCX_NPYL::Save(KELBody* iBody, KELIPYLObject* iSecond, const char* iLabel, void*, int) {
  if (!iBody) return E_FAIL;
  // A null iSecond may go in the list, as Write skips it.
  return Write({iBody, iSecond}, iLabel);
}

int KELCX_NPYL::Save(const KELListPtrKELGeometry& iGeometries, const char* iLabel, void*, int) {
  std::vector<KELIPYLObject*> objects;
  // The list counts from 1, so its last element is at Size().
  for (int i = 1; i <= iGeometries.Size(); ++i) objects.push_back(iGeometries[i]);
  return Write(objects, iLabel);
}

int KELCX_NPYL::SaveObjects(const std::vector<KELIPYLObject*>& iObjects, int) { return Write(iObjects, ""); }

int KELCX_NPYL::Write(const std::vector<KELIPYLObject*>& iObjects, const char* iLabel) {
  std::vector<KELIPYLObject*> objects;
  for (KELIPYLObject* object : iObjects)
    if (object) objects.push_back(object);
  // With nothing but nulls the call fails before the stream is touched, so no empty block is
  // written.
  if (objects.empty()) return E_FAIL;
  if (_Stream->WriteGeometryWz2(objects.data(), static_cast<unsigned int>(objects.size()), iLabel ? iLabel : "",
                                KELPYLGeometryVersion) != S_OK)
    return E_FAIL;
  // Each record reaches the file now: a debug record outlives a crash.
  return _Stream->Flush() ? S_OK : E_FAIL;
}
